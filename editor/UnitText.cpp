// The fixed-text dialog's design and its handlers.
#include "editor/UnitText.h"

#include "editor/UnitGlobal.h"
#include "platform/SysUtils.h"

namespace Quillet {

// Null until the dialog is created once at start-up; it is reused for every showing.
TFormText* FormText = nullptr;

// FLabels and FEdits give index access to the eight rows. This lets the constructor's loop and
// EditOf walk them instead of naming each control.
TFormText::TFormText(TComponent* Owner)
    : TForm(Owner),
      Label1(this),
      Label2(this),
      Label3(this),
      Label4(this),
      Label5(this),
      Label6(this),
      Label7(this),
      Label8(this),
      Edit1(this),
      Edit2(this),
      Edit3(this),
      Edit4(this),
      Edit5(this),
      Edit6(this),
      Edit7(this),
      Edit8(this),
      ButtonOK(this),
      ButtonCancel(this),
      FLabels{&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8},
      FEdits{&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8} {
    SetName("FormText");
    SetCaption("\x92\xe8\x8c\x5e\x95\xb6\x82\xcc\x95\xd2\x8f\x57");  // 定型文の編集
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetClientSize(393, 265);

    TFont Bold = DefaultFormFont();
    Bold.Style = fsBold;
    // The edits are made in row order, which gives the tab order 0 to 7.
    for (int i = 0; i < 8; ++i) {
        // Number counts from 1, so row index 0 becomes "1".
        const std::string Number = std::to_string(i + 1);
        TLabel& L = *FLabels[i];
        L.SetName("Label" + Number);
        L.SetCaption("\x92\xe8\x8c\x5e\x95\xb6-" + Number);  // 定型文-N
        L.SetFont(Bold);
        L.SetBounds(8, 12 + i * 28, 64, 12);
        TEdit& E = *FEdits[i];
        // EditOf finds each edit by the name given here, so renaming an edit breaks EditOf.
        E.SetName("Edit" + Number);
        // Rows are 28 pixels apart. The eighth edit (i = 7) starts at 204 and ends at 224, above
        // the buttons at 232.
        E.SetBounds(80, 8 + i * 28, 305, 20);
        L.SetFocusControl(&E);
    }

    ButtonOK.SetName("ButtonOK");
    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(226, 232, 75, 25);
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };

    ButtonCancel.SetName("ButtonCancel");
    ButtonCancel.SetCaption("\xb7\xac\xdd\xbe\xd9");  // ｷｬﾝｾﾙ
    ButtonCancel.SetBounds(310, 232, 75, 25);
    ButtonCancel.SetCancel(true);
    ButtonCancel.OnClick = [this](TObject* Sender) { ButtonCancelClick(Sender); };

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

// EditOf searches linearly by name. For example, N = 3 builds "Edit3" and returns Edit3, while N =
// 0 or N = 9 finds no match and raises ERangeError.
TEdit& TFormText::EditOf(int N) {
    const std::string Name = "Edit" + std::to_string(N);
    for (TEdit* E : FEdits)
        if (E->Name() == Name) return *E;
    throw ERangeError("No fixed-text edit " + Name);
}

void TFormText::FormShow(TObject*) {
    // FixedTexts counts from 1, as the edits do. Any N above 8 would make EditOf raise, so this
    // loop relies on TFixedTexts::Count being at most 8.
    for (int N = 1; N <= TFixedTexts::Count; ++N) EditOf(N).SetText(FixedTexts[N]);
}

void TFormText::ButtonOKClick(TObject*) {
    // Only this handler writes back, so leaving by any other way keeps FixedTexts unchanged.
    for (int N = 1; N <= TFixedTexts::Count; ++N) FixedTexts[N] = EditOf(N).Text();
    SetModalResult(mrOk);
}

void TFormText::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

}  // namespace Quillet
