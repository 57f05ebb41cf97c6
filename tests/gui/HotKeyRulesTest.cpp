// The hot-key edit's typing rules, what it takes and shows as keys are
// typed, the key table's round trip through the shortcut text, and the
// stay-on-top form style.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/FormStyle.h"
#include "platform/gui/Forms.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/Menus.h"
#include "platform/gui/QtText.h"
#include "platform/gui/StdCtrls.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// One case for ApplyRules: the refused modifier class, the substitute modifiers, and the typed and
// expected shortcut, where 0 means refused.
struct TRuleCase {
    const char* Name;
    THKInvalidKeys Invalid;
    THKModifiers Modifiers;
    TShortCut Typed, Expected;
};

constexpr TShortCut A = 'A';
// Traces of the rules. With hcNone and hkAlt, a plain A is refused and gets Alt as a substitute,
// giving scAlt|A. With hcNone and no substitute, it becomes 0. hkExt counts as no modifier, so A
// stays refused, and 0 in gives 0.
constexpr TRuleCase kRuleCases[] = {
    {"no rules keep a plain key", 0, 0, A, A},
    {"a plain key refused without substitute", hcNone, 0, A, 0},
    {"a function key alone is plain too", hcNone, 0, VK_F5, 0},
    {"a modifier passes the none rule", hcNone, 0, static_cast<TShortCut>(scCtrl | A),
     static_cast<TShortCut>(scCtrl | A)},
    {"a refused key takes the substitute", hcNone, hkAlt, A, static_cast<TShortCut>(scAlt | A)},
    {"shift alone refused, ctrl+alt given", hcShift, hkCtrl | hkAlt, static_cast<TShortCut>(scShift | A),
     static_cast<TShortCut>(scCtrl | scAlt | A)},
    {"the extended flag is no modifier", hcNone, hkExt, A, 0},
    {"shift+ctrl+alt class", hcShiftCtrlAlt, 0, static_cast<TShortCut>(scShift | scCtrl | scAlt | A), 0},
    {"no key is no combination", hcNone, 0, 0, 0},
};

TEST(THotKey, ApplyRulesRefusesOrSubstitutesByModifierClass) {
    // The edit has no owner, and ApplyRules is called directly, without key events.
    THotKey Edit(nullptr);
    for (const TRuleCase& C : kRuleCases) {
        SCOPED_TRACE(C.Name);
        Edit.InvalidKeys = C.Invalid;
        Edit.Modifiers = C.Modifiers;
        EXPECT_EQ(Edit.ApplyRules(C.Typed), C.Expected);
    }
}

// Uses real key events with hcNone. A plain A still fires OnChange but leaves HotKey at 0, while
// Ctrl+Alt+D is kept. qWaitFor allows up to three seconds for OnChange.
TEST(THotKey, TypedPlainKeyIsRefusedWhileAModifiedOneIsTaken) {
    THotKey Edit(nullptr);
    Edit.InvalidKeys = hcNone;
    int Changes = 0;
    Edit.OnChange = [&](TObject*) { ++Changes; };
    Edit.Widget()->show();
    // The edit takes a combination at its key press.
    QTest::keyClick(Edit.Widget(), Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Changes > 0; }, 3000));
    EXPECT_EQ(Edit.HotKey(), 0);
    Changes = 0;
    QTest::keyClick(Edit.Widget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Changes > 0; }, 3000));
    EXPECT_EQ(ShortCutToText(Edit.HotKey()), "Ctrl+Alt+D");
}

// SetHotKey bypasses ApplyRules, so a plain F5 is kept even though hcNone would refuse it.
TEST(THotKey, SetHotKeyByTheProgramIsNotRuled) {
    THotKey Edit(nullptr);
    Edit.InvalidKeys = hcNone;
    Edit.SetHotKey(VK_F5);
    EXPECT_EQ(Edit.HotKey(), VK_F5);
}

// Each key typed into an edit that already holds Ctrl+Alt+D, as the
// preferences' edit is set up (a modifier needed, none given instead).
struct TTypedCase {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Mods;
    const char* Shown;  // the edit's text afterwards
    const char* Value;  // the value's shortcut text afterwards
};
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
// Every row starts from Ctrl+Alt+D, and a refused key leaves both text and value unchanged. A
// plain Q clears the value, and the edit then shows its empty-value text.
const TTypedCase kTypedCases[] = {
    {"a letter", Qt::Key_Q, kCtrlAlt, "Ctrl+Alt+Q", "Ctrl+Alt+Q"},
    {"a comma", Qt::Key_Comma, kCtrlAlt, "Ctrl+Alt+,", "Ctrl+Alt+,"},
    {"a semicolon with shift", Qt::Key_Colon, kCtrlAlt | Qt::ShiftModifier, "Shift+Ctrl+Alt+;",
     "Shift+Ctrl+Alt+;"},
    {"a bracket", Qt::Key_BracketLeft, Qt::ControlModifier, "Ctrl+[", "Ctrl+["},
    {"the keypad's 5", Qt::Key_5, kCtrlAlt | Qt::KeypadModifier, "Ctrl+Alt+Num 5", "Ctrl+Alt+Num 5"},
    {"the keypad's plus", Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier, "Alt+Num +", "Alt+Num +"},
    {"the keypad's home is its 7", Qt::Key_Home, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+Num 7",
     "Ctrl+Num 7"},
    {"an arrow", Qt::Key_Left, kCtrlAlt, "Ctrl+Alt+Left", "Ctrl+Alt+Left"},
    {"home", Qt::Key_Home, Qt::AltModifier, "Alt+Home", "Alt+Home"},
    {"insert", Qt::Key_Insert, kCtrlAlt, "Ctrl+Alt+Ins", "Ctrl+Alt+Ins"},
    {"pause", Qt::Key_Pause, Qt::ControlModifier, "Ctrl+Pause", "Ctrl+Pause"},
    {"F13", Qt::Key_F13, Qt::ShiftModifier, "Shift+F13", "Shift+F13"},
    {"enter with modifiers is a key", Qt::Key_Return, kCtrlAlt, "Ctrl+Alt+Enter", "Ctrl+Alt+Enter"},
    {"a key of another layout is refused", Qt::Key_At, kCtrlAlt, "Ctrl+Alt+D", "Ctrl+Alt+D"},
    {"a key with the Windows key is refused", Qt::Key_Q, kCtrlAlt | Qt::MetaModifier, "Ctrl+Alt+D",
     "Ctrl+Alt+D"},
    {"plain Esc goes to the form", Qt::Key_Escape, Qt::NoModifier, "Ctrl+Alt+D", "Ctrl+Alt+D"},
    {"plain Enter goes to the form", Qt::Key_Return, Qt::NoModifier, "Ctrl+Alt+D", "Ctrl+Alt+D"},
    {"a plain key is refused to none", Qt::Key_Q, Qt::NoModifier, "\x82\xC8\x82\xB5", ""},  // なし
};

// The cancel and default buttons on the form make it visible whether plain Esc and Enter pass
// through the edit to the form.
TEST(THotKey, TakesEveryKeyItCanStoreAndRefusesTheOthers) {
    TForm Form(nullptr);
    TButton Cancel(&Form), Ok(&Form);
    Cancel.SetParent(&Form);
    Ok.SetParent(&Form);
    int Cancelled = 0, Confirmed = 0;
    Cancel.OnClick = [&](TObject*) { ++Cancelled; };
    Ok.OnClick = [&](TObject*) { ++Confirmed; };
    Cancel.SetCancel(true);
    Ok.SetDefault(true);
    THotKey Edit(&Form);
    Edit.SetParent(&Form);
    Edit.InvalidKeys = hcNone;
    Form.Show();
    Edit.SetFocus();
    for (const TTypedCase& C : kTypedCases) {
        SCOPED_TRACE(C.Name);
        // Reset before each case, which is why a refused key's expected text is Ctrl+Alt+D.
        Edit.SetHotKey(TextToShortCut("Ctrl+Alt+D"));
        const int Before = Cancelled + Confirmed;
        QTest::keyClick(Edit.Widget(), static_cast<Qt::Key>(C.Key), C.Mods);
        EXPECT_EQ(FromQ(static_cast<QLineEdit*>(Edit.Widget())->text()), C.Shown);
        EXPECT_EQ(ShortCutToText(Edit.HotKey()), C.Value);
        // Only plain Esc and plain Enter go to the form, each pressing Cancel or OK once. Enter
        // with modifiers stays a key.
        const bool ToForm = C.Mods == Qt::NoModifier && (C.Key == Qt::Key_Escape || C.Key == Qt::Key_Return);
        EXPECT_EQ(Cancelled + Confirmed - Before, ToForm ? 1 : 0);
    }
    // So each button ran exactly once over the whole table.
    EXPECT_EQ(Cancelled, 1);
    EXPECT_EQ(Confirmed, 1);
    // While only modifiers are held the edit shows them, with no "...".
    QTest::keyPress(Edit.Widget(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(FromQ(static_cast<QLineEdit*>(Edit.Widget())->text()), "Ctrl+");
    QTest::keyRelease(Edit.Widget(), Qt::Key_Control, Qt::NoModifier);
    // Releasing the modifier shows the empty-value text again, since the last case left no value.
    EXPECT_EQ(FromQ(static_cast<QLineEdit*>(Edit.Widget())->text()), "\x82\xC8\x82\xB5");
    // The edit sets its text rather than using a placeholder.
    EXPECT_TRUE(static_cast<QLineEdit*>(Edit.Widget())->placeholderText().isEmpty());
    Form.Hide();
}

// Every key of the table, with every set of modifiers, survives the trip
// through the shortcut text and Qt's key sequence (the settings file and
// the menus), and names an X key symbol to grab.
TEST(KeyTable, EveryKeyRoundTripsThroughTextAndQt) {
    // For each key: a nonzero key symbol, and both lookups finding this same entry. For five
    // modifier sets, the text and Qt round trips must give back the same shortcut.
    for (const TKeyDef& K : KeyTable()) {
        SCOPED_TRACE(K.Name);
        EXPECT_NE(K.KeySym, 0u);
        EXPECT_EQ(FindKeyByKeySym(K.KeySym), &K);
        EXPECT_EQ(FindKeyByQtKey(K.QtKey, K.Keypad), &K);
        for (const int Mods : {0, int{scShift}, int{scCtrl}, int{scAlt}, scShift | scCtrl | scAlt}) {
            const auto V = static_cast<TShortCut>(K.Vk | Mods);
            EXPECT_EQ(TextToShortCut(ShortCutToText(V)), V) << ShortCutToText(V);
            EXPECT_EQ(FromQKeyCombination(ToQKeySequence(V)[0]), V);
            // Checked only for keys with a ShiftedQtKey, using the lookup with its third argument
            // true.
            if (K.ShiftedQtKey) {
                EXPECT_EQ(FindKeyByQtKey(K.ShiftedQtKey, K.Keypad, true), &K);
            }
        }
    }
    // Parsing ignores the case of the text.
    EXPECT_EQ(TextToShortCut("ctrl+alt+num +"), TextToShortCut("Ctrl+Alt+Num +"));
    EXPECT_EQ(ShortCutToText(0xFF), "");  // no key has that code
    // An unknown key name parses to 0.
    EXPECT_EQ(TextToShortCut("Ctrl+Oops"), 0);
}

// fsStayOnTop set before Show is still reported after it, and the form stays visible when it is
// set back to fsNormal.
TEST(SetFormStyle, StayOnTopSurvivesShowingAndCanBeUndone) {
    TForm Form(nullptr);
    Form.SetBorderStyle(bsDialog);
    EXPECT_EQ(FormStyleOf(Form), fsNormal);
    SetFormStyle(Form, fsStayOnTop);
    Form.Show();
    EXPECT_EQ(FormStyleOf(Form), fsStayOnTop);
    EXPECT_TRUE(Form.Visible());
    SetFormStyle(Form, fsNormal);
    EXPECT_EQ(FormStyleOf(Form), fsNormal);
    EXPECT_TRUE(Form.Visible());
    Form.Hide();
}

}  // namespace
