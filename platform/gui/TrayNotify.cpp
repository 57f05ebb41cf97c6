/*
 * Provides the notification area through Qt's QSystemTrayIcon. Entries are kept in a process-wide
 * map keyed by receiver and ID, and they are owned there. Shell_NotifyIconA checks the record's
 * size, then passes the call to the test seam if one is set, and otherwise adds, modifies or
 * deletes the entry. An icon's activations become a press and a release that are posted through a
 * zero-delay timer. Delivery looks the receiver up in a set of live windows, which
 * TMessageWindow's constructor and destructor keep current, so a message for a destroyed window is
 * dropped. Small helpers wrap the double-click time, the cursor position, raising a window and
 * delayed calls.
 */
#include "platform/gui/TrayNotify.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPointer>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

namespace {

// Receivers alive now: a queued message for a destroyed one is dropped.
std::set<TMessageWindow*>& LiveWindows() {
    // A function-local static is built on first use, so a window constructed during static
    // initialisation still finds the set.
    static std::set<TMessageWindow*> Windows;
    return Windows;
}

// The tray entries of this process by (receiver, ID).
using TEntryKey = std::pair<HWND, uint32_t>;
std::map<TEntryKey, std::unique_ptr<QSystemTrayIcon>>& Entries() {
    static std::map<TEntryKey, std::unique_ptr<QSystemTrayIcon>> Map;
    return Map;
}

// The tip of a record: up to its NUL, never beyond its field.
QString TipOf(const NOTIFYICONDATAA& Data) {
    if (!(Data.uFlags & NIF_TIP)) return {};
    return ToQ(std::string(Data.szTip, strnlen(Data.szTip, sizeof Data.szTip)));
}

// Qt reports activations, not raw button messages: each becomes the
// press and release the shell would have sent (see the header).
void PostActivation(HWND Window, uint32_t Id, uint32_t Callback, QSystemTrayIcon::ActivationReason Reason) {
    uint32_t First = 0, Second = 0;
    switch (Reason) {
        case QSystemTrayIcon::Trigger:
            First = WM_LBUTTONDOWN;
            Second = WM_LBUTTONUP;
            break;
        case QSystemTrayIcon::DoubleClick:
            First = WM_LBUTTONDBLCLK;
            Second = WM_LBUTTONUP;
            break;
        case QSystemTrayIcon::Context:
            First = WM_RBUTTONDOWN;
            Second = WM_RBUTTONUP;
            break;
        case QSystemTrayIcon::MiddleClick:
            First = WM_MBUTTONDOWN;
            Second = WM_MBUTTONUP;
            break;
        default:
            return;
    }
    PostMessageToWindow(Window, Callback, Id, First);
    PostMessageToWindow(Window, Callback, Id, Second);
}

bool AddEntry(const NOTIFYICONDATAA& Data) {
    const TEntryKey Key{Data.hWnd, Data.uID};
    // A key already present fails the add, so a second NIM_ADD for the same window and ID returns
    // false.
    if (!Data.hWnd || !Data.hIcon || Data.hIcon->isNull() || Entries().count(Key)) return false;
    if (!QApplication::instance() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    auto Icon = std::make_unique<QSystemTrayIcon>(*Data.hIcon);
    Icon->setToolTip(TipOf(Data));
    if (Data.uFlags & NIF_MESSAGE) {
        const HWND Window = Data.hWnd;
        const uint32_t Id = Data.uID, Callback = Data.uCallbackMessage;
        // The icon is the connection's context, so erasing the entry also ends its notifications.
        // The lambda copies the window, ID and message, not the record.
        QObject::connect(Icon.get(), &QSystemTrayIcon::activated, Icon.get(),
                         [Window, Id, Callback](QSystemTrayIcon::ActivationReason R) {
                             PostActivation(Window, Id, Callback, R);
                         });
    }
    Icon->show();
    // The map owns the icon; erasing the entry destroys it and takes it out of the tray.
    Entries()[Key] = std::move(Icon);
    return true;
}

bool ModifyEntry(const NOTIFYICONDATAA& Data) {
    const auto It = Entries().find({Data.hWnd, Data.uID});
    if (It == Entries().end()) return false;
    // The icon changes only when NIF_ICON is set and the icon is non-null; otherwise the old one
    // stays.
    if ((Data.uFlags & NIF_ICON) && Data.hIcon) It->second->setIcon(*Data.hIcon);
    // The tip is always rewritten, so a modify without NIF_TIP clears it to empty.
    It->second->setToolTip(TipOf(Data));
    return true;
}

}  // namespace

TMessageWindow::TMessageWindow() {
    LiveWindows().insert(this);
}

TMessageWindow::~TMessageWindow() {
    LiveWindows().erase(this);
    // Entries whose receiver is gone would post to a dead window.
    for (auto It = Entries().begin(); It != Entries().end();)
        It = It->first.first == this ? Entries().erase(It) : std::next(It);
}

void SendMessageToWindow(HWND Window, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
    // A posted message holds only the raw pointer, so this membership test is what drops a message
    // for a window destroyed before delivery.
    if (!Window || !LiveWindows().count(Window)) return;
    TMessage M;
    M.Msg = Msg;
    M.WParam = WParam;
    M.LParam = LParam;
    GuardedCall([&] { Window->WndProc(M); });
}

void PostMessageToWindow(HWND Window, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
    if (!Window || !QCoreApplication::instance()) return;
    // A zero-delay single shot runs from the event loop after the current event; with the
    // application as context it is dropped if the application goes first.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [Window, Msg, WParam, LParam] { SendMessageToWindow(Window, Msg, WParam, LParam); });
}

std::function<bool(uint32_t, const NOTIFYICONDATAA&)>& TrayNotifySeam() {
    static std::function<bool(uint32_t, const NOTIFYICONDATAA&)> Seam;
    return Seam;
}

bool Shell_NotifyIconA(uint32_t Message, const NOTIFYICONDATAA* Data) {
    if (!Data || Data->cbSize != kNotifyIconDataSize) return false;
    // The size check comes before the seam, so even the seam never sees a record of the wrong
    // size.
    if (TrayNotifySeam()) return TrayNotifySeam()(Message, *Data);
    switch (Message) {
        case NIM_ADD:
            return AddEntry(*Data);
        case NIM_MODIFY:
            return ModifyEntry(*Data);
        case NIM_DELETE:
            return Entries().erase({Data->hWnd, Data->uID}) > 0;
        default:
            return false;
    }
}

uint32_t GetDoubleClickTime() {
    if (!QGuiApplication::instance()) return 400;
    return static_cast<uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

bool GetCursorPos(TPoint* Point) {
    if (!Point) return false;
    const QPoint P = QCursor::pos();
    Point->X = P.x();
    Point->Y = P.y();
    return true;
}

void BringApplicationToFront() {
    if (!QApplication::instance()) return;
    // An open modal dialog is preferred over the active window, since raising a window behind it
    // would leave the dialog hidden.
    QWidget* W = QApplication::activeModalWidget();
    if (!W) W = QApplication::activeWindow();
    if (!W || !W->isVisible()) return;
    // A dialog minimised out of sight has no other way back.
    if (W->isMinimized()) W->setWindowState(W->windowState() & ~Qt::WindowMinimized);
    W->raise();
    W->activateWindow();
}

void RunAfter(uint32_t Ms, std::function<void()> Fn) {
    QCoreApplication* App = QCoreApplication::instance();
    if (!App || !Fn) return;
    QTimer::singleShot(static_cast<int>(Ms), App, [Fn = std::move(Fn)] { GuardedCall(Fn); });
}
