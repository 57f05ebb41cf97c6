// Character readers, escapes, quoting and the scanner. Token streams are
// compared as text: "kind" for operators, "0:61" for a character, "1:61-7A"
// for a range, "E<n>@<pos>" for an ERegExpParser carrying message n at
// byte position pos. Messages are checked against an independent encoding
// of their readable text through the platform codec.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/CP932.h"
#include "regex/REScanner.h"

namespace {

std::string ErrorText(const ERegExpParser& E) {
    return "E" + std::to_string(REMessageNumber(E.what())) + "@" + std::to_string(E.ErrorPos);
}

// Prints at least two uppercase hex digits, so 0x0A gives "0A" and 0x82A0 gives "82A0"; eight
// bytes hold any code up to 0xFFFFFFF.
std::string Hex(unsigned C) {
    char B[8];
    std::snprintf(B, sizeof B, "%02X", C);
    return B;
}

// Every token up to retk_End (or the error), space-separated.
std::string Tokens(TREScanner& S) {
    std::string Out;
    try {
        // The guard caps a scanner that never reaches retk_End at 100 tokens and marks the cut
        // with " ...", so a bad scanner cannot hang the test.
        for (int Guard = 0; Guard < 100; ++Guard) {
            const TRETokenKind K = S.GetToken();
            if (!Out.empty()) Out += ' ';
            if (K == retk_Char)
                Out += "0:" + Hex(S.Code);
            else if (K == retk_Range)
                Out += "1:" + Hex(S.Code) + "-" + Hex(S.HiCode);
            else
                Out += std::to_string(K);
            // Kinds other than characters and ranges print as their number, so retk_End appears as
            // the closing "14" of every expected string.
            if (K == retk_End) return Out;
        }
        return Out + " ...";
    } catch (const ERegExpParser& E) {
        // A thrown error ends the stream, after whatever tokens came before it.
        return Out + (Out.empty() ? "" : " ") + ErrorText(E);
    }
}

std::string Tokens(const std::string& Pattern) {
    TREScanner S(Pattern);
    return Tokens(S);
}

// Pattern is a std::string, so a case may hold a NUL byte; Expected is the whole token stream.
struct TokenCase {
    std::string Pattern;
    const char* Expected;
};

template <size_t N>
void ExpectTokens(const TokenCase (&Cases)[N]) {
    for (const auto& C : Cases) {
        // Traces the pattern, so a failure names the case that broke.
        SCOPED_TRACE(C.Pattern);
        EXPECT_EQ(Tokens(C.Pattern), C.Expected);
    }
}

}  // namespace

TEST(ERegExpParser, MessagesAreTheFixedShiftJisTexts) {
    // Index 0 is empty in each table, so an entry's index equals the number REMessageNumber must
    // return for it.
    const char* const Utf8[] = {
        nullptr,
        "不正な２バイト文字コードです。",
        "\"\\\"の次には文字が必要です。",
        "不正な１６進数コード表記です。",
        "不正な８進数コード表記です。",
        "右ブラケット\"]\"が必要です",
        "不正なキャラクタ範囲です",
        "不正なキャラクタクラス指定です。",
        "正規表現に余分な文字があります",
        "右(閉じ)括弧が必要です",
        "普通の文字、または左括弧\"(\"が必要です",
        "TREParseTree : 致命的エラー",
        "This cannot happen in TRE_NFA.GenerateStateList",
        "括弧の入れ子が深すぎます。",
        "正規表現が複雑すぎます。",
    };
    const char* const Sjis[] = {nullptr,
                                SREInvalidMBChar,
                                SRENeedCharAfterBackslash,
                                SREInvalidHexCode,
                                SREInvalidOctCode,
                                SRENeedRBracket,
                                SREInvalidCharRange,
                                SREInvalidCharClass,
                                SREExtraChars,
                                SRENeedRParen,
                                SRENeedCharOrLParen,
                                SREParseTreeFatal,
                                SRENFACannotHappen,
                                SRENestingTooDeep,
                                SRETooComplex};
    // The byte length of each message in the platform encoding, checked apart from the text
    // comparison.
    const size_t Bytes[] = {0, 30, 27, 30, 28, 25, 24, 32, 30, 22, 37, 27, 47, 26, 24};
    for (size_t N = 1; N < std::size(Utf8); ++N) {
        SCOPED_TRACE(N);
        EXPECT_EQ(std::string(Sjis[N]), Utf8ToSjis(Utf8[N]));
        EXPECT_EQ(std::string(Sjis[N]).size(), Bytes[N]);
        EXPECT_EQ(REMessageNumber(Sjis[N]), static_cast<int>(N));
    }
    EXPECT_EQ(REMessageNumber("other"), 0);
}

TEST(ERegExpParser, KeepsThePositionModulo65536) {
    // 70000 does not fit in 16 bits and wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(ERegExpParser("x", static_cast<uint16_t>(70000)).ErrorPos, 70000 - 65536);
    // A pattern long enough that the error lies past 65535.
    EXPECT_EQ(Tokens(std::string(3, 'a') + "\\"), "0:61 0:61 0:61 E2@5");
    TREScanner S(std::string(70000, 'a') + "\\");
    try {
        while (S.GetToken() != retk_End) {
        }
        FAIL() << "no error";
    } catch (const ERegExpParser& E) {
        // Here the backslash is at 70001 and the error at 70002, which wraps to 4466.
        EXPECT_EQ(E.ErrorPos, 70002 - 65536);
    }
}

TEST(GetMBChar, ReadsOneAndTwoByteCharactersAndStopsAtTheEnd) {
    const std::string S =
        "a\x82\xA0"
        "b";
    // Indexes are 1-based: 1 is "a", 2 and 3 are the two bytes of 0x82A0, 4 is "b".
    int32_t I = 1;
    EXPECT_EQ(GetMBChar(S, I), 0x61);
    EXPECT_EQ(I, 2);
    EXPECT_EQ(GetMBChar(S, I), 0x82A0);
    EXPECT_EQ(I, 4);
    EXPECT_EQ(GetMBChar(S, I), 0x62);
    EXPECT_EQ(GetMBChar(S, I), 0);
    EXPECT_EQ(I, 5);  // not moved at the end
    // Index 0 reads nothing and leaves the index as it is.
    int32_t Out = 0;
    EXPECT_EQ(GetMBChar(S, Out), 0);
    EXPECT_EQ(Out, 0);
}

TEST(GetMBChar, NulByteEndsThePatternForGood) {
    const std::string S("a\0b", 3);
    int32_t I = 2;
    EXPECT_EQ(GetMBChar(S, I), 0);
    EXPECT_EQ(I, 2);
    // The NUL at 3 ends scanning, so the "b" after it is never a token.
    EXPECT_EQ(Tokens(S), "0:61 14");
    // A lead byte followed by NUL is reported at the lead byte's own index.
    EXPECT_EQ(Tokens(std::string("\x82\0b", 3)), "E1@1");  // the NUL is no trail byte
}

TEST(GetMBChar, LoneLeadByteAtTheEndRaisesError1AtItsIndex) {
    for (const auto& [P, Expected] : {std::pair<std::string, const char*>{"\x82", "E1@1"},
                                      {"ab\x82", "0:61 0:62 E1@3"},
                                      {"[a\x82", "8 E1@3"}}) {
        SCOPED_TRACE(P);
        EXPECT_EQ(Tokens(P), Expected);
    }
}

// Each expectation matches the parity of the run of lead-byte values just before the byte: B + 3
// has three before it and is a trail byte, B + 2 has two and is not, and "a" stops the run before
// 0x5C at B + 6.
TEST(IsTrailByteAt, CountsTheRunOfLeadByteValuesBefore) {
    const std::string S =
        "\x82\x9F\x82\x9F"
        "a\x83\x5C";  // ぁぁaソ
    const char* B = S.data();
    EXPECT_FALSE(IsTrailByteAt(B, B));
    EXPECT_TRUE(IsTrailByteAt(B, B + 1));
    EXPECT_FALSE(IsTrailByteAt(B, B + 2));
    EXPECT_TRUE(IsTrailByteAt(B, B + 3));
    EXPECT_FALSE(IsTrailByteAt(B, B + 4));
    EXPECT_TRUE(IsTrailByteAt(B, B + 6));  // 0x5C of ソ
}

TEST(UngetMBChar, StepsBackOverOneCharacter) {
    struct Case {
        std::string S;
        int32_t From, To;
    } const Cases[] = {
        {"\x82\xA0"
         "a",
         3, 1},                      // after a two-byte first character
        {"\x82\x9F\x82\x9F", 5, 3},  // ぁぁ: every byte a lead-byte value
        {"\x82\x9F\x82\x9F", 3, 1},
        {"a\x83\x5C"
         "b",
         4, 2},  // back over ソ
        {"a\x83\x5C"
         "b",
         5, 4},
        {"ab", 2, 1},
        {"ab", 1, 1},
        {"ab", 0, 0},
        {"ab", 9, 8},  // beyond the end: one byte, nothing read
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.S + " " + std::to_string(C.From));
        int32_t I = C.From;
        UngetMBChar(C.S, I);
        EXPECT_EQ(I, C.To);
    }
}

TEST(ReadMBChar, NeverStepsPastTheTerminatingNul) {
    const char Text[] = "a\x82\xA0\x82";  // a, あ, then a lone lead byte
    const char* P = Text;
    EXPECT_EQ(ReadMBChar(P), 0x61);
    EXPECT_EQ(ReadMBChar(P), 0x82A0);
    // A lead byte right before the NUL is returned alone, and the pointer stops on the NUL for
    // good.
    EXPECT_EQ(ReadMBChar(P), 0x82);  // the lone lead byte by itself
    EXPECT_EQ(P, Text + 4);
    EXPECT_EQ(ReadMBChar(P), 0);
    EXPECT_EQ(ReadMBChar(P), 0);
    EXPECT_EQ(P, Text + 4);
}

TEST(MBCharToStr, WritesTheBytesOfOneCharacter) {
    EXPECT_EQ(MBCharToStr(0x82A0), "\x82\xA0");
    EXPECT_EQ(MBCharToStr(0x41), "A");
    // A high byte that is no lead byte is dropped, so only "A" is written.
    EXPECT_EQ(MBCharToStr(0x0141), "A");  // a high byte that is no lead byte is dropped
    // Code 0 still writes one byte, a NUL.
    EXPECT_EQ(MBCharToStr(0), std::string(1, '\0'));
}

TEST(HexDigitValue, KnowsOnlyHexAndOctalDigits) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), -1);
    // A two-byte code is never a digit, even when its low byte is "0".
    EXPECT_EQ(HexDigitValue(0x8230), -1);
    EXPECT_EQ(OctDigitValue('7'), 7);
    EXPECT_EQ(OctDigitValue('8'), -1);
}

TEST(ParseEscape, GivesTheCodeOfEachEscape) {
    const TokenCase Cases[] = {
        {"\\n\\r\\t\\b", "0:0A 0:0D 0:09 0:08 14"},
        {"\\N\\B\\\\\\(\\.\\8", "0:4E 0:42 0:5C 0:28 0:2E 0:38 14"},
        {"\\\x82\xA0", "0:82A0 14"},
        {"\\x41\\x0\\x4g", "0:41 0:00 0:04 0:67 14"},
        {"\\x12345", "0:1234 0:35 14"},
        {"\\xFFFF\\xabcd", "0:FFFF 0:ABCD 14"},
        {"\\101\\0\\08", "0:41 0:00 0:00 0:38 14"},
        {"\\177777", "0:FFFF 14"},
        {"\\1777777", "0:FFFF 0:37 14"},
        {"\\", "E2@2"},
        {"a\\", "0:61 E2@3"},
        {"\\x", "E3@3"},
        {"\\xg", "E3@4"},
        {"\\x\x82\xA0", "E3@5"},
        {"\\200000", "E4@8"},
        {"\\777777", "E4@8"},
        {"\\x4\x82", "E1@4"},
    };
    ExpectTokens(Cases);
}

TEST(ParseEscape, LeavesIndexJustAfterTheSequence) {
    // 1-based: "x" is at 2, "z" at 5, the second backslash at 6, "1" at 7 and the last "z" at 9.
    const std::string S = "\\x41z\\12z";
    int32_t I = 2;
    // ParseEscape starts just after the backslash and leaves the index on the first byte not used.
    EXPECT_EQ(ParseEscape(S, I), 0x41);
    EXPECT_EQ(I, 5);
    I = 7;
    // Octal 12 is 10; the index stops on the "z" at 9.
    EXPECT_EQ(ParseEscape(S, I), 10);
    EXPECT_EQ(I, 9);
}

TEST(QuoteMeta, EscapesWholeMetacharacterCodesOnly) {
    EXPECT_EQ(QuoteMeta("a.b(x)"), "a\\.b\\(x\\)");
    EXPECT_EQ(QuoteMeta("^(|)+*?.[]$\\"), "\\^\\(\\|\\)\\+\\*\\?\\.\\[\\]\\$\\\\");
    EXPECT_EQ(QuoteMeta("\x83\x5C"), "\x83\x5C");  // ソ: its 0x5C is no backslash
    // "-", "{" and "}" are not quoted, since the scanner gives them no meaning outside brackets.
    EXPECT_EQ(QuoteMeta("-{}"), "-{}");
    EXPECT_EQ(QuoteMeta(""), "");
    // A lone lead byte makes QuoteMeta throw rather than copy it.
    EXPECT_THROW(QuoteMeta("a\x82"), ERegExpParser);
}

TEST(TREScanner, CutsAPatternIntoTokens) {
    const TokenCase Cases[] = {
        {"", "14"},
        {"|()*+?[].^$", "2 3 4 5 6 7 8 10 11 12 13 14"},
        {"a\x82\xA0\x83\x5C", "0:61 0:82A0 0:835C 14"},
        {"]", "10 14"},
        {"[abc]", "8 0:61 0:62 0:63 10 14"},
        {"[a-z]", "8 1:61-7A 10 14"},
        {"[a-]", "8 0:61 0:2D 10 14"},
        {"[-a]", "8 0:2D 0:61 10 14"},
        {"[a-c-e]", "8 1:61-63 0:2D 0:65 10 14"},
        {"[^^]", "9 0:5E 10 14"},
        {"[]", "8 10 14"},
        {"[^]", "9 10 14"},
        {"[\\]]", "8 0:5D 10 14"},
        {"[\\n-\\r]", "8 1:0A-0D 10 14"},
        {"[a-\\x7A]", "8 1:61-7A 10 14"},
        {"[\x82\xA0-\x82\xF1]", "8 1:82A0-82F1 10 14"},
        {"[.*(|]", "8 0:2E 0:2A 0:28 0:7C 10 14"},
        {"[[]", "8 0:5B 10 14"},
        {"[a]]", "8 0:61 10 10 14"},
        {"[", "E5@2"},
        {"[^", "9 E5@3"},
        {"[a", "8 E5@3"},
        {"[a-", "8 E5@4"},
        {"[z-a]", "8 E6@5"},
        {"[a-\\x60]", "8 E6@8"},
        {"[\\", "8 E2@3"},
    };
    ExpectTokens(Cases);
}

TEST(TREScanner, LeavesHiCodeAloneOutsideRanges) {
    // After the range token HiCode is 0x63; the later character token must leave it so.
    TREScanner S("[a-c]x");
    S.GetToken();
    S.GetToken();
    EXPECT_EQ(S.HiCode, 0x63);
    S.GetToken();
    S.GetToken();
    EXPECT_EQ(S.Code, 0x78);
    EXPECT_EQ(S.HiCode, 0x63);
}

TEST(TREScanner, KeepsTheCodeOfTheOpeningBracket) {
    TREScanner S("[^a]");
    EXPECT_EQ(S.GetToken(), retk_NegLBra);
    // For a negated opening, Code still holds "[", and the scanner is inside the class.
    EXPECT_EQ(S.Code, '[');
    EXPECT_TRUE(S.InClass);
}

TEST(TREScanner, ReturnsEndAgainAfterTheEnd) {
    TREScanner S("a");
    EXPECT_EQ(S.GetToken(), retk_Char);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(S.GetToken(), retk_End);
    // Position stays just past the pattern however often retk_End is returned.
    EXPECT_EQ(S.Position, 2);
}

TEST(TREScanner, SetPatternRestartsOutsideBracketsAfterAnError) {
    TREScanner S("[ab");
    // After "b" the scanner looks ahead for "-" and meets the end, so the error lies past the
    // pattern, and InClass is still set.
    EXPECT_EQ(Tokens(S), "8 0:61 E5@4");  // "b" needs a look-ahead
    EXPECT_TRUE(S.InClass);
    // SetPattern resets Position to 1 and scans outside brackets again, so "abc" gives plain
    // characters.
    S.SetPattern("abc");
    EXPECT_EQ(S.Position, 1);
    EXPECT_EQ(Tokens(S), "0:61 0:62 0:63 14");
}
