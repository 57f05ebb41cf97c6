// Global hot keys: RegisterHotKey and UnregisterHotKey of Win32 over X11.
//
// A registered key is grabbed on the X root window (once with each of the
// lock modifiers NumLock and CapsLock, so that they do not matter); its
// press posts WM_HOTKEY with the hot key's id as wParam to the window that
// registered it. A combination another X client holds is refused (false),
// as Windows refuses a key another program registered.
//
// Only X11 is served: on Wayland (no global grab for clients) and on the
// offscreen platform every registration is refused. Under XWayland a grab
// works while an X window has the focus.
//
// Entry points: RegisterHotKey, UnregisterHotKey, MOD_ALT/MOD_CONTROL/
// MOD_SHIFT, HotKeySeam, RegisteredHotKeys, PressRegisteredHotKey.
// Covered by tests/tray/TarnwellMainTest.cpp and tests/tray/xvfb_tray.sh.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/TrayNotify.h"

constexpr uint32_t MOD_ALT = 1, MOD_CONTROL = 2, MOD_SHIFT = 4;

// Registers the key Vk (a VK_ code of platform/gui/Controls.h: letters,
// digits, F1-F12, the named keys) with the modifiers as hot key Id of
// Window. False when the window is null, Id is already registered on it,
// the key has no X key code, or the desktop refuses the grab.
bool RegisterHotKey(HWND Window, int Id, uint32_t Modifiers, uint32_t Vk);
// Removes hot key Id of Window; false when there was none.
bool UnregisterHotKey(HWND Window, int Id);

// Test seam: when Grab is set it stands in for the desktop's grab (its
// answer is the desktop's), and Ungrab is told of every release.
struct THotKeySeam {
    std::function<bool(uint32_t Modifiers, uint32_t Vk)> Grab;
    std::function<void(uint32_t Modifiers, uint32_t Vk)> Ungrab;
};
THotKeySeam& HotKeySeam();

struct THotKeyEntry {
    HWND Window;
    int Id;
    uint32_t Modifiers;
    uint32_t Vk;
};
// Every hot key registered now, in registration order.
std::vector<THotKeyEntry> RegisteredHotKeys();
// Acts as a press of the registered combination would: posts WM_HOTKEY to
// its window. False when no hot key has that combination.
bool PressRegisteredHotKey(uint32_t Modifiers, uint32_t Vk);
