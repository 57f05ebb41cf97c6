// TFormMainQuillet inside a running program: the idle-time enabling rules,
// the edit commands on every road (menu, context menu, tool bar, keys),
// and the window's design (captions, shortcuts, pictures, hints).
#include <QMainWindow>
#include <QTest>

#include "editor/UnitMain.h"
#include "platform/CP932.h"
#include "platform/gui/Clipbrd.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::TFormMainQuillet;

namespace {

using UnitMain = TQuilletRun;

// 表示ｶﾀｶﾅ: a trail byte 0x5C and half-width kana.
constexpr char kJapanese[] = "\x95\x5C\x8E\xA6\xB6\xC0\xB6\xC5";

// Pointers to members for the menu item, context-menu item and tool button of one edit command, so
// one check can reach all three through F.*Member.
struct TTriple {
    TMenuItem TFormMainQuillet::*Menu;
    TMenuItem TFormMainQuillet::*Popup;
    TToolButton TFormMainQuillet::*Button;
    const char* Name;
};

constexpr TTriple kUndo{&TFormMainQuillet::MenuUndo, &TFormMainQuillet::PopupUndo,
                        &TFormMainQuillet::ToolButtonUndo, "undo"};
constexpr TTriple kPaste{&TFormMainQuillet::EditPaste, &TFormMainQuillet::PopupPaste,
                         &TFormMainQuillet::ToolButtonPaste, "paste"};
constexpr TTriple kCut{&TFormMainQuillet::EditCut, &TFormMainQuillet::PopupCut,
                       &TFormMainQuillet::ToolButtonCut, "cut"};
constexpr TTriple kCopy{&TFormMainQuillet::EditCopy, &TFormMainQuillet::PopupCopy,
                        &TFormMainQuillet::ToolButtonCopy, "copy"};

// All three controls of a command must share one Enabled state.
void ExpectTriple(TFormMainQuillet& F, const TTriple& T, bool Enabled) {
    SCOPED_TRACE(T.Name);
    EXPECT_EQ((F.*T.Menu).Enabled(), Enabled);
    EXPECT_EQ((F.*T.Popup).Enabled(), Enabled);
    EXPECT_EQ((F.*T.Button).Enabled(), Enabled);
}

// Each case sets the selection length, undo history and clipboard text. Undo follows Edited, paste
// follows clipboard text, and cut and copy follow a non-empty selection.
TEST_F(UnitMain, IdleEnablesTheEditCommandsTogether) {
    InstallStandIn();
    const struct {
        const char* Name;
        int SelLength;
        bool Edited;
        bool ClipboardText;
    } Cases[] = {
        {"fresh text, empty clipboard", 0, false, false},
        {"selection", 2, false, false},
        {"clipboard text", 0, false, true},
        {"an edit to undo", 0, true, false},
        {"everything", 3, true, true},
    };
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            // SetText leaves no undo history, so only SetSelText makes undo available.
            F.RichEditMain.SetText("abcdef");  // no undo history
            if (C.Edited) F.RichEditMain.SetSelText("x");
            F.RichEditMain.SetSelStart(1);
            F.RichEditMain.SetSelLength(C.SelLength);
            if (C.ClipboardText) {
                Clipboard().SetAsText(kJapanese);
            } else {
                Clipboard().Clear();
            }
            bool Done = true;
            // Done starts true and must still be true after the handler.
            F.ApplicationIdle(nullptr, Done);
            EXPECT_TRUE(Done);
            ExpectTriple(F, kUndo, C.Edited);
            ExpectTriple(F, kPaste, C.ClipboardText);
            ExpectTriple(F, kCut, C.SelLength > 0);
            ExpectTriple(F, kCopy, C.SelLength > 0);
            // The application's own idle event runs the same rules.
            F.RichEditMain.SetSelLength(0);
            // With the selection collapsed, the application's idle event must turn cut off, which
            // shows that it reaches the same rules.
            Application->DoIdle();
            ExpectTriple(F, kCut, false);
        }
    });
}

enum TRoad { rdMenu, rdPopup, rdButton, rdKey };
constexpr TRoad kRoads[] = {rdMenu, rdPopup, rdButton, rdKey};
// Indexed by TRoad, so its order must match the enum.
const char* const kRoadNames[] = {"menu", "context menu", "tool bar", "key"};

void Fire(TFormMainQuillet& F, const TTriple& T, TRoad Road, int QtKey) {
    bool Done = true;
    // Updates every Enabled state from the current selection and clipboard before the command
    // fires.
    F.ApplicationIdle(nullptr, Done);  // as the loop would before the command
    switch (Road) {
        case rdMenu:
            (F.*T.Menu).Click();
            break;
        case rdPopup:
            (F.*T.Popup).Click();
            break;
        case rdButton:
            (F.*T.Button).Click();
            break;
        case rdKey:
            // A key press reaches the editor only once the window is active and the editor has
            // focus. The ASSERT returns from Fire alone.
            F.Window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(F.Window()));
            F.RichEditMain.SetFocus();
            PressKey(QtKey, true);
            break;
    }
}

// On every road, cut, undo, copy and paste run over the same text. Positions count characters, not
// bytes: after the undo, SelStart 2 and length 4 select the four half-width bytes, and 6 is the
// end of the text.
TEST_F(UnitMain, EditCommandsWorkAlikeOnEveryRoad) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        for (TRoad Road : kRoads) {
            SCOPED_TRACE(kRoadNames[Road]);
            // Cut the two-byte character whose trail byte is 0x5C.
            Clipboard().Clear();
            F.RichEditMain.SetText(kJapanese);
            F.RichEditMain.SetSelStart(0);
            F.RichEditMain.SetSelLength(1);
            Fire(F, kCut, Road, Qt::Key_X);
            // Cutting one character removes both of its bytes, the trail byte 0x5C included.
            EXPECT_EQ(F.RichEditMain.Text(), "\x8E\xA6\xB6\xC0\xB6\xC5");
            EXPECT_EQ(Clipboard().AsText(), "\x95\x5C");
            // Undo brings it back.
            Fire(F, kUndo, Road, Qt::Key_Z);
            EXPECT_EQ(F.RichEditMain.Text(), kJapanese);
            // Copy the half-width kana, paste them at the end as plain text.
            F.RichEditMain.SetSelStart(2);
            F.RichEditMain.SetSelLength(4);
            Fire(F, kCopy, Road, Qt::Key_C);
            EXPECT_EQ(Clipboard().AsText(), "\xB6\xC0\xB6\xC5");
            F.RichEditMain.SetSelStart(6);
            Fire(F, kPaste, Road, Qt::Key_V);
            EXPECT_EQ(F.RichEditMain.Text(), std::string(kJapanese) + "\xB6\xC0\xB6\xC5");
            EXPECT_TRUE(F.RichEditMain.Modified());
        }
    });
}

// One item's design: the member, its caption in UTF-8 (the menu holds Shift JIS, converted before
// comparing), and its shortcut as text, empty for none.
struct TMenuCase {
    TMenuItem TFormMainQuillet::*Item;
    const char* Caption;  // UTF-8
    const char* Key;
};

const TMenuCase kMenuCases[] = {
    {&TFormMainQuillet::MenuFile, "ﾌｧｲﾙ(&F)", ""},
    {&TFormMainQuillet::MenuNew, "新規作成(&N)", "Ctrl+N"},
    {&TFormMainQuillet::MenuOpen, "開く(&O)...", "Ctrl+O"},
    {&TFormMainQuillet::URLU1, "URLから開く(&U)...", ""},
    {&TFormMainQuillet::MenuSave, "保存(&S)...", "Ctrl+S"},
    {&TFormMainQuillet::MenuInstall, "ｲﾝｽﾄｰﾙ(&I)...", "Ctrl+I"},
    {&TFormMainQuillet::MenuOpenInstDir, "ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘを開く(&D)...", ""},
    {&TFormMainQuillet::FileN2, "-", ""},
    {&TFormMainQuillet::MenuSetting, "設定(&C)...", ""},
    {&TFormMainQuillet::T1, "定型文の編集(&T)...", "Ctrl+T"},
    {&TFormMainQuillet::FileN1, "-", ""},
    {&TFormMainQuillet::MenuQuit, "終了(&Q)", "Ctrl+Q"},
    {&TFormMainQuillet::MenuEdit, "編集(&E)", ""},
    {&TFormMainQuillet::MenuUndo, "元に戻す(&U)", "Ctrl+Z"},
    {&TFormMainQuillet::EditCut, "ｶｯﾄ(&T)", "Ctrl+X"},
    {&TFormMainQuillet::EditCopy, "ｺﾋﾟｰ(&C)", "Ctrl+C"},
    {&TFormMainQuillet::EditPaste, "ﾍﾟｰｽﾄ(&P)", "Ctrl+V"},
    {&TFormMainQuillet::MenuBM, "ﾌﾞｯｸﾏｰｸを挿入(&B)", "Ctrl+B"},
    {&TFormMainQuillet::EditDay, "日付を挿入(&D)", "Ctrl+D"},
    {&TFormMainQuillet::MenuEditHTML, "HTML→テキスト処理(&H)", ""},
    {&TFormMainQuillet::MenuFind, "検索(&S)", ""},
    {&TFormMainQuillet::FindFind, "検索(&F)...", "Ctrl+F"},
    {&TFormMainQuillet::FindReplace, "置換(&R)...", "Ctrl+R"},
    {&TFormMainQuillet::FindNext, "次を検索(&N)", "F3"},
    {&TFormMainQuillet::MenuHelp, "ﾍﾙﾌﾟ(&H)", ""},
    {&TFormMainQuillet::MenuHelpContents, "目次(&C)", ""},
    {&TFormMainQuillet::HelpAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", ""},
    {&TFormMainQuillet::PopupUndo, "元に戻す(&U)", ""},
    {&TFormMainQuillet::PopupCut, "ｶｯﾄ(&T)", ""},
    {&TFormMainQuillet::PopupCopy, "ｺﾋﾟｰ(&C)", ""},
    {&TFormMainQuillet::PopupPaste, "ﾍﾟｰｽﾄ(&P)", ""},
};

TEST_F(UnitMain, MenusCarryTheirCaptionsAndShortcuts) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : kMenuCases) {
            const TMenuItem& Item = F.*C.Item;
            SCOPED_TRACE(Item.Name());
            EXPECT_EQ(SjisToUtf8(Item.Caption()), C.Caption);
            EXPECT_EQ(ShortCutToText(Item.GetShortCut()), C.Key);
            // Every item that is neither a separator nor a submenu must have a click handler.
            if (C.Caption[0] != '-' && Item.Count() == 0) {
                EXPECT_TRUE(static_cast<bool>(Item.OnClick));
            }
        }
        // Order in the bar and in the File menu; the recent files go after FileN1.
        ASSERT_EQ(F.MainMenu.Items.Count(), 4);
        EXPECT_EQ(F.MainMenu.Items.Items(3), &F.MenuHelp);
        // The table lists exactly 11 File items, so no recent file is in the menu at this point.
        EXPECT_EQ(F.MenuFile.Count(), 11);
        EXPECT_EQ(F.FileN1.MenuIndex() + 1, F.MenuQuit.MenuIndex());
        EXPECT_EQ(F.PopupMenuEdit.Items.Count(), 5);
        EXPECT_FALSE(F.PopupMenuTime.AutoHotkeys);
    });
}

TEST_F(UnitMain, ToolBarShowsEightPicturesWithHints) {
    InstallStandIn();
    const struct {
        int Index;
        int Picture;  // -1: separator
        const char* Hint;
    } Cases[] = {
        {0, -1, ""},
        {1, 0, "ﾌｧｲﾙを開く"},
        {2, 1, "ﾌｧｲﾙを保存する"},
        {3, -1, ""},
        {4, 2, "内容を元に戻す"},
        {5, -1, ""},
        {6, 3, "カット"},
        {7, 4, "コピー"},
        {8, 5, "ペースト"},
        {9, -1, ""},
        {10, 6, "ブックマークを挿入する"},
        {11, 7, ""},
    };
    Run([&](TFormMainQuillet& F) {
        EXPECT_EQ(F.ImageList1.Count(), 8) << "pictures missing from the program";
        ASSERT_EQ(F.ToolBarMain.ButtonCount(), 12);
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Index);
            TToolButton& B = *F.ToolBarMain.Buttons(C.Index);
            // A button is a separator exactly when its case has no picture.
            EXPECT_EQ(B.Style == tbsSeparator, C.Picture < 0);
            if (C.Picture >= 0) {
                EXPECT_EQ(B.ImageIndex(), C.Picture);
            }
            EXPECT_EQ(SjisToUtf8(B.Hint()), C.Hint);
        }
        EXPECT_EQ(F.ToolButtonTime.Style, tbsDropDown);
        EXPECT_EQ(F.ToolBarMain.Height(), 34);
        ASSERT_EQ(F.StatusBarMain.PanelCount(), 1);
        EXPECT_EQ(F.StatusBarMain.Panels(0).Width(), 50);
        EXPECT_EQ(F.RichEditMain.Font().Name, DefaultFormFont().Name);
        EXPECT_EQ(F.RichEditMain.Font().PixelHeight(), 12);
        EXPECT_EQ(F.OpenDialog1.FilterIndex, 3);
        EXPECT_EQ(F.SaveDialog1.FilterIndex, 3);
    });
}

}  // namespace

namespace {

// Tags and the HTML comment are dropped, "&lt;" becomes "<", and the character with trail byte
// 0x5C survives. The change must mark the text modified, leave the window enabled and keep the
// caption.
TEST_F(UnitMain, HtmlCommandConvertsTheTextInPlaceAndCountsAsAnEdit) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        const std::string Caption = F.Caption();
        F.RichEditMain.SetText("<p>x &lt; \x95\x5C</p>\r\n<!-- gone -->");
        ASSERT_FALSE(F.RichEditMain.Modified());
        F.MenuEditHTML.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "x < \x95\x5C\r\n\r\n");
        EXPECT_TRUE(F.RichEditMain.Modified());
        EXPECT_TRUE(F.Enabled()) << "the window takes input again";
        EXPECT_EQ(F.Caption(), Caption);
        Reply = mrNo;
    });
}

}  // namespace
