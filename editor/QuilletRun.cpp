#include "editor/QuilletRun.h"

#include "editor/Messages.h"
#include "editor/UnitAbout.h"
#include "editor/UnitDL.h"
#include "editor/UnitDay.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitInst.h"
#include "editor/UnitMain.h"
#include "editor/UnitName.h"
#include "editor/UnitSetting.h"
#include "editor/UnitText.h"
#include "editor/UnitURL.h"
#include "editor/UnitUser.h"
#include "platform/FileName.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EndSession.h"
#include "platform/gui/Forms.h"

namespace Quillet {

std::function<void()> OnQuilletStarted;

namespace {

// The Palm Desktop's keys below HKEY_CURRENT_USER, the first tried first.
bool PalmDesktopInstalled() {
    return RegKeyOpens("Software\\U.S. Robotics") || RegKeyOpens("Software\\Palm Computing");
}

}  // namespace

int RunQuillet(int argc, char** argv) {
    TApplication App(argc, argv);
    // Logout, `kill`, Ctrl+C and a closed terminal end the program as its
    // close does, asking nothing: the settings are written, the text is
    // left unsaved. The session's own question, where it lets the program
    // ask, gets the save-changes question first.
    const TEndSessionGuard EndSession([](TSessionCommit& Request) {
        if (FormMainQuillet) FormMainQuillet->QuerySessionEnd(Request);
    });
    if (!PalmDesktopInstalled()) {
        SystemErrorBox(MsgNoPalmDesktop.Text, MsgNoPalmDesktop.Caption);
        return 1;
    }
    // A run that was killed may have left its private folder behind.
    SweepStaleTempFolders("quillet");
    App.SetTitle("Quillet");
    CommandLine.clear();
    for (int i = 1; i < argc; ++i) CommandLine.push_back(FromNativeFileName(argv[i]));
    // Each form is created once and lives until the loop ends. The main
    // window comes first: its settings load runs before the other forms'
    // creation.
    App.CreateForm(FormMainQuillet);
    App.CreateForm(FormSetting);
    App.CreateForm(FormName);
    App.CreateForm(AboutBox);
    App.CreateForm(FormDay);
    App.CreateForm(FormInst);
    App.CreateForm(FormUser);
    App.CreateForm(FormDL);
    App.CreateForm(FormURL);
    App.CreateForm(FormText);
    if (OnQuilletStarted) OnQuilletStarted();
    App.Run();
    FormMainQuillet = nullptr;
    return 0;
}

}  // namespace Quillet
