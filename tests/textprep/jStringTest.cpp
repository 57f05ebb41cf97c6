// MBPos and its steps: a match begins only at a character start, and a
// trail byte 0x5C or 0x2E is never the backslash or the period.
#include <gtest/gtest.h>

#include <string>

#include "textprep/jString.h"

using namespace std::string_literals;

namespace {

// One MBPos check. Pos counts characters from 1, so a two-byte character counts once, and 0 means
// no match. In 'period after 0x95 0x5C' the pair is character 1 and the period is character 2.
struct PosCase {
    const char* Name;
    std::string Sub, S;
    int Pos;
};

// Sub and S both end at their first 0 byte. A Sub that starts with 0 therefore acts as empty and
// gives 0. A lead byte at the very end of S counts as one character.
const PosCase kPosCases[] = {
    {"backslash in C:\\DOC", "\\"s, "C:\\DOC"s, 3},
    {"0x5C only as a trail byte", "\\"s, "\x83\x5C"s, 0},
    {"backslash after a 0x5C trail", "\\"s, "a\x83\x5C\\"s, 3},
    {"period after 0x95 0x5C counts characters", "."s, "\x95\x5C.txt"s, 2},
    {"0x2E only as a trail byte", "."s,
     "\x81\x2E"
     "abc"s,
     0},
    {"empty Sub", ""s, "abc"s, 0},
    {"empty S", "a"s, ""s, 0},
    {"Sub longer than S", "abcd"s, "abc"s, 0},
    {"two-byte Sub", "\x83\x5C"s, "ab\x83\x5C"s, 3},
    {"two-byte Sub not found inside a pair", "\x5C\x83"s, "\x83\x5C\x83\x5C"s, 0},
    {"lead byte at the end is one character", "\x83"s, "ab\x83"s, 3},
    {"lone lead Sub meets a pair by its first byte", "\x83"s, "\x83\x5C"s, 1},
    {"S ends at a 0 byte", "c"s,
     "ab\x00"
     "c"s,
     0},
    {"Sub ends at a 0 byte",
     "b\x00"
     "x"s,
     "abc"s, 2},
    {"Sub starting with 0 is empty",
     "\x00"
     "a"s,
     "abc"s, 0},
    {"later occurrence", "ab"s, "aab"s, 2},
};

TEST(MBPos, GivesTheCharacterIndexOfTheFirstOccurrence) {
    for (const auto& C : kPosCases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(MBPos(C.Sub, C.S), C.Pos);
    }
}

// Each call moves P past one character and returns its byte count: 2 for the pair, 1 for 'a', 1
// for the final lead byte with nothing after it, then 0 at the end with P left there.
TEST(MBNextChar, StepsOverOneCharacterAndStopsAtTheEnd) {
    const std::string S =
        "\x83\x5C"
        "a\x83"s;
    const char* P = S.c_str();
    EXPECT_EQ(MBNextChar(P), 2);
    EXPECT_EQ(MBNextChar(P), 1);
    EXPECT_EQ(MBNextChar(P), 1) << "lead byte before the end";
    EXPECT_EQ(MBNextChar(P), 0);
    EXPECT_EQ(P, S.c_str() + S.size());
}

// Equal characters give 0 and move both pointers past them; the differing characters give nonzero
// and move neither.
TEST(MBCompareChar, MovesBothPositionsOnlyWhenEqual) {
    const std::string A = "\x83\x5C"
                          "x"s,
                      B = "\x83\x5C"
                          "y"s;
    const char* P1 = A.c_str();
    const char* P2 = B.c_str();
    EXPECT_EQ(MBCompareChar(P1, P2), 0);
    EXPECT_EQ(P1, A.c_str() + 2);
    EXPECT_NE(MBCompareChar(P1, P2), 0);
    EXPECT_EQ(P1, A.c_str() + 2) << "unchanged after a difference";
    EXPECT_EQ(P2, B.c_str() + 2);
}

// The first argument is the text and the second is what must match at its start. The result is the
// text pointer, or nullptr when the text ends first.
TEST(MBMatchAt, FailsWhenTheTextEndsFirst) {
    EXPECT_EQ(MBMatchAt("ab", "abc"), nullptr);
    const char* T = "abc";
    EXPECT_EQ(MBMatchAt(T, "ab"), T);
    EXPECT_EQ(MBMatchAt("\x83", "\x83\x5C"), nullptr) << "lone lead against a pair";
}

}  // namespace
