// UnitUser: the user dialog of the "open install folder" command, and the
// user list that it shares with the install dialog.
//
// Entry points: TFormUser and its form object FormUser (created once at
// start-up, reused); FillUserCombo. The combo's item index is the Palm
// Desktop's user index, so ItemIndex goes to TUserData unchanged (-1:
// nobody chosen). Nothing here raises. Covered by tests/editor/InstallTest.cpp.
#pragma once

#include <string>

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

// Fills Combo with the users of the shared bridge (UserData), index for
// index, and selects the last HotSync user (nothing when that user is not
// among them). Without users (or without the bridge) the combo is disabled
// and left as it is; returns false then.
bool FillUserCombo(TComboBox& Combo);

// The user row both dialogs open with: the label "ﾕｰｻﾞ名(&U)" above a
// drop-down list Width pixels wide, the label's access key focusing it.
void DesignUserRow(TLabel& Label, TComboBox& Combo, int Width);

class TFormUser : public TForm {
public:
    explicit TFormUser(TComponent* Owner);

    TLabel Label1;
    TComboBox AutoInstallComboBox;  // drop-down list, no typing
    TButton ButtonOK;               // default button
    TButton ButtonCancel;           // cancel button (Esc)

    // Rebuilds the user list.
    void FormShow(TObject* Sender);
    void ButtonOKClick(TObject* Sender);      // closes with mrOk
    void ButtonCancelClick(TObject* Sender);  // closes with mrCancel
};

extern TFormUser* FormUser;

}  // namespace Quillet
