#include "platform/gui/KeyTable.h"

#include <QtCore/qnamespace.h>

#include <cctype>
#include <vector>

#include "platform/gui/Controls.h"

namespace {

// X key symbols (keysymdef.h; the values are fixed by the X protocol).
constexpr uint32_t XK_F1 = 0xffbe, XK_KP_0 = 0xffb0;

// Virtual-key codes beyond those Controls.h names.
constexpr uint16_t kVkPause = 0x13, kVkApps = 0x5D, kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSubtract = 0x6D,
                   kVkDecimal = 0x6E, kVkDivide = 0x6F, kVkF24 = 0x87, kVkScroll = 0x91;

// The keypad's digits with NumLock off: Insert, End, Down, Next, Left,
// Begin, Right, Home, Up, Prior (KP_0 to KP_9's first-level symbols).
constexpr uint32_t kKeypadNavSyms[10] = {0xff9e, 0xff9c, 0xff99, 0xff9b, 0xff96,
                                         0xff9d, 0xff98, 0xff95, 0xff97, 0xff9a};

// The table itself, one line per key or run of keys, in virtual-key order.
std::vector<TKeyDef> BuildTable() {
    std::vector<TKeyDef> T;
    // Named keys below the digits.
    T.push_back({VK_BACK, "BkSp", 0xff08, 0, Qt::Key_Backspace, 0, false});
    T.push_back({VK_TAB, "Tab", 0xff09, 0, Qt::Key_Tab, Qt::Key_Backtab, false});
    T.push_back({VK_RETURN, "Enter", 0xff0d, 0xff8d, Qt::Key_Return, 0, false});
    T.push_back({kVkPause, "Pause", 0xff13, 0, Qt::Key_Pause, 0, false});
    T.push_back({VK_ESCAPE, "Esc", 0xff1b, 0, Qt::Key_Escape, 0, false});
    T.push_back({VK_SPACE, "Space", 0x20, 0, Qt::Key_Space, 0, false});
    T.push_back({VK_PRIOR, "PgUp", 0xff55, 0, Qt::Key_PageUp, 0, false});
    T.push_back({VK_NEXT, "PgDn", 0xff56, 0, Qt::Key_PageDown, 0, false});
    T.push_back({VK_END, "End", 0xff57, 0, Qt::Key_End, 0, false});
    T.push_back({VK_HOME, "Home", 0xff50, 0, Qt::Key_Home, 0, false});
    T.push_back({VK_LEFT, "Left", 0xff51, 0, Qt::Key_Left, 0, false});
    T.push_back({VK_UP, "Up", 0xff52, 0, Qt::Key_Up, 0, false});
    T.push_back({VK_RIGHT, "Right", 0xff53, 0, Qt::Key_Right, 0, false});
    T.push_back({VK_DOWN, "Down", 0xff54, 0, Qt::Key_Down, 0, false});
    T.push_back({VK_INSERT, "Ins", 0xff63, 0, Qt::Key_Insert, 0, false});
    T.push_back({VK_DELETE, "Del", 0xffff, 0, Qt::Key_Delete, 0, false});
    // Digits and letters: the code is the character; X names the letter
    // by its small form. Shift's symbols on the digits are the digit keys.
    static constexpr int kShiftedDigits[10] = {
        Qt::Key_ParenRight, Qt::Key_Exclam,      Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,
        Qt::Key_Percent,    Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,   Qt::Key_ParenLeft};
    for (int D = 0; D <= 9; ++D)
        T.push_back({static_cast<uint16_t>('0' + D), std::string(1, static_cast<char>('0' + D)),
                     static_cast<uint32_t>('0' + D), 0, Qt::Key_0 + D, kShiftedDigits[D], false});
    for (int L = 0; L < 26; ++L)
        T.push_back({static_cast<uint16_t>('A' + L), std::string(1, static_cast<char>('A' + L)),
                     static_cast<uint32_t>('a' + L), 0, Qt::Key_A + L, 0, false});
    T.push_back({kVkApps, "Application", 0xff67, 0, Qt::Key_Menu, 0, false});
    for (int D = 0; D <= 9; ++D)
        T.push_back({static_cast<uint16_t>(VK_NUMPAD0 + D), "Num " + std::to_string(D), XK_KP_0 + D,
                     kKeypadNavSyms[D], Qt::Key_0 + D, 0, true});
    T.push_back({kVkMultiply, "Num *", 0xffaa, 0, Qt::Key_Asterisk, 0, true});
    T.push_back({kVkAdd, "Num +", 0xffab, 0, Qt::Key_Plus, 0, true});
    T.push_back({kVkSubtract, "Num -", 0xffad, 0, Qt::Key_Minus, 0, true});
    // With NumLock off the keypad's point is its Delete.
    T.push_back({kVkDecimal, "Num Del", 0xffae, 0xff9f, Qt::Key_Period, Qt::Key_Delete, true});
    T.push_back({kVkDivide, "Num /", 0xffaf, 0, Qt::Key_Slash, 0, true});
    for (int F = 0; VK_F1 + F <= kVkF24; ++F)
        T.push_back({static_cast<uint16_t>(VK_F1 + F), "F" + std::to_string(F + 1), XK_F1 + F, 0,
                     Qt::Key_F1 + F, 0, false});
    T.push_back({kVkScroll, "Scroll Lock", 0xff14, 0, Qt::Key_ScrollLock, 0, false});
    // The punctuation keys of a US layout, by the character without Shift
    // (which is also the X symbol); other layouts' own keys are not here.
    T.push_back({0xBA, ";", ';', 0, Qt::Key_Semicolon, Qt::Key_Colon, false});
    T.push_back({0xBB, "=", '=', 0, Qt::Key_Equal, Qt::Key_Plus, false});
    T.push_back({0xBC, ",", ',', 0, Qt::Key_Comma, Qt::Key_Less, false});
    T.push_back({0xBD, "-", '-', 0, Qt::Key_Minus, Qt::Key_Underscore, false});
    T.push_back({0xBE, ".", '.', 0, Qt::Key_Period, Qt::Key_Greater, false});
    T.push_back({0xBF, "/", '/', 0, Qt::Key_Slash, Qt::Key_Question, false});
    T.push_back({0xC0, "`", '`', 0, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde, false});
    T.push_back({0xDB, "[", '[', 0, Qt::Key_BracketLeft, Qt::Key_BraceLeft, false});
    T.push_back({0xDC, "\\", '\\', 0, Qt::Key_Backslash, Qt::Key_Bar, false});
    T.push_back({0xDD, "]", ']', 0, Qt::Key_BracketRight, Qt::Key_BraceRight, false});
    T.push_back({0xDE, "'", '\'', 0, Qt::Key_Apostrophe, Qt::Key_QuoteDbl, false});
    return T;
}

const std::vector<TKeyDef>& Table() {
    static const std::vector<TKeyDef> T = BuildTable();
    return T;
}

bool SameNoCase(const std::string& A, const std::string& B) {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(A[i])) != std::toupper(static_cast<unsigned char>(B[i])))
            return false;
    return true;
}

}  // namespace

std::span<const TKeyDef> KeyTable() {
    return Table();
}

const TKeyDef* FindKeyByVk(uint16_t Vk) {
    for (const TKeyDef& K : Table())
        if (K.Vk == Vk) return &K;
    return nullptr;
}

const TKeyDef* FindKeyByName(const std::string& Name) {
    for (const TKeyDef& K : Table())
        if (SameNoCase(K.Name, Name)) return &K;
    return nullptr;
}

const TKeyDef* FindKeyByKeySym(uint32_t Sym) {
    if (Sym == 0) return nullptr;
    for (const TKeyDef& K : Table())
        if (K.KeySym == Sym || K.OtherKeySym == Sym) return &K;
    return nullptr;
}

const TKeyDef* FindKeyByQtKey(int QtKey, bool Keypad, bool Shifted) {
    if (QtKey == 0) return nullptr;
    // The keypad's Enter is Enter; its other keys are the keypad's own.
    if (QtKey == Qt::Key_Enter) return FindKeyByVk(VK_RETURN);
    for (const TKeyDef& K : Table())
        if (K.Keypad == Keypad && K.QtKey == QtKey) return &K;
    if (Shifted)
        for (const TKeyDef& K : Table())
            if (K.Keypad == Keypad && K.ShiftedQtKey == QtKey) return &K;
    // The keypad's digit keys with NumLock off.
    static constexpr int kKeypadNavKeys[10] = {Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down,  Qt::Key_PageDown,
                                               Qt::Key_Left,   Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home,
                                               Qt::Key_Up,     Qt::Key_PageUp};
    if (Keypad)
        for (int D = 0; D <= 9; ++D)
            if (kKeypadNavKeys[D] == QtKey) return FindKeyByVk(static_cast<uint16_t>(VK_NUMPAD0 + D));
    return nullptr;
}
