// Code page 932 (Windows Shift-JIS) to and from Unicode, for the edges
// where text leaves the programs: widgets, the clipboard, file names.
//
// Policy: every code page 932 character decodes to the code point Windows
// gives it. A byte that starts no character (0x80, 0xA0, 0xFD-0xFF, a lead
// byte without a valid trail byte) decodes to the private-use code point
// kRawByteBase + byte, which encodes back to that byte, so a text survives
// a round trip unchanged. The code page's duplicate codes (NEC-selected IBM
// extensions and the like) encode in the form Windows writes them. A code
// point the code page lacks encodes as "?".
//
// The tables are built once, on first use, from glibc's "CP932"
// converter. Covered by tests/platform/CP932Test.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Private-use block that carries undecodable bytes: U+F700 + byte.
constexpr char32_t kRawByteBase = 0xF700;

// The Unicode code points of a Shift-JIS byte string.
std::u32string SjisToUnicode(const std::string& S);
// The Shift-JIS bytes of a sequence of code points.
std::string UnicodeToSjis(const std::u32string& U);

std::u16string SjisToUtf16(const std::string& S);
// Surrogate pairs are joined first; a lone surrogate encodes as "?".
std::string Utf16ToSjis(std::u16string_view U);
// As Utf16ToSjis, with every line break (LF, CR, CR LF, U+2028 and U+2029)
// written as CR LF.
std::string Utf16ToSjisCrLf(std::u16string_view U);

// UTF-8 forms. Raw-byte code points are written as the raw byte itself
// into UTF-8 (so a name with such a byte stays a usable file name);
// Utf8ToSjis reads a byte that is no valid UTF-8 back as that byte.
std::string SjisToUtf8(const std::string& S);
std::string Utf8ToSjis(const std::string& U);

// True when the code point has a code page 932 encoding (a raw-byte code
// point counts).
bool IsCP932Char(char32_t C);
