// The matcher's three searches written plainly, step by step: a run of
// RunDFA from every start position in turn, each step a walk over the
// state's sorted transitions. The oracle of the differential test and of
// the matcher fuzzer; quadratic, for small inputs only.
#pragma once

#include "regex/REMatch.h"
#include "regex/REScanner.h"

namespace REMatchOracle {

using TRoutine = void (TMatchCORE::*)(const char*, const char*&, const char*&);

inline void OracleStd(TMatchCORE& M, const char* Text, const char*& S, const char*& E) {
    S = E = nullptr;
    const TREDFAState* Initial = M.CurrentDFA()->InitialState;
    if (*Text == 0) {
        if (Initial->Accepting) S = E = Text;
        return;
    }
    for (const char* P = Text; *P;) {
        const TREDFAState* State = Initial;
        const char* Cursor = P;
        while (State) {
            if (State->Accepting) {
                S = P;
                E = Cursor;
            }
            State = TMatchCORE::FindTransition(State, ReadMBChar(Cursor));
        }
        if (S) return;
        ReadMBChar(P);
    }
}

inline void OracleScan(TMatchCORE& M, const char* Text, const char*& S, const char*& E) {
    S = E = nullptr;
    const TRE_DFA& D = *M.CurrentDFA();
    const TREDFAState* Initial = D.InitialState;
    const char* P = Text;
    for (; *P; ReadMBChar(P)) {
        if (const char* R = M.RunDFA(P, Initial)) {
            S = P;
            E = R;
            return;
        }
        if (*P == '\n' && D.LHeadAnchored) {
            if (const char* R = M.MatchAtLineHead(P + 1, Initial)) {
                S = P + 1;
                E = R;
                return;
            }
        }
    }
    if (D.LTailAnchored && TMatchCORE::FindTransition(Initial, M.LineTailCode())) S = E = P;
}

inline void OracleEX(TMatchCORE& M, const char* Text, const char*& S, const char*& E) {
    S = Text;
    E = M.MatchAtLineHead(Text, M.CurrentDFA()->InitialState);
    if (!E) OracleScan(M, Text, S, E);
}

// The fast routines with their plain counterparts.
struct TPair {
    TRoutine Fast;
    void (*Plain)(TMatchCORE&, const char*, const char*&, const char*&);
    const char* Name;
};
inline constexpr TPair kPairs[] = {
    {&TMatchCORE::MatchStd, OracleStd, "Std"},
    {&TMatchCORE::MatchEX, OracleEX, "EX"},
    {&TMatchCORE::MatchScan, OracleScan, "Scan"},
};

}  // namespace REMatchOracle
