// UnitURL: the dialog that asks for the address of a web page to open,
// and whether its HTML mark-up is to be reduced to plain text.
//
// Entry points: TFormURL and its form object FormURL (created once at
// start-up, reused). The caller reads EditURL and CheckBoxHTML after
// mrOk; both keep their state for the next showing (the address is empty
// and the box ticked at first). Esc, Cancel and the close box answer
// mrCancel. Covered by tests/editor/DownloadTest.cpp.
#pragma once

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

class TFormURL : public TForm {
public:
    explicit TFormURL(TComponent* Owner);

    TLabel LabelURL;
    TEdit EditURL;           // the address as typed (Shift-JIS)
    TButton ButtonOK;        // default button (Enter)
    TButton ButtonCancel;    // cancel button (Esc)
    TCheckBox CheckBoxHTML;  // ticked at first

    // Close the dialog with mrOk and mrCancel.
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);
};

extern TFormURL* FormURL;

}  // namespace Quillet
