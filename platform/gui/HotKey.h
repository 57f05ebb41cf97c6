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
// MOD_SHIFT, HotKeyKeySyms, VirtualKeyOfXKeyCode, HotKeySeam,
// RegisteredHotKeys, PressRegisteredHotKey.
// Covered by tests/gui/TrayPlatformTest.cpp (under Xvfb too, through
// tests/gui/xvfb_hotkey.sh), tests/tray/TarnwellMainTest.cpp and
// tests/tray/xvfb_tray.sh.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/TrayNotify.h"

constexpr uint32_t MOD_ALT = 1, MOD_CONTROL = 2, MOD_SHIFT = 4;

// Registers the key Vk (a key of platform/gui/KeyTable.h: letters, digits,
// F1-F24, the keypad, punctuation, the named keys) with the modifiers as hot key Id of
// Window. Every X key that gives Vk is grabbed (HotKeyKeySyms): Enter is
// the main Return key and the keypad's Enter, as on Windows. False when the
// window is null, Id is already registered on it, the key has no X key
// code, or the desktop refuses the grab of any of its keys; nothing of the
// key is grabbed then, and the hot keys registered before stay as they were.
bool RegisterHotKey(HWND Window, int Id, uint32_t Modifiers, uint32_t Vk);
// Removes hot key Id of Window, releasing every key it grabbed; false when
// there was none.
bool UnregisterHotKey(HWND Window, int Id);

// The X key symbols whose keys a hot key of Vk grabs: the key table's
// symbol and, where it names one, its second symbol (KP_Enter beside
// Return; the keypad's NumLock-off symbols, which lie on the same keys).
// Empty for a code no key has.
std::vector<uint32_t> HotKeyKeySyms(uint32_t Vk);

// The virtual-key code of the X key code KeyCode (a key event's native
// scan code under X11), read from the key's first level so that Shift and
// the layout's second symbols do not matter; 0 for a key the key table
// lacks. False when there is no X server (the caller then reads Qt's key).
bool VirtualKeyOfXKeyCode(uint32_t KeyCode, uint16_t& Vk);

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
