// Installing the text for a Palm Desktop user, and opening a user's
// install folder. Without the bridge (its creation failed at start-up)
// both commands stop here with an error box: nothing may reach the
// missing object.
#include "editor/UnitGlobal.h"
#include "editor/UnitInst.h"
#include "editor/UnitMain.h"
#include "editor/UnitUser.h"
#include "palmout/DocDelivery.h"
#include "platform/gui/Shell.h"

namespace Quillet {

namespace {

// The file name the install dialog proposes: the caption up to its first
// " -" (the file's name, or "NewFile"), cut before its first ".". Neither
// " -" nor "." can be the second byte of a two-byte character, so plain
// byte searches find them.
std::string ProposedFileName(const std::string& Caption) {
    const size_t Dash = Caption.find(" -");
    std::string Name = Dash == std::string::npos ? std::string() : Caption.substr(0, Dash);
    const size_t Dot = Name.find('.');
    if (Dot != std::string::npos) Name.resize(Dot);
    return Name;
}

// Keeps a window disabled for a scope, also when the scope fails.
class TDisabledWindow {
public:
    explicit TDisabledWindow(TControl& Window) : FWindow(Window), FWasEnabled(Window.Enabled()) {
        Window.SetEnabled(false);
    }
    ~TDisabledWindow() { FWindow.SetEnabled(FWasEnabled); }
    TDisabledWindow(const TDisabledWindow&) = delete;
    TDisabledWindow& operator=(const TDisabledWindow&) = delete;

private:
    TControl& FWindow;
    bool FWasEnabled;
};

}  // namespace

// The dialog's own result is not needed: it queued the file or it did not.
void TFormMainQuillet::MenuInstallClick(TObject*) {
    if (!BridgeReady()) return;
    TDisabledWindow Disabled(*this);
    FormInst->EditFile.SetText(ProposedFileName(Caption()));
    FormInst->ShowModal();
}

void TFormMainQuillet::MenuOpenInstDirClick(TObject*) {
    if (!BridgeReady()) return;
    if (FormUser->ShowModal() != mrOk) return;
    const int Index = FormUser->AutoInstallComboBox.ItemIndex();
    if (Index < 0) return;
    // No trailing "/". A folder that does not exist is the desktop's
    // matter: nothing opens.
    const std::string Folder = InstallFolderOf(*UserData, Index);
    if (!Folder.empty()) OpenFolder(Folder);
}

}  // namespace Quillet
