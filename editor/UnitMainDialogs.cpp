// The settings dialog and the about box, as the main window runs them.
#include "editor/UnitAbout.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitSetting.h"
#include "textprep/IsInteger.h"

namespace Quillet {

// Applies the dialog after OK only; Cancel, Esc and the close box leave
// everything as it was. The texts of disabled proxy edits are taken too.
void TFormMainQuillet::MenuSettingClick(TObject*) {
    TFormSetting& F = *FormSetting;
    if (F.ShowModal() != mrOk) return;
    // The editor holds plain text in one font, which is its default text
    // attribute as well.
    RichEditMain.SetFont(F.StaticTextFont.Font());
    RichEditMain.SetColor(F.StaticTextFont.Color());
    BookmarkMark = F.EditBM.Text();
    ProxySettings.Server = F.EditProxy.Text();
    // OK passed only with an integer port, so this always converts.
    int32_t Port = 0;
    IsInteger(F.EditPort.Text(), Port);
    ProxySettings.Port = Port;
    ProxySettings.User = F.EditUser.Text();
    ProxySettings.Pass = F.EditPass.Text();
    ProxySettings.Enable = F.CheckBoxUseProxy.Checked();
}

void TFormMainQuillet::HelpAboutClick(TObject*) {
    AboutBox->ShowModal();
}

}  // namespace Quillet
