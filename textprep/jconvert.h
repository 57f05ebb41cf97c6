// Japanese character codes: recognises whether a text is JIS (ISO-2022-JP
// or the older ESC $ @ form), EUC-JP or Shift-JIS, and converts between
// them. Every text that enters the editor goes through ConvertCode with the
// target jcSjis.
//
// Entry points: DetectCode, ConvertCode, the six whole-text converters and
// the four character routines they are built from. All are plain functions
// over byte strings with an explicit length: a 0 byte is data, never an end.
// No state survives a call, nothing is raised, nothing is read or written
// outside the text. Each converter makes one pass into an output sized in
// advance. Covered by tests/textprep/jconvertTest.cpp, fuzz/textprep and
// bench/textprep/jconvertBench.cpp.
//
// Pairs cut off by the end of the text (a lead byte as the last byte in
// kanji mode, in EUC-JP or in Shift-JIS, or 0x8E as the last byte) are
// copied through unchanged, so no byte the user had is lost; see
// EucKanaToJis for a 0x8E not followed by a half-width katakana.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Character-code numbers shared by the whole system. A plain integer so
// that callers can store and compare it freely.
using TJapaneseCode = int;
constexpr TJapaneseCode jcAscii = 0;      // only 7-bit bytes seen, nothing decided
constexpr TJapaneseCode jcBinary = 1;     // a byte 0x00-0x07 or 0xFF seen
constexpr TJapaneseCode jcJis = 2;        // ISO-2022-JP, kanji set by ESC $ B
constexpr TJapaneseCode jcJisOld = 3;     // old JIS, kanji set by ESC $ @
constexpr TJapaneseCode jcEuc = 4;        // EUC-JP
constexpr TJapaneseCode jcSjis = 5;       // Shift-JIS, the system's own code
constexpr TJapaneseCode jcEucOrSjis = 6;  // EUC-JP or Shift-JIS, undecided

// Number of leading bytes that DetectCode's binary pre-check examines.
constexpr size_t BinaryCheckSize = 512;

// Second byte of the JIS X 0208 code of the full-width form of each
// half-width katakana, indexed by (byte - 0xA0) for 0xA0-0xDF. Entry 0
// (0xA0, no character) is 0.
extern const uint8_t HalfWidthKanaTable[64];

// The code S is written in. jcEucOrSjis only when no byte decided it; a
// text of 0 or 1 byte is jcAscii. The last byte is never looked at as the
// first byte of a character, so a lone high byte at the end decides nothing.
TJapaneseCode DetectCode(std::string_view S);

// S converted to Target (jcJis, jcEuc or jcSjis); S unchanged when its code
// is jcAscii, jcBinary, jcEucOrSjis or already Target, or when Target is
// any other value. A JIS text asked for as jcJis is returned unchanged.
std::string ConvertCode(std::string_view S, TJapaneseCode Target);

// Whole-text converters; each returns a new text and leaves S alone.
// JisToSjis and JisToEuc read both the ESC $ B and the ESC $ @ forms.
std::string JisToSjis(std::string_view S);
std::string JisToEuc(std::string_view S);
// Half-width katakana stay half-width (0x8E k becomes k).
std::string EucToSjis(std::string_view S);
std::string SjisToEuc(std::string_view S);
// JIS writers switch to kanji with ESC $ B and back with ESC ( J; a text
// that ends in kanji mode gets no switch back. Half-width katakana become
// full-width, taking a following voiced or semi-voiced mark with them.
std::string EucToJis(std::string_view S);
std::string SjisToJis(std::string_view S);

// The Shift-JIS pair of a JIS X 0208 pair (all sums in 8 bits, so any two
// bytes give some pair). JIS 0x24 0x22 gives 0x82 0xA0. Returns 2 bytes.
std::string JisPairToSjis(uint8_t J1, uint8_t J2);
// The JIS X 0208 pair of a Shift-JIS pair (8-bit arithmetic). Returns 2 bytes.
std::string SjisPairToJis(uint8_t S1, uint8_t S2);

// Full-width JIS X 0208 form of the half-width katakana in EUC-JP text at
// the 0-based position Pos, which is on the 0x8E in front of the kana; a
// following 0x8E 0xDE or 0x8E 0xDF is taken as its voiced mark where the
// kana takes one. Returns 2 bytes and moves Pos past what it consumed.
// When the byte after 0x8E is no half-width katakana (outside 0xA1-0xDF) or
// the 0x8E is the last byte, returns the 0x8E itself and moves Pos by one,
// so the byte after it is read again as a character of its own.
std::string EucKanaToJis(std::string_view S, size_t& Pos);
// As EucKanaToJis for Shift-JIS text, Pos on the kana byte; the voiced
// mark is the byte right after it. A byte outside 0xA1-0xDF at Pos is
// returned as it is (Pos moves by one).
std::string SjisKanaToJis(std::string_view S, size_t& Pos);

// The widest vector code the converters and DetectCode may use. Each level
// takes in those below it; by default the converters use the widest that
// the processor runs. For tests and benchmarks that hold every path against
// the plain rules on one machine: sets the limit for the whole process (not
// safe while another thread converts) and returns the previous one.
enum class TJconvertPath { Scalar, Sse2, Ssse3, Avx512 };
TJconvertPath SetJconvertPathLimit(TJconvertPath Limit);
// The widest path that this build and processor have.
TJconvertPath JconvertWidestPath();
