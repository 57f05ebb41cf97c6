// TAWKStr against the matcher written from the pattern language alone
// (RESemanticsOracle.h): random patterns and texts over a small alphabet
// heavy in two-byte characters (one with the trail byte 0x5C, which must
// never be read as a backslash), with classes, ranges, negated classes,
// escapes, anchors and literal "^" and "$", in both line-end modes. Match,
// MatchScan and GSub must agree; some texts are long enough for GSub's
// searches to share what their runs found. QUILLET_REGEX_ORACLE_CASES sets
// the number of patterns (for millions of comparisons by hand).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "regex/AWKStr.h"
#include "tests/regex/RESemanticsOracle.h"

namespace {

using RESemanticsOracle::TPattern;
using RESemanticsOracle::TSearch;

// Pieces of patterns that stand alone: characters (あ い ソ ｱ), escapes,
// classes and the anchors.
const char* const kAtoms[] = {
    "a",
    "b",
    "\x82\xA0",
    "\x82\xA2",
    "\x83\x5C",
    "\xB1",
    "\\\\",
    "\\n",
    "\\r",
    "\\x82A0",
    "\\101",
    ".",
    "[ab]",
    "[a-b\x83\x5C]",
    "[\x82\xA0-\x82\xA2]",
    "[^a]",
    "[^\\n\x82\xA0]",
    "[\\]\\\\-]",
    "[a-]",
    "[^\x83\x5C-\x83\x5C]",
    "^",
    "$",
    "\\^",
    "\\$",
    "\\.",
    "\\*",
};
const char* const kTextPieces[] = {"a",    "b",  "\r", "\n", "\r\n", "\x82\xA0", "\x82\xA2", "\x83\x5C",
                                   "\xB1", "\\", "^",  "$",  "-",    "]",        "A"};

std::string RandomPattern(std::mt19937& Rng, int Depth) {
    auto Pick = [&](unsigned N) { return Rng() % N; };
    std::string P;
    const unsigned Parts = 1 + Pick(3);
    for (unsigned I = 0; I < Parts; ++I) {
        if (Depth > 0 && Pick(4) == 0)
            P += "(" + RandomPattern(Rng, Depth - 1) + ")";
        else
            P += kAtoms[Pick(std::size(kAtoms))];
        if (Pick(3) == 0) P += "*+?"[Pick(3)];
    }
    if (Depth > 0 && Pick(4) == 0) P += "|" + (Pick(5) ? RandomPattern(Rng, Depth - 1) : std::string());
    return P;
}

std::string RandomText(std::mt19937& Rng) {
    // Mostly short texts; one in four spans several of the 32-byte blocks
    // the memo of GSub works in, often as a few pieces said again and
    // again, so that later searches come to the states of earlier runs.
    const bool Long = Rng() % 4 == 0;
    const unsigned Len = Long ? 20 + Rng() % 100 : Rng() % 10;
    const unsigned Cycle = Long && Rng() % 2 ? 1 + Rng() % 4 : Len;
    std::string T;
    std::vector<const char*> Used;
    for (unsigned I = 0; I < Len; ++I) {
        if (I < Cycle) Used.push_back(kTextPieces[Rng() % std::size(kTextPieces)]);
        T += Used[I % Cycle];
    }
    if (Rng() % 8 == 0) T += '\x82';  // a lone lead byte at the end
    return T;
}

std::string Show(const TSearch::TMatch& M) {
    return M.Found ? std::to_string(M.Start) + "," + std::to_string(M.End - M.Start) : "none";
}

TSearch::TMatch FromPointers(const char* Text, const char* S, const char* E) {
    if (!S) return {};
    return {true, static_cast<size_t>(S - Text), static_cast<size_t>(E - Text)};
}

int CaseCount() {
    const char* Env = std::getenv("QUILLET_REGEX_ORACLE_CASES");
    return Env ? std::atoi(Env) : 1500;
}

// One pattern over one text in one line-end mode: the first failure or "".
std::string Compare(TAWKStr& A, const TPattern& Pat, const std::string& Text) {
    const TSearch O(Pat, A.LineSeparator == mcls_LF);
    int Pos, Len;
    A.Match(Text, Pos, Len);
    const TSearch::TMatch Want = O.First(Text.c_str());
    const TSearch::TMatch Got =
        Pos ? TSearch::TMatch{true, size_t(Pos - 1), size_t(Pos - 1 + Len)} : TSearch::TMatch{};
    if (Show(Got) != Show(Want)) return "Match " + Show(Got) + ", oracle " + Show(Want);
    const char *S, *E;
    A.MatchScan(Text.c_str(), S, E);
    const TSearch::TMatch WantScan = O.Scan(Text.c_str());
    if (Show(FromPointers(Text.c_str(), S, E)) != Show(WantScan))
        return "MatchScan " + Show(FromPointers(Text.c_str(), S, E)) + ", oracle " + Show(WantScan);
    int WantCount = 0;
    const std::string WantSub = O.GSub(Text, WantCount);
    std::string Sub = Text;
    const int Count = A.GSub("<&>", Sub);
    if (Sub != WantSub || Count != WantCount)
        return "GSub " + testing::PrintToString(Sub) + " (" + std::to_string(Count) + "), oracle " +
               testing::PrintToString(WantSub) + " (" + std::to_string(WantCount) + ")";
    return "";
}

}  // namespace

TEST(TAWKStrOracle, AgreesWithTheMatcherWrittenFromTheRules) {
    std::mt19937 Rng(20261216);
    TAWKStr A;
    const int Total = CaseCount();
    long Comparisons = 0;
    for (int K = 0; K < Total; ++K) {
        const std::string Pattern = RandomPattern(Rng, 2);
        try {
            A.SetRegExp(Pattern);
        } catch (const ERegExpParser& E) {
            FAIL() << "pattern " << testing::PrintToString(Pattern) << " refused: " << E.Message();
        }
        const TPattern Pat(Pattern);
        ASSERT_EQ(A.CurrentLHeadAnchored(), Pat.LHeadAnchored) << testing::PrintToString(Pattern);
        ASSERT_EQ(A.CurrentLTailAnchored(), Pat.LTailAnchored) << testing::PrintToString(Pattern);
        for (int T = 0; T < 6; ++T) {
            const std::string Text = RandomText(Rng);
            for (auto Sep : {mcls_CRLF, mcls_LF}) {
                A.LineSeparator = Sep;
                const std::string Fault = Compare(A, Pat, Text);
                ASSERT_EQ(Fault, "") << "pattern " << testing::PrintToString(Pattern) << " text "
                                     << testing::PrintToString(Text) << " sep " << int(Sep);
                ++Comparisons;
            }
        }
    }
    RecordProperty("comparisons", static_cast<int>(Comparisons));
}
