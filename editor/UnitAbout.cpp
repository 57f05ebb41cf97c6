// The about box's design.
#include "editor/UnitAbout.h"

namespace Quillet {

// Null until the application creates the form; every use of the about box goes through this one
// object.
TAboutBox* AboutBox = nullptr;

namespace {

// Width of Panel1; the icon and the product name are both centred against it, so changing it moves
// them.
constexpr int kPanelWidth = 281;

}  // namespace

TAboutBox::TAboutBox(TComponent* Owner)
    : TForm(Owner), Panel1(this), ProgramIcon(this), ProductName(this), OKButton(this) {
    SetName("AboutBox");
    SetCaption("\xCA\xDE\xB0\xBC\xDE\xAE\xDD\x8F\xEE\x95\xF1");  // ﾊﾞｰｼﾞｮﾝ情報
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetClientSize(298, 145);

    Panel1.SetBounds(8, 8, kPanelWidth, 97);
    Panel1.SetBevelInner(bvRaised);
    Panel1.SetBevelOuter(bvLowered);

    ProgramIcon.SetParent(&Panel1);
    // (281 - 32) / 2 = 124 in integer division, which centres the 32-pixel icon in the panel.
    ProgramIcon.SetBounds((kPanelWidth - 32) / 2, 12, 32, 32);
    ProgramIcon.LoadFromFile(":/editor/Quillet.png");

    ProductName.SetParent(&Panel1);
    TFont F = DefaultFormFont();  // ＭＳ Ｐゴシック
    F.SetPixelHeight(13);
    F.Style = fsBold;
    ProductName.SetFont(F);
    ProductName.SetCaption("Product Name");  // design text; FormShow replaces it
    ProductName.SetTop(60);

    OKButton.SetCaption("OK");
    // (298 - 75) / 2 = 111 centres the 75-pixel button in the client width; this must follow any
    // change to SetClientSize.
    OKButton.SetBounds((298 - 75) / 2, 113, 75, 25);
    OKButton.SetDefault(true);
    OKButton.ModalResult = mrOk;

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TAboutBox::FormShow(TObject*) {
    ProductName.SetCaption(kProductName);
    // The label sizes itself to its caption; centre what it became.
    ProductName.SetLeft((kPanelWidth - ProductName.Width()) / 2);
}

}  // namespace Quillet
