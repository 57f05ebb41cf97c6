// The integer test of the editor's global unit. It lives in the platform
// core so that the HTML conversion, the settings dialog and the INI file
// reader share one set of rules without any GUI (textprep/IsInteger.h
// forwards here).
//
// Entry point: IsInteger. Pure function, nothing raised. Covered by
// tests/textprep/IsIntegerTest.cpp.
#pragma once

#include <cstdint>
#include <string_view>

// True when S is a 32-bit integer: leading blanks (0x20 only) skipped, then
// an optional sign and decimal digits within -2147483648..2147483647, or an
// unsigned hexadecimal prefix ("$", "x", "X", "0x", "0X") and hexadecimal
// digits within 32 bits (2^31 and above stand for the negative number with
// the same bits); leading zeros allowed, nothing after the digits. On true,
// Value receives the number; on false it is left alone.
bool IsInteger(std::string_view S, int32_t& Value);
bool IsInteger(std::string_view S);
