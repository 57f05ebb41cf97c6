// The user dialog's design and handlers, and the user list both install
// dialogs show.
#include "editor/UnitUser.h"

#include "editor/UnitGlobal.h"
#include "palmout/AutoInst.h"

namespace Quillet {

// Null until the dialog is created once at start-up; it is reused for every showing.
TFormUser* FormUser = nullptr;

bool FillUserCombo(TComboBox& Combo) {
    // Without UserData the count is 0, so a missing bridge is handled the same way as having no
    // users.
    const int Count = UserData ? UserData->GetUserCount() : 0;
    if (Count == 0) {
        // The count is taken once per run, so a disabled combo stays empty.
        Combo.SetEnabled(false);
        return false;
    }
    Combo.SetEnabled(true);
    // The list is cleared first so that showing the dialog again does not add the names twice.
    // Setting the index to -1 drops the old selection while the list is rebuilt.
    Combo.Items().Clear();
    Combo.SetItemIndex(-1);
    // Item i holds user i, so the combo's ItemIndex is the user index without any conversion.
    for (int i = 0; i < Count; ++i) Combo.Items().Add(UserData->GetUserName(i));
    Combo.SetItemIndex(UserData->GetLastUserIndex());
    return true;
}

void DesignUserRow(TLabel& Label, TComboBox& Combo, int Width) {
    Label.SetCaption("\xD5\xB0\xBB\xDE\x96\xBC(&U)");  // ﾕｰｻﾞ名(&U)
    Label.SetBounds(8, 8, 80, 12);
    Label.SetFocusControl(&Combo);
    // With a drop-down list, only names from the list can be chosen and nothing can be typed.
    Combo.SetStyle(csDropDownList);
    Combo.SetBounds(8, 24, Width, 20);
}

TFormUser::TFormUser(TComponent* Owner)
    : TForm(Owner), Label1(this), AutoInstallComboBox(this), ButtonOK(this), ButtonCancel(this) {
    SetName("FormUser");
    SetCaption("\xD5\xB0\xBB\xDE\x82\xCC\x91I\x91\xF0");  // ﾕｰｻﾞの選択
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetClientSize(233, 89);

    // A width of 217 leaves a margin of 8 on each side of the client width of 233.
    DesignUserRow(Label1, AutoInstallComboBox, 217);

    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(62, 56, 75, 25);
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };

    ButtonCancel.SetCaption("\xB7\xAC\xDD\xBE\xD9");  // ｷｬﾝｾﾙ
    ButtonCancel.SetBounds(150, 56, 75, 25);
    ButtonCancel.SetCancel(true);
    ButtonCancel.OnClick = [this](TObject* Sender) { ButtonCancelClick(Sender); };

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TFormUser::FormShow(TObject*) {
    // The list is rebuilt at every showing. The result is ignored, since with no users the combo
    // is already disabled.
    FillUserCombo(AutoInstallComboBox);
}

void TFormUser::ButtonOKClick(TObject*) {
    SetModalResult(mrOk);
}

void TFormUser::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

}  // namespace Quillet
