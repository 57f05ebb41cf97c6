// The hot-key edit's typing rules and the stay-on-top form style.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/FormStyle.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

struct TRuleCase {
    const char* Name;
    THKInvalidKeys Invalid;
    THKModifiers Modifiers;
    TShortCut Typed, Expected;
};

constexpr TShortCut A = 'A';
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
    THotKey Edit(nullptr);
    for (const TRuleCase& C : kRuleCases) {
        SCOPED_TRACE(C.Name);
        Edit.InvalidKeys = C.Invalid;
        Edit.Modifiers = C.Modifiers;
        EXPECT_EQ(Edit.ApplyRules(C.Typed), C.Expected);
    }
}

TEST(THotKey, TypedPlainKeyIsRefusedWhileAModifiedOneIsTaken) {
    THotKey Edit(nullptr);
    Edit.InvalidKeys = hcNone;
    int Changes = 0;
    Edit.OnChange = [&](TObject*) { ++Changes; };
    Edit.Widget()->show();
    // The edit takes a combination once the keys have been up a moment.
    QTest::keyClick(Edit.Widget(), Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Changes > 0; }, 3000));
    EXPECT_EQ(Edit.HotKey(), 0);
    Changes = 0;
    QTest::keyClick(Edit.Widget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Changes > 0; }, 3000));
    EXPECT_EQ(ShortCutToText(Edit.HotKey()), "Ctrl+Alt+D");
}

TEST(THotKey, SetHotKeyByTheProgramIsNotRuled) {
    THotKey Edit(nullptr);
    Edit.InvalidKeys = hcNone;
    Edit.SetHotKey(VK_F5);
    EXPECT_EQ(Edit.HotKey(), VK_F5);
}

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
