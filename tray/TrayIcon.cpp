#include "tray/TrayIcon.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/Forms.h"

namespace Tarnwell {

TCallbackWindow* TrayCallbackWindow = nullptr;

namespace {

// The receiver is made with the first icon and freed with the last one,
// so that it never outlives the form it was made for.
std::unique_ptr<TCallbackWindow>& CallbackWindowHolder() {
    static std::unique_ptr<TCallbackWindow> Holder;
    return Holder;
}

uint64_t NextSerial() {
    static uint64_t Serial = 0;
    return ++Serial;
}

// The icon registered under IconID, or nullptr.
TTrayIcon* FindIcon(int IconID) {
    const int I = TrayIconList().IndexOf(std::to_string(IconID));
    return I < 0 ? nullptr : dynamic_cast<TTrayIcon*>(TrayIconList().Objects(I));
}

}  // namespace

TStringList& TrayIconList() {
    static TStringList List;
    return List;
}

// --- The click delay ---------------------------------------------------
//
// The delay's thread would only sleep and then hand its completion to the
// main thread, where everything it touches lives. A timer of the main loop
// (RunAfter) gives the same moment and the same ordering against other
// messages without a second thread, and nothing can outlive the
// application.

uint32_t TSingleClick::DelayMs() {
    return GetDoubleClickTime() + 50;
}

void TSingleClick::Start(std::function<void()> Done) {
    RunAfter(DelayMs(), std::move(Done));
}

// --- TCallbackWindow ---------------------------------------------------

TCallbackWindow::TCallbackWindow(TComponent* AOwner) : TComponent(AOwner) {}

TCallbackWindow::~TCallbackWindow() {
    if (TrayCallbackWindow == this) TrayCallbackWindow = nullptr;
}

void TCallbackWindow::WndProc(TMessage& Message) {
    if (Message.Msg == WM_TRAYNOTIFY) WMTrayNotify(Message);
}

void TCallbackWindow::WMTrayNotify(TMessage& Message) {
    if (Message.WParam > static_cast<uintptr_t>(INT32_MAX)) return;
    TTrayIcon* Icon = FindIcon(static_cast<int>(Message.WParam));
    if (!Icon || !Icon->FEnabled) return;
    TPoint P;
    GetCursorPos(&P);
    switch (static_cast<uint32_t>(Message.LParam)) {
        case WM_MOUSEMOVE:
            if (Icon->OnMouseMove) Icon->OnMouseMove(Icon, 0, P.X, P.Y);
            break;
        case WM_LBUTTONDOWN:
            if (Icon->FLBPopupMenu && Icon->FAutoPopup)
                Icon->PopupAt(Icon->FLBPopupMenu, P.X, P.Y);
            else if (Icon->OnMouseDown)
                Icon->OnMouseDown(Icon, mbLeft, ssLeft, P.X, P.Y);
            break;
        case WM_LBUTTONUP:
            if (Icon->OnMouseUp) {
                Icon->OnMouseUp(Icon, mbLeft, ssLeft, P.X, P.Y);
            } else if (Icon->OnClick) {
                if (Icon->FClickPending) {
                    // The second release of a double click, or of a second
                    // click inside the first one's delay.
                    Icon->FClickPending = false;
                } else {
                    Icon->FClickPending = true;
                    const int Id = Icon->FIconID;
                    const uint64_t Serial = Icon->FSerial;
                    // The receiver goes with the last icon, so the delay
                    // looks it up when it ends instead of keeping it.
                    TSingleClick::Start([Id, Serial] {
                        if (TrayCallbackWindow) TrayCallbackWindow->SingleClickDone(Id, Serial);
                    });
                }
            } else {
                Icon->FClickPending = false;
            }
            break;
        case WM_LBUTTONDBLCLK:
            Icon->FClickPending = true;
            if (Icon->OnDblClick) Icon->OnDblClick(Icon);
            break;
        case WM_RBUTTONDOWN:
            if (Icon->FRBPopupMenu && Icon->FAutoPopup)
                Icon->PopupAt(Icon->FRBPopupMenu, P.X, P.Y);
            else if (Icon->OnMouseDown)
                Icon->OnMouseDown(Icon, mbRight, ssRight, P.X, P.Y);
            break;
        case WM_RBUTTONUP:
            if (Icon->OnMouseUp) Icon->OnMouseUp(Icon, mbRight, ssRight, P.X, P.Y);
            break;
        case WM_MBUTTONDOWN:
            if (Icon->OnMouseDown) Icon->OnMouseDown(Icon, mbMiddle, ssMiddle, P.X, P.Y);
            break;
        case WM_MBUTTONUP:
            if (Icon->OnMouseUp) Icon->OnMouseUp(Icon, mbMiddle, ssMiddle, P.X, P.Y);
            break;
        default:  // WM_RBUTTONDBLCLK and everything else
            break;
    }
}

void TCallbackWindow::SingleClickDone(int IconID, uint64_t Serial) {
    // A click whose icon was destroyed during the delay is dropped; so is
    // one for a newer icon that took over the ID.
    TTrayIcon* Icon = FindIcon(IconID);
    if (!Icon || Icon->FSerial != Serial) return;
    if (Icon->OnClick && Icon->FClickPending) Icon->OnClick(Icon);
    // OnClick may have destroyed the icon (the exit command): look again.
    Icon = FindIcon(IconID);
    if (Icon && Icon->FSerial == Serial) Icon->FClickPending = false;
}

// --- TTrayIcon ---------------------------------------------------------

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner) {
    TStringList& List = TrayIconList();
    if (List.Count() >= kMaxTrayIcons) {
        FIconID = 0;
        throw ENotifyIconError();
    }
    FIconID = List.Count() == 0 ? 1 : std::stoi(List[List.Count() - 1]) + 1;
    FSerial = NextSerial();
    FTipHelp = "TipHelp";
    FIcon = std::make_unique<TIcon>();
    FFallbackIcon = std::make_unique<TIcon>();
    FIcon->OnChange = [this](TObject*) { RefreshTrayEntry(); };
    if (!TrayCallbackWindow) {
        CallbackWindowHolder() = std::make_unique<TCallbackWindow>(AOwner);
        CallbackWindowHolder()->SetParent(AOwner);
        TrayCallbackWindow = CallbackWindowHolder().get();
    }
    FIconData = std::make_unique<NOTIFYICONDATAA>();
    FIconData->cbSize = kNotifyIconDataSize;
    FIconData->uCallbackMessage = WM_TRAYNOTIFY;
    FIconData->uID = static_cast<uint32_t>(FIconID);
    // Appended last: nothing above may leave a list entry behind.
    List.AddObject(std::to_string(FIconID), this);
}

TTrayIcon::~TTrayIcon() {
    if (FIconID == 0) return;
    if (FAdded) UpdateNotifyIcon(2);
    FIconData.reset();
    TStringList& List = TrayIconList();
    const int I = List.IndexOf(std::to_string(FIconID));
    if (I >= 0) List.Delete(I);
    if (List.Count() == 0) CallbackWindowHolder().reset();
    FIcon->OnChange = nullptr;
    for (TPopupMenu* Menu : {FLBPopupMenu, FRBPopupMenu})
        if (Menu) Menu->Items.RemoveFreeNotification(this);
}

void TTrayIcon::SetAnimateIcons(TImageList* V) {
    // The image list has no destruction signal of its own: the reference
    // is only stored, and nothing here draws from it.
    if (V != FAnimateIcons) FAnimateIcons = V;
}

void TTrayIcon::SetAnimateRate(int32_t V) {
    if (V != FAnimateRate) FAnimateRate = std::max<int32_t>(V, 100);
}

void TTrayIcon::SetEnabled(bool V) {
    if (V == FEnabled) return;
    FEnabled = V;
    if (!V) FClickPending = false;
}

void TTrayIcon::SetIcon(const TIcon* V) {
    if (V == FIcon.get()) return;
    if (V)
        FIcon->Assign(V);
    else
        FIcon->ReleaseHandle();
}

void TTrayIcon::WatchMenu(TPopupMenu* Old, TPopupMenu* Menu) {
    // The menu's items go with it: their free notification is the menu's.
    if (Old && Old != FLBPopupMenu && Old != FRBPopupMenu) Old->Items.RemoveFreeNotification(this);
    if (Menu) Menu->Items.FreeNotification(this, [this, Menu] { Notification(Menu, opRemove); });
}

void TTrayIcon::SetLBPopupMenu(TPopupMenu* V) {
    if (V == FLBPopupMenu) return;
    TPopupMenu* Old = FLBPopupMenu;
    FLBPopupMenu = V;
    WatchMenu(Old, V);
}

void TTrayIcon::SetRBPopupMenu(TPopupMenu* V) {
    if (V == FRBPopupMenu) return;
    TPopupMenu* Old = FRBPopupMenu;
    FRBPopupMenu = V;
    WatchMenu(Old, V);
}

void TTrayIcon::SetTipHelp(const std::string& V) {
    const std::string Cut = V.substr(0, kMaxTipBytes);
    if (Cut == FTipHelp) return;
    FTipHelp = Cut;
    RefreshTrayEntry();
}

void TTrayIcon::SetVisible(bool V) {
    if (V == FVisible) return;
    FVisible = V && ShownIconHandle() != nullptr;
    if (FLoading) return;
    if (FVisible)
        UpdateNotifyIcon(0);
    else if (FAdded)
        UpdateNotifyIcon(2);
}

void TTrayIcon::RefreshTrayEntry() {
    if (FAdded) UpdateNotifyIcon(1);
}

HICON TTrayIcon::ShownIconHandle() {
    if (HICON H = FIcon->Handle()) return H;
    FFallbackIcon->AssignWindowIcon(dynamic_cast<TForm*>(Owner()));
    return FFallbackIcon->Handle();
}

void TTrayIcon::UpdateNotifyIcon(int Mode) {
    if (!FIconData) return;
    NOTIFYICONDATAA& D = *FIconData;
    D.hIcon = ShownIconHandle();
    std::memset(D.szTip, 0, sizeof D.szTip);
    std::memcpy(D.szTip, FTipHelp.data(), std::min(FTipHelp.size(), sizeof D.szTip - 1));
    D.uFlags = FTipHelp.empty() ? (NIF_MESSAGE | NIF_ICON) : (NIF_MESSAGE | NIF_ICON | NIF_TIP);
    switch (Mode) {
        case 0:
            if (!FVisible) return;
            D.hWnd = TrayCallbackWindow;
            if (!Shell_NotifyIconA(NIM_ADD, &D)) throw ENotifyIconError();
            FAdded = true;
            break;
        case 1:
            if (!Shell_NotifyIconA(NIM_MODIFY, &D)) throw ENotifyIconError();
            break;
        case 2:
            Shell_NotifyIconA(NIM_DELETE, &D);
            FAdded = false;
            break;
        default:
            break;
    }
}

void TTrayIcon::ReadState() {
    if (!FReadingState) {
        FReadingState = true;
        FTipHelp.clear();
    }
    FLoading = true;
}

void TTrayIcon::Loaded() {
    FReadingState = false;
    FLoading = false;
    UpdateNotifyIcon(0);
}

void TTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation != opRemove || !AComponent) return;
    if (AComponent == FLBPopupMenu) FLBPopupMenu = nullptr;
    if (AComponent == FRBPopupMenu) FRBPopupMenu = nullptr;
    if (AComponent == FAnimateIcons) FAnimateIcons = nullptr;
}

void TTrayIcon::PopupAt(TPopupMenu* Menu, int X, int Y) {
    // The form's window would be made the foreground one first so that
    // the menu closes when the user clicks elsewhere; TPopupMenu's menus
    // do that by themselves, so only the pending messages run.
    if (dynamic_cast<TForm*>(Owner()) && Application) Application->ProcessMessages();
    // Processing messages may have freed the menu (Notification cleared it).
    if (Menu == FLBPopupMenu || Menu == FRBPopupMenu) Menu->Popup(X, Y);
}

}  // namespace Tarnwell
