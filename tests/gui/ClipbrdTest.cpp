/*
 * Checks the clipboard wrapper and the shell helpers. On the editor's side the clipboard holds
 * Shift-JIS bytes with CR LF breaks; on the desktop's side it holds Unicode with LF breaks. Text
 * is read from whichever of several MIME and X11 text formats is offered. The shell tests open
 * folders through a replaceable seam and derive the HTML help file's name. They show the help
 * either in a help window or as an error box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBrowser>
#include <fstream>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/Shell.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

TEST(TClipboard, CarriesShiftJisTextWithCrLfBreaks) {
    Clipboard().Clear();
    EXPECT_FALSE(Clipboard().HasText());
    EXPECT_EQ(Clipboard().AsText(), "");
    // The raw byte 0x80 must survive the round trip unchanged along with the real characters.
    const std::string Text = "\xB1\xB2 \x83\x5C\r\n\x80z";  // ｱｲ ソ, a raw byte
    Clipboard().SetAsText(Text);
    EXPECT_TRUE(Clipboard().HasText());
    EXPECT_EQ(Clipboard().AsText(), Text);
    // The desktop's side sees LF breaks; text from it comes back with CR LF,
    // and a character the code page lacks as "?".
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"\uFF71\uFF72 \u30BD\n\uF780z"));
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"a\nb\u00E9"));
    EXPECT_EQ(Clipboard().AsText(), "a\r\nb?");
    // CR LF and a lone CR are breaks; the separators U+2028 and U+2029,
    // which the code page lacks, are not.
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"a\r\nb\rc\u2029d\u2028\r"));
    // Traced: "a\r\nb" keeps one break, and the lone "\r" after b becomes CR LF. Each separator
    // becomes "?", and the final lone "\r" becomes CR LF.
    EXPECT_EQ(Clipboard().AsText(), "a\r\nb\r\nc?d?\r\n");
}

TEST(TClipboard, ReadsTextUnderEveryTextFormat) {
    // 〜¥ as a Linux program offers them, in each format alone.
    const QByteArray Utf8 = QByteArray("\xE3\x80\x9C\xC2\xA5\nx");
    // Each row offers the data under one format name only, so AsText must recognise every name by
    // itself. The "STRING" row holds one Latin-1 byte; it must map to the same 0x5C that the UTF-8
    // rows give for their own yen sign.
    const struct {
        const char* Format;
        QByteArray Data;
        std::string Want;
    } Cases[] = {
        {"text/plain;charset=utf-8", Utf8, "\x81\x60\x5C\r\nx"},
        {"text/plain; charset=\"UTF-8\"", Utf8, "\x81\x60\x5C\r\nx"},
        {"UTF8_STRING", Utf8, "\x81\x60\x5C\r\nx"},
        {"TEXT", Utf8, "\x81\x60\x5C\r\nx"},
        {"STRING", QByteArray("\xA5x"), "\x5Cx"},
        {"text/plain;charset=shift_jis", QByteArray("\x83\x5C"), "\x83\x5C"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Format);
        auto* M = new QMimeData;  // the clipboard owns it
        M->setData(QString::fromLatin1(C.Format), C.Data);
        QGuiApplication::clipboard()->setMimeData(M);
        EXPECT_TRUE(Clipboard().HasText());
        EXPECT_EQ(Clipboard().AsText(), C.Want);
    }
    // With only an image offered, HasText is false and AsText falls back to an empty string.
    auto* Image = new QMimeData;
    Image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    QGuiApplication::clipboard()->setMimeData(Image);
    EXPECT_FALSE(Clipboard().HasText());
    EXPECT_EQ(Clipboard().AsText(), "");
}

TEST(Shell, OpensOnlyExistingFoldersAndNamesTheHelpFile) {
    std::vector<std::string> Opened;
    // The seam records folder names instead of opening them. Only the existing "/tmp" reaches it;
    // the missing and empty names are refused first. Resetting it to nullptr afterwards lets later
    // tests use the real opener.
    OpenFolderSeam() = [&](const std::string& F) {
        Opened.push_back(F);
        return true;
    };
    EXPECT_TRUE(OpenFolder("/tmp"));
    EXPECT_FALSE(OpenFolder("/tmp/no-such-folder-quillet"));
    EXPECT_FALSE(OpenFolder(""));
    OpenFolderSeam() = nullptr;
    EXPECT_EQ(Opened, std::vector<std::string>{"/tmp"});
    // The last extension is replaced, or ".html" is appended if there is none. The dot in "q.d"
    // belongs to the folder and is ignored.
    EXPECT_EQ(HtmlHelpFileOf("/opt/q/Quillet.HLP"), "/opt/q/Quillet.html");
    EXPECT_EQ(HtmlHelpFileOf("/opt/q.d/Quillet"), "/opt/q.d/Quillet.html");
    // The recorder captures message boxes instead of showing them. A missing help file must give
    // exactly one error box and a false result.
    TBoxRecorder Boxes;
    EXPECT_FALSE(ShowHelpFile("/tmp/no-such-help-quillet.html"));
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Kind, mkError);
}

TEST(Shell, ShowsTheHtmlHelpInTheHelpWindow) {
    const std::string File = "/tmp/quillet-gui-help.html";
    std::ofstream(File)
        << "<html><head><meta charset=\"utf-8\"></head><body><h1>\xE7\x9B\xAE\xE6\xAC\xA1</h1></body></html>";
    ASSERT_TRUE(ShowHelpFile(File));
    QTextBrowser* Browser = nullptr;
    // The help window is found among the top-level widgets. If several match, the last one is
    // taken.
    for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* B = qobject_cast<QTextBrowser*>(W)) Browser = B;
    ASSERT_NE(Browser, nullptr);
    EXPECT_TRUE(Browser->isVisible());
    EXPECT_EQ(Browser->toPlainText().trimmed(), QString::fromUtf16(u"\u76EE\u6B21"));  // 目次
    Browser->hide();
    std::remove(File.c_str());
}

}  // namespace
