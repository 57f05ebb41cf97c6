// The URL dialog's design and its two handlers.
#include "editor/UnitURL.h"

namespace Quillet {

// Null until the dialog is created once at start-up; it is reused for every showing.
TFormURL* FormURL = nullptr;

TFormURL::TFormURL(TComponent* Owner)
    : TForm(Owner), LabelURL(this), EditURL(this), ButtonOK(this), ButtonCancel(this), CheckBoxHTML(this) {
    SetName("FormURL");
    SetCaption("URL\x82\xA9\x82\xE7\x8AJ\x82\xAD");  // URLから開く
    // Unlike the other dialogs, this one keeps the default border style. It is sized as a whole
    // window of 373 by 145 rather than by its client area, and centring on the screen decides its
    // place.
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetBounds(Left(), Top(), 373, 145);

    LabelURL.SetCaption("URL(&U)");
    LabelURL.SetBounds(8, 8, 45, 12);
    // The access key of the label moves the focus to EditURL.
    LabelURL.SetFocusControl(&EditURL);

    EditURL.SetBounds(8, 24, 349, 20);

    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(196, 80, 75, 25);
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };

    ButtonCancel.SetCaption("\xB7\xAC\xDD\xBE\xD9");  // ｷｬﾝｾﾙ
    ButtonCancel.SetBounds(282, 80, 75, 25);
    ButtonCancel.SetCancel(true);
    ButtonCancel.OnClick = [this](TObject* Sender) { ButtonCancelClick(Sender); };

    // HTML→ﾃｷｽﾄ処理を行う(&H)
    CheckBoxHTML.SetCaption("HTML\x81\xA8\xC3\xB7\xBD\xC4\x8F\x88\x97\x9D\x82\xF0\x8Ds\x82\xA4(&H)");
    CheckBoxHTML.SetBounds(8, 52, 241, 17);
    // The box is ticked only here at creation. No OnShow resets it, so each showing keeps the last
    // choice.
    CheckBoxHTML.SetChecked(true);
}

void TFormURL::ButtonOKClick(TObject*) {
    // The handler only closes the dialog; the caller then reads EditURL and CheckBoxHTML.
    SetModalResult(mrOk);
}

void TFormURL::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

}  // namespace Quillet
