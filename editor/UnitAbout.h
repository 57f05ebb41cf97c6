// UnitAbout: the about box of the Help menu: the program's icon, name and
// version.
//
// Entry points: TAboutBox and its form object AboutBox (created once at
// start-up, reused). FormShow writes the product name afresh at every
// showing. Nothing here fails. Covered by tests/editor/SettingDialogsTest.cpp.
#pragma once

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

// The name and version the about box shows.
inline constexpr char kProductName[] = "Quillet Ver1.22";

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* Owner);

    TPanel Panel1;       // raised inner, lowered outer bevel
    TImage ProgramIcon;  // the program's icon, 32 by 32
    TLabel ProductName;  // bold, centred in the panel
    TButton OKButton;    // default button, closes with mrOk

    // Puts kProductName into ProductName and centres it.
    void FormShow(TObject* Sender);
};

extern TAboutBox* AboutBox;

}  // namespace Quillet
