/*
 * Checks the menu layer over Qt: shortcut values and their text converting both ways, menu items
 * added, inserted, deleted and destroyed at run time while the QMenu's actions stay in step, an
 * item's click, shortcut, enabling and check state reaching its QAction, and a popup menu's
 * OnPopup event.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// Each shortcut packs modifier flags (scShift, scCtrl, scAlt) over a virtual-key code;
// ShortCutToText writes the modifiers in Shift, Ctrl, Alt order, and TextToShortCut must read that
// text back to exactly the same value.
TEST(ShortCut, TextAndValueConvertBothWays) {
    struct TCase {
        TShortCut Value;
        const char* Text;
    };
    const TCase Cases[] = {
        {static_cast<TShortCut>(scCtrl | 'N'), "Ctrl+N"},
        {static_cast<TShortCut>(scCtrl | 'Q'), "Ctrl+Q"},
        {VK_F3, "F3"},
        {static_cast<TShortCut>(scShift | scCtrl | scAlt | 'D'), "Shift+Ctrl+Alt+D"},
        {static_cast<TShortCut>(scAlt | '1'), "Alt+1"},
        {static_cast<TShortCut>(scShift | VK_DELETE), "Shift+Del"},
        {static_cast<TShortCut>(scCtrl | VK_F12), "Ctrl+F12"},
        {VK_RETURN, "Enter"},
        {static_cast<TShortCut>(scCtrl | VK_PRIOR), "Ctrl+PgUp"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(ShortCutToText(C.Value), C.Text);
        EXPECT_EQ(TextToShortCut(C.Text), C.Value);
    }
    EXPECT_EQ(ShortCut('B', ssCtrl), scCtrl | 'B');
    // Parsing ignores case and the order of the modifiers: "ctrl+alt+d" and "Alt+Ctrl+D" both give
    // scCtrl | scAlt | 'D'.
    EXPECT_EQ(TextToShortCut("ctrl+alt+d"), scCtrl | scAlt | 'D');
    EXPECT_EQ(TextToShortCut("Alt+Ctrl+D"), scCtrl | scAlt | 'D');
    // Empty text, a modifier with no key, an unknown modifier, an unknown key name and a lone plus
    // all parse to 0, which in turn prints as empty text.
    for (const char* Bad : {"", "Ctrl+", "Hyper+A", "Ctrl+Banana", "+"}) {
        SCOPED_TRACE(Bad);
        EXPECT_EQ(TextToShortCut(Bad), 0);
    }
    EXPECT_EQ(ShortCutToText(0), "");
}

// Lists a menu's actions by their shown text, with separators as "-", so a whole menu can be
// compared in one expectation.
std::vector<QString> ActionTexts(QMenu* M) {
    std::vector<QString> T;
    for (QAction* A : M->actions()) T.push_back(A->isSeparator() ? QStringLiteral("-") : A->text());
    return T;
}

TEST(TMenuItem, ItemsComeAndGoAtRunTime) {
    TForm Form(Application);
    TMainMenu Menu(&Form);
    TMenuItem File(&Form), Sep(&Form), Quit(&Form);
    File.SetCaption("\xCC\xA7\xB2\xD9(&F)");  // ﾌｧｲﾙ(&F)
    Sep.SetCaption("-");
    Quit.SetCaption("Quit");
    File.Add(Sep);
    File.Add(Quit);
    Menu.Items.Add(File);
    Form.SetMenu(&Menu);
    // The bar holds one action for File, its caption converted from the program's bytes to Unicode
    // with the (&F) access mark kept.
    ASSERT_EQ(Menu.Bar()->actions().size(), 1);
    EXPECT_EQ(Menu.Bar()->actions()[0]->text(), QString::fromUtf16(u"\uFF8C\uFF67\uFF72\uFF99(&F)"));
    {
        auto Recent = std::make_unique<TMenuItem>(&Form);
        Recent->SetCaption("&1 a.txt");
        // Sep sits at index 0, so inserting at index 1 puts the new item between the separator and
        // Quit and moves Quit to index 2.
        File.Insert(Sep.MenuIndex() + 1, *Recent);
        EXPECT_EQ(ActionTexts(File.SubMenu()), (std::vector<QString>{"-", "&1 a.txt", "Quit"}));
        EXPECT_EQ(Recent->Parent(), &File);
        EXPECT_EQ(Quit.MenuIndex(), 2);
    }  // destroying the item takes it out
    EXPECT_EQ(ActionTexts(File.SubMenu()), (std::vector<QString>{"-", "Quit"}));
    // A separator draws no "-" of its caption.
    EXPECT_TRUE(File.SubMenu()->actions()[0]->text().isEmpty());
    // The item still reports "-" as its Caption even though its action shows no text.
    EXPECT_EQ(Sep.Caption(), "-");
    // Delete(0) takes Sep out of File and clears its Parent without destroying it; File then has
    // one item, so inserting at 5 is out of range.
    File.Delete(0);
    EXPECT_EQ(File.Count(), 1);
    EXPECT_EQ(Sep.Parent(), nullptr);
    EXPECT_THROW(File.Insert(5, Sep), ERangeError);
}

TEST(TMenuItem, ClickShortcutAndEnablingReachTheAction) {
    TForm Form(Application);
    TMenuItem Item(&Form);
    int Clicks = 0;
    Item.OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &Item);
        ++Clicks;
    };
    Item.SetShortCut(ShortCut('Q', ssCtrl));
    // ShortCut('Q', ssCtrl) reaches the QAction as Qt's Ctrl+Q.
    EXPECT_EQ(Item.Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    Item.Action()->trigger();
    Item.SetEnabled(false);
    Item.Action()->trigger();  // a disabled action does not fire
    EXPECT_FALSE(Item.Action()->isEnabled());
    // Only the first trigger counted, the one made while the item was enabled.
    EXPECT_EQ(Clicks, 1);
    Item.SetChecked(true);
    EXPECT_TRUE(Item.Action()->isChecked());
}

// OnPopup runs inside Popup, before the menu opens, so the count is already 1 when Popup returns;
// hiding the menu afterwards leaves no menu open for later tests.
TEST(TPopupMenu, FiresOnPopupBeforeItOpens) {
    TForm Form(Application);
    TPopupMenu Popup(&Form);
    TMenuItem A(&Form);
    A.SetCaption("A");
    Popup.Items.Add(A);
    int Popups = 0;
    Popup.OnPopup = [&](TObject*) { ++Popups; };
    Popup.Popup(10, 10);
    EXPECT_EQ(Popups, 1);
    Popup.Menu()->hide();
}

}  // namespace
