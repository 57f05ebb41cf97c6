// Character readers, escapes and the scanner. Patterns are read by 1-based
// byte index with at most a two-character look-ahead, stepped back with
// UngetMBChar; texts by a raw cursor that never passes the NUL.
#include "regex/REScanner.h"

#include <iterator>

#include "platform/Windows.h"

namespace {

uint8_t ByteAt(const std::string& S, int32_t Index) {  // 1-based, in range
    return static_cast<uint8_t>(S[static_cast<size_t>(Index) - 1]);
}

[[noreturn]] void Raise(const char* Msg, int32_t Pos) {
    throw ERegExpParser(Msg, static_cast<uint16_t>(Pos));
}

}  // namespace

TREChar GetMBChar(const std::string& S, int32_t& Index) {
    const auto Len = static_cast<int64_t>(S.size());
    if (Index < 1 || Index > Len) return 0;
    const uint8_t B = ByteAt(S, Index);
    if (B == 0) return 0;  // a NUL ends the pattern: stay on it
    if (IsDBCSLeadByte(B)) {
        // A lead byte before the end (or before a NUL, which ends the
        // pattern just the same) has no trail byte.
        if (Index == Len || ByteAt(S, Index + 1) == 0) Raise(SREInvalidMBChar, Index);
        const auto Code = static_cast<TREChar>(B << 8 | ByteAt(S, Index + 1));
        Index += 2;
        return Code;
    }
    Index += 1;
    return B;
}

bool IsTrailByteAt(const char* Start, const char* P) {
    int Leads = 0;
    for (const char* Q = P; Q > Start && IsDBCSLeadByte(Q[-1]); --Q) ++Leads;
    return Leads % 2 == 1;
}

void UngetMBChar(const std::string& S, int32_t& Index) {
    if (Index <= 1) return;
    if (Index == 2 || Index > static_cast<int64_t>(S.size()) + 1) {
        Index -= 1;
        return;
    }
    const char* Start = S.data();
    Index -= IsTrailByteAt(Start, Start + (Index - 2)) ? 2 : 1;
}

TREChar ReadMBChar(const char*& Cursor) {
    const auto B = static_cast<uint8_t>(*Cursor);
    if (B == 0) return 0;
    if (IsDBCSLeadByte(B) && Cursor[1] != 0) {
        const auto Code = static_cast<TREChar>(B << 8 | static_cast<uint8_t>(Cursor[1]));
        Cursor += 2;
        return Code;
    }
    // A broken text may end in a lone lead byte: yield it by itself so the
    // next read stops at the NUL.
    Cursor += 1;
    return B;
}

std::string MBCharToStr(TREChar Code) {
    const auto Hi = static_cast<uint8_t>(Code >> 8);
    const auto Lo = static_cast<char>(Code & 0xFF);
    if (IsDBCSLeadByte(Hi)) return std::string{static_cast<char>(Hi), Lo};
    return std::string(1, Lo);
}

int HexDigitValue(TREChar Code) {
    if (Code >= '0' && Code <= '9') return Code - '0';
    if (Code >= 'A' && Code <= 'F') return Code - 'A' + 10;
    if (Code >= 'a' && Code <= 'f') return Code - 'a' + 10;
    return -1;
}

int OctDigitValue(TREChar Code) {
    return (Code >= '0' && Code <= '7') ? Code - '0' : -1;
}

TREChar ParseEscape(const std::string& S, int32_t& Index) {
    const TREChar C = GetMBChar(S, Index);
    switch (C) {
        case 0:
            Raise(SRENeedCharAfterBackslash, Index);
        case 'b':
            return 8;
        case 'n':
            return 10;
        case 'r':
            return 13;
        case 't':
            return 9;
        case 'x':
            return ParseHexEscape(S, Index);
        default:
            if (OctDigitValue(C) >= 0) {
                UngetMBChar(S, Index);
                return ParseOctEscape(S, Index);
            }
            return C;
    }
}

namespace {

// Up to MaxDigits digits of Base. No digit at all raises Msg just after the
// character that stopped the digits; so does a value above 0xFFFF (only
// octal gets there), just after the digit that made it too large. The
// stopping character is stepped back over unless it is the end.
TREChar ParseDigits(const std::string& S, int32_t& Index, unsigned Base, int MaxDigits, const char* Msg) {
    unsigned Value = 0;
    for (int Digits = 0; Digits < MaxDigits; ++Digits) {
        const TREChar C = GetMBChar(S, Index);
        const int D = Base == 16 ? HexDigitValue(C) : OctDigitValue(C);
        if (D < 0) {
            if (Digits == 0) Raise(Msg, Index);
            if (C != 0) UngetMBChar(S, Index);
            break;
        }
        if (Value * Base + static_cast<unsigned>(D) > 0xFFFF) Raise(Msg, Index);
        Value = Value * Base + static_cast<unsigned>(D);
    }
    return static_cast<TREChar>(Value);
}

}  // namespace

TREChar ParseHexEscape(const std::string& S, int32_t& Index) {
    return ParseDigits(S, Index, 16, 4, SREInvalidHexCode);
}

TREChar ParseOctEscape(const std::string& S, int32_t& Index) {
    return ParseDigits(S, Index, 8, 6, SREInvalidOctCode);
}

std::string QuoteMeta(const std::string& S) {
    std::string Result;
    int32_t Index = 1;
    for (TREChar C; (C = GetMBChar(S, Index)) != 0;) {
        for (TREChar M : REMetaChars)
            if (C == M) {
                Result += '\\';
                break;
            }
        Result += MBCharToStr(C);
    }
    return Result;
}

int REMessageNumber(const std::string& Msg) {
    static const char* const Table[] = {SREInvalidMBChar,    SRENeedCharAfterBackslash,
                                        SREInvalidHexCode,   SREInvalidOctCode,
                                        SRENeedRBracket,     SREInvalidCharRange,
                                        SREInvalidCharClass, SREExtraChars,
                                        SRENeedRParen,       SRENeedCharOrLParen,
                                        SREParseTreeFatal,   SRENFACannotHappen,
                                        SRENestingTooDeep,   SRETooComplex};
    for (size_t I = 0; I < std::size(Table); ++I)
        if (Msg == Table[I]) return static_cast<int>(I) + 1;
    return 0;
}

// ---- TREScanner ----

TREScanner::TREScanner(const std::string& APattern) : Pattern(APattern) {}

void TREScanner::SetPattern(const std::string& APattern) {
    Pattern = APattern;
    Position = 1;
    InClass = false;
}

TRETokenKind TREScanner::GetToken() {
    if (InClass) {
        if (GetTokenInClass() == retk_RBra) InClass = false;
    } else if (const TRETokenKind K = GetTokenStd(); K == retk_LBra || K == retk_NegLBra) {
        InClass = true;
    }
    return Token;
}

TRETokenKind TREScanner::GetTokenStd() {
    const TREChar C = GetMBChar(Pattern, Position);
    Code = C;
    switch (C) {
        case 0:
            return Token = retk_End;
        case '$':
            return Token = retk_LTail;
        case '(':
            return Token = retk_LPar;
        case ')':
            return Token = retk_RPar;
        case '*':
            return Token = retk_Star;
        case '+':
            return Token = retk_Plus;
        case '.':
            return Token = retk_Dot;
        case '?':
            return Token = retk_QMark;
        case '|':
            return Token = retk_Union;
        case ']':
            return Token = retk_RBra;
        case '^':
            return Token = retk_LHead;
        case '\\':
            Code = ParseEscape(Pattern, Position);
            return Token = retk_Char;
        case '[': {
            const TREChar Next = GetMBChar(Pattern, Position);
            if (Next == 0) Raise(SRENeedRBracket, Position);
            if (Next == '^') return Token = retk_NegLBra;
            UngetMBChar(Pattern, Position);
            return Token = retk_LBra;
        }
        default:
            return Token = retk_Char;
    }
}

TRETokenKind TREScanner::GetTokenInClass() {
    TREChar A = GetMBChar(Pattern, Position);
    Code = A;
    if (A == 0) Raise(SRENeedRBracket, Position);
    if (A == ']') return Token = retk_RBra;
    if (A == '\\') A = ParseEscape(Pattern, Position);
    Code = A;

    const TREChar B = GetMBChar(Pattern, Position);
    if (B == 0) Raise(SRENeedRBracket, Position);
    if (B != '-') {
        UngetMBChar(Pattern, Position);
        return Token = retk_Char;
    }
    TREChar C = GetMBChar(Pattern, Position);
    if (C == 0) Raise(SRENeedRBracket, Position);
    if (C == ']') {
        // "-" before the closing bracket is an item of its own: read it
        // again next time ([a-] holds "a" and "-").
        UngetMBChar(Pattern, Position);
        UngetMBChar(Pattern, Position);
        return Token = retk_Char;
    }
    if (C == '\\') C = ParseEscape(Pattern, Position);
    if (C < A) Raise(SREInvalidCharRange, Position);
    HiCode = C;
    return Token = retk_Range;
}
