// UnitName: the title dialog that the Save command shows before it writes
// a DOC database: the database title and the two DOC options.
//
// Entry points: TFormName and its form object FormName (created once at
// start-up, reused). The caller fills EditStryName and the two check boxes
// before ShowModal and reads them back after mrOk; the dialog keeps its
// controls' last state between showings. There is no cancel button: the
// close box is the only other way out and answers mrCancel.
// Covered by tests/editor/SettingDialogsTest.cpp.
#pragma once

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

class TFormName : public TForm {
public:
    explicit TFormName(TComponent* Owner);

    TLabel LabelName;
    // The database title. Typing stops at 32 characters; the writer
    // keeps 31 bytes.
    TEdit EditStryName;
    TCheckBox CheckBoxCompress;  // checked at design
    TCheckBox CheckBoxBinary;    // unchecked at design
    TButton ButtonOK;            // default button

    // Closes the dialog with mrOk.
    void ButtonOKClick(TObject* Sender);
};

extern TFormName* FormName;

}  // namespace Quillet
