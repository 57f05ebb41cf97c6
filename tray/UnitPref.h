// UnitPref: Tarnwell's preferences dialog — the Palm Desktop user whose
// install queue gets the databases, the database naming scheme, the two
// DOC options and the global hot key.
//
// Entry points: TFormPref (created once at start-up, after the main form,
// as FormPref) and its handlers. The dialog edits the shared settings of
// tray/UnitGlobal.h in memory only, on OK; the settings file is written
// when the program closes and the hot key is registered again by whoever
// showed the dialog. AutoInstallComboBox is filled once, at creation, with
// the Palm Desktop users in the bridge's order, so an item's index is the
// user's index; the clipboard-to-DOC command searches it.
//
// Failure: exceptions reach the application's handler. Without a bridge
// or without users the list stays disabled and empty. Covered by
// tests/tray/PrefTest.cpp.
#pragma once

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Tarnwell {

class TFormPref : public TForm {
public:
    explicit TFormPref(TComponent* Owner);
    // Clears FormPref when it points here.
    ~TFormPref() override;

    // Controls in tab order.
    TButton ButtonOK;      // default button
    TButton ButtonCancel;  // cancel button (Esc)
    TGroupBox GroupBoxInst;
    TLabel Label1;                  // focuses AutoInstallComboBox
    TComboBox AutoInstallComboBox;  // drop-down list of the Palm Desktop users
    // A frame only: the three radio buttons lie on the form over it, so
    // they form one group of their own.
    TGroupBox RadioGroupDBName;
    TRadioButton RadioButtonNameType1;  // scheme 1, on in the design
    TRadioButton RadioButtonNameType2;  // scheme 2
    TRadioButton RadioButtonNameType3;  // scheme 3
    TGroupBox GroupBoxOptions;
    TCheckBox CheckBoxCompress;
    TCheckBox CheckBoxBinary;
    TLabel LabelHotKey;  // focuses nothing
    THotKey HotKeyPref;  // a combination needs a modifier; 0 is none

    // Fills the user list once (the bridge exists and the settings are
    // read by then) and selects the configured user.
    void FormCreate(TObject* Sender);
    // Every opening: the controls from the shared settings.
    void FormShow(TObject* Sender);
    // Stores the controls into the shared settings; closes with mrOk.
    void ButtonOKClick(TObject* Sender);
    // Closes with mrCancel; the settings stay as they were.
    void ButtonCancelClick(TObject* Sender);

private:
    // The first item equal to InstallUserName byte for byte; else, when
    // nothing is selected yet, the last HotSync user; else the selection
    // stays.
    void SelectUser();
};

extern TFormPref* FormPref;

}  // namespace Tarnwell
