// TAWKStr: the replacement syntax on its own, then Match and GSub over
// empty matches, anchors with both line separators, two-byte
// characters and the text end, and the errors of a broken replacement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include "platform/CP932.h"
#include "platform/Windows.h"
#include "regex/AWKStr.h"

namespace {

std::string Sjis(const char* Utf8) {
    return Utf8ToSjis(Utf8);
}

struct ReplCase {
    const char* Repl;
    const char* Want;  // with Matched = "M"
};
constexpr ReplCase kReplCases[] = {
    {"[&]", "[M]"},
    {"&&", "MM"},
    {"", ""},
    {"\\&", "&"},
    {"\\\\&", "&"},  // \\& also gives a literal "&"
    {"\\\\", "\\"},  // \\ gives one backslash
    {"\\\\\\\\&", "\\&"},
    {"\\r\\n", "\r\n"},
    {"\\t\\b", "\t\b"},
    {"\\x26", "M"},  // an "&" made by an escape is the matched text
    {"\\046", "M"},
    {"\\x41\\102", "AB"},
    {"\\x12345", "45"},  // four digits at most; code 0x1234 keeps its low byte
    {"\\q\\N", "qN"},
};

class TAWKStrTest : public ::testing::Test {
protected:
    // GSub's result and count for one pattern.
    std::string Sub(const std::string& Pattern, const std::string& Repl, std::string Text,
                    int* Count = nullptr) {
        A.SetRegExp(Pattern);
        const int N = A.GSub(Repl, Text);
        if (Count) *Count = N;
        return Text;
    }
    TAWKStr A{nullptr};
};

}  // namespace

TEST(TAWKStrReplacement, ExpandsAmpersandsAndEscapes) {
    for (const auto& C : kReplCases) {
        SCOPED_TRACE(C.Repl);
        EXPECT_EQ(TAWKStr::BuildReplacement(C.Repl, "M"), C.Want);
    }
}

TEST(TAWKStrReplacement, LeavesTwoByteCharactersWithTrailByte5CAlone) {
    // ソ is 0x83 0x5C: its trail byte must not escape the "&" after it.
    const std::string So = "\x83\x5C";
    EXPECT_EQ(TAWKStr::BuildReplacement(So + "&", "M"), So + "M");
    EXPECT_EQ(TAWKStr::BuildReplacement("\\" + So, "M"), So);
    EXPECT_EQ(TAWKStr::ExpandEscapes(So + "\\n"), So + "\n");
    // Two escapes that make up one two-byte character.
    EXPECT_EQ(TAWKStr::BuildReplacement("\\x82\\xA0", "M"), "\x82\xA0");
}

TEST(TAWKStrReplacement, ExpandEscapesKeepsAmpersands) {
    EXPECT_EQ(TAWKStr::ExpandEscapes("a&\\&\\\\\\t"), "a&&\\\t");
}

TEST(TAWKStrReplacement, RaisesTheScannerErrorsForABrokenReplacement) {
    struct Case {
        std::string Repl;
        const char* Message;
    } Cases[] = {
        {"a\\", SRENeedCharAfterBackslash}, {"\\xg", SREInvalidHexCode}, {"\\200000", SREInvalidOctCode},
        {"a\x82", SREInvalidMBChar},        {"\\x82", SREInvalidMBChar},  // the escape leaves a lone lead
                                                                          // byte
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Repl);
        try {
            TAWKStr::BuildReplacement(C.Repl, "M");
            ADD_FAILURE() << "no error";
        } catch (const ERegExpParser& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
    }
}

TEST_F(TAWKStrTest, MatchGivesOneBasedPositionAndLength) {
    struct Case {
        const char* Pattern;
        std::string Text;
        int Result, Pos, Len;
    } Cases[] = {
        {"c", "abc", 3, 3, 1},
        {"x", "abc", 0, 0, 0},
        {"x*", "abc", 1, 1, 0},
        {"x*", "", 1, 1, 0},
        {"a", "", 0, 0, 0},
        {"a|aa", "aab", 1, 1, 2},
        {"b*", "abc", 1, 1, 0},  // leftmost wins over longer later
        {"^b", "a\nb", 3, 3, 1},
        {"^b", "a\r\nb", 4, 4, 1},
        {"$", "abc", 4, 4, 0},  // only MatchEX knows "$": it was chosen
        {"$", "ab\r\ncd", 3, 3, 0},
        {"", "abc", 1, 1, 0},
        {"\x82\xA2", "\x82\xA0\x82\xA2", 3, 3, 2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        A.SetRegExp(C.Pattern);
        int Pos = -1, Len = -1;
        EXPECT_EQ(A.Match(C.Text, Pos, Len), C.Result);
        EXPECT_EQ(Pos, C.Pos);
        EXPECT_EQ(Len, C.Len);
    }
}

struct GSubCase {
    const char* Pattern;
    TMatchCORE_LineSeparator Sep;
    std::string Text;
    const char* Repl;
    std::string Want;
    int Count;
};
const GSubCase kGSubCases[] = {
    {"b", mcls_CRLF, "abcb", "[&]", "a[b]c[b]", 2},
    {"x*", mcls_CRLF, "ab", "R", "RaRb", 2},
    {"x*", mcls_CRLF, "", "R", "R", 1},
    {"a", mcls_CRLF, "", "R", "", 0},
    {"a", mcls_CRLF, "bcd", "R", "bcd", 0},
    {"a*", mcls_CRLF, "baaac", "<&>", "<>b<aaa><>c", 3},
    {"$", mcls_CRLF, "a\r\nb", "R", "aR\r\nbR", 2},
    {"$", mcls_LF, "a\r\nb", "R", "a\rR\nbR", 2},
    {"$", mcls_CRLF, "a\r", "R", "aR\r", 1},           // a CR at the end goes alone
    {"x*", mcls_CRLF, "a\r\nb", "R", "RaR\r\nRb", 3},  // CR LF stepped over as one
    {"x*", mcls_LF, "a\r\nb", "R", "RaR\rR\nRb", 4},
    {"x*", mcls_CRLF, "a\r", "R", "RaR\r", 2},
    {"^", mcls_CRLF, "a\nb", "R", "Ra\nRb", 2},
    {"^", mcls_LF, "a\nb", "R", "Ra\nRb", 2},
    {"^", mcls_CRLF, "a\r\nb", "R", "Ra\r\nRb", 2},
    {"^a", mcls_CRLF, "aa\naa", "X", "Xa\nXa", 2},  // no line head after a match
    {"x*", mcls_CRLF,
     "\x82\xA0"
     "b",
     "R", "R\x82\xA0Rb", 2},
    {"x*", mcls_CRLF, "a\x82", "R", "RaR\x82", 2},  // lone lead byte at the end
    {"&lt;", mcls_CRLF, "a&lt;b&lt;", "<", "a<b<", 2},
    {"&#[0-9]+;", mcls_CRLF, "&#1;x&#23;", "", "x", 2},
    {"b", mcls_CRLF, "abcb", "\\&", "a&c&", 2},
    {"b", mcls_CRLF, "abcb", "\\r\\n", "a\r\nc\r\n", 2},
    {"b", mcls_CRLF, "abcb", "\\x26\\x26", "abbcbb", 2},
    {"b", mcls_CRLF, std::string("ab\0b", 4), "R", std::string("aR\0b", 4), 1},  // ends at the NUL
};

TEST_F(TAWKStrTest, GSubReplacesEveryMatchLeftToRight) {
    for (const auto& C : kGSubCases) {
        SCOPED_TRACE(std::string(C.Pattern) + " on " + C.Text);
        A.LineSeparator = C.Sep;
        int Count = -1;
        EXPECT_EQ(Sub(C.Pattern, C.Repl, C.Text, &Count), C.Want);
        EXPECT_EQ(Count, C.Count);
    }
}

TEST_F(TAWKStrTest, BrokenReplacementLeavesTheTextUnchanged) {
    A.SetRegExp("b");
    std::string Text = "abc";
    EXPECT_THROW(A.GSub("x\\", Text), ERegExpParser);
    EXPECT_EQ(Text, "abc");
    // Without a match the replacement is never read.
    A.SetRegExp("z");
    EXPECT_EQ(A.GSub("x\\", Text), 0);
    EXPECT_EQ(Text, "abc");
}

TEST_F(TAWKStrTest, BrokenPatternLeavesTheEmptyPatternInForce) {
    A.SetRegExp("$");
    EXPECT_THROW(A.SetRegExp("(a"), ERegExpParser);
    EXPECT_EQ(A.RegExp(), "");
    int Pos, Len;
    EXPECT_EQ(A.Match("abc", Pos, Len), 1);
    EXPECT_EQ(Len, 0);
    std::string Text = "ab";
    EXPECT_EQ(A.GSub("-", Text), 2);
    EXPECT_EQ(Text, "-a-b");
}

TEST_F(TAWKStrTest, DictionarySwitchesRecompileThePatternInForce) {
    EXPECT_FALSE(A.GetUseFuzzyCharDic());
    EXPECT_FALSE(A.GetUseSynonymDic());
    A.SetRegExp("ab");
    int Pos, Len;
    const std::string Wide = Sjis("xＡｂ");
    EXPECT_EQ(A.Match(Wide, Pos, Len), 0);
    A.SetUseFuzzyCharDic(true);
    EXPECT_EQ(A.RegExp(), "ab");  // the text as assigned, not as rewritten
    EXPECT_EQ(A.Match(Wide, Pos, Len), 2);
    EXPECT_EQ(Len, 4);
    A.SetUseFuzzyCharDic(false);
    EXPECT_EQ(A.Match(Wide, Pos, Len), 0);
    // The synonym list is empty: switching it on changes nothing.
    A.SetUseSynonymDic(true);
    EXPECT_EQ(A.Match("xab", Pos, Len), 2);
}

TEST_F(TAWKStrTest, SwitchToItsCurrentValueReassignsWithoutCompiling) {
    A.SetRegExp("ab");
    const int Compiled = A.CompileCount;
    A.SetUseFuzzyCharDic(false);
    EXPECT_EQ(A.CompileCount, Compiled);
    EXPECT_EQ(A.RegExp(), "ab");
}

TEST_F(TAWKStrTest, PreProcessorErrorKeepsThePreviousPatternAndRoutine) {
    A.SetUseFuzzyCharDic(true);
    A.SetRegExp("$");
    EXPECT_THROW(A.SetRegExp("[a"), ERegExpParser);  // raised while pre-processing
    EXPECT_EQ(A.RegExp(), "$");
    int Pos, Len;
    EXPECT_EQ(A.Match("abc", Pos, Len), 4);  // still "$" under MatchEX
}

TEST_F(TAWKStrTest, CreatedWithCRLFAndTheFuzzyDictionaryListed) {
    EXPECT_EQ(A.LineSeparator, mcls_CRLF);
    EXPECT_EQ(A.RegExp(), "");
    ASSERT_EQ(A.GetFuzzyCharDicList().size(), 1u);
    EXPECT_EQ(A.GetFuzzyCharDicList()[0], FuzzyCharDic);
}

namespace {

// GSub as its steps read, copying the rest of the text after every match
// and expanding the replacement anew for each: the oracle for the
// single-pass GSub.
std::string PlainGSub(TAWKStr& A, const std::string& Repl, const std::string& Text, int& Count) {
    Count = 0;
    std::string Out, Rest = Text;
    const char *S = nullptr, *E = nullptr;
    (A.*A.MatchProc)(Rest.c_str(), S, E);
    if (!S) return Text;
    if (Rest.empty()) {
        Count = 1;
        return TAWKStr::BuildReplacement(Repl, "");
    }
    for (;;) {
        const size_t Start = static_cast<size_t>(S - Rest.c_str());
        size_t End = static_cast<size_t>(E - Rest.c_str());
        Out += Rest.substr(0, Start) + TAWKStr::BuildReplacement(Repl, Rest.substr(Start, End - Start));
        if (Start == End && End < Rest.size()) {
            const char C = Rest[End];
            const bool Pair = IsDBCSLeadByte(C) || (A.LineSeparator == mcls_CRLF && C == '\r');
            const size_t n = (Pair && End + 1 < Rest.size()) ? 2 : 1;
            Out += Rest.substr(End, n);
            End += n;
        }
        ++Count;
        const char Last = Rest[End - 1];
        Rest = Rest.substr(End);
        if (Rest.empty()) break;
        if (Last == '\n')
            (A.*A.MatchProc)(Rest.c_str(), S, E);
        else
            A.MatchScan(Rest.c_str(), S, E);
        if (!S) break;
    }
    return Out + Rest;
}

int RandomCount() {
    const char* Env = std::getenv("QUILLET_AWKSTR_RANDOM_COUNT");
    return Env ? std::atoi(Env) : 3000;
}

}  // namespace

TEST_F(TAWKStrTest, GSubAgreesWithThePlainStepsOnGeneratedTexts) {
    // A tiny alphabet with line ends and two-byte characters, one of them
    // with the trail byte 0x5C; a lone lead byte may end the text.
    const std::string Alphabet[] = {"a", "b", "\r", "\n", "\x82\xA0", "\x83\x5C", "&"};
    const char* Patterns[] = {"a",  "a*", "x*",   "b|ab",     "$", "^",    "^a",
                              "b$", "^$", "[^a]", "\x83\x5C", ".", "a?b*", "&"};
    const char* Repls[] = {"<&>", "", "\\&&", "R\\r\\n"};
    std::mt19937 Rng(8);
    const int N = RandomCount();
    for (int k = 0; k < N; ++k) {
        std::string Text;
        const int Len = static_cast<int>(Rng() % 9);
        for (int i = 0; i < Len; ++i) Text += Alphabet[Rng() % std::size(Alphabet)];
        if (Rng() % 8 == 0) Text += '\x82';
        const char* Pattern = Patterns[Rng() % std::size(Patterns)];
        const char* Repl = Repls[Rng() % std::size(Repls)];
        A.LineSeparator = (Rng() & 1) ? mcls_LF : mcls_CRLF;
        A.SetRegExp(Pattern);
        int WantCount = 0, Count = 0;
        const std::string Want = PlainGSub(A, Repl, Text, WantCount);
        std::string Got = Text;
        Count = A.GSub(Repl, Got);
        ASSERT_EQ(Got, Want) << "pattern " << Pattern << " repl " << Repl << " text "
                             << testing::PrintToString(Text);
        ASSERT_EQ(Count, WantCount);
    }
}

// Patterns whose runs look far past the match they give: every search of
// GSub from a new place would walk to the text end again. The DFA steps
// of a GSub over twice the text must stay about twice as many.
TEST_F(TAWKStrTest, GSubStepsGrowLinearlyWithTheText) {
    struct Case {
        const char* Pattern;
        std::string Unit;  // the text is this, repeated; every unit matches
        TMatchCORE_LineSeparator Sep;
    };
    const Case Cases[] = {
        {"a|a*b", "a", mcls_CRLF},
        {"\x83\x5C|(\x83\x5C)*b", "\x83\x5C", mcls_CRLF},  // ソ, trail byte 0x5C
        {"a|[^\n]*b$", "a", mcls_LF},
        {"a|(a|\n)*b", "a\n", mcls_CRLF},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        A.LineSeparator = C.Sep;
        A.SetRegExp(C.Pattern);
        uint64_t Last = 0;
        for (size_t N = 4096; N <= 32768; N *= 2) {
            std::string Text;
            for (size_t I = 0; I < N; ++I) Text += C.Unit;
            const uint64_t Before = A.StepCount;
            const int Count = A.GSub("R", Text);
            const uint64_t Steps = A.StepCount - Before;
            EXPECT_GE(Count, static_cast<int>(N));
            if (Last) {
                EXPECT_LE(static_cast<double>(Steps), 2.2 * static_cast<double>(Last)) << "N " << N;
            }
            EXPECT_LE(Steps, 64 * Text.size()) << "N " << N;
            Last = Steps;
        }
    }
}
