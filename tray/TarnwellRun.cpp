#include "tray/TarnwellRun.h"

#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EndSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SingleInstance.h"
#include "tray/UnitMain.h"
#include "tray/UnitName.h"
#include "tray/UnitPref.h"
#include "tray/UnitView.h"

namespace Tarnwell {

std::function<void()> OnTarnwellStarted;

namespace {

// "PalmDesktopが正しくインストールされていません！"
constexpr char kMsgNoPalmDesktop[] =
    "PalmDesktop\x82\xaa\x90\xb3\x82\xb5\x82\xad\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xb3\x82"
    "\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x49";
constexpr char kTitle[] = "Tarnwell";

// The Palm Desktop's keys below HKEY_CURRENT_USER, the first tried first.
bool PalmDesktopInstalled() {
    return RegKeyOpens("Software\\U.S. Robotics") || RegKeyOpens("Software\\Palm Computing");
}

// Holds the instance mutex for the program's run; released before the
// application object goes, since its local server belongs to the loop.
class TMutexGuard {
public:
    explicit TMutexGuard(HANDLE H) : FHandle(H) {}
    ~TMutexGuard() { CloseHandle(FHandle); }
    TMutexGuard(const TMutexGuard&) = delete;
    TMutexGuard& operator=(const TMutexGuard&) = delete;
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

// Another instance runs: call its hidden main form forward (nothing shows)
// and end without a word.
void CallOtherInstance(HANDLE Other) {
    CallInstanceToFront(kInstanceMutexName, kMainFormClassName);
    CloseHandle(Other);
}

}  // namespace

int RunTarnwell(int argc, char** argv) {
    TApplication App(argc, argv);
    // Logout, `kill` and Ctrl+C end the program as its exit command does
    // (settings written, the command under way unwound, its temporary
    // folder removed), from the application's start, before the instance
    // mutex exists, to the end of the run.
    const TEndSessionGuard EndSession;
    if (!PalmDesktopInstalled()) {
        SystemErrorBox(kMsgNoPalmDesktop, kTitle);
        return 1;
    }
    if (HANDLE Other = OpenMutexA(kInstanceMutexName)) {
        CallOtherInstance(Other);
        return 0;
    }
    TMutexGuard Mutex(CreateMutexA(kInstanceMutexName));
    // Two starts at the same moment: the one that lost the lock ends as a
    // second start does. (A folder where no lock can be made at all leaves
    // Mutex empty with no holder, and the program runs unguarded.)
    if (!Mutex.Get()) {
        if (HANDLE Other = OpenMutexA(kInstanceMutexName)) {
            CallOtherInstance(Other);
            return 0;
        }
    }
    // A run that was killed may have left its private folder behind.
    SweepStaleTempFolders("tarnwell");
    // The main form only carries the tray icon and the hot key: it is never
    // shown, so the program has no window and no task-bar button of its own.
    App.ShowMainForm = false;
    // The icon, its menu and the hot key stay active while a dialog or a
    // message box is open.
    App.ModalLeavesTrayActive = true;
    App.SetTitle(kTitle);
    // Each form is created once and lives until the loop ends, the main
    // form first: its creation makes the bridge and reads the settings,
    // which the dialogs' creation relies on. Order: FormTarnwellMain,
    // FormPref, FormName, FormView.
    App.CreateForm(FormTarnwellMain);
    App.CreateForm(FormPref);
    App.CreateForm(FormName);
    App.CreateForm(FormView);
    if (OnTarnwellStarted) OnTarnwellStarted();
    App.Run();
    FormTarnwellMain = nullptr;
    return 0;
}

}  // namespace Tarnwell
