// TMatchCORE: the match results of the three searches, the reserved codes,
// and a randomized differential test of the fast searches against the
// step-by-step routines (a run of RunDFA from every start position, each
// step a walk over the sorted transitions).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "regex/REMatch.h"
#include "tests/regex/REMatchOracle.h"

namespace {

using REMatchOracle::TRoutine;

// "start,length" in bytes from the text start, or "none".
std::string Result(const char* Text, const char* S, const char* E) {
    if (!S && !E) return "none";
    if (!S || !E) return "broken";
    return std::to_string(S - Text) + "," + std::to_string(E - S);
}

std::string RunOn(TMatchCORE& M, TRoutine R, const std::string& Text) {
    const char* S = nullptr;
    const char* E = nullptr;
    (M.*R)(Text.c_str(), S, E);
    return Result(Text.c_str(), S, E);
}

struct MatchCase {
    const char* Pattern;
    std::string Text;
    TRoutine Routine;
    TMatchCORE_LineSeparator Sep;
    const char* Expected;
};

const auto Std = &TMatchCORE::MatchStd;
const auto EX = &TMatchCORE::MatchEX;
const auto Scan = &TMatchCORE::MatchScan;

const MatchCase kMatchCases[] = {
    {"b*", "", Std, mcls_CRLF, "0,0"},
    {"a", "", Std, mcls_CRLF, "none"},
    {"b*", "abc", Std, mcls_CRLF, "0,0"},     // leftmost first
    {"a|aa", "aab", Std, mcls_CRLF, "0,2"},   // then longest
    {"$", "ab\r\ncd", EX, mcls_CRLF, "2,0"},  // before the CR
    {"$", "ab\r\ncd", EX, mcls_LF, "3,0"},    // before the LF
    {"$", "abc", EX, mcls_CRLF, "3,0"},       // end of the text
    {"a$", "a\r\n", EX, mcls_LF, "none"},
    {"a$", "a\r\n", EX, mcls_CRLF, "0,1"},
    {"^b", "a\nb", EX, mcls_CRLF, "2,1"},
    {"^b", "a\r\nb", EX, mcls_CRLF, "3,1"},
    {"^b", "a\r\nb", EX, mcls_LF, "3,1"},
    {"^", "", EX, mcls_CRLF, "0,0"},
    {"^a", "ab", Scan, mcls_CRLF, "none"},  // the start is no line head
    {"^a", "ab", EX, mcls_CRLF, "0,1"},
    {"^", "a\n", Scan, mcls_CRLF, "2,0"},  // line head at the very end
    {"b*", "", Scan, mcls_CRLF, "none"},   // Scan tries no run at the NUL
    {"^a|b*", "", EX, mcls_CRLF, "none"},  // nor EX once "^" fails there
    {"a\\r$", "a\r", EX, mcls_CRLF, "0,2"},
    {"\x83\x5C", "a\x83\x5C", Std, mcls_CRLF, "1,2"},  // trail byte 0x5C
    {"\\\\", "\x83\x5C\\", Std, mcls_CRLF, "2,1"},     // ... is no backslash
    {"a",
     "\x83"
     "a",
     Std, mcls_CRLF, "none"},                            // "a" is a trail byte here
    {"&lt;", "\x81&lt;", Std, mcls_CRLF, "none"},        // so is "&"
    {"\\n", "\x81\n\n", Std, mcls_CRLF, "2,1"},          // and even an LF
    {"^x", "\x81\nx\nx", EX, mcls_CRLF, "4,1"},          // no line head after 81 0A
    {"[\\x80-\\xFF]", "ab\x83", Std, mcls_CRLF, "2,1"},  // a lone lead byte at the end
    {"\x83\x5C", "\x83", Std, mcls_CRLF, "none"},
    {"(a|aa)*b", "aaaaaaaaab", Std, mcls_CRLF, "0,10"},
    // A run that is still alive at a line head must not hide the start
    // there (regression: the lone-run loop stepped past it).
    {"\r\nbx|^b", "a\r\nby", EX, mcls_CRLF, "3,1"},
};

TEST(TMatchCORE, GivesTheLeftmostLongestMatch) {
    TMatchCORE M;
    for (const auto& C : kMatchCases) {
        SCOPED_TRACE(std::string(C.Pattern) + " on " + C.Text);
        M.SetRegExp(C.Pattern);
        M.LineSeparator = C.Sep;
        EXPECT_EQ(RunOn(M, C.Routine, C.Text), C.Expected);
    }
}

// A pattern naming code 0 or a mark compiles, but that character matches
// nothing: code 0 is where a text ends and the marks never occur in text.
// None of them sets an anchor flag, and no run stands still at the NUL.
TEST(TMatchCORE, KeepsCodeZeroAndTheMarksApartFromCharacters) {
    struct Case {
        const char* Pattern;
        const char* Text;
        const char* Expected;
    };
    const Case Cases[] = {
        {"\\0", "ab", "none"},
        {"a\\0", "ab", "none"},
        {"\\0*", "ab", "0,0"},
        {"(\\0|a)*", "aab", "0,2"},
        {"\\xFFFD", "ab", "none"},
        {"a\\xFFFE", "ab", "none"},
        {"\\xFFFF", "ab", "none"},
        {"\\xFFFF*a", "ba", "1,1"},
        {"[\\0-\\xFFFF]+", "a\x83\x5C\r\n", "0,5"},
        {"[^\\x01-\\xFCFC]", "ab", "none"},
    };
    TMatchCORE M;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        M.SetRegExp(C.Pattern);
        EXPECT_FALSE(M.CurrentLHeadAnchored());
        EXPECT_FALSE(M.CurrentLTailAnchored());
        for (TRoutine R : {Std, EX, Scan}) EXPECT_EQ(RunOn(M, R, C.Text), C.Expected);
    }
}

// ---- Differential test ----

// Random patterns over a tiny alphabet: "a", "b", a two-byte character
// whose trail byte is 0x5C, CR, LF, "^", "$", with every operator.
std::string RandomPattern(std::mt19937& Rng, int Depth = 0) {
    static const char* const Atoms[] = {
        "a",    "b",    "\x83\x5C",       "\\r",  "\\n",        "^",  "$",       ".",
        "[ab]", "[^a]", "[a-\\x83\\x5C]", "\\\\", "\\x83\\x5C", "()", "[\\r\\n]"};
    auto Pick = [&](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
    std::string P;
    const int Len = 1 + Pick(3);
    for (int I = 0; I < Len; ++I) {
        std::string Item = Depth < 2 && Pick(4) == 0 ? "(" + RandomPattern(Rng, Depth + 1) + ")"
                                                     : Atoms[Pick(sizeof Atoms / sizeof *Atoms)];
        switch (Pick(6)) {
            case 0:
                Item += "*";
                break;
            case 1:
                Item += "+";
                break;
            case 2:
                Item += "?";
                break;
            default:
                break;
        }
        P += Item;
    }
    if (Pick(4) == 0) P += "|" + RandomPattern(Rng, Depth + 1);
    return P;
}

std::string RandomText(std::mt19937& Rng) {
    static const char* const Pieces[] = {"a", "b", "\x83\x5C", "\\", "\r", "\n", "\r\n", "^", "$", "\x83"};
    std::string T;
    const int Len = static_cast<int>(Rng() % 10);
    for (int I = 0; I < Len; ++I) T += Pieces[Rng() % (sizeof Pieces / sizeof *Pieces)];
    return T;
}

int CaseCount() {
    const char* Env = std::getenv("QUILLET_REGEX_DIFF_CASES");
    return Env ? std::atoi(Env) : 30000;
}

TEST(TMatchCORE, FastSearchesAgreeWithTheStepByStepRoutines) {
    std::mt19937 Rng(20261215);
    TMatchCORE M;
    const int Total = CaseCount();
    int Checked = 0;
    while (Checked < Total) {
        const std::string Pattern = RandomPattern(Rng);
        try {
            M.SetRegExp(Pattern);
        } catch (const ERegExpParser&) {
            continue;
        }
        for (int T = 0; T < 8 && Checked < Total; ++T, ++Checked) {
            const std::string Text = RandomText(Rng);
            for (auto Sep : {mcls_CRLF, mcls_LF}) {
                M.LineSeparator = Sep;
                const char* S1;
                const char* E1;
                const char* S2;
                const char* E2;
                for (const auto& R : REMatchOracle::kPairs) {
                    (M.*R.Fast)(Text.c_str(), S1, E1);
                    R.Plain(M, Text.c_str(), S2, E2);
                    if (S1 != S2 || E1 != E2) {
                        ADD_FAILURE() << R.Name << " sep " << int(Sep) << " pattern [" << Pattern
                                      << "] text [" << Text << "]: fast " << Result(Text.c_str(), S1, E1)
                                      << ", plain " << Result(Text.c_str(), S2, E2);
                        return;
                    }
                }
            }
        }
    }
    RecordProperty("cases", Checked);
}

}  // namespace
