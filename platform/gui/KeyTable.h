// KeyTable: the one table of the keys a shortcut (TShortCut) can name,
// with each key's virtual-key code, its name in the shortcut text
// ("Ctrl+Alt+Num 5"), its X key symbol and its Qt key. The shortcut text
// (Menus.h), the menus' Qt shortcuts, the hot-key edit (ComCtrls.h) and the
// global hot keys (HotKey.h) all read it, so a key one of them takes the
// others can store, show and grab.
//
// Entry points: FindKeyByVk, FindKeyByName, FindKeyByKeySym,
// FindKeyByQtKey, KeyTable. Keys outside it are none of these (a lookup
// answers nullptr). Covered by tests/gui/HotKeyRulesTest.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct TKeyDef {
    uint16_t Vk;           // the virtual-key code (VK_ of Controls.h), 1 to 255
    std::string Name;      // the key in the shortcut text
    uint32_t KeySym;       // the X key symbol on the key's first level, grabbed
    uint32_t OtherKeySym;  // a second symbol on the same key's first level, 0 none
    int QtKey;             // the Qt key (Qt::Key_...) as typed without Shift
    int ShiftedQtKey;      // the Qt key typed with Shift on a US layout, 0 none
    bool Keypad;           // the Qt key comes with the keypad modifier
};

// Every key, in virtual-key order; built once, lives for the program.
std::span<const TKeyDef> KeyTable();
// The key of a virtual-key code; nullptr for a code no key has.
const TKeyDef* FindKeyByVk(uint16_t Vk);
// The key of a shortcut-text name, letter case ignored; nullptr for none.
const TKeyDef* FindKeyByName(const std::string& Name);
// The key whose first-level X symbol is Sym; nullptr for none.
const TKeyDef* FindKeyByKeySym(uint32_t Sym);
// The key a Qt key event names (Keypad: the keypad modifier was on;
// Shifted: Shift was held, so that Qt names the key's shifted symbol);
// nullptr for none (modifier keys, keys of other layouts).
const TKeyDef* FindKeyByQtKey(int QtKey, bool Keypad, bool Shifted = false);
