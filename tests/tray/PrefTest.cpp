// The preferences dialog inside a running program (TTarnwellRun): the user
// selection rules, the exchange with the shared settings, its design.
#include "palmout/AutoInst.h"
#include "platform/gui/FormStyle.h"
#include "platform/gui/Menus.h"
#include "tests/common/PalmStandIn.h"
#include "tests/tray/TarnwellTestEnv.h"
#include "tray/UnitGlobal.h"
#include "tray/UnitPref.h"

using namespace Tarnwell;

namespace {

constexpr char kRoot[] = "Software\\U.S. Robotics";

// Opens the preferences; Answer works the controls as the user would and
// gives the button to press.
int OpenPref(const std::function<TButton&(TFormPref& P)>& Answer) {
    // The seam takes the place of the modal loop. For any form other than FormPref it answers
    // mrCancel without calling Answer. For FormPref, clicking the returned button sets
    // ModalResult, and that value becomes ShowModal's result.
    TForm::ModalSeam = [&](TForm& Form) {
        if (&Form != FormPref) return int(mrCancel);
        Answer(*FormPref).Click();
        return Form.ModalResult();
    };
    // ShowModal runs the seam rather than a real loop, so OpenPref returns at once with the result
    // of the clicked button.
    return FormPref->ShowModal();
}

using Pref = TTarnwellRun;

// "Ghost" matches no listed user, so the list falls back to the last HotSync user, "Hanako" at
// index 1. OK then copies the chosen item into InstallUserName.
TEST_F(Pref, AConfiguredUserMissingFromTheListGivesTheLastHotSyncUserAndOkStoresIt) {
    InstallStandIn(kRoot, true, {"Taro", "Hanako", "Jiro"});
    SetLastHotSyncUser(kRoot, "Hanako");
    WriteSettings("[User]\r\nName=Ghost\r\n");
    Run([](TFormTarnwellMain&) {
        ASSERT_EQ(InstallUserName, "Ghost");
        TComboBox& List = FormPref->AutoInstallComboBox;
        EXPECT_TRUE(List.Enabled());
        ASSERT_EQ(List.Items().Count(), 3);
        EXPECT_EQ(List.Items()[2], "Jiro");
        // The index is already 1 before any opening, so the choice is made when the form is
        // created, not only when it is shown.
        EXPECT_EQ(List.ItemIndex(), 1);  // chosen at creation already
        EXPECT_EQ(OpenPref([](TFormPref& P) -> TButton& { return P.ButtonOK; }), mrOk);
        EXPECT_EQ(InstallUserName, "Hanako");

        // A user picked earlier stays picked when the name is not found.
        OpenPref([](TFormPref& P) -> TButton& {
            // Jiro is picked and then cancelled: InstallUserName is not changed, but the combo
            // keeps index 2 for the next opening.
            P.AutoInstallComboBox.SetItemIndex(2);
            return P.ButtonCancel;
        });
        // "ghost" differs in case from every item, so it is not found and the earlier pick at
        // index 2 stays. The list does not go back to Hanako, and OK stores "Jiro".
        InstallUserName = "ghost";
        EXPECT_EQ(OpenPref([](TFormPref& P) -> TButton& { return P.ButtonOK; }), mrOk);
        EXPECT_EQ(InstallUserName, "Jiro");
    });
}

// Both "taro" and "Taro" are listed. Only an exact comparison finds "Taro" at index 1. A
// case-blind match would stop at index 0, which is also the last HotSync user.
TEST_F(Pref, TheConfiguredUserIsFoundByExactBytes) {
    InstallStandIn(kRoot, true, {"taro", "Taro"});
    SetLastHotSyncUser(kRoot, "taro");
    WriteSettings("[User]\r\nName=Taro\r\n");
    Run([](TFormTarnwellMain&) {
        EXPECT_EQ(FormPref->AutoInstallComboBox.ItemIndex(), 1);
        OpenPref([](TFormPref& P) -> TButton& {
            EXPECT_EQ(P.AutoInstallComboBox.ItemIndex(), 1);
            return P.ButtonOK;
        });
        EXPECT_EQ(InstallUserName, "Taro");
    });
}

// An empty user list leaves the combo disabled and empty. OK then stores an empty name, which
// drops the configured "Taro".
TEST_F(Pref, WithoutUsersTheListIsDisabledAndOkClearsTheUser) {
    InstallStandIn(kRoot, true, {});
    WriteSettings("[User]\r\nName=Taro\r\n");
    Run([](TFormTarnwellMain&) {
        EXPECT_FALSE(FormPref->AutoInstallComboBox.Enabled());
        EXPECT_EQ(FormPref->AutoInstallComboBox.Items().Count(), 0);
        EXPECT_EQ(OpenPref([](TFormPref& P) -> TButton& { return P.ButtonOK; }), mrOk);
        EXPECT_EQ(InstallUserName, "");
    });
}

TEST_F(Pref, ANamingTypeOutsideTheSchemesShowsTheButtonTurnedOnLast) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        TFormPref& P = *FormPref;
        struct TStep {
            int Stored;        // DBNameType before the opening
            int Pick;          // radio button turned on in the dialog, 0 none
            int Shown, After;  // button on at the opening, DBNameType after OK
        };
        // The steps share one form and run in order, so each Shown depends on the step before it.
        // A stored 0 shows scheme 3 because 3 was turned on last. The final step keeps 3 on at the
        // opening, picks 2, and OK stores 2.
        const TStep Steps[] = {
            {9, 0, 1, 1},                               // the design's own: scheme 1
            {2, 0, 2, 2},  {3, 0, 3, 3}, {0, 0, 3, 3},  // the last one on stays on
            {-1, 2, 3, 2},
        };
        TRadioButton* Radio[] = {&P.RadioButtonNameType1, &P.RadioButtonNameType2, &P.RadioButtonNameType3};
        for (const TStep& S : Steps) {
            SCOPED_TRACE(S.Stored);
            DBNameType = S.Stored;
            OpenPref([&](TFormPref& F) -> TButton& {
                // Exactly one radio button is on at the opening: the one numbered Shown.
                for (int i = 0; i < 3; ++i) EXPECT_EQ(Radio[i]->Checked(), i + 1 == S.Shown);
                if (S.Pick) Radio[S.Pick - 1]->SetChecked(true);
                return F.ButtonOK;
            });
            EXPECT_EQ(DBNameType, S.After);
        }
    });
}

TEST_F(Pref, OptionsAndHotKeyGoBothWaysAndAClearedKeyIsStoredEmpty) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        CompressDoc = true;
        IncludeBinary = false;
        HotKeyText = "Ctrl+Alt+D";
        OpenPref([](TFormPref& P) -> TButton& {
            EXPECT_TRUE(P.CheckBoxCompress.Checked());
            EXPECT_FALSE(P.CheckBoxBinary.Checked());
            EXPECT_EQ(ShortCutToText(P.HotKeyPref.HotKey()), "Ctrl+Alt+D");
            P.CheckBoxCompress.SetChecked(false);
            P.CheckBoxBinary.SetChecked(true);
            // The key set here must come back as text in the order "Shift+Ctrl+F5", as
            // ShortCutToText writes it.
            P.HotKeyPref.SetHotKey(static_cast<TShortCut>(scShift | scCtrl | VK_F5));
            return P.ButtonOK;
        });
        EXPECT_FALSE(CompressDoc);
        EXPECT_TRUE(IncludeBinary);
        EXPECT_EQ(HotKeyText, "Shift+Ctrl+F5");

        OpenPref([](TFormPref& P) -> TButton& {
            // A hot key of 0 is a cleared control. OK turns it into an empty HotKeyText rather
            // than any key name.
            P.HotKeyPref.SetHotKey(0);
            return P.ButtonOK;
        });
        EXPECT_EQ(HotKeyText, "");

        // Cancel changes nothing, and the next opening shows the settings again.
        HotKeyText.clear();
        EXPECT_EQ(OpenPref([](TFormPref& P) -> TButton& {
                      EXPECT_EQ(P.HotKeyPref.HotKey(), 0);
                      P.CheckBoxBinary.SetChecked(false);
                      P.HotKeyPref.SetHotKey(static_cast<TShortCut>(scCtrl | 'Q'));
                      return P.ButtonCancel;
                  }),
                  mrCancel);
        // After Cancel, the binary option and the empty hot key are still as they were before the
        // opening.
        EXPECT_TRUE(IncludeBinary);
        EXPECT_EQ(HotKeyText, "");
        // This opening reads IncludeBinary again, so the box shows checked even though it was
        // unchecked before the Cancel.
        OpenPref([](TFormPref& P) -> TButton& {
            EXPECT_TRUE(P.CheckBoxBinary.Checked());
            return P.ButtonCancel;
        });
    });
}

TEST_F(Pref, IsBuiltAsDesigned) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        TFormPref& P = *FormPref;
        EXPECT_EQ(P.Caption(), "Tarnwell \x90\xDD\x92\xE8");  // Tarnwell 設定
        // The form is shown and messages are processed before the client size is measured, then
        // hidden again.
        P.Show();
        Application->ProcessMessages();
        EXPECT_EQ(P.ClientWidth(), 259);
        EXPECT_EQ(P.ClientHeight(), 322);
        P.Hide();
        EXPECT_EQ(FormStyleOf(P), fsStayOnTop);
        EXPECT_EQ(P.BorderStyle(), bsDialog);
        EXPECT_EQ(P.Position, poScreenCenter);
        EXPECT_TRUE(P.ButtonOK.Default());
        EXPECT_TRUE(P.ButtonCancel.Cancel());
        EXPECT_EQ(P.HotKeyPref.InvalidKeys, hcNone);
        EXPECT_EQ(P.HotKeyPref.Modifiers, 0);
        // The radio buttons lie on the form, one group of their own.
        EXPECT_EQ(P.RadioButtonNameType1.Parent(), &P);
        EXPECT_EQ(P.CheckBoxCompress.Parent(), &P.GroupBoxOptions);
        EXPECT_EQ(P.HotKeyPref.Parent(), &P.GroupBoxOptions);
        EXPECT_EQ(P.AutoInstallComboBox.Parent(), &P.GroupBoxInst);
        // Turning on button 2 turns off button 1. This shows the three buttons form one group on
        // the form itself, apart from the controls inside the group boxes.
        P.RadioButtonNameType2.SetChecked(true);
        EXPECT_FALSE(P.RadioButtonNameType1.Checked());
        EXPECT_EQ(P.CheckBoxCompress.Caption(), "\xC3\xB7\xBD\xC4\x82\xF0\x88\xB3\x8Fk\x82\xB7\x82\xE9(&C)");
    });
}

}  // namespace
