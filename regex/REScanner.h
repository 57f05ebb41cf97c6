// Bottom layer of the pattern matcher: the 16-bit character code in which
// the engine handles Shift-JIS, the readers that take one character from a
// pattern (by 1-based byte index) or from a NUL-terminated text (by cursor),
// escape sequences, metacharacter quoting, the engine's exception and
// message table, and the scanner that cuts a pattern into tokens.
//
// Entry points: GetMBChar, IsTrailByteAt, UngetMBChar, ReadMBChar,
// MBCharToStr, ParseEscape (with ParseHexEscape, ParseOctEscape), QuoteMeta,
// TREScanner. Hands on tokens (kind + codes) to the parser and the
// pre-processor; the matcher reads texts through ReadMBChar.
//
// Failure: a malformed pattern raises ERegExpParser with one of the messages
// below and the byte position where the reading stopped. Nothing here reads
// outside the bytes of its string, or past a text's terminating NUL.
// Covered by tests/regex/REScannerTest.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

// A character of a pattern or text: a one-byte character's byte value, or
// lead byte * 256 + trail byte. Code 0 means "no character": the end of a
// pattern or text. Escapes can produce any code 0..0xFFFF.
using TREChar = uint16_t;

// ---- The engine's messages (Shift-JIS bytes; length checked below) ----

// 1: 不正な２バイト文字コードです。
inline constexpr char SREInvalidMBChar[] =
    "\x95s\x90\xB3\x82\xC8\x82Q\x83o\x83"
    "C\x83g\x95\xB6\x8E\x9A\x83R\x81[\x83h\x82\xC5\x82\xB7\x81"
    "B";
// 2: "\"の次には文字が必要です。
inline constexpr char SRENeedCharAfterBackslash[] =
    "\"\\\"\x82\xCC\x8E\x9F\x82\xC9\x82\xCD\x95\xB6\x8E\x9A\x82\xAA\x95K\x97v\x82\xC5\x82\xB7\x81"
    "B";
// 3: 不正な１６進数コード表記です。
inline constexpr char SREInvalidHexCode[] =
    "\x95s\x90\xB3\x82\xC8\x82P\x82U\x90i\x90\x94\x83R\x81[\x83h\x95\\\x8BL\x82\xC5\x82\xB7\x81"
    "B";
// 4: 不正な８進数コード表記です。
inline constexpr char SREInvalidOctCode[] =
    "\x95s\x90\xB3\x82\xC8\x82W\x90i\x90\x94\x83R\x81[\x83h\x95\\\x8BL\x82\xC5\x82\xB7\x81"
    "B";
// 5: 右ブラケット"]"が必要です
inline constexpr char SRENeedRBracket[] =
    "\x89"
    "E\x83u\x83\x89\x83P\x83"
    "b\x83g\"]\"\x82\xAA\x95K\x97v\x82\xC5\x82\xB7";
// 6: 不正なキャラクタ範囲です
inline constexpr char SREInvalidCharRange[] =
    "\x95s\x90\xB3\x82\xC8\x83L\x83\x83\x83\x89\x83N\x83^\x94\xCD\x88\xCD\x82\xC5\x82\xB7";
// 7: 不正なキャラクタクラス指定です。
inline constexpr char SREInvalidCharClass[] =
    "\x95s\x90\xB3\x82\xC8\x83L\x83\x83\x83\x89\x83N\x83^\x83N\x83\x89\x83X\x8Ew\x92\xE8\x82\xC5\x82\xB7\x81"
    "B";
// 8: 正規表現に余分な文字があります
inline constexpr char SREExtraChars[] =
    "\x90\xB3\x8BK\x95\\\x8C\xBB\x82\xC9\x97]"
    "\x95\xAA\x82\xC8\x95\xB6\x8E\x9A\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
// 9: 右(閉じ)括弧が必要です
inline constexpr char SRENeedRParen[] =
    "\x89"
    "E(\x95\xC2\x82\xB6)\x8A\x87\x8C\xCA\x82\xAA\x95K\x97v\x82\xC5\x82\xB7";
// 10: 普通の文字、または左括弧"("が必要です
inline constexpr char SRENeedCharOrLParen[] =
    "\x95\x81\x92\xCA\x82\xCC\x95\xB6\x8E\x9A\x81"
    "A\x82\xDC\x82\xBD\x82\xCD\x8D\xB6\x8A\x87\x8C\xCA\"(\"\x82\xAA\x95K\x97v\x82\xC5\x82\xB7";
// 11: TREParseTree : 致命的エラー   (plain Exception, no position)
inline constexpr char SREParseTreeFatal[] = "TREParseTree : \x92v\x96\xBD\x93I\x83G\x83\x89\x81[";
// 12: raised as a plain Exception by the NFA construction for a node kind
// it has no rule for.
inline constexpr char SRENFACannotHappen[] = "This cannot happen in TRE_NFA.GenerateStateList";
// Our own addition: a pattern whose groups nest deeper than
// REMaxGroupDepth (see REParser.h). 括弧の入れ子が深すぎます。
inline constexpr char SRENestingTooDeep[] =
    "\x8A\x87\x8C\xCA\x82\xCC\x93\xFC\x82\xEA\x8Eq\x82\xAA\x90[\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81"
    "B";

// Our own addition: a pattern whose parse tree would outgrow
// REMaxLeafCount or REMaxNodeCount (see REParseTree.h); raised with
// position 0, the pattern as a whole. 正規表現が複雑すぎます。
inline constexpr char SRETooComplex[] =
    "\x90\xB3\x8BK\x95\\\x8C\xBB\x82\xAA\x95\xA1\x8E"
    "G\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81"
    "B";

static_assert(sizeof(SREInvalidMBChar) - 1 == 30);
static_assert(sizeof(SRENeedCharAfterBackslash) - 1 == 27);
static_assert(sizeof(SREInvalidHexCode) - 1 == 30);
static_assert(sizeof(SREInvalidOctCode) - 1 == 28);
static_assert(sizeof(SRENeedRBracket) - 1 == 25);
static_assert(sizeof(SREInvalidCharRange) - 1 == 24);
static_assert(sizeof(SREInvalidCharClass) - 1 == 32);
static_assert(sizeof(SREExtraChars) - 1 == 30);
static_assert(sizeof(SRENeedRParen) - 1 == 22);
static_assert(sizeof(SRENeedCharOrLParen) - 1 == 37);
static_assert(sizeof(SREParseTreeFatal) - 1 == 27);
static_assert(sizeof(SRENFACannotHappen) - 1 == 47);

// The number of a message of the table above (1-12; 13 SRENestingTooDeep,
// 14 SRETooComplex), 0 for any other text. For tests and diagnostics.
int REMessageNumber(const std::string& Msg);

// A malformed pattern (or dictionary entry, or replacement text).
// ErrorPos is the 1-based byte position where the error was found, taken
// as a 16-bit value on purpose: positions are kept modulo 65536.
class ERegExpParser : public Exception {
public:
    ERegExpParser(const std::string& Msg, uint16_t APos) : Exception(Msg), ErrorPos(APos) {}
    int32_t ErrorPos;
};

// ---- Token kinds of the scanner ----
enum TRETokenKind : uint8_t {
    retk_Char = 0,     // a literal: plain character, any escape, one class item
    retk_Range = 1,    // "lo-hi" inside brackets: Code = lo, HiCode = hi
    retk_Union = 2,    // |
    retk_LPar = 3,     // (
    retk_RPar = 4,     // )
    retk_Star = 5,     // *
    retk_Plus = 6,     // +
    retk_QMark = 7,    // ?
    retk_LBra = 8,     // [
    retk_NegLBra = 9,  // [^ (one token)
    retk_RBra = 10,    // ]
    retk_Dot = 11,     // .
    retk_LHead = 12,   // ^
    retk_LTail = 13,   // $
    retk_End = 14,     // end of the pattern (again on every later call)
};

// The twelve metacharacters that QuoteMeta escapes, in this order.
inline constexpr TREChar REMetaChars[12] = {'^', '(', '|', ')', '+', '*', '?', '.', '[', ']', '$', '\\'};

// ---- Character readers ----

// The character at the 1-based byte Index of S; Index moves past it.
// Returns 0 without moving Index when Index is outside 1..length or at a
// NUL byte (a NUL ends a pattern; reading stops there for good).
// Raises ERegExpParser (message 1, position Index) when a lead byte is the
// last byte of S or is followed by a NUL.
TREChar GetMBChar(const std::string& S, int32_t& Index);

// True when the byte at P is the second byte of a two-byte character of the
// text beginning at Start (Start <= P). Looks back only over the run of
// lead-byte values before P.
bool IsTrailByteAt(const char* Start, const char* P);

// Steps Index back over the character that ends just before it (used to
// re-read at most two characters just read with GetMBChar). Index <= 1 is
// left alone; an Index beyond length + 1 steps back one byte.
void UngetMBChar(const std::string& S, int32_t& Index);

// The character at Cursor of a NUL-terminated text; Cursor moves past it.
// At the NUL: 0, Cursor unchanged. A lead byte directly before the NUL is
// yielded alone as a one-byte code, so the cursor stops at the NUL next.
TREChar ReadMBChar(const char*& Cursor);

// The bytes of one character: two when the high byte is a lead byte,
// otherwise the low byte alone (0x0141 gives "A"; code 0 gives one NUL byte).
std::string MBCharToStr(TREChar Code);

// 0-15 for "0"-"9", "A"-"F", "a"-"f"; -1 for any other code.
int HexDigitValue(TREChar Code);
// 0-7 for "0"-"7"; -1 otherwise.
int OctDigitValue(TREChar Code);

// The character meant by the escape sequence whose backslash has just been
// read; Index moves past the sequence. \b \n \r \t, \x + 1-4 hex digits,
// 1-6 octal digits (at most 0xFFFF), any other character stands for itself.
// Raises ERegExpParser: message 2 when S ends after the backslash,
// 3 for \x without a digit, 4 for an octal value above 0xFFFF.
TREChar ParseEscape(const std::string& S, int32_t& Index);
// The digits after "\x" (Index just after the "x").
TREChar ParseHexEscape(const std::string& S, int32_t& Index);
// The octal digits of an escape (Index at the first digit).
TREChar ParseOctEscape(const std::string& S, int32_t& Index);

// S with a backslash before each character whose whole code is one of
// REMetaChars (the trail byte 0x5C of a two-byte character is never quoted).
// Stops at a NUL byte. Raises ERegExpParser (message 1) for a lone lead
// byte at the end.
std::string QuoteMeta(const std::string& S);

// ---- Scanner ----

// Cuts a pattern into tokens. The current token's kind is in Token, its
// code in Code (for a range: the lower end) and a range's upper end in
// HiCode (other tokens leave HiCode as it was). Owns its copy of the
// pattern only.
class TREScanner : public TObject {
public:
    // An idle scanner over APattern: Position 1, outside brackets,
    // Token retk_End, Code and HiCode 0.
    explicit TREScanner(const std::string& APattern);

    // Takes a new pattern and restarts at byte 1 outside brackets, so an
    // error raised inside brackets never carries over.
    void SetPattern(const std::string& APattern);

    // Reads the next token into Token/Code/HiCode and returns its kind.
    // Raises ERegExpParser (messages 1-6) on a malformed pattern; Position
    // then stays where the reading stopped.
    TRETokenKind GetToken();

    // One token outside brackets / one item inside brackets. GetToken picks
    // one by InClass and keeps InClass up to date; these two do not.
    virtual TRETokenKind GetTokenStd();
    virtual TRETokenKind GetTokenInClass();

    std::string Pattern;
    int32_t Position = 1;  // 1-based index of the next byte to read
    TRETokenKind Token = retk_End;
    TREChar Code = 0;
    TREChar HiCode = 0;
    bool InClass = false;
};
