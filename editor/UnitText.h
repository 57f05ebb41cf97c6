// UnitText: the dialog that edits the eight fixed texts of Ctrl+1 to
// Ctrl+8 (FixedTexts of UnitGlobal).
//
// Entry points: TFormText and its form object FormText (created once at
// start-up, last, reused). FormShow fills the edits from FixedTexts; only
// OK stores them back, so Cancel, Esc and the close box change nothing.
// Covered by tests/editor/InsertTest.cpp.
#pragma once

#include <array>

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

class TFormText : public TForm {
public:
    explicit TFormText(TComponent* Owner);

    // Row N (1 to 8): the bold label "定型文-N" and its one-line edit,
    // without a length limit; the edits take the tab order 0 to 7.
    TLabel Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8;
    TEdit Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8;
    TButton ButtonOK;      // default button
    TButton ButtonCancel;  // cancel button

    void FormShow(TObject* Sender);
    // Stores Edit1..Edit8 into FixedTexts[1..8] and closes with mrOk.
    void ButtonOKClick(TObject* Sender);
    // Closes with mrCancel; nothing is stored.
    void ButtonCancelClick(TObject* Sender);

    // The edit of fixed text N (1 to 8), found by its name "Edit" + N;
    // raises ERangeError for another N.
    TEdit& EditOf(int N);

private:
    std::array<TLabel*, 8> FLabels;
    std::array<TEdit*, 8> FEdits;
};

extern TFormText* FormText;

}  // namespace Quillet
