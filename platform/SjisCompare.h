// Case-blind comparison of Shift-JIS names, as a Japanese-locale Windows
// compares them: ASCII letters match without case, while the second byte
// of a two-byte character is compared exactly. A plain byte-wise folding
// would take the trail bytes 0x41-0x5A and 0x61-0x7A for letters and make
// different characters equal ("\x83\x41" ア and "\x83\x61" ツ).
//
// Entry point: SjisCompareText. Pure function. Covered by
// tests/platform/IniFilesTest.cpp.
#pragma once

#include <string_view>

// Negative, 0 when equal without ASCII case, positive. Letters order as
// upper case; a byte string that ends inside a character just ends there.
int SjisCompareText(std::string_view A, std::string_view B);

inline bool SjisSameText(std::string_view A, std::string_view B) {
    return A.size() == B.size() && SjisCompareText(A, B) == 0;
}
