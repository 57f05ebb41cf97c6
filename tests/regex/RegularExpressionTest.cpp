// TRegularExpression: the compiled-pattern cache (compile once, entry 0,
// insertion-order eviction), the marks, and the recovery after a failed
// compile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "regex/RegularExpression.h"
#include "tests/regex/ResidentBytes.h"

namespace {

TEST(TRegularExpression, StartsWithTheEmptyPatternInForce) {
    TRegularExpression R;
    ASSERT_EQ(R.PatternCache.size(), 1u);
    EXPECT_EQ(R.PatternCache[0].Pattern, "");
    EXPECT_EQ(R.CurrentIndex, 0);
    EXPECT_EQ(R.RegExp(), "");
    EXPECT_TRUE(R.CurrentDFA()->InitialState->Accepting);
    EXPECT_EQ(R.CacheCapacity, 30);
    EXPECT_EQ(R.LineHeadCode(), 0xFFFD);
    EXPECT_EQ(R.LineTailCode(), 0xFFFE);
}

TEST(TRegularExpression, CompilesEachPatternOnce) {
    TRegularExpression R;
    const int Base = R.CompileCount;
    R.SetRegExp("a+");
    R.SetRegExp("b");
    R.SetRegExp("a+");
    EXPECT_EQ(R.CompileCount, Base + 2);
    EXPECT_EQ(R.CurrentIndex, 2);  // the hit did not move "a+" to the front
    EXPECT_EQ(R.RegExp(), "a+");
    R.SetRegExp("");
    EXPECT_EQ(R.CurrentIndex, 0);
    EXPECT_EQ(R.CompileCount, Base + 2);
}

TEST(TRegularExpression, EvictsTheFirstInsertedPatternWhenFull) {
    TRegularExpression R;
    for (int I = 1; I <= 29; ++I) R.SetRegExp("p" + std::to_string(I));
    ASSERT_EQ(R.PatternCache.size(), 30u);
    R.SetRegExp("p1");  // used again: still the oldest
    EXPECT_EQ(R.CurrentIndex, 29);
    R.SetRegExp("p30");
    ASSERT_EQ(R.PatternCache.size(), 30u);
    EXPECT_EQ(R.CacheIndexOf("p1"), -1);
    EXPECT_EQ(R.CacheIndexOf("p2"), 29);
    EXPECT_EQ(R.CacheIndexOf("p30"), 1);
    EXPECT_EQ(R.PatternCache[0].Pattern, "");
}

TEST(TRegularExpression, FallsBackToTheEmptyPatternAfterAFailedCompile) {
    TRegularExpression R;
    R.SetRegExp("x");
    const size_t Entries = R.PatternCache.size();
    try {
        R.SetRegExp("(a");
        FAIL() << "no error";
    } catch (const ERegExpParser& E) {
        EXPECT_STREQ(E.what(), SRENeedRParen);
    }
    EXPECT_EQ(R.RegExp(), "");
    EXPECT_EQ(R.CurrentIndex, 0);
    EXPECT_EQ(R.CacheIndexOf("(a"), -1);
    EXPECT_EQ(R.PatternCache.size(), Entries);
    EXPECT_TRUE(R.CurrentDFA()->InitialState->Accepting);
    R.SetRegExp("x");  // still cached
    EXPECT_EQ(R.CurrentIndex, 1);
}

TEST(TRegularExpression, KeepsAnEvictedEntryEvictedWhenTheNewPatternFails) {
    TRegularExpression R;
    for (int I = 1; I <= 29; ++I) R.SetRegExp("p" + std::to_string(I));
    EXPECT_THROW(R.SetRegExp("[z-a]"), ERegExpParser);
    EXPECT_EQ(R.PatternCache.size(), 29u);
    EXPECT_EQ(R.CacheIndexOf("p1"), -1);
}

TEST(TRegularExpression, RefusesATooComplexPatternAndRecovers) {
    TRegularExpression R;
    std::string Pattern = "(a|b)*a";
    for (int I = 0; I < 14; ++I) Pattern += "(a|b)";
    EXPECT_THROW(R.SetRegExp(Pattern), ERegExpParser);
    EXPECT_EQ(R.CurrentIndex, 0);
    EXPECT_EQ(R.RegExp(), "");
}

// A refusal for the engine's own limits names where the pattern became
// too complex: near the character at which the limit was passed.
TEST(TRegularExpression, RefusalsNameWhereThePatternBecameTooComplex) {
    std::string Tails = "(a|b)*a";
    for (int I = 0; I < 14; ++I) Tails += "(a|b)";
    struct Case {
        const char* Name;
        std::string Pattern;
        const char* Message;
        int Lo, Hi;  // the position expected, both inclusive
    };
    const Case Cases[] = {
        {"nesting", std::string(1001, '(') + "a" + std::string(1001, ')'), SRENestingTooDeep, 1001, 1002},
        {"NFA states", std::string(25000, 'a'), SREPatternTooComplex, 19990, 20010},
        {"DFA states", Tails, SREPatternTooComplex, 40, static_cast<int>(Tails.size()) + 1},
        {"leaves",
         [] {
             std::string P;
             for (unsigned C = 0x1000; C < 0x1000 + 10001; ++C) {
                 char Buf[16];
                 std::snprintf(Buf, sizeof Buf, "\\x%04X", C);
                 P += Buf;
             }
             return P;
         }(),
         SRETooComplex, 60000, 60010},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRegularExpression R;
        try {
            R.SetRegExp(C.Pattern);
            ADD_FAILURE() << "not refused";
        } catch (const ERegExpParser& E) {
            EXPECT_STREQ(E.what(), C.Message);
            EXPECT_GE(E.ErrorPos, C.Lo);
            EXPECT_LE(E.ErrorPos, C.Hi);
        }
        EXPECT_EQ(R.CurrentIndex, 0);
    }
}

// A pre-processor error (possible only with a switch on) leaves before the
// cache is touched: the previous pattern stays in force.
TEST(TRegularExpression, KeepsThePatternInForceWhenPreProcessingFails) {
    TRegularExpression R;
    R.SetRegExp("x");
    R.PreProcessor->UseFuzzyCharDic = true;
    EXPECT_THROW(R.SetRegExp("["), ERegExpParser);
    EXPECT_EQ(R.RegExp(), "x");
    EXPECT_EQ(R.CurrentIndex, 1);
}

TEST(TRegularExpression, KeysTheCacheByThePreProcessedText) {
    BuildFuzzyCharDic();
    TRegularExpression R;
    R.GetFuzzyCharDicList().push_back(FuzzyCharDic);
    R.PreProcessor->UseFuzzyCharDic = true;
    R.SetRegExp("a");
    EXPECT_EQ(R.RegExp(), "a");
    EXPECT_EQ(R.PatternCache[1].Pattern, "(\x82`|\x82\x81|A|a)");  // (Ａ|ａ|A|a)
    R.PreProcessor->UseFuzzyCharDic = false;
    R.SetRegExp("(\x82`|\x82\x81|A|a)");
    EXPECT_EQ(R.CurrentIndex, 1);
}

}  // namespace

// Thirty long literals, each a large automaton, with a budget that holds
// only a few: the cache keeps the newest ones that fit, in insertion
// order, and the process does not grow by what all thirty would take.
// (bench/regex measures thirty literals of 9,990 characters under the
// default budget.)
TEST(TRegularExpression, KeepsTheCacheWithinItsByteBudget) {
    TRegularExpression R;
    R.CacheBudget = size_t{2} << 20;
    const size_t Before = ResidentBytes();
    std::vector<std::string> Patterns;
    for (int I = 0; I < 30; ++I) {
        std::string P(800, 'a');
        P[static_cast<size_t>(I)] = 'b';
        Patterns.push_back(P);
        R.SetRegExp(P);
        ASSERT_EQ(R.RegExp(), P);
        ASSERT_TRUE(R.PatternCache.size() <= 2 || R.CacheBytes() <= R.CacheBudget) << I;
    }
    ASSERT_GT(R.PatternCache.size(), 2u);
    ASSERT_LT(R.PatternCache.size(), 30u);
    for (size_t K = 1; K < R.PatternCache.size(); ++K) EXPECT_EQ(R.PatternCache[K].Pattern, Patterns[30 - K]);
    if (Before) {
        EXPECT_LT(ResidentBytes(), Before + (size_t{64} << 20));
    }
}

// One automaton larger than the whole budget stays while it is in force.
TEST(TRegularExpression, KeepsThePatternInForceOverTheBudget) {
    TRegularExpression R;
    R.CacheBudget = 1024;
    R.SetRegExp("a");
    R.SetRegExp(std::string(300, 'b'));
    ASSERT_EQ(R.PatternCache.size(), 2u);
    EXPECT_EQ(R.CurrentIndex, 1);
    EXPECT_EQ(R.PatternCache[1].Pattern, std::string(300, 'b'));
}
