// Third stage of compiling a pattern: subset construction of a
// deterministic automaton from the NFA, built whole and in advance, plus
// the flat tables the fast matcher runs on. A TRE_DFA is what a compiled
// pattern is; the pattern cache keeps one per entry.
//
// Entry points: TRE_DFA (Create, Build; DumpDFA for tests), TREDFAState,
// TREDFATransition, TREMoveGroup, TREDFATables.
// Owns: its states, their NFA sets and transitions, and the tables. The NFA
// is only read during Build.
// Failure: ERegExpParser (SREPatternTooComplex) when the automaton would
// exceed REMaxDFAStates states or REMaxDFABytes of sets and tables; the
// states built so far stay consistent for the destructor.
// Covered by tests/regex/REDFATest.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Classes.h"
#include "regex/RENFA.h"
#include "regex/REPairSearch.h"

// Most DFA states one pattern may make. Subset construction can blow up
// exponentially ("(a|b)*a(a|b)(a|b)..."); the patterns of this system need
// a few dozen states. Beyond the limit compiling fails cleanly.
inline constexpr int REMaxDFAStates = 10000;
// Most bytes the states' NFA sets plus the matcher's transition table may
// take for one pattern (a cache holds 30 of them).
inline constexpr size_t REMaxDFABytes = size_t{48} << 20;

struct TREDFAState;

struct TREDFATransition {
    TRECharRange Range;
    TREDFAState* Target = nullptr;
    TREDFATransition* Next = nullptr;
};

struct TREDFAState {
    std::unique_ptr<TRE_NFAStateSet> NFAStates;  // owned
    uint16_t Processed = 0;                      // 0xFFFF once expanded
    uint16_t Accepting = 0;                      // 0xFFFF when it holds the final state
    TREDFATransition* Transitions = nullptr;     // sorted by lower code after Build
    int32_t Index = 0;                           // position in StateList (ours)
};

// The moves of one DFA state's NFA states that share one range, while the
// state is expanded.
struct TREMoveGroup {
    TRECharRange Range;
    std::unique_ptr<TRE_NFAStateSet> Targets;  // handed to FindOrAddState
};

// How the fast matcher skips start positions that cannot begin a match:
// a substring search for the pattern's literal prefix, a search for one
// byte or a few ASCII bytes, or a character walk that stops at the bytes
// marked in Stop. Every position found is checked to be a character start.
enum TRESearchKind : uint8_t {
    rsk_Walk = 0,    // walk characters until Stop[byte]
    rsk_Byte = 1,    // strchrnul(Byte)
    rsk_Set = 2,     // strcspn(Set)
    rsk_Prefix = 3,  // strstr(Prefix); no hit means no match
    rsk_Never = 4,   // no position can begin a match: go to the end
    // Every first character is two-byte: each byte and the next are
    // looked up as a code in FirstMoves, in step with no character walk
    // (FindFirstPair, with the bucket tables of Pairs).
    rsk_Pair = 5,
};

struct TRESearchPlan {
    TRESearchKind Kind = rsk_Walk;
    char Byte = 0;
    std::string Set;  // the stop bytes, for strcspn
    // Per byte: 0 no run begins at a character starting with it;
    // StopIfMoves when one begins if the initial state moves on the whole
    // character; StopAlways for the NUL, a line end (line-tail rule) and
    // an LF (a line head follows).
    static constexpr uint8_t StopIfMoves = 1;
    static constexpr uint8_t StopAlways = 2;
    uint8_t Stop[256] = {};
    TREPairFilter Pairs;  // for rsk_Pair: FirstMoves as bucket tables
};

// The automaton as flat tables, for the fast matcher. A text code maps to
// a class (codes that every transition treats alike); Next gives the
// target state's index or -1. The marks and code 0 have no class with a
// move: text never holds the marks and code 0 ends the text.
struct TREDFATables {
    static constexpr uint8_t FlagAccepting = 1;
    static constexpr uint8_t FlagLineTail = 2;  // has a move on the line-tail code

    std::vector<uint16_t> ClassOf;  // 65536 entries: code -> class
    int32_t ClassCount = 0;
    std::vector<int32_t> Next;   // state * ClassCount + class -> state or -1
    std::vector<uint8_t> Flags;  // per state
    int32_t Initial = 0;
    int32_t HeadTarget = -1;  // the initial state's move on the line-head code
    // Every match that does not start at a line head begins with these
    // bytes (whole characters); empty when the pattern has no such prefix.
    std::string Prefix;
    // Plans by kind of search: 0 for runs without line heads or tails
    // (MatchStd), 1 and 2 for MatchScan/MatchEX with CR and LF line ends.
    TRESearchPlan Plans[3];

    // Every match begins at a line head: the initial state neither accepts
    // nor has a line-tail move nor moves on a character, but has the
    // line-head move. Then only line heads whose first byte is marked in
    // HeadFirst (the run from HeadTarget can begin there) are tried.
    bool HeadOnly = false;
    uint8_t HeadFirst[256] = {};
    // The one byte of HeadFirst when there is only one and it is a
    // one-byte character other than NUL, CR and LF (searched for, then
    // checked to follow an LF), else -1.
    int HeadByte = -1;

    // Bit per code: the initial state moves on it (8 KiB, so the search
    // for a first character stays in the first-level cache).
    std::vector<uint64_t> FirstMoves;
    bool FirstMove(TREChar Code) const { return (FirstMoves[Code >> 6] >> (Code & 63)) & 1; }

    // Runs that another can leave out: a run that starts later and comes
    // to a state that an earlier run's state at the same place covers
    // (whenever the later run would meet an accepting position, the
    // earlier one meets it too) can never win. Kept for the states the initial state moves to
    // (FreshIndex numbers them, -1 elsewhere); empty when too costly.
    std::vector<int32_t> FreshIndex;
    int32_t FreshCount = 0;
    std::vector<uint8_t> Covers;  // state * FreshCount + FreshIndex
    bool Covered(int32_t State, int32_t Fresh) const {
        return FreshCount && Covers[static_cast<size_t>(State) * static_cast<size_t>(FreshCount) +
                                    static_cast<size_t>(FreshIndex[static_cast<size_t>(Fresh)])];
    }

    int32_t Step(int32_t State, TREChar Code) const {
        return Next[static_cast<size_t>(State) * static_cast<size_t>(ClassCount) + ClassOf[Code]];
    }
};

class TRE_DFA : public TObject {
public:
    // Stores the NFA (read by Build only) and starts with no states.
    explicit TRE_DFA(TRE_NFA* ANFA);
    ~TRE_DFA() override = default;
    TRE_DFA(const TRE_DFA&) = delete;
    TRE_DFA& operator=(const TRE_DFA&) = delete;

    // Copies the anchor flags, builds every state, sorts each state's
    // transitions, then the matcher's tables. Called once. Raises
    // ERegExpParser (SREPatternTooComplex) beyond the size limits.
    void Build();

    // States in creation order; the first is the initial state.
    std::vector<std::unique_ptr<TREDFAState>> StateList;
    TREDFAState* InitialState = nullptr;
    TRE_NFA* NFA;  // valid only until Build returns
    bool LHeadAnchored = false;
    bool LTailAnchored = false;
    TREDFATables Tables;

    // The steps of Build, public so each can be checked.
    void ConstructStates();
    // S := S with every state reachable by empty moves.
    void EpsilonClosure(TRE_NFAStateSet& S) const;
    // The state standing for S (S freed), or a new one taking S.
    TREDFAState* FindOrAddState(std::unique_ptr<TRE_NFAStateSet> S);
    // The moves of State's NFA states grouped by identical range; groups in
    // list order (the group of the range met last comes first).
    std::vector<TREMoveGroup> CollectMoves(const TREDFAState& State) const;
    void SortAllTransitions();

    // Bytes the built automaton holds (its states, their sets and
    // transitions, the set index and the tables), near enough for the
    // pattern cache's budget.
    size_t MemoryBytes() const;

private:
    void BuildTables();
    void BuildSearchPlan(TRESearchPlan& Plan, bool LineTail, bool LineHeads, uint8_t LineEnd) const;
    void BuildHeadSkip();
    void BuildCovers();
    std::vector<uint8_t> CoverRelation() const;
    void CheckSize() const;
    uint32_t FailPos() const;
    // Set bytes -> state: looking a set up costs a hash, not a scan.
    std::unordered_map<std::string_view, TREDFAState*> FSetIndex;
    std::deque<TREDFATransition> FTransitions;  // owns the records
    size_t FSetBytes = 0;
};

// Stable merge sort of a transition list by lower code (unsigned).
TREDFATransition* SortTransitionList(TREDFATransition* List);
TREDFATransition* MergeTransitionLists(TREDFATransition* A, TREDFATransition* B);

// The states as text, for tests: one line per state in creation order,
// "n" then "*" when accepting, ":" and each transition in list order as
// " lo-hi->t" (hex, "lo" alone when lo = hi); a last line
// "head=0/1 tail=0/1".
std::string DumpDFA(const TRE_DFA& DFA);
