// The few Win32 text routines the system relies on, for code page 932.
//
// Entry points: IsDBCSLeadByte, lstrcmpA, lstrcmpiA. Pure functions, no
// state. Covered by tests/platform/WindowsTest.cpp.
#pragma once

#include <cstdint>

// True for a code page 932 lead byte: 0x81-0x9F and 0xE0-0xFC.
inline bool IsDBCSLeadByte(uint8_t B) {
    return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC);
}
inline bool IsDBCSLeadByte(char B) {
    return IsDBCSLeadByte(static_cast<uint8_t>(B));
}

// Byte-wise comparison of two NUL-terminated strings: negative, 0 when
// equal, positive. Case-sensitive.
int lstrcmpA(const char* A, const char* B);

// As lstrcmpA with ASCII letters compared without case.
int lstrcmpiA(const char* A, const char* B);
