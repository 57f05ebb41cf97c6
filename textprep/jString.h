// Substring search in Shift-JIS text, character by character, so that the
// second byte of a two-byte character (often 0x5C, the backslash byte) is
// never taken for an ASCII character. The install dialog uses MBPos to
// refuse file names with a backslash or a period.
//
// Entry points: MBPos and its steps MBIsDoubleByteAt, MBNextChar,
// MBCompareChar, MBMatchAt. The texts end at their first 0 byte. A
// character is a lead byte (IsDBCSLeadByte) followed by a byte that is not
// 0, or else one byte; so a lead byte just before the end is a character of
// its own and nothing is read past the 0. Nothing is raised. Covered by
// tests/textprep/jStringTest.cpp and fuzz/textprep.
#pragma once

#include <string>

// True when the character at P is two bytes long.
bool MBIsDoubleByteAt(const char* P);

// Steps P over the character there; returns its size, 2 or 1, or 0 at the
// terminating 0 (P does not move).
int MBNextChar(const char*& P);

// Compares the characters at P1 and P2: both two-byte compare as 2-byte
// strings, otherwise their first bytes alone (so a two-byte character and a
// one-byte one compare by their first bytes). Returns 0 for equal, and then
// moves both past the compared bytes (2 each, or 1 each); nonzero otherwise.
int MBCompareChar(const char*& P1, const char*& P2);

// Text when the text at Text begins with Pattern (compared character by
// character), else nullptr.
const char* MBMatchAt(const char* Text, const char* Pattern);

// The 1-based character index in S at which Sub first occurs (a two-byte
// character counts as one), or 0 when it does not occur or Sub or S is
// empty. A match begins only where a character begins. Both texts end at
// their first 0 byte.
int MBPos(const std::string& Sub, const std::string& S);
