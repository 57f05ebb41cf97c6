// TRE_NFA: state numbering and moves (as dumps), the anchor decision, the
// cut of character moves to real character codes, the state limit, and
// TRE_NFAStateSet.
#include <gtest/gtest.h>

#include <string>

#include "regex/RENFA.h"

namespace {

// The parser runs first, and the NFA is built from its result with the two mark codes before it is
// dumped.
std::string NFAOf(const std::string& Pattern) {
    TREParser P(Pattern);
    P.Run();
    TRE_NFA N(&P, RELineHeadMark, RELineTailMark);
    N.Run();
    return DumpNFA(N);
}

struct NFACase {
    const char* Pattern;
    const char* Dump;
};

// In a dump, state 0 is the start, state 1 the final state, and the other states are numbered as
// created. "[e]" is an empty move, other labels are hex codes or ranges, and the last line gives
// the anchor flags. In "a^b" the "^" is not at the start and becomes the literal 5E.
const NFACase kNFACases[] = {
    {"", "0: ->1[e]\n1:\nhead=0 tail=0"},
    {"^", "0: ->1[FFFD]\n1:\nhead=1 tail=0"},
    {"$", "0: ->1[FFFE]\n1:\nhead=0 tail=1"},
    {"^$", "0: ->2[FFFD]\n1:\n2: ->1[FFFE]\nhead=1 tail=1"},
    {"a^b", "0: ->3[61]\n1:\n2: ->1[62]\n3: ->2[5E]\nhead=0 tail=0"},
    {"$a", "0: ->2[24]\n1:\n2: ->1[61]\nhead=0 tail=0"},
    // 2 -> 1 was added last, so it comes first.
    {"a*", "0: ->2[e]\n1:\n2: ->1[e] ->3[61]\n3: ->2[e]\nhead=0 tail=0"},
    {"(^a)*", "0: ->2[e]\n1:\n2: ->1[e] ->4[5E]\n3: ->2[e]\n4: ->3[61]\nhead=0 tail=0"},
    {"\x83\x5C", "0: ->1[835C]\n1:\nhead=0 tail=0"},
    // Code 0 and the marks are no characters: the move is cut or left out.
    {"\\0", "0:\n1:\nhead=0 tail=0"},
    {"\\xFFFD", "0:\n1:\nhead=0 tail=0"},
    {"[\\0-\\xFFFF]", "0: ->1[1-FFFC]\n1:\nhead=0 tail=0"},
};

TEST(TRE_NFA, NumbersStatesAndMovesDepthFirst) {
    for (const auto& C : kNFACases) {
        SCOPED_TRACE(C.Pattern);
        EXPECT_EQ(NFAOf(C.Pattern), C.Dump);
    }
}

TEST(TRE_NFA, DecidesWhereCaretAndDollarAreAnchors) {
    struct Case {
        const char* Pattern;
        bool Head;
        bool Tail;
    };
    // "^" stays an anchor under "?" or behind "|", but not under "*" or "+", or after another
    // item. "$" follows the same pattern at the end.
    const Case Cases[] = {
        {"^a", true, false},    {"(^a)b", true, false}, {"x|^y", true, false},    {"^a|b", true, false},
        {"(^a)?", true, false}, {"a^b", false, false},  {"(^a)*", false, false},  {"(x)^", false, false},
        {"a$", false, true},    {"(a$)", false, true},  {"x|y$", false, true},    {"a(b|$)", false, true},
        {"a$?", false, true},   {"$a", false, false},   {"(a|$)b", false, false}, {"(a$)+", false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        TREParser P(C.Pattern);
        P.Run();
        TRE_NFA N(&P, RELineHeadMark, RELineTailMark);
        N.Run();
        EXPECT_EQ(N.LHeadFound, C.Head);
        EXPECT_EQ(N.LTailFound, C.Tail);
    }
}

// "+" copies its operand, so each nesting level doubles the states.
TEST(TRE_NFA, RefusesAutomataBeyondTheStateLimit) {
    std::string Pattern = "a";
    // Sixteen nested "+" levels each double the states, which goes past REMaxNFAStates.
    for (int I = 0; I < 16; ++I) Pattern = "(" + Pattern + ")+";
    TREParser P(Pattern);
    P.Run();
    TRE_NFA N(&P, RELineHeadMark, RELineTailMark);
    try {
        N.Run();
        FAIL() << "no error";
    } catch (const ERegExpParser& E) {
        EXPECT_STREQ(E.what(), SREPatternTooComplex);
    }
    // Even after the error, the state count must not have grown past the limit.
    EXPECT_LE(N.StateCount(), REMaxNFAStates);
}

TEST(TRE_NFA, TranslatesALongConcatenationWithoutDeepRecursion) {
    const std::string Pattern(5000, 'a');
    TREParser P(Pattern);
    P.Run();
    TRE_NFA N(&P, RELineHeadMark, RELineTailMark);
    N.Run();
    // Each "a" adds one state after state 0, so 5000 characters give 5001 states.
    EXPECT_EQ(N.StateCount(), 5001);
}

TEST(TRE_NFAStateSet, KeepsStateNInBitNMod8OfByteNDiv8) {
    TRE_NFAStateSet S(16);
    // The set takes one byte more than N/8: 16 states need 3 bytes and 8 states need 2.
    EXPECT_EQ(S.Size, 3);
    TRE_NFAStateSet Eight(8);
    EXPECT_EQ(Eight.Size, 2);
    // State 9 is in byte 9/8 = 1, bit 9 mod 8 = 1, so the byte becomes 0x02.
    S.Include(9);
    EXPECT_EQ(S.Bits[1], 0x02);
    EXPECT_TRUE(S.Has(9));
    EXPECT_FALSE(S.Has(8));
    TRE_NFAStateSet T(16);
    EXPECT_FALSE(S.IsEqual(T));
    T.Include(9);
    EXPECT_TRUE(S.IsEqual(T));
}

}  // namespace
