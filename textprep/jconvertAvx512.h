// Sixty-four-byte windows of the whole-text converters, for processors with
// AVX-512 (BW, VBMI, VBMI2, BITALG) and BMI2. Private to jconvert: the functions are
// compiled for those instruction sets only, so jconvert.cpp calls them only
// after Avx512Usable() said yes, and the rest of the program stays baseline
// x86-64.
//
// Each function converts whole windows from I, a character start (or, for
// JIS, the start of a step), writing through O and advancing it, and
// returns the position where the caller's own loop goes on. Every function
// may store up to 64 bytes past the output it keeps; the caller's output
// has room for that. They read nothing at or past L.
// Covered by the path comparisons in tests/textprep/jconvertTest.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jconvert_avx512 {

// True when this build has the windows and the processor runs them.
bool Avx512Usable();

// Shift-JIS to EUC-JP while a window and the byte after it lie before End
// and L.
size_t SjisToEuc(const uint8_t* S, size_t I, size_t End, size_t L, uint8_t*& O);
// EUC-JP to Shift-JIS, on the same terms.
size_t EucToSjis(const uint8_t* S, size_t I, size_t End, size_t L, uint8_t*& O);

// JIS to Shift-JIS from a step start in the mode Kanji, which it updates.
// Stops before End, before the last few bytes of the text, and before any
// window whose escapes the windows cannot place for certain (an ESC that
// would be the second byte of a kanji pair, an ESC inside another escape
// sequence); the caller takes such a window step by step.
size_t JisToSjis(const uint8_t* S, size_t I, size_t End, size_t L, uint8_t*& O, bool& Kanji);

// Shift-JIS to JIS from a character start in the mode Kanji, which it
// updates, with the escapes and the half-width katakana placed in the
// windows. Writes the escape for the character it stops on, so Kanji is
// then that character's mode. Stops before End, before the last byte of the
// text, and before a window holding a half-width katakana that is followed
// by an ASCII character (five output bytes for one input byte), which the
// caller takes character by character.
size_t SjisToJis(const uint8_t* S, size_t I, size_t End, size_t L, uint8_t*& O, bool& Kanji);

}  // namespace jconvert_avx512
