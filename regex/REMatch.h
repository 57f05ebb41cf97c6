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
// a vector search for first byte pairs, or a walk that stops at possible
// first bytes; every hit is checked to be a character start), look codes
// up through the DFA's flat tables, and run the starts together, so that
// two runs in the same state at the same position are followed once (the
// earlier start wins, as it would).
// Between BeginTextScan and EndTextScan (as GSub and a count of all
// matches use them) the searches also share what their runs learnt: at
// every 32nd byte a run passes, the longest end found from its state there
// is kept, so a later search whose run comes to the same state at the same
// place takes the answer instead of walking on. A series of searches over
// one text then costs time linear in the text even for patterns such as
// "a|a*b", whose runs look far past the match they give.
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

    // Searches from here to EndTextScan go over parts of the text that
    // starts at Text (each search's text begins inside it), which the
    // caller leaves unchanged meanwhile; they share what their runs found.
    // Without it every search starts afresh.
    void BeginTextScan(const char* Text);
    // Forgets what the searches since BeginTextScan found.
    void EndTextScan();
    // DFA steps the fast searches have taken since creation (one per run
    // and character), for tests of their cost.
    uint64_t StepCount = 0;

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
        const char* End;       // null while no accepting position was met
        int32_t Pending = -1;  // its memo entries still open (FMemo index)
    };
    // One memo entry: from State at the first character start of the
    // 32-byte block Block (of the text since BeginTextScan), the run's
    // longest end as an offset, or one of the marks below.
    struct TMemoEntry {
        int64_t End;
        uint32_t Block;
        int32_t State;
        int32_t NextPending;  // next entry of the same run, or -1
    };
    static constexpr int64_t MemoNone = -1;     // the run meets no accepting position
    static constexpr int64_t MemoPending = -2;  // its run is still going
    static constexpr int64_t MemoVoid = -3;     // its run was dropped: unknown
    static constexpr int MemoShift = 5;
    void Search(const char* Text, TMode Mode, const char*& StartP, const char*& EndP);
    void StartMemo(const char* Text, bool LineTail);
    // At a block's first character start Q a run came to T.State: true
    // when the memo knows its end (T.End set to it), else the run's entry
    // is opened.
    bool MemoCheck(TThread& T, const char* Q);
    // The run T ended (Void: was dropped); its open entries are closed.
    void MemoClose(TThread& T, bool Void);
    int32_t MemoFind(uint32_t Block, int32_t State) const;
    void MemoInsert(int32_t Index);

    std::vector<TThread> FThreads;
    std::vector<uint32_t> FSeen;  // per DFA state: stamp of the step that reached it
    uint32_t FStamp = 0;
    const char* FMemoBase = nullptr;  // the text of BeginTextScan, or null
    const TRE_DFA* FMemoDFA = nullptr;
    int FMemoMode = -1;       // line-tail rule and separator the entries hold for
    uint32_t FMemoTop = 0;    // highest block with an entry
    uint32_t FMemoFloor = 0;  // the scan's block at the last sweep
    std::vector<TMemoEntry> FMemo;
    std::vector<int32_t> FMemoTable;  // open addressing: FMemo index or -1
    TRETextExtent FExtent;            // of the text the search goes over
};
