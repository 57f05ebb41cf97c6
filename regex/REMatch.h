// The DFA matcher: runs the compiled pattern in force over Shift-JIS text
// ending in a NUL byte and finds the leftmost-longest match. A line head is
// the position after an LF byte (and, for MatchEX, the start of the text);
// a line end is the character LineSeparator names.
//
// Entry points: TMatchCORE (MatchStd, MatchEX, MatchScan; the step
// routines FindTransition, IsLineEnd, RunDFA, MatchAtLineHead).
// The three match routines give exactly the result of a run of RunDFA from
// every start position in turn, but in time linear in the text: they skip
// start positions that cannot begin a match (literal prefix, byte search,
// or a walk that stops at possible first bytes; every hit is checked to be
// a character start), look codes up through the DFA's flat tables, and run
// the starts together, so that two runs in the same state at the same
// position are followed once (the earlier start wins, as it would).
// Matching reads the text in place and never passes its NUL.
// Owns: scratch space for the runs, grown when a larger DFA comes in force.
// Covered by tests/regex/REMatchTest.cpp (including a differential test
// against the step-by-step routines).
#pragma once

#include <cstdint>
#include <vector>

#include "regex/REDFA.h"
#include "regex/RegularExpression.h"

enum TMatchCORE_LineSeparator : uint8_t {
    mcls_CRLF = 0,  // a line ends at CR (13)
    mcls_LF = 1,    // a line ends at LF (10)
};

class TMatchCORE : public TRegularExpression {
public:
    // The inherited constructor, then LineSeparator := mcls_CRLF.
    explicit TMatchCORE(TComponent* AOwner = nullptr);

    TMatchCORE_LineSeparator LineSeparator = mcls_CRLF;

    // The three searches. Each sets StartP and EndP to the match (EndP just
    // after its last byte; equal for an empty match) or both to null.
    // Text must end in a NUL byte.
    // For patterns without anchors.
    void MatchStd(const char* Text, const char*& StartP, const char*& EndP);
    // For patterns with "^" or "$"; the start of Text is a line head.
    void MatchEX(const char* Text, const char*& StartP, const char*& EndP);
    // As MatchEX, but the start of Text is not a line head.
    void MatchScan(const char* Text, const char*& StartP, const char*& EndP);

    // The step routines, walking the DFA's sorted transition lists.
    // The target of State's move on Code, or null.
    static TREDFAState* FindTransition(const TREDFAState* State, TREChar Code);
    // Code is the line-end character of LineSeparator.
    bool IsLineEnd(TREChar Code) const { return Code == (LineSeparator == mcls_LF ? 10 : 13); }
    // The end of the longest match from P when the run starts in State
    // (null for none), with the line-tail rule at a line end or the NUL.
    const char* RunDFA(const char* P, const TREDFAState* State) const;
    // The longer of the runs from P with and without the line-head move.
    const char* MatchAtLineHead(const char* P, const TREDFAState* State) const;

private:
    enum TMode { mdStd, mdScan, mdEX };
    struct TThread {
        int32_t State;
        const char* Start;
        const char* End;  // null while no accepting position was met
    };
    void Search(const char* Text, TMode Mode, const char*& StartP, const char*& EndP);

    std::vector<TThread> FThreads;
    std::vector<uint32_t> FSeen;  // per DFA state: stamp of the step that reached it
    uint32_t FStamp = 0;
};
