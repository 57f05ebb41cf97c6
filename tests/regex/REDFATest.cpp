// TRE_DFA: states and sorted transitions (as dumps), the invariants over
// generated patterns, and the size limit.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "regex/REDFA.h"

namespace {

// Members are constructed in declaration order, so N sees an already built P and D an already
// built N, and the body then runs parser, NFA and DFA in that order. A rejected or too large
// pattern throws ERegExpParser out of the constructor, which the tests below catch.
struct Compiled {
    explicit Compiled(const std::string& Pattern) : P(Pattern), N(&P, RELineHeadMark, RELineTailMark), D(&N) {
        P.Run();
        N.Run();
        D.Build();
    }
    TREParser P;
    TRE_NFA N;
    TRE_DFA D;
};

struct DFACase {
    const char* Pattern;
    const char* Dump;
};

// Each dump line is one state with its sorted "range->target" moves, "*" marks an accepting state,
// and the last line gives the anchor flags. For "[a-z]|m", the class is split at "m" into 61-6C,
// 6D and 6E-7A, all reaching state 1.
const DFACase kDFACases[] = {
    {"", "0*:\nhead=0 tail=0"},
    {"a*", "0*: 61->1\n1*: 61->1\nhead=0 tail=0"},
    {"^a", "0: FFFD->1\n1: 61->2\n2*:\nhead=1 tail=0"},
    {"ab|ac", "0: 61->1\n1: 62->2 63->2\n2*:\nhead=0 tail=0"},
    {"[a-z]|m", "0: 61-6C->1 6D->1 6E-7A->1\n1*:\nhead=0 tail=0"},
    {"a$|b", "0: 61->1 62->2\n1: FFFE->2\n2*:\nhead=0 tail=1"},
    {"(ab)*", "0*: 61->1\n1: 62->2\n2*: 61->1\nhead=0 tail=0"},  // back to an existing set
};

TEST(TRE_DFA, BuildsStatesBreadthFirstWithSortedTransitions) {
    for (const auto& C : kDFACases) {
        SCOPED_TRACE(C.Pattern);
        Compiled X(C.Pattern);
        EXPECT_EQ(DumpDFA(X.D), C.Dump);
    }
}

// Groups nest at most two deep. Two of the five entries in "  *+?" are blanks that std::erase
// removes, so 2 in 5 items get no operator.
std::string RandomPattern(std::mt19937& Rng, int Depth = 0) {
    static const char* const Atoms[] = {"a", "b", "\x83\x5C", "^", "$", ".", "[a-c]", "[^b]", "\\n", "()"};
    std::string P;
    for (int I = 0, Len = 1 + static_cast<int>(Rng() % 3); I < Len; ++I) {
        P += Depth < 2 && Rng() % 4 == 0 ? "(" + RandomPattern(Rng, Depth + 1) + ")" : Atoms[Rng() % 10];
        P += "  *+?"[Rng() % 5];
    }
    std::erase(P, ' ');
    return Rng() % 3 == 0 ? P + "|" + RandomPattern(Rng, Depth + 1) : P;
}

// Disjoint sorted transitions, no empty move, the line-head mark only out
// of the initial state, the line-tail mark only into the final-only state,
// and no two states for one set.
TEST(TRE_DFA, KeepsItsInvariantsOnGeneratedPatterns) {
    // A fixed seed keeps the 600 patterns the same on every run.
    std::mt19937 Rng(7);
    for (int K = 0; K < 600; ++K) {
        const std::string Pattern = RandomPattern(Rng);
        SCOPED_TRACE(Pattern);
        std::unique_ptr<Compiled> X;
        try {
            X = std::make_unique<Compiled>(Pattern);
        } catch (const ERegExpParser&) {
            continue;
        }
        // The line-tail mark may only lead to the DFA state whose NFA set holds just the final
        // state.
        TRE_NFAStateSet FinalOnly(X->N.StateCount());
        FinalOnly.Include(X->N.FinalState);
        // This compares every pair of states, so a set that was built twice fails here.
        for (const auto& S : X->D.StateList) {
            for (const auto& O : X->D.StateList) {
                if (O != S) {
                    ASSERT_FALSE(S->NFAStates->IsEqual(*O->NFAStates));
                }
            }
            for (const TREDFATransition* T = S->Transitions; T; T = T->Next) {
                ASSERT_LE(T->Range.Lo, T->Range.Hi);
                ASSERT_NE(T->Range.Lo, 0xFFFF);
                if (T->Next) {
                    // The strict "<" makes the ranges ascending and disjoint, while touching
                    // ranges such as 6C and 6D may still follow each other.
                    ASSERT_LT(T->Range.Hi, T->Next->Range.Lo);
                }
                if (T->Range.Lo == RELineHeadMark) {
                    ASSERT_EQ(S.get(), X->D.InitialState);
                }
                if (T->Range.Lo == RELineTailMark) {
                    ASSERT_TRUE(T->Target->NFAStates->IsEqual(FinalOnly));
                }
            }
        }
    }
}

// The k-th character from the end is an "a": 2^(k+1) states.
TEST(TRE_DFA, RefusesAutomataBeyondTheStateLimit) {
    // Each further "(a|b)" doubles the states, so 14 copies push the DFA past its limit.
    std::string Pattern = "(a|b)*a";
    for (int I = 0; I < 14; ++I) Pattern += "(a|b)";
    try {
        Compiled X(Pattern);
        FAIL() << "no error";
    } catch (const ERegExpParser& E) {
        EXPECT_STREQ(E.what(), SREPatternTooComplex);
    }
}

TEST(TRE_DFA, SortsTransitionListsStablyByLowerCode) {
    // Transitions are linked in array order with lower codes 5, 2, 5, 1. A stable sort gives 1, 2,
    // then the two 5s in their original order, T[0] before T[2].
    TREDFATransition T[4];
    const TREChar Lo[4] = {5, 2, 5, 1};
    for (int I = 0; I < 4; ++I) {
        T[I].Range = {Lo[I], Lo[I]};
        T[I].Next = I < 3 ? &T[I + 1] : nullptr;
    }
    const TREDFATransition* L = SortTransitionList(&T[0]);
    const TREDFATransition* Want[4] = {&T[3], &T[1], &T[0], &T[2]};
    for (const TREDFATransition* W : Want) {
        ASSERT_EQ(L, W);
        L = L->Next;
    }
    // The sorted list must end after exactly the four entries.
    EXPECT_EQ(L, nullptr);
}

}  // namespace
