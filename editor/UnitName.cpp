// The title dialog's design and its one handler.
#include "editor/UnitName.h"

namespace Quillet {

// Builds the title dialog's controls in code, all owned by the form, and its single button closes
// it with mrOk; the global form pointer stays null here, since nothing in this file creates the
// form.
TFormName* FormName = nullptr;

TFormName::TFormName(TComponent* Owner)
    : TForm(Owner),
      LabelName(this),
      EditStryName(this),
      CheckBoxCompress(this),
      CheckBoxBinary(this),
      ButtonOK(this) {
    SetName("FormName");
    SetCaption("\x95\xDB\x91\xB6\x90\xDD\x92\xE8");  // 保存設定
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetClientSize(257, 121);

    LabelName.SetCaption("\xC0\xB2\xC4\xD9(&T)");  // ﾀｲﾄﾙ(&T)
    LabelName.SetBounds(8, 12, 60, 12);
    // The label's access key moves the focus into the title box.
    LabelName.SetFocusControl(&EditStryName);

    EditStryName.SetBounds(72, 8, 177, 20);
    EditStryName.SetMaxLength(32);

    CheckBoxCompress.SetCaption(
        "\xC3\xB7\xBD\xC4\x82\xF0\x88\xB3\x8Fk\x82\xB7\x82\xE9(&P)");  // ﾃｷｽﾄを圧縮する(&P)
    CheckBoxCompress.SetBounds(8, 38, 241, 17);
    CheckBoxCompress.SetChecked(true);

    CheckBoxBinary.SetCaption(
        "\x83o\x83"
        "C\x83i\x83\x8A\x82\xF0\x8A\xDC\x82\xDE(&N)");  // バイナリを含む(&N)
    CheckBoxBinary.SetBounds(8, 60, 241, 17);
    CheckBoxBinary.SetChecked(false);

    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(91, 88, 75, 25);
    // As the default button, Enter in the dialog clicks it, so Enter also answers mrOk.
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };
}

void TFormName::ButtonOKClick(TObject*) {
    // Setting a modal result ends ShowModal with mrOk without destroying the form.
    SetModalResult(mrOk);
}

}  // namespace Quillet
