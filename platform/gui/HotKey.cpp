#include "platform/gui/HotKey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "platform/gui/Controls.h"
#include "platform/gui/KeyTable.h"

#ifdef QUILLET_HAVE_XCB
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#endif

namespace {

struct TEntry {
    THotKeyEntry Key;
    // What the X server was asked to grab for it.
    std::vector<uint8_t> KeyCodes;
    uint16_t XModifiers = 0;
};

std::vector<TEntry>& Table() {
    static std::vector<TEntry> Entries;
    return Entries;
}

#ifdef QUILLET_HAVE_XCB

xcb_connection_t* XConnection() {
    auto* App = qGuiApp;
    if (!App) return nullptr;
    auto* X11 = App->nativeInterface<QNativeInterface::QX11Application>();
    return X11 ? X11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* C) {
    return xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
}

// The modifier bit that carries the key symbol Sym (Alt_L, Num_Lock), from
// the server's modifier map; Fallback when no modifier holds it.
uint16_t ModifierMaskOf(xcb_connection_t* C, xcb_key_symbols_t* Syms, uint32_t Sym, uint16_t Fallback) {
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> Codes(xcb_key_symbols_get_keycode(Syms, Sym),
                                                               &std::free);
    if (!Codes) return Fallback;
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> Map(
        xcb_get_modifier_mapping_reply(C, xcb_get_modifier_mapping(C), nullptr), &std::free);
    if (!Map) return Fallback;
    const xcb_keycode_t* Mods = xcb_get_modifier_mapping_keycodes(Map.get());
    const int PerMod = Map->keycodes_per_modifier;
    for (int Mod = 0; Mod < 8; ++Mod)
        for (int i = 0; i < PerMod; ++i)
            for (const xcb_keycode_t* K = Codes.get(); *K != XCB_NO_SYMBOL; ++K)
                if (Mods[Mod * PerMod + i] == *K) return static_cast<uint16_t>(1u << Mod);
    return Fallback;
}

struct TXKeys {
    uint16_t Alt = XCB_MOD_MASK_1, NumLock = XCB_MOD_MASK_2;
};

// The lock modifiers that must not matter: each grab is made with every
// combination of them.
std::vector<uint16_t> LockCombinations(const TXKeys& K) {
    return {0, XCB_MOD_MASK_LOCK, K.NumLock, static_cast<uint16_t>(XCB_MOD_MASK_LOCK | K.NumLock)};
}

TXKeys& XKeys() {
    static TXKeys Keys;
    return Keys;
}

// True when a registered hot key other than Self grabs Code with Self's
// modifiers: the X server keeps one grab of ours per combination, and
// releasing it would take that key's too.
bool HeldByOther(const TEntry& Self, uint8_t Code) {
    for (const TEntry& E : Table())
        if (&E != &Self && E.XModifiers == Self.XModifiers &&
            std::find(E.KeyCodes.begin(), E.KeyCodes.end(), Code) != E.KeyCodes.end())
            return true;
    return false;
}

// Releases every key code of E (with each lock combination) that no other
// hot key holds.
void UngrabX(const TEntry& E) {
    xcb_connection_t* C = XConnection();
    if (!C) return;
    for (uint8_t Code : E.KeyCodes) {
        if (HeldByOther(E, Code)) continue;
        for (uint16_t Lock : LockCombinations(XKeys()))
            xcb_ungrab_key(C, Code, RootWindow(C), static_cast<uint16_t>(E.XModifiers | Lock));
    }
    xcb_flush(C);
}

// The key codes of every key that gives Vk (HotKeyKeySyms), each once.
std::vector<uint8_t> KeyCodesOf(xcb_key_symbols_t* Syms, uint32_t Vk) {
    std::vector<uint8_t> Out;
    for (uint32_t Sym : HotKeyKeySyms(Vk)) {
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> Codes(xcb_key_symbols_get_keycode(Syms, Sym),
                                                                   &std::free);
        if (!Codes) continue;
        for (const xcb_keycode_t* K = Codes.get(); *K != XCB_NO_SYMBOL; ++K)
            if (std::find(Out.begin(), Out.end(), *K) == Out.end()) Out.push_back(*K);
    }
    return Out;
}

// Delivers a grabbed key's press as WM_HOTKEY to its window.
class THotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
        if (Type != "xcb_generic_event_t") return false;
        auto* Ev = static_cast<xcb_generic_event_t*>(Message);
        if ((Ev->response_type & 0x7F) != XCB_KEY_PRESS) return false;
        auto* Key = reinterpret_cast<xcb_key_press_event_t*>(Ev);
        const uint16_t Ignored = static_cast<uint16_t>(XCB_MOD_MASK_LOCK | XKeys().NumLock);
        const uint16_t State = Key->state & static_cast<uint16_t>(~Ignored) & 0xFF;
        for (const TEntry& E : Table()) {
            if (E.XModifiers != State) continue;
            if (std::find(E.KeyCodes.begin(), E.KeyCodes.end(), Key->detail) == E.KeyCodes.end()) continue;
            PostMessageToWindow(E.Key.Window, WM_HOTKEY, static_cast<uintptr_t>(E.Key.Id),
                                static_cast<intptr_t>((E.Key.Vk << 16) | E.Key.Modifiers));
            return true;
        }
        return false;
    }
};

// Grabs Vk with Modifiers on the root window: every key code of every key
// that gives Vk (both Enter keys for Enter). Fills E's key codes and X
// modifiers. False, with none of them left grabbed, when the key has no
// code or another client holds any combination of any of them.
bool GrabX(TEntry& E) {
    xcb_connection_t* C = XConnection();
    if (!C || HotKeyKeySyms(E.Key.Vk).empty()) return false;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> Syms(xcb_key_symbols_alloc(C),
                                                                             &xcb_key_symbols_free);
    if (!Syms) return false;
    XKeys().Alt = ModifierMaskOf(C, Syms.get(), XK_Alt_L, XCB_MOD_MASK_1);
    XKeys().NumLock = ModifierMaskOf(C, Syms.get(), XK_Num_Lock, XCB_MOD_MASK_2);
    E.KeyCodes = KeyCodesOf(Syms.get(), E.Key.Vk);
    if (E.KeyCodes.empty()) return false;
    E.XModifiers = 0;
    if (E.Key.Modifiers & MOD_SHIFT) E.XModifiers |= XCB_MOD_MASK_SHIFT;
    if (E.Key.Modifiers & MOD_CONTROL) E.XModifiers |= XCB_MOD_MASK_CONTROL;
    if (E.Key.Modifiers & MOD_ALT) E.XModifiers |= XKeys().Alt;

    // Tests make one application after another: each needs the filter.
    static THotKeyFilter Filter;
    static QPointer<QCoreApplication> FilteredApp;
    if (FilteredApp != QCoreApplication::instance()) {
        FilteredApp = QCoreApplication::instance();
        FilteredApp->installNativeEventFilter(&Filter);
    }
    bool Refused = false;
    const xcb_window_t Root = RootWindow(C);
    for (uint8_t Code : E.KeyCodes)
        for (uint16_t Lock : LockCombinations(XKeys())) {
            const xcb_void_cookie_t Cookie =
                xcb_grab_key_checked(C, 1, Root, static_cast<uint16_t>(E.XModifiers | Lock), Code,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* Err = xcb_request_check(C, Cookie)) {
                std::free(Err);
                Refused = true;
            }
        }
    if (Refused) {
        UngrabX(E);
        E.KeyCodes.clear();
        return false;
    }
    return true;
}

// The key table's X symbols are the protocol's.
static_assert(XK_F1 == 0xffbe && XK_KP_0 == 0xffb0 && XK_Pause == 0xff13 && XK_KP_Home == 0xff95 &&
              XK_Delete == 0xffff && XK_semicolon == ';');

bool VirtualKeyOfXKeyCodeX(uint32_t KeyCode, uint16_t& Vk) {
    xcb_connection_t* C = XConnection();
    if (!C || KeyCode > 255) return false;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> Syms(xcb_key_symbols_alloc(C),
                                                                             &xcb_key_symbols_free);
    if (!Syms) return false;
    // The first level: the key as typed without Shift, whatever the layout.
    const TKeyDef* Def =
        FindKeyByKeySym(xcb_key_symbols_get_keysym(Syms.get(), static_cast<xcb_keycode_t>(KeyCode), 0));
    Vk = Def ? Def->Vk : 0;
    return true;
}

#else

bool VirtualKeyOfXKeyCodeX(uint32_t, uint16_t&) {
    return false;
}
bool GrabX(TEntry&) {
    return false;
}
void UngrabX(const TEntry&) {}

#endif

bool Grab(TEntry& E) {
    if (HotKeySeam().Grab) return HotKeySeam().Grab(E.Key.Modifiers, E.Key.Vk);
    return GrabX(E);
}

void Ungrab(const TEntry& E) {
    if (HotKeySeam().Grab) {
        if (HotKeySeam().Ungrab) HotKeySeam().Ungrab(E.Key.Modifiers, E.Key.Vk);
        return;
    }
    UngrabX(E);
}

}  // namespace

std::vector<uint32_t> HotKeyKeySyms(uint32_t Vk) {
    const TKeyDef* Def = Vk <= 0xFF ? FindKeyByVk(static_cast<uint16_t>(Vk)) : nullptr;
    if (!Def || !Def->KeySym) return {};
    if (!Def->OtherKeySym) return {Def->KeySym};
    return {Def->KeySym, Def->OtherKeySym};
}

THotKeySeam& HotKeySeam() {
    static THotKeySeam Seam;
    return Seam;
}

bool RegisterHotKey(HWND Window, int Id, uint32_t Modifiers, uint32_t Vk) {
    if (!Window) return false;
    auto& T = Table();
    if (std::any_of(T.begin(), T.end(),
                    [&](const TEntry& E) { return E.Key.Window == Window && E.Key.Id == Id; }))
        return false;
    // One combination serves one hot key in the process, as on Windows.
    if (std::any_of(T.begin(), T.end(),
                    [&](const TEntry& E) { return E.Key.Modifiers == Modifiers && E.Key.Vk == Vk; }))
        return false;
    TEntry E;
    E.Key = {Window, Id, Modifiers, Vk};
    if (!Grab(E)) return false;
    T.push_back(std::move(E));
    return true;
}

bool UnregisterHotKey(HWND Window, int Id) {
    auto& T = Table();
    const auto It = std::find_if(T.begin(), T.end(),
                                 [&](const TEntry& E) { return E.Key.Window == Window && E.Key.Id == Id; });
    if (It == T.end()) return false;
    Ungrab(*It);
    T.erase(It);
    return true;
}

bool VirtualKeyOfXKeyCode(uint32_t KeyCode, uint16_t& Vk) {
    return VirtualKeyOfXKeyCodeX(KeyCode, Vk);
}

std::vector<THotKeyEntry> RegisteredHotKeys() {
    std::vector<THotKeyEntry> Out;
    for (const TEntry& E : Table()) Out.push_back(E.Key);
    return Out;
}

bool PressRegisteredHotKey(uint32_t Modifiers, uint32_t Vk) {
    for (const TEntry& E : Table())
        if (E.Key.Modifiers == Modifiers && E.Key.Vk == Vk) {
            PostMessageToWindow(E.Key.Window, WM_HOTKEY, static_cast<uintptr_t>(E.Key.Id),
                                static_cast<intptr_t>((Vk << 16) | Modifiers));
            return true;
        }
    return false;
}
