// The notification area (system tray) and the window messages of the tray
// tool: Shell_NotifyIconA's add, modify and delete of an icon with a tool
// tip, the mouse notifications it sends back, the double-click time and
// the cursor position.
//
// Entry points: TMessage/TMessageWindow (HWND: a receiver of window
// messages), Shell_NotifyIconA, PostMessageToWindow, GetDoubleClickTime,
// GetCursorPos, BringApplicationToFront, RunAfter, TrayNotifySeam.
//
// The tray is Qt's QSystemTrayIcon (on X11 an XEmbed icon). Qt reports
// activations, not raw mouse messages, so the notifications are made from
// them: a left click (Trigger) gives WM_LBUTTONDOWN then WM_LBUTTONUP, a
// double click WM_LBUTTONDBLCLK then WM_LBUTTONUP, a right click
// WM_RBUTTONDOWN then WM_RBUTTONUP, a middle click WM_MBUTTONDOWN then
// WM_MBUTTONUP. Qt gives no pointer moves, no separate release and no
// right or middle double click, so WM_MOUSEMOVE, WM_RBUTTONDBLCLK and a
// release apart from its press never arrive from a real tray.
//
// Failure: an add is refused (false) when the desktop has no tray or the
// record is unusable. Notifications run inside the application's
// exception guard. Covered by tests/tray/TrayIconTest.cpp and
// tests/gui/TrayPlatformTest.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QIcon;

// A window message as a receiver gets it.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Something that receives window messages: the platform's HWND. A
// receiver must outlive every icon or hot key registered on it; its
// destructor drops messages still queued for it.
class TMessageWindow {
public:
    TMessageWindow();
    virtual ~TMessageWindow();
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;
    virtual void WndProc(TMessage& Message) = 0;
};
using HWND = TMessageWindow*;
// An icon picture; null for none. Not owned by the record.
using HICON = const QIcon*;

// Sends Msg to Window now (inside the exception guard); nothing for null.
void SendMessageToWindow(HWND Window, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
// Queues Msg for Window; it is delivered from the event loop, or dropped
// when the window is destroyed first.
void PostMessageToWindow(HWND Window, uint32_t Msg, uintptr_t WParam, intptr_t LParam);

constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_HOTKEY = 0x0312;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;

constexpr uint32_t NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2;
constexpr uint32_t NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4;

// The record handed to the shell. szTip holds at most 63 bytes and a NUL.
struct NOTIFYICONDATAA {
    uint32_t cbSize;
    HWND hWnd;
    uint32_t uID;
    uint32_t uFlags;
    uint32_t uCallbackMessage;
    HICON hIcon;
    char szTip[64];
};
// The size the record has for the shell, the value of cbSize.
constexpr uint32_t kNotifyIconDataSize = 88;

// Adds, modifies or deletes the tray entry (Data->hWnd, Data->uID).
// NIM_ADD refuses an entry that exists, a null window or icon, and a
// desktop without a tray; NIM_MODIFY and NIM_DELETE refuse an unknown
// entry. The mouse notifications of the entry are posted to hWnd as
// uCallbackMessage with wParam = uID and lParam = the mouse message.
// Returns true when done.
bool Shell_NotifyIconA(uint32_t Message, const NOTIFYICONDATAA* Data);

// Test seam: when set, Shell_NotifyIconA hands every call to it (with a
// copy of the record) and answers its result; no real tray is touched.
std::function<bool(uint32_t Message, const NOTIFYICONDATAA& Data)>& TrayNotifySeam();

// Milliseconds between two clicks that still make a double click (the
// desktop's setting; 400 when no application runs).
uint32_t GetDoubleClickTime();

struct TPoint {
    int X = 0, Y = 0;
};
// The pointer's position on the screen.
bool GetCursorPos(TPoint* Point);

// Brings the application's last active window (an open modal dialog, if
// any) to the foreground, showing it normally when it was minimised;
// nothing when no window of it shows.
void BringApplicationToFront();

// Runs Fn once in the main thread, from the event loop, inside the
// exception guard, Ms milliseconds from now; dropped when the application
// ends first. Without a running application nothing happens.
void RunAfter(uint32_t Ms, std::function<void()> Fn);
