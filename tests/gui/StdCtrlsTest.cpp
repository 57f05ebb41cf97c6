/*
 * Checks the standard controls through the Qt widgets behind them: an edit's length limit and
 * password character, a label's access key and which keys reach an edit, check box and radio
 * button state, combo and list box items and selection, a memo's line breaks, and a timer. Text
 * crosses into the widgets as the program's byte strings, so several tests compare those bytes
 * with the Unicode the widget shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// MaxLength counts typed characters, not bytes. The two-byte character, 'a' and the emoji fill the
// limit of 3, so 'B' is refused and fires no OnChange, which leaves three changes. The emoji has
// no form in the program's code page and reads back as '?'.
TEST(TEdit, MaxLengthCountsCharactersOfWhatTheUserTypes) {
    TForm Form(Application);
    TEdit Edit(&Form);
    Edit.SetMaxLength(3);
    int Changes = 0;
    Edit.OnChange = [&](TObject*) { ++Changes; };
    QTest::sendKeyEvent(QTest::Click, Edit.Widget(), Qt::Key_unknown, QString(QChar(0x30BD)),
                        Qt::NoModifier);  // ソ, 2 bytes
    QTest::keyClick(Edit.Widget(), Qt::Key_A);
    QTest::sendKeyEvent(QTest::Click, Edit.Widget(), Qt::Key_unknown, QString::fromUtf16(u"\U0001F600"),
                        Qt::NoModifier);
    QTest::keyClick(Edit.Widget(), Qt::Key_B);  // a fourth character
    EXPECT_EQ(Edit.Text(),
              "\x83\x5C"
              "a?");
    EXPECT_EQ(Changes, 3);
    Edit.SetText("longer than three");  // the program's own text is not cut
    EXPECT_EQ(Edit.Text(), "longer than three");
}

// PasswordChar changes only what is displayed: three characters show as three marks, and 0 shows
// the text itself again. Text() returns the stored bytes throughout.
TEST(TEdit, PasswordCharIsTheCharacterShown) {
    TForm Form(Application);
    TEdit Edit(&Form);
    Edit.SetText("pw\x94\xE9");  // pw秘
    auto* Line = static_cast<QLineEdit*>(Edit.Widget());
    Edit.SetPasswordChar('*');
    EXPECT_EQ(Line->displayText(), QStringLiteral("***"));
    Edit.SetPasswordChar('#');
    EXPECT_EQ(Line->displayText(), QStringLiteral("###"));
    Edit.SetPasswordChar(0);
    EXPECT_EQ(Line->displayText(), QString::fromUtf16(u"pw\u79D8"));
    EXPECT_EQ(Edit.Text(), "pw\x94\xE9");
}

// Without a focus control the label shows (F) with no access mark, since no control would take the
// key. Setting a focus control brings the & back in the QLabel, and Caption keeps it in both
// cases.
TEST(TLabel, ShowsTheAccessKeyOnlyWithAFocusControl) {
    TForm Form(Application);
    TLabel Label(&Form);
    TEdit Edit(&Form);
    Label.SetCaption("\xCC\xA7\xB2\xD9\x96\xBC(&F)");  // ﾌｧｲﾙ名(&F)
    EXPECT_EQ(static_cast<QLabel*>(Label.Widget())->text(),
              QString::fromUtf16(u"\uFF8C\uFF67\uFF72\uFF99\u540D(F)"));
    Label.SetFocusControl(&Edit);
    EXPECT_EQ(static_cast<QLabel*>(Label.Widget())->text(),
              QString::fromUtf16(u"\uFF8C\uFF67\uFF72\uFF99\u540D(&F)"));
    EXPECT_EQ(Label.Caption(), "\xCC\xA7\xB2\xD9\x96\xBC(&F)");
}

// A label's access key focuses its focus control; a label without one,
// and any Ctrl or Alt key that no command takes, leaves the edit as it is.
TEST(TLabel, AccessKeysFocusOrDoNothingAndNeverType) {
    TForm Form(Application);
    TLabel Named(&Form), Bare(&Form);
    TEdit Server(&Form), Pass(&Form);
    TMemo Memo(&Form);
    // Parenting every control to the form puts them all in the one window that receives the keys.
    for (TControl* C : std::initializer_list<TControl*>{&Named, &Bare, &Server, &Pass, &Memo})
        C->SetParent(&Form);
    Named.SetCaption("\xBB\xB0\xCA\xDE(&S)");  // ｻｰﾊﾞ(&S)
    Named.SetFocusControl(&Server);
    Bare.SetCaption("\xD5\xB0\xBB\xDE\x96\xBC(&N)");  // ﾕｰｻﾞ名(&N)
    Pass.SetPasswordChar('*');
    Form.Show();
    // The window is made active and waited for, so the key clicks are delivered to an active
    // window as a real user's would be.
    QApplication::setActiveWindow(Form.Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.Window()));
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } Keys[] = {
        {"Alt+N, a label without focus control", Qt::Key_N, Qt::AltModifier},
        {"Alt+Shift+N", Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier},
        {"Ctrl+1 on the numeric pad", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier},
        {"Ctrl+Alt+Q", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier},
        {"Logo+Q", Qt::Key_Q, Qt::MetaModifier},
    };
    // Each key is tried in a password edit and in a memo; after every key, focus must still be on
    // the same control.
    for (TControl* Edit : std::initializer_list<TControl*>{&Pass, &Memo}) {
        Edit->SetFocus();
        for (const auto& K : Keys) {
            SCOPED_TRACE(K.Name);
            QTest::keyClick(QApplication::focusWidget(), K.Key, K.Modifiers);
            EXPECT_EQ(QApplication::focusWidget(), Edit->Widget());
        }
    }
    // None of those keys typed anything into either control.
    EXPECT_EQ(Pass.Text(), "");
    EXPECT_EQ(Memo.Text(), "");
    // Plain keys type; Ctrl keys with a command still work.
    Pass.SetFocus();
    QTest::keyClicks(Pass.Widget(), "pw");
    // Ctrl+A still selects all the text, so Ctrl keys that do have a command pass through.
    QTest::keyClick(Pass.Widget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(static_cast<QLineEdit*>(Pass.Widget())->selectedText(), QStringLiteral("pw"));
    // Alt+S is Named's access key: it moves focus to Server and types nothing, leaving both Server
    // and Pass unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Server.Widget());
    EXPECT_EQ(Server.Text(), "");
    EXPECT_EQ(Pass.Text(), "pw");
    Form.Hide();
}

// SetChecked fires OnClick only on a real change, so the second call adds nothing. A mouse click
// near the left edge, where the box is drawn, unchecks it and fires OnClick again.
TEST(TCheckBox, ProgrammaticChangesFireOnClickOnlyWhenTheStateChanges) {
    TForm Form(Application);
    TCheckBox Box(&Form);
    int Clicks = 0;
    Box.OnClick = [&](TObject*) { ++Clicks; };
    Box.SetChecked(true);
    Box.SetChecked(true);
    EXPECT_EQ(Clicks, 1);
    QTest::mouseClick(Box.Widget(), Qt::LeftButton, {}, QPoint(4, Box.Height() / 2));
    EXPECT_FALSE(Box.Checked());
    EXPECT_EQ(Clicks, 2);
}

// Radio buttons under one group box exclude each other: checking A unchecks B, which was checked
// just before.
TEST(TRadioButton, ButtonsInOneContainerExcludeEachOther) {
    TForm Form(Application);
    TGroupBox Group(&Form);
    TRadioButton A(&Form), B(&Form);
    A.SetParent(&Group);
    B.SetParent(&Group);
    B.SetChecked(true);
    A.SetChecked(true);
    EXPECT_TRUE(A.Checked());
    EXPECT_FALSE(B.Checked());
    EXPECT_EQ(A.Parent(), &Group);
}

// A drop-down list starts at ItemIndex -1 and keeps items as the bytes given. Index 2 is past the
// two items and throws ERangeError, and clearing the items puts ItemIndex back to -1.
TEST(TComboBox, StartsWithoutASelectionAndKeepsItemsInShiftJis) {
    TForm Form(Application);
    TComboBox Combo(&Form);
    Combo.SetStyle(csDropDownList);
    Combo.Items().Add("\x83\x5C\x83\x5C");
    Combo.Items().Add("user2");
    EXPECT_EQ(Combo.ItemIndex(), -1);
    EXPECT_EQ(Combo.Items().Count(), 2);
    EXPECT_EQ(Combo.Items()[0], "\x83\x5C\x83\x5C");
    Combo.SetItemIndex(1);
    EXPECT_EQ(Combo.Text(), "user2");
    EXPECT_EQ(Combo.Items().IndexOf("user2"), 1);
    EXPECT_THROW(Combo.Items()[2], ERangeError);
    Combo.Items().Clear();
    EXPECT_EQ(Combo.ItemIndex(), -1);
}

// Assign fills the list from the string list without selecting anything, and setting ItemIndex to
// -1 clears the selection.
TEST(TListBox, ItemIndexFollowsTheSelection) {
    TForm Form(Application);
    TListBox List(&Form);
    TStringList L;
    L.Add("2026/12/15");
    L.Add("\x97\xDF\x98\x61");  // 令和
    List.Items().Assign(L);
    EXPECT_EQ(List.ItemIndex(), -1);
    List.SetItemIndex(1);
    EXPECT_EQ(List.ItemIndex(), 1);
    EXPECT_EQ(List.Items()[1], "\x97\xDF\x98\x61");
    List.SetItemIndex(-1);
    EXPECT_EQ(List.ItemIndex(), -1);
}

// Text() turns a lone LF into CR LF and leaves an existing CR LF as a single break.
TEST(TMemo, TextComesBackWithCrLf) {
    TForm Form(Application);
    TMemo Memo(&Form);
    Memo.SetText("a\nb\r\nc");
    EXPECT_EQ(Memo.Text(), "a\r\nb\r\nc");
}

// The timer runs without being enabled first. With a 5 ms interval it ticks twice and then
// disables itself from inside its own handler, so the 100 ms wait sees no third tick.
TEST(TTimer, FiresWhileEnabled) {
    TForm Form(Application);
    TTimer Timer(&Form);
    Timer.SetInterval(5);
    int Ticks = 0;
    Timer.OnTimer = [&](TObject*) {
        if (++Ticks == 2) Timer.SetEnabled(false);
    };
    QTest::qWait(100);
    EXPECT_EQ(Ticks, 2);
}

}  // namespace
