// The peer of the big-document figures: a bare QPlainTextEdit with word
// wrap, on the same Qt as the editor, loading a Shift-JIS text file (glibc's
// CP932 converter, line ends as Qt takes them) and titling its window
// "<file name> - PlainEditPeer" once the text is in.
//
//   plain_edit_peer FILE [--replace FIND REPLACEMENT] [--quit]
// FIND and REPLACEMENT are UTF-8. Prints, in milliseconds from the
// program's start, when the window first painted ("open_ms"), and with
// --replace how long Replace All took (the text out, QString::replace, the
// whole text put back in one edit: one undo step) and the hit count.
// --quit ends the program after that.
#include <iconv.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>
#include <string>

namespace {

QString FromCp932(const QByteArray& Bytes) {
    iconv_t Cd = iconv_open("UTF-16LE", "CP932");
    std::u16string Out(static_cast<size_t>(Bytes.size()) + 1, u'\0');
    char* In = const_cast<char*>(Bytes.constData());
    size_t InLeft = static_cast<size_t>(Bytes.size());
    char* O = reinterpret_cast<char*>(Out.data());
    size_t OutLeft = Out.size() * 2;
    while (InLeft > 0 && iconv(Cd, &In, &InLeft, &O, &OutLeft) == static_cast<size_t>(-1)) {
        ++In;  // a byte the code page does not decode is left out
        --InLeft;
    }
    iconv_close(Cd);
    const auto Units = static_cast<qsizetype>((Out.size() * 2 - OutLeft) / 2);
    return QString(reinterpret_cast<const QChar*>(Out.data()), Units);
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer Clock;
    Clock.start();
    QApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() < 2) {
        std::fprintf(stderr, "usage: plain_edit_peer FILE [--replace FIND REPLACEMENT] [--quit]\n");
        return 2;
    }
    const int R = static_cast<int>(Args.indexOf(QStringLiteral("--replace")));
    const bool Quit = Args.contains(QStringLiteral("--quit"));

    QPlainTextEdit Edit;
    Edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Edit.resize(640, 480);
    QFile File(Args[1]);
    if (!File.open(QIODevice::ReadOnly)) return 1;
    Edit.setPlainText(FromCp932(File.readAll()));
    Edit.setWindowTitle(QFileInfo(Args[1]).fileName() + QStringLiteral(" - PlainEditPeer"));
    Edit.show();
    QTimer::singleShot(0, &Edit, [&] {
        std::printf("open_ms %lld\n", static_cast<long long>(Clock.elapsed()));
        if (R > 0 && R + 2 < Args.size()) {
            QElapsedTimer T;
            T.start();
            QString Text = Edit.toPlainText();
            const QString Find = Args[R + 1], Rep = Args[R + 2];
            const qsizetype Hits = Text.count(Find);
            Text.replace(Find, Rep);
            QTextCursor C(Edit.document());
            C.beginEditBlock();
            C.select(QTextCursor::Document);
            C.insertText(Text);
            C.endEditBlock();
            App.processEvents();
            std::printf("replace_ms %lld hits %lld\n", static_cast<long long>(T.elapsed()),
                        static_cast<long long>(Hits));
        }
        std::fflush(stdout);
        if (Quit) App.quit();
    });
    return App.exec();
}
