/*
 * Checks the rich-edit, toolbar and status-bar wrappers over Qt widgets. TRichEdit shows Shift-JIS
 * bytes to its caller and Unicode to the Qt text widget. The tests round-trip text through
 * SetText, streams and the clipboard. They check that positions count characters, with CR LF as
 * one unit, and that search, line lists and key events follow those units. A small form wires menu
 * shortcuts to the editor's commands to show that keys reach the items' handlers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// An empty Out means the text must come back exactly as In.
struct TextCase {
    const char* Name;
    std::string In;
    std::string Out;
};

TEST(TRichEdit, KeepsShiftJisTextByteForByte) {
    const TextCase Cases[] = {
        {"half-width kana and trail byte 0x5C", "\xB1\xB2\xB3 \x83\x5C\x95\x5C\r\n\x8E\x9A", ""},
        {"bytes that are no character", "\x80\xA0\xFD\xFE\xFF a\x85\x40z \x82", ""},
        {"lead byte at the very end", "abc\x81", ""},
        {"CR LF in and out, nothing added", "a\r\nb\r\n", ""},
        {"break lines only", "\r\n\r\n\r\n", ""},
        {"empty", "", ""},
        {"a 0 byte is kept", std::string("a\0b\r\n", 5), ""},
        {"tab and user-defined area", "\t\xF0\x40\t", ""},
        {"lone LF and lone CR become CR LF", "a\nb\rc", "a\r\nb\r\nc"},
        {"duplicate codes come back in the form Windows writes", "\xED\x40", "\xFA\x5C"},
    };
    TForm Form(Application);
    TRichEdit Edit(&Form);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit.SetText(C.In);
        // EditorForm gives, without a widget, the same bytes that SetText followed by Text
        // produces. Callers can rely on either.
        EXPECT_EQ(Edit.Text(), C.Out.empty() ? C.In : C.Out);
        EXPECT_EQ(TRichEdit::EditorForm(C.In), Edit.Text());
        // Setting text from code never marks the editor modified.
        EXPECT_FALSE(Edit.Modified());
        TMemoryStream S;
        Edit.SaveToStream(S);
        // The stream receives exactly the bytes Text returns. No byte-order mark and no changed
        // breaks are added.
        EXPECT_EQ(S.Bytes(), Edit.Text());
        // Rewinding is required, otherwise the load would start reading at the end of the stream.
        S.SetPosition(0);
        Edit.LoadFromStream(S);
        EXPECT_EQ(Edit.Text(), C.Out.empty() ? C.In : C.Out);
    }
}

TEST(TRichEdit, TracksModifiedAndUndo) {
    TForm Form(Application);
    TRichEdit Edit(&Form);
    Edit.SetText("abc");
    EXPECT_FALSE(Edit.CanUndo());
    Edit.SetSelStart(1);
    Edit.SetSelText("\x83\x5C");  // ソ
    EXPECT_EQ(Edit.Text(),
              "a\x83\x5C"
              "bc");
    EXPECT_TRUE(Edit.Modified());
    EXPECT_TRUE(Edit.CanUndo());
    // Here 'a' and the two-byte character each count as one unit, so the caret sits at 2 although
    // three bytes precede it.
    EXPECT_EQ(Edit.SelStart(), 2);  // one unit for the two-byte character
    Edit.Undo();
    EXPECT_EQ(Edit.Text(), "abc");
    // Undo alone does not clear the flag. SetModified(false) does.
    Edit.SetModified(false);
    EXPECT_FALSE(Edit.Modified());
}

TEST(TRichEdit, CountsPositionsInCharactersWithOneUnitPerBreak) {
    TForm Form(Application);
    TRichEdit Edit(&Form);
    Edit.SetText("\x82\xA0\r\nxy");  // あ CR LF x y
    // Traced: the two-byte character is 1, the CR LF break is 1, and x and y are 1 each, giving 4
    // units against 6 bytes.
    EXPECT_EQ(Edit.TextLength(), 4);
    EXPECT_EQ(TRichEdit::UnitLength("\x82\xA0\r\nxy"), 4);
    Edit.SetSelStart(1);
    Edit.SetSelLength(2);
    // Start 1 with length 2 covers the break and "x", and the break comes back as both bytes.
    EXPECT_EQ(Edit.SelText(), "\r\nx");
    // A start past the end clamps to the text length, and the selection collapses to empty.
    Edit.SetSelStart(99);
    EXPECT_EQ(Edit.SelStart(), 4);
    EXPECT_EQ(Edit.SelLength(), 0);
}

TEST(TRichEdit, FindTextHonoursRangeCaseAndWholeWord) {
    struct TCase {
        const char* Text;
        const char* Find;
        int Start, Length;
        TSearchTypes Options;
        int Expected;
    };
    // Start and Length count units, and a Length of -1 means to the end. Options of 0 match
    // without regard to case. Traced for "xxab" with length 3: the range covers "xxa", the hit
    // would end at unit 4, so the result is -1. With stWholeWord, "abcd" is skipped and the hit is
    // at 5.
    const TCase Cases[] = {
        {"ABC abc", "abc", 0, -1, 0, 0},
        {"ABC abc", "abc", 0, -1, stMatchCase, 4},
        {"ABC abc", "abc", 1, -1, 0, 4},
        {"abcd abc", "abc", 0, -1, stWholeWord, 5},
        {"ab", "ab", 0, -1, 0, 0},                      // a hit that ends at the last character
        {"xxab", "ab", 0, 3, 0, -1},                    // the range ends before the hit's end
        {"\x83\x5C\x83\x5C", "\x83\x5C", 1, -1, 0, 1},  // two-byte characters are one unit
        {"\x83\x5C\\", "\\", 0, -1, 0, 1},              // the trail byte 0x5C is no backslash
        {"a\r\nb", "a\r\nb", 0, -1, 0, 0},
        {"abc", "", 0, -1, 0, -1},
    };
    TForm Form(Application);
    TRichEdit Edit(&Form);
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Text) + " / " + C.Find);
        Edit.SetText(C.Text);
        EXPECT_EQ(Edit.FindText(C.Find, C.Start, C.Length, C.Options), C.Expected);
    }
}

TEST(TRichEdit, LinesAndAddLineFollowTheRichEditsLineList) {
    struct TCase {
        const char* Text;
        int Count;
        const char* After;
    };
    // AddLine adds a CR LF first only when the text does not already end in one. For "a" the
    // result is "a\r\n<M>". For "a\r\n" the line count is 1 and the new line gets its own break.
    const TCase Cases[] = {
        {"", 0, "<M>\r\n"},
        {"a\r\n", 1, "a\r\n<M>\r\n"},
        {"a", 1, "a\r\n<M>"},
        {"a\r\nb", 2, "a\r\nb\r\n<M>"},
    };
    TForm Form(Application);
    TRichEdit Edit(&Form);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        Edit.SetText(C.Text);
        EXPECT_EQ(Edit.LineCount(), C.Count);
        Edit.AddLine("<M>");
        EXPECT_EQ(Edit.Text(), C.After);
        EXPECT_EQ(Edit.Lines(Edit.LineCount() - 1), "<M>");
    }
    // An index past the last line throws ERangeError rather than returning an empty line.
    EXPECT_THROW(Edit.Lines(99), ERangeError);
}

TEST(TRichEdit, ClipboardCommandsMovePlainShiftJisText) {
    TForm Form(Application);
    TRichEdit Edit(&Form);
    const std::string Text = "\xB1\x83\x5C\x80\r\nz";
    Edit.SetText(Text);
    Edit.SelectAll();
    // The cut leaves the editor empty and puts the same bytes, raw 0x80 included, on the
    // clipboard. The caret ends after each paste, so the two pastes give Text twice.
    Edit.CutToClipboard();
    EXPECT_EQ(Edit.Text(), "");
    EXPECT_TRUE(Clipboard().HasText());
    EXPECT_EQ(Clipboard().AsText(), Text);
    Edit.PasteFromClipboard();
    Edit.PasteFromClipboard();
    EXPECT_EQ(Edit.Text(), Text + Text);
}

// The main window's arrangement: menu items with the editing shortcuts
// whose handlers call the editor's own commands.
class TEditKeysForm : public TForm {
public:
    // The members take the form as owner. Ctrl+C and Ctrl+V are bound only through the menu items,
    // and their handlers count calls before running the editor's commands.
    explicit TEditKeysForm(TComponent* Owner)
        : TForm(Owner), MainMenu(this), MenuEdit(this), EditCopy(this), EditPaste(this), RichEditMain(this) {
        MenuEdit.SetCaption("\x95\xD2\x8F\x57(&E)");  // 編集(&E)
        EditCopy.SetCaption("\xBA\xCB\xDF\xB0(&C)");  // ｺﾋﾟｰ(&C)
        EditCopy.SetShortCut(ShortCut('C', ssCtrl));
        EditCopy.OnClick = [this](TObject*) {
            ++Copies;
            RichEditMain.CopyToClipboard();
        };
        EditPaste.SetCaption("\xCD\xDF\xB0\xBD\xC4(&P)");  // ﾍﾟｰｽﾄ(&P)
        EditPaste.SetShortCut(ShortCut('V', ssCtrl));
        EditPaste.OnClick = [this](TObject*) {
            ++Pastes;
            RichEditMain.PasteFromClipboard();
        };
        MenuEdit.Add(EditCopy);
        MenuEdit.Add(EditPaste);
        MainMenu.Items.Add(MenuEdit);
        SetMenu(&MainMenu);
        RichEditMain.SetAlign(alClient);
        SetBounds(0, 0, 300, 200);
    }
    TMainMenu MainMenu;
    TMenuItem MenuEdit, EditCopy, EditPaste;
    TRichEdit RichEditMain;
    int Copies = 0, Pastes = 0;
};

TEST(TRichEdit, CtrlCAndCtrlVRunTheWindowsHandlers) {
    TEditKeysForm Form(Application);
    Form.Show();
    // The shortcuts are dispatched only once the window is active, hence the wait before any key
    // is sent.
    QApplication::setActiveWindow(Form.Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.Window()));
    Form.RichEditMain.SetFocus();
    Form.RichEditMain.SetText("\x83\x5C\x95\x5C");  // ソ表
    Form.RichEditMain.SelectAll();
    Clipboard().Clear();
    QWidget* W = Form.RichEditMain.Widget();
    QTest::keyClick(W, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Form.Copies, 1);
    EXPECT_EQ(Clipboard().AsText(), "\x83\x5C\x95\x5C");
    // Moving the caret to the end makes the paste append instead of replacing the selection.
    Form.RichEditMain.SetSelStart(Form.RichEditMain.TextLength());
    QTest::keyClick(W, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form.Pastes, 1);
    EXPECT_EQ(Form.RichEditMain.Text(), "\x83\x5C\x95\x5C\x83\x5C\x95\x5C");
    // A disabled item does not fire; the key still pastes (plain text), as
    // the editor would.
    Form.EditPaste.SetEnabled(false);
    // The disabled item's handler does not run, so Pastes stays 1. The editor's own Ctrl+V still
    // adds a third copy.
    QTest::keyClick(W, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form.Pastes, 1);
    EXPECT_EQ(Form.RichEditMain.Text(), "\x83\x5C\x95\x5C\x83\x5C\x95\x5C\x83\x5C\x95\x5C");
}

TEST(TRichEdit, KeyDownSeesVirtualKeysAndCanSwallowThem) {
    TForm Form(Application);
    TRichEdit Edit(&Form);
    Edit.SetWantTabs(true);
    std::vector<std::pair<uint16_t, TShiftState>> Keys;
    // The bare Control press is skipped, so only the four keys below are recorded. Setting Key to
    // 0 swallows Ctrl+1, which inserts nothing. "A" without Shift types "a", Tab inserts a tab
    // because of SetWantTabs, and F3 inserts nothing: hence "a\t".
    Edit.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
        if (Key != VK_CONTROL) Keys.emplace_back(Key, Shift);
        if (Key == '1' && (Shift & ssCtrl)) Key = 0;
    };
    QWidget* W = Edit.Widget();
    QTest::keyClick(W, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(W, Qt::Key_A);
    QTest::keyClick(W, Qt::Key_Tab);
    QTest::keyClick(W, Qt::Key_F3);
    ASSERT_EQ(Keys.size(), 4u);
    EXPECT_EQ(Keys[0], std::make_pair(uint16_t('1'), TShiftState(ssCtrl)));
    EXPECT_EQ(Keys[1].first, 'A');
    EXPECT_EQ(Keys[2].first, VK_TAB);
    EXPECT_EQ(Keys[3].first, VK_F3);
    EXPECT_EQ(Edit.Text(), "a\t");  // Tab inserts a tab
}

TEST(TRichEdit, ACharacterTheCodePageLacksBecomesAQuestionMark) {
    TForm Form(Application);
    TRichEdit Edit(&Form);
    // The first character has no code page form and becomes "?" in the widget as well as in Text.
    // The second is kept.
    QTest::sendKeyEvent(QTest::Click, Edit.Widget(), Qt::Key_unknown, QString(QChar(0x00E9)), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, Edit.Widget(), Qt::Key_unknown, QString(QChar(0x30BD)), Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(Edit.Text(), "?\x83\x5C");
    EXPECT_EQ(static_cast<QPlainTextEdit*>(Edit.Widget())->toPlainText(), QString::fromUtf16(u"?\u30BD"));
    // The Linux forms of code page characters (an input method's 〜, ¥)
    // stay, and read back as the code page's bytes.
    Edit.SetText("");
    QTest::sendKeyEvent(QTest::Click, Edit.Widget(), Qt::Key_unknown,
                        QString::fromUtf16(u"\u301C\u2212\u2014\u2016\u00A2\u00A3\u00AC\u00A5\u203E"),
                        Qt::NoModifier);
    QApplication::processEvents();
    // Each of the nine characters maps to one code page form. The first seven become two-byte
    // pairs and the last two become the single bytes 0x5C and 0x7E.
    EXPECT_EQ(Edit.Text(), "\x81\x60\x81\x7C\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA\x5C\x7E");
}

TEST(TToolBar, ButtonsShowHintsAndRunTheirHandlers) {
    TForm Form(Application);
    TImageList Images(&Form);
    // A 16x16 PNG is built in memory. The first AddFromData returns index 0, and data that is not
    // a picture throws EReadError.
    QImage Img(16, 16, QImage::Format_ARGB32);
    Img.fill(Qt::red);
    QByteArray Png;
    QBuffer Buf(&Png);
    Img.save(&Buf, "PNG");
    EXPECT_EQ(Images.AddFromData(Png.toStdString()), 0);
    EXPECT_THROW(Images.AddFromData("no picture"), EReadError);
    TToolBar Bar(&Form);
    Bar.SetImages(&Images);
    TToolButton Sep(&Form), Open(&Form);
    // The separator comes first so the Open button sits at the second position. Its click counts
    // once, because the click after SetEnabled(false) does not run the handler.
    Sep.Style = tbsSeparator;
    Bar.Add(Sep);
    Bar.Add(Open);
    Open.SetImageIndex(0);
    Open.SetHint("\xCC\xA7\xB2\xD9\x82\xF0\x8A\x4A\x82\xAD");  // ﾌｧｲﾙを開く
    int Clicks = 0;
    Open.OnClick = [&](TObject*) { ++Clicks; };
    ASSERT_NE(Open.Button(), nullptr);
    EXPECT_EQ(Open.Button()->toolTip(), QString::fromUtf16(u"\uFF8C\uFF67\uFF72\uFF99\u3092\u958B\u304F"));
    EXPECT_FALSE(Open.Button()->icon().isNull());
    Open.Button()->click();
    Open.SetEnabled(false);
    Open.Button()->click();
    EXPECT_EQ(Clicks, 1);
}

TEST(TStatusBar, PanelsHoldTheirText) {
    TForm Form(Application);
    TStatusBar Bar(&Form);
    // AddPanel returns the new panel's index. Panels throws ERangeError for an index with no
    // panel.
    EXPECT_EQ(Bar.AddPanel(50), 0);
    Bar.Panels(0).SetText("\x83\x5C");
    EXPECT_EQ(Bar.Panels(0).Text(), "\x83\x5C");
    EXPECT_THROW(Bar.Panels(1), ERangeError);
}

}  // namespace
