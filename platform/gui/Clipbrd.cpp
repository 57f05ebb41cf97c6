#include "platform/gui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <optional>

#include "platform/gui/QtText.h"
#include "platform/gui/RichEditFill.h"

namespace {

// A text format of the clipboard and the character set of its bytes.
struct TTextFormat {
    QString Format;
    QString Charset;
};

// The first of M's formats that holds text under a name other than the one
// QMimeData reads itself: "text/plain;charset=...", or the X11 names
// UTF8_STRING, TEXT and STRING.
std::optional<TTextFormat> OtherTextFormat(const QMimeData& M) {
    for (const QString& F : M.formats()) {
        const QString Type = F.section(u';', 0, 0).trimmed().toLower();
        QString Charset = QStringLiteral("UTF-8");
        if (Type == u"text/plain") {
            const qsizetype At = F.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
            if (At >= 0) Charset = F.mid(At + 8).section(u';', 0, 0).remove(u'"').trimmed();
        } else if (Type == u"string") {
            Charset = QStringLiteral("ISO-8859-1");
        } else if (Type != u"utf8_string" && Type != u"text") {
            continue;
        }
        return TTextFormat{F, Charset};
    }
    return std::nullopt;
}

// The clipboard's text under any text format a desktop program offers.
// Nothing when it holds no text.
std::optional<QString> ClipboardText() {
    const QMimeData* M = QGuiApplication::clipboard()->mimeData();
    if (!M) return std::nullopt;
    if (M->hasText()) return M->text();
    const std::optional<TTextFormat> F = OtherTextFormat(*M);
    if (!F) return std::nullopt;
    QStringDecoder Decoder(F->Charset.toLatin1().constData());
    if (!Decoder.isValid()) Decoder = QStringDecoder(QStringDecoder::Utf8);
    return QString(Decoder.decode(M->data(F->Format)));
}

}  // namespace

// Looks at the formats only: the idle handler asks on every turn of the
// event loop, and fetching a long text from another program each time
// would stall it.
bool TClipboard::HasText() const {
    const QMimeData* M = QGuiApplication::clipboard()->mimeData();
    return M && (M->hasText() || OtherTextFormat(*M));
}

// Text comes out with CR LF breaks (the programs' form) and goes onto the
// desktop's clipboard with LF breaks (the desktop's form). The text is
// converted once; U+2028 and U+2029, which the code page lacks, stay "?"
// there rather than becoming breaks.
std::string TClipboard::AsText() const {
    return EditorTextToSjis(ClipboardTextForEditor());
}

QString ClipboardTextForEditor() {
    QString T = ClipboardText().value_or(QString());
    return T.replace(QChar::LineSeparator, u'?').replace(QChar::ParagraphSeparator, u'?');
}

void TClipboard::SetAsText(const std::string& S) {
    QGuiApplication::clipboard()->setText(SjisToEditorText(S));
}

void TClipboard::Clear() {
    QGuiApplication::clipboard()->clear();
}

TClipboard& Clipboard() {
    static TClipboard C;
    return C;
}
