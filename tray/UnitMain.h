// UnitMain: Tarnwell's main form. It is created first and never shown: it
// holds the tray icon and the tray menu, owns the Palm Desktop bridge
// (UserData of UnitGlobal) from FormCreate to FormDestroy, reads the
// settings file at creation and writes it at close, registers the global
// hot key, and runs the idle handler that keeps the tray menu and the
// clipboard viewer's edit commands up to date.
//
// Entry points: TFormTarnwellMain (as FormTarnwellMain) with its handlers.
// TrayIconMainDblClick, the clipboard-to-DOC command, lives in
// UnitMainDoc.cpp; the hot key, a double click on the icon and the viewer
// all run it.
//
// Failure: an exception that leaves a handler goes to the application's
// default handler (a box captioned "Tarnwell"), and the program stays in
// the tray. When the bridge cannot be created, the settings are not read
// and therefore never written back, and the commands that need the bridge
// refuse with a message instead of reaching it. Covered by
// tests/tray/TarnwellMainTest.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TrayNotify.h"
#include "tray/TrayIcon.h"

class TUserData;

namespace Tarnwell {

// The hot key's identifier on the main form's window.
constexpr int DocHotKeyID = 101;
// The main form's class name, which other instances look the window up by.
inline constexpr char kMainFormClassName[] = "TFormTarnwellMain";
// The single-instance mutex.
inline constexpr char kInstanceMutexName[] = "ZephrTarnwell";
// How often a tray entry the desktop refused is tried again (a panel that
// starts after the program).
constexpr int kTrayRetryMs = 2000;
// The tip once the form is made.
inline constexpr char kTipText[] = "Tarnwell Ver1.10";

// "ｲﾝｽﾄｰﾙするﾕｰｻﾞが指定されていません！": no Palm Desktop user is chosen.
inline constexpr char kMsgNoInstallUser[] =
    "\xb2\xdd\xbd\xc4\xb0\xd9\x82\xb7\x82\xe9\xd5\xb0\xbb\xde\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xc4"
    "\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x49";

class TFormTarnwellMain : public TForm, public TMessageWindow {
public:
    explicit TFormTarnwellMain(TComponent* Owner);
    ~TFormTarnwellMain() override;

    // Components, in the form's field order.
    TTrayIcon TrayIconMain;
    TPopupMenu PopupMenuMain;
    TMenuItem MenuView, MenuInstDir, N1, MenuPref, MenuExit;

    // Handlers.
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void MenuExitClick(TObject* Sender);
    void MenuPrefClick(TObject* Sender);
    void MenuViewClick(TObject* Sender);
    void MenuInstDirClick(TObject* Sender);
    void PopupMenuMainPopup(TObject* Sender);
    void TrayIconMainClick(TObject* Sender);
    // The clipboard-to-DOC command (UnitMainDoc.cpp); Sender is not used.
    void TrayIconMainDblClick(TObject* Sender);

    // Each time the application runs out of messages: the viewer's edit
    // commands and the tray menu's items that open a dialog.
    void ApplicationIdle(TObject* Sender, bool& Done);
    // Read or write the nine keys of the settings file; both return true.
    // SaveSettings raises the INI file's error when it cannot write.
    bool LoadSettings();
    bool SaveSettings();
    // Registers ShortCut as hot key DocHotKeyID on this window, replacing
    // the one in force. A refused key is not reported.
    void RegisterDocHotKey(TShortCut ShortCut);
    // The Palm Desktop folder from the registry, as the bridge reads it
    // ("Software\U.S. Robotics", else "Software\Palm Computing"); empty
    // when absent.
    std::string GetDesktopCorePath();
    // WM_HOTKEY: identifier DocHotKeyID runs TrayIconMainDblClick.
    void WMHotKey(TMessage& Message);

    // The window that receives the hot key and other messages.
    HWND Handle() { return this; }
    void WndProc(TMessage& Message) override;

    // Tries once more to put the icon into the tray when it is wanted but
    // the desktop had no tray for it; the retry timer stops once it is in.
    void RetryTrayEntry();

    // True once the settings were read (FormCreate got past the bridge);
    // only then does FormClose write them.
    bool SettingsLoaded() const { return FSettingsLoaded; }

private:
    std::unique_ptr<TUserData> FUserData;  // the bridge UserData points at
    bool FSettingsLoaded = false;
    TTimer FTrayRetry;  // runs while the icon waits for a tray
};

extern TFormTarnwellMain* FormTarnwellMain;

}  // namespace Tarnwell
