// UnitInst: the install dialog: builds a DOC database of the editor's
// whole text and queues it for one Palm Desktop user's next HotSync.
//
// Entry points: TFormInst and its form object FormInst (created once at
// start-up, reused). The main window's MenuInstallClick proposes the file
// name in EditFile and shows the dialog; the controls keep what the user
// left in them between showings, except the two check boxes, which each
// showing sets from CompressDoc and IncludeBinary. ButtonInstClick stores
// the check boxes into those two variables before it builds.
//
// The database goes the way palmout/DocDelivery.h hands it over: written
// under the chosen name into a private temporary folder, so a file of that
// name beside the program is never touched, then handed to the bridge,
// whose copy lands in the user's install folder. An older copy there is
// deleted first.
//
// Failure: a name holding a folder separator or a "." gets its message and
// the dialog stays; so does a database the writer could not build or the
// Palm Desktop refused (error boxes). An exception (the temporary folder
// cannot be written, say) reaches the application's default handler; the
// dialog is enabled again and stays open. Covered by
// tests/editor/InstallTest.cpp.
#pragma once

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

class TFormInst : public TForm {
public:
    explicit TFormInst(TComponent* Owner);

    TLabel Label1;
    TComboBox AutoInstallComboBox;  // drop-down list of the users
    TLabel Label2;
    TEdit EditFile;  // file name without folder or extension, no limit
    TGroupBox GroupBoxExt;
    TRadioButton RadioButtonPRC;
    TRadioButton RadioButtonPDB;  // checked at design
    TLabel Label3;
    TEdit EditTitle;  // typing limited to 31 characters; copies are not cut
    TCheckBox CheckBoxCompress;
    TCheckBox CheckBoxBinary;
    TButton ButtonInst;  // default button
    TButton Button2;     // cancel button (Esc)

    // Rebuilds the user list and sets the check boxes from the shared
    // DOC options.
    void FormShow(TObject* Sender);
    // The title follows every change of the file name.
    void EditFileChange(TObject* Sender);
    // Checks the name, builds, queues; closes with mrOk when queued.
    void ButtonInstClick(TObject* Sender);
    void Button2Click(TObject* Sender);  // closes with mrCancel
};

extern TFormInst* FormInst;

}  // namespace Quillet
