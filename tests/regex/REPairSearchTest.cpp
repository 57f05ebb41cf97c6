// FindFirstPair, the search for the first byte pair of a move set, on every
// path this processor has (plain walk, 16-byte SSSE3, 32-byte AVX2): against
// the plain byte walk over random texts, and the matches of patterns that
// use it at the places a vector meets (the text's end, a lead byte that is
// the second byte of the character before, blocks' edges, texts shorter
// than a vector), checked against the matcher written from the rules. Each
// text lies in a buffer of its exact size, so the sanitizers see any read
// past its NUL.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/AWKStr.h"
#include "regex/REPairSearch.h"
#include "tests/regex/REMatchOracle.h"
#include "tests/regex/RESemanticsOracle.h"

void PrintTo(TREScanPath P, std::ostream* Os) {
    *Os << static_cast<int>(P);
}

namespace {

std::vector<uint64_t> CodeSet(const std::vector<unsigned>& Codes) {
    std::vector<uint64_t> Bits(0x10000 / 64, 0);
    for (const unsigned C : Codes) Bits[C >> 6] |= uint64_t{1} << (C & 63);
    return Bits;
}

// 日 東 研 電 学 天 時 仕 言 世: the first characters of the benchmark's ten
// words, under five first bytes.
const std::vector<unsigned> kTenFirsts = {0x93FA, 0x938C, 0x8CA4, 0x9364, 0x8A77,
                                          0x9356, 0x8E9E, 0x8E64, 0x8CBE, 0x90A2};

std::vector<unsigned> Range(unsigned Lo, unsigned Hi) {
    std::vector<unsigned> R;
    for (unsigned C = Lo; C <= Hi; ++C) R.push_back(C);
    return R;
}

TEST(TREPairFilter, TakesSetsUnderFewFirstBytes) {
    struct Case {
        const char* Name;
        std::vector<unsigned> Codes;
        bool Usable, Exact;
    };
    auto Leads = [](unsigned N) {
        std::vector<unsigned> R;
        for (unsigned L = 0x81; L < 0x81 + N; ++L) R.push_back(L << 8 | 0x40);
        return R;
    };
    const Case Cases[] = {
        {"ten first characters", kTenFirsts, true, false},
        {"eight codes, one to a bucket", Range(0x9340, 0x9347), true, true},
        {"a range under one first byte", Range(0x9340, 0x93FC), true, false},
        {"sixteen first bytes", Leads(16), true, false},
        {"seventeen first bytes", Leads(17), false, false},
        // A text gives no code with the second byte 0 (that is its NUL)
        // and no pair whose code is below 0x100.
        {"codes no pair gives", {0x9300, 0x41, 0x0141, 0x93FA}, true, true},
        {"only codes no pair gives", {0x9300, 0x41}, false, false},
        {"nothing", {}, false, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TREPairFilter F;
        F.Build(CodeSet(C.Codes));
        EXPECT_EQ(F.Usable, C.Usable);
        EXPECT_EQ(F.Exact, C.Exact);
    }
}

// Each path in turn, as far as this processor has them.
class PairPaths : public testing::TestWithParam<TREScanPath> {
protected:
    void SetUp() override {
        if (GetParam() > REWidestScanPath()) GTEST_SKIP() << "this processor lacks the path";
        FOld = SetREScanPathLimit(GetParam());
    }
    void TearDown() override { SetREScanPathLimit(FOld); }

private:
    TREScanPath FOld = REWidestScanPath();
};

// Text in a buffer of exactly its bytes and the NUL.
std::vector<char> Buffer(const std::string& Text) {
    return std::vector<char>(Text.c_str(), Text.c_str() + Text.size() + 1);
}

const char* PlainWalk(const std::vector<uint64_t>& Codes, const char* Q) {
    auto U = reinterpret_cast<const uint8_t*>(Q);
    while (U[0] != 0 && !(U[1] != 0 && ((Codes[(U[0] << 8 | U[1]) >> 6] >> (U[1] & 63)) & 1))) ++U;
    return reinterpret_cast<const char*>(U);
}

TEST_P(PairPaths, FindsWhatThePlainWalkFinds) {
    std::vector<unsigned> TwoLeads = Range(0x9340, 0x9360);
    TwoLeads.push_back(0x8CA4);
    std::vector<unsigned> ManyLeads;
    for (unsigned L = 0x81; L <= 0x9F; ++L) ManyLeads.push_back(L << 8 | 0xFA);
    const std::vector<unsigned> TwoCodes = {0x93FA, 0x8CA4};
    const std::vector<unsigned>* Sets[] = {&kTenFirsts, &TwoCodes, &TwoLeads, &ManyLeads};
    // The first and second bytes of the sets, other lead and trail bytes,
    // ASCII and 0x5C.
    const uint8_t Alphabet[] = {0x93, 0xFA, 0x8C, 0xA4, 0x8A, 0x77, 0x40, 0x50, 0x82, 0xA0, 'a', 0x5C, 0x88};
    std::mt19937 Rng(20261216);
    for (const auto* Set : Sets) {
        const std::vector<uint64_t> Codes = CodeSet(*Set);
        TREPairFilter F;
        F.Build(Codes);
        for (int Case = 0; Case < 400; ++Case) {
            std::string Text(Rng() % 200, 'a');
            // Mostly filler, so that hits lie apart and blocks go by empty.
            const unsigned Density = 1 + Rng() % 40;
            for (char& C : Text)
                if (Rng() % Density == 0) C = static_cast<char>(Alphabet[Rng() % std::size(Alphabet)]);
            const std::vector<char> B = Buffer(Text);
            const char* T = B.data();
            SCOPED_TRACE(testing::PrintToString(Text));
            // Fresh extents from chosen starts, one that lies behind the
            // start, and one extent carried through every hit as a text
            // scan carries it.
            for (size_t Q = 0; Q <= Text.size(); Q += 1 + Rng() % 24) {
                TRETextExtent Fresh;
                ASSERT_EQ(FindFirstPair(Codes, F, T + Q, Fresh), PlainWalk(Codes, T + Q)) << "from " << Q;
                TRETextExtent Behind{T};
                ASSERT_EQ(FindFirstPair(Codes, F, T + Q, Behind), PlainWalk(Codes, T + Q)) << "from " << Q;
            }
            TRETextExtent Scan{T};
            for (const char* Q = T;;) {
                const char* X = FindFirstPair(Codes, F, Q, Scan);
                ASSERT_EQ(X, PlainWalk(Codes, Q)) << "scan from " << Q - T;
                if (*X == 0) break;
                Q = X + 1;
            }
        }
    }
}

// The patterns: the ten words, two words (one code to a bucket), two
// ranges of first characters under two first bytes, and a range under
// many first bytes (no vector).
struct TPairPattern {
    const char* Pattern;
    bool Usable, Exact;
};
const TPairPattern kPairPatterns[] = {
    {"\x93\xFA\x96\x7B|\x93\x8C\x8B\x9E|\x8C\xA4\x8B\x86|\x93\x64\x8E\xD4|\x8A\x77\x8D\x5A|"
     "\x93\x56\x8B\x43|\x8E\x9E\x8A\xD4|\x8E\x64\x8E\x96|\x8C\xBE\x97\x74|\x90\xA2\x8A\x45",
     true, false},
    {"\x93\xFA\x96\x7B|\x8C\xA4\x8B\x86", true, true},
    {"[\x93\x40-\x93\xFC]\x96\x7B|[\x8C\x40-\x8C\xA4]\x8B\x86", true, false},
    {"[\x88\x9F-\x9F\xFC]\x96\x7B", false, false},
};

std::string Repeat(const std::string& S, int N) {
    std::string R;
    for (int I = 0; I < N; ++I) R += S;
    return R;
}

const std::string kWord = "\x93\xFA\x96\x7B";  // 日本, a match of every pattern
const std::string kA = "\x82\xA0";             // あ, no first character

struct TEdgeCase {
    const char* Name;
    std::string Text;
    const char* First;  // the first match of the ten words: "start,length" or "none"
    int Count;          // the ten words' matches
};

const TEdgeCase kEdgeCases[] = {
    {"empty text", "", "none", 0},
    {"the word alone, shorter than a vector", kWord, "0,4", 1},
    {"a first character alone", "\x93\xFA", "none", 0},
    {"a lone lead byte", "\x93", "none", 0},
    {"across the first 16-byte edge", std::string(15, 'a') + kWord, "15,4", 1},
    {"across the first 32-byte edge", std::string(31, 'a') + kWord, "31,4", 1},
    {"across a later 32-byte edge", std::string(93, 'a') + kWord + "a", "93,4", 1},
    {"right before the NUL", std::string(40, 'a') + kWord, "40,4", 1},
    {"its first character right before the NUL", std::string(40, 'a') + "\x93\xFA", "none", 0},
    {"a lone lead byte before the NUL", std::string(40, 'a') + "\x93", "none", 0},
    {"a first byte that is the second byte of a character",
     std::string(20, 'a') + "\x88" + kWord + std::string(20, 'a'), "none", 0},
    {"the same, then the word", Repeat(kA, 20) + "\x88" + kWord + kWord, "45,4", 1},
    // 93 93 ... 93 FA: whether FA's lead starts a character depends on all
    // the lead-byte values before it.
    {"after an even run of lead-byte values", Repeat("\x93", 40) + "\xFA\x96\x7B", "none", 0},
    {"after an odd run of lead-byte values", Repeat("\x93", 41) + "\xFA\x96\x7B", "40,4", 1},
    {"one-byte characters before the hit", "abc\xB1\xB1" + kA + "d" + std::string(30, 'e') + kWord, "38,4",
     1},
    {"many first bytes, no first character", Repeat("\x93\x40", 30) + kWord, "60,4", 1},
    {"hits in several blocks", kWord + std::string(30, 'a') + kWord + Repeat(kA, 20) + kWord, "0,4", 3},
    {"hits side by side", Repeat(kWord, 20), "0,4", 20},
};

std::string Show(const char* Text, const char* S, const char* E) {
    return S ? std::to_string(S - Text) + "," + std::to_string(E - S) : "none";
}

TEST_P(PairPaths, MatchesAtTheEdgesOfAVector) {
    TAWKStr A;
    for (const TPairPattern& P : kPairPatterns) {
        SCOPED_TRACE(testing::PrintToString(std::string(P.Pattern)));
        A.SetRegExp(P.Pattern);
        // Each pattern takes the search meant for it.
        const TRESearchPlan& Plan = A.CurrentDFA()->Tables.Plans[0];
        ASSERT_EQ(Plan.Kind, rsk_Pair);
        ASSERT_EQ(Plan.Pairs.Usable, P.Usable);
        ASSERT_EQ(Plan.Pairs.Exact, P.Exact);
        const RESemanticsOracle::TPattern Rules(P.Pattern);
        const RESemanticsOracle::TSearch Oracle(Rules, false);
        for (const TEdgeCase& C : kEdgeCases) {
            SCOPED_TRACE(C.Name);
            const std::vector<char> B = Buffer(C.Text);
            const char* T = B.data();
            const char *S, *E, *S2, *E2;
            for (const auto& R : REMatchOracle::kPairs) {
                (A.*R.Fast)(T, S, E);
                R.Plain(A, T, S2, E2);
                EXPECT_EQ(Show(T, S, E), Show(T, S2, E2)) << R.Name;
            }
            A.MatchStd(T, S, E);
            const bool TenWords = &P == &kPairPatterns[0];
            if (TenWords) {
                EXPECT_EQ(Show(T, S, E), C.First);
            }
            const RESemanticsOracle::TSearch::TMatch Want = Oracle.First(T);
            EXPECT_EQ(Show(T, S, E),
                      Want.Found ? std::to_string(Want.Start) + "," + std::to_string(Want.End - Want.Start)
                                 : "none");
            std::string Sub = C.Text;
            const int Count = A.GSub("<&>", Sub);
            int WantCount = 0;
            EXPECT_EQ(Sub, Oracle.GSub(C.Text, WantCount));
            EXPECT_EQ(Count, WantCount);
            if (TenWords) {
                EXPECT_EQ(Count, C.Count);
            }
        }
    }
}

const char* const kPathNames[] = {"Scalar", "Ssse3", "Avx2"};
std::string PathName(const testing::TestParamInfo<TREScanPath>& I) {
    return kPathNames[static_cast<int>(I.param)];
}

INSTANTIATE_TEST_SUITE_P(Paths, PairPaths,
                         testing::Values(TREScanPath::Scalar, TREScanPath::Ssse3, TREScanPath::Avx2),
                         PathName);

}  // namespace
