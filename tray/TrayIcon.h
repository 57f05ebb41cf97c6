// TrayIcon: the tray tool's presence in the notification area.
//
// TTrayIcon puts one icon with a tool tip into the tray (Shell_NotifyIconA
// of platform/gui/TrayNotify.h), keeps the entry in step with its
// properties and turns the tray's mouse notifications into its events and
// popup menus. A single left click is reported only after the double-click
// time (+ 50 ms) has passed without a second click, so that a double click
// never also counts as a click (TSingleClick). One hidden receiver,
// TrayCallbackWindow, takes the notifications of every icon of the
// process and finds the icon by its ID in TrayIconList.
//
// Ownership: an icon owns its TIcon picture and its notify-icon record;
// the popup menus and the image list are only referenced, and a reference
// is cleared when the menu or list is destroyed (Notification). The
// callback window belongs to the first icon's owner and is never replaced.
//
// Failure: ENotifyIconError when a 101st icon is made or the tray refuses
// an add or a modify. Covered by tests/tray/TrayIconTest.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Icon.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TrayNotify.h"

namespace Tarnwell {

// "タスクトレイにアイコンを登録できません。"
inline constexpr char kNotifyIconErrorText[] =
    "\x83\x5E\x83\x58\x83\x4E\x83\x67\x83\x8C\x83\x43\x82\xC9\x83\x41\x83\x43\x83\x52\x83\x93\x82\xF0"
    "\x93\x6F\x98\x5E\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";

class ENotifyIconError : public Exception {
public:
    ENotifyIconError() : Exception(kNotifyIconErrorText) {}
};

// The message the tray sends to TrayCallbackWindow (WM_USER + 200).
constexpr uint32_t WM_TRAYNOTIFY = WM_USER + 200;
// Icons per process; the next construction raises.
constexpr int kMaxTrayIcons = 100;
// Bytes of tool tip kept (the record's 64-byte field holds more, but the
// tray shows no more than this).
constexpr size_t kMaxTipBytes = 62;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Mouse button bits of a shift state, beside ssShift/ssAlt/ssCtrl.
enum : int { ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

enum TOperation { opInsert, opRemove };

class TTrayIcon;

// The hidden receiver of WM_TRAYNOTIFY for every icon of the process.
class TCallbackWindow : public TComponent, public TMessageWindow {
public:
    explicit TCallbackWindow(TComponent* AOwner);
    ~TCallbackWindow() override;
    void SetParent(TComponent* AParent) { FParent = AParent; }
    TComponent* Parent() const { return FParent; }

    void WndProc(TMessage& Message) override;
    // The dispatch of one notification: wParam the icon ID, lParam the
    // mouse message.
    void WMTrayNotify(TMessage& Message);
    // The end of a click delay started by the release on icon IconID
    // (Serial tells that icon from a later one that reuses its ID).
    void SingleClickDone(int IconID, uint64_t Serial);

private:
    TComponent* FParent = nullptr;
};

// The click delay: waits the double-click time + 50 ms, then runs its
// completion in the main thread (see TrayIcon.cpp for why it is a
// single-shot timer rather than a sleeping thread).
class TSingleClick {
public:
    // Starts a delay at once; Done runs in the main thread when it ends,
    // unless the application is gone by then. Nothing to free.
    static void Start(std::function<void()> Done);
    // The delay in milliseconds.
    static uint32_t DelayMs();
};

class TTrayIcon : public TComponent {
public:
    // Raises ENotifyIconError when kMaxTrayIcons icons exist.
    explicit TTrayIcon(TComponent* AOwner);
    ~TTrayIcon() override;
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    TImageList* AnimateIcons() const { return FAnimateIcons; }
    void SetAnimateIcons(TImageList* V);
    int32_t AnimateRate() const { return FAnimateRate; }
    void SetAnimateRate(int32_t V);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool V) { FAutoPopup = V; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V);
    TIcon& Icon() { return *FIcon; }
    // Copies V's picture; nullptr empties the owned icon.
    void SetIcon(const TIcon* V);
    TPopupMenu* LBPopupMenu() const { return FLBPopupMenu; }
    void SetLBPopupMenu(TPopupMenu* V);
    TPopupMenu* RBPopupMenu() const { return FRBPopupMenu; }
    void SetRBPopupMenu(TPopupMenu* V);
    const std::string& TipHelp() const { return FTipHelp; }
    // Keeps the first kMaxTipBytes bytes (a cut may split a character).
    void SetTipHelp(const std::string& V);
    bool Visible() const { return FVisible; }
    // May raise ENotifyIconError (Visible then reads true, the entry is
    // not there).
    void SetVisible(bool V);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Modifies the tray entry when it is there; the owned icon's change event.
    void RefreshTrayEntry();
    // 0 add, 1 modify, 2 delete. Raises ENotifyIconError for a refused add
    // or modify.
    void UpdateNotifyIcon(int Mode);
    // The picture shown: the own icon, else the owner form's, else the
    // application's; null when none has one.
    HICON ShownIconHandle();

    // Streaming: ReadState before the form's values are applied, Loaded
    // after (adds the entry when Visible).
    void ReadState();
    void Loaded();
    // AComponent is going away (opRemove): drop references to it.
    void Notification(TComponent* AComponent, TOperation Operation);

    int32_t IconID() const { return FIconID; }
    bool Added() const { return FAdded; }
    bool ClickPending() const { return FClickPending; }
    const NOTIFYICONDATAA* IconData() const { return FIconData.get(); }

private:
    friend class TCallbackWindow;
    void PopupAt(TPopupMenu* Menu, int X, int Y);
    // Moves the free notification from Old (unless still referenced) to Menu.
    void WatchMenu(TPopupMenu* Old, TPopupMenu* Menu);

    TImageList* FAnimateIcons = nullptr;
    int32_t FAnimateRate = 500;
    bool FAutoPopup = true;
    bool FEnabled = true;
    std::unique_ptr<TIcon> FIcon;
    TPopupMenu* FLBPopupMenu = nullptr;
    TPopupMenu* FRBPopupMenu = nullptr;
    std::string FTipHelp;
    bool FVisible = false;
    int32_t FIconID = 0;
    bool FAdded = false;
    std::unique_ptr<NOTIFYICONDATAA> FIconData;
    bool FClickPending = false;
    bool FReadingState = false;
    bool FLoading = false;
    std::unique_ptr<TIcon> FFallbackIcon;  // copy of the owner form's or application's picture
    uint64_t FSerial = 0;                  // unique per icon of the process
};

// Every icon of the process by ID (text: the ID in decimal; object: the
// icon); unsorted, in creation order.
TStringList& TrayIconList();
// The shared receiver; null until the first icon is made.
extern TCallbackWindow* TrayCallbackWindow;

}  // namespace Tarnwell
