// The name prompt of the clipboard-to-DOC command.
#include "tray/UnitName.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/FormStyle.h"

namespace Tarnwell {

TFormName* FormName = nullptr;

// The command and the idle handler look the form up through the global;
// a run that ended must not leave it dangling for the next.
TFormName::~TFormName() {
    if (FormName == this) FormName = nullptr;
}

// Typing stops at 31 characters; the writer cuts the database name to its
// 31 bytes itself.
constexpr int kMaxNameChars = 31;

TFormName::TFormName(TComponent* Owner) : TForm(Owner), LabelName(this), EditStryName(this), ButtonOK(this) {
    SetName("FormName");
    SetCaption("Tarnwell - \x96\xBC\x91O\x82\xCC\x93\xFC\x97\xCD");  // Tarnwell - 名前の入力
    SetFont(DefaultFormFont());
    SetBorderStyle(bsDialog);
    SetFormStyle(*this, fsStayOnTop);  // after the border, which rebuilds the window's flags
    Position = poScreenCenter;
    SetClientSize(278, 93);

    LabelName.SetName("LabelName");
    LabelName.SetCaption("\x96\xBC\x91O(&N)");  // 名前(&N)
    LabelName.SetBounds(12, 14, 60, 12);
    LabelName.SetFocusControl(&EditStryName);
    EditStryName.SetName("EditStryName");
    EditStryName.SetBounds(12, 30, 254, 20);
    EditStryName.SetMaxLength(kMaxNameChars);
    ButtonOK.SetName("ButtonOK");
    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(102, 60, 75, 25);
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

// The prompt comes from the tray, where no window of the program is
// active: it has to come forward itself.
void TFormName::FormShow(TObject*) {
    BringToFront();
    SetFocus();
    EditStryName.SetFocus();
}

void TFormName::ButtonOKClick(TObject*) {
    if (EditStryName.Text().empty()) {
        ShowMessage(kMsgNoName);
        return;
    }
    SetModalResult(mrOk);
}

}  // namespace Tarnwell
