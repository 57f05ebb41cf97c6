// Second stage of compiling a pattern: the parse tree of TREParser becomes
// a nondeterministic automaton with numbered states whose moves carry
// character ranges or are empty moves. Here each "^" and "$" is decided to
// be an anchor (a move on the line-head / line-tail mark) or a plain
// character. TRE_NFAStateSet is the bit set of NFA states the DFA
// construction works with.
//
// Entry points: TRE_NFA (Create, Run; DumpNFA for tests), TRE_NFAStateSet.
// Owns: every transition record; not the parser.
// Failure: Exception (SRENFACannotHappen) for a node kind without a rule;
// ERegExpParser (SREPatternTooComplex) when the automaton would exceed
// REMaxNFAStates.
// Covered by tests/regex/RENFATest.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "regex/REParseTree.h"
#include "regex/REParser.h"
#include "regex/REScanner.h"

// The three top codes are marks, never characters: lead bytes stop at 0xFC,
// so no text yields a code above 0xFCFF.
inline constexpr TREChar RELineHeadMark = 0xFFFD;
inline constexpr TREChar RELineTailMark = 0xFFFE;
// The label of an empty move; a move is empty exactly when its lower code
// is 0xFFFF.
inline constexpr TRECharRange EmptyMoveLabel = {0xFFFF, 0xFFFF};

// Character moves are kept apart from the marks and from code 0: a leaf
// range is cut to 1..REMaxCharCode before it becomes a move, and a leaf that
// keeps no code adds no move at all. So a pattern that names 0xFFFD-0xFFFF
// (by an escape or as the end of a range) never reaches the anchor or
// empty-move machinery, and a pattern character naming code 0 can never
// match: 0 is where a text ends, and a move on it would let a run stand
// still at the NUL for ever. No text holds 0xFFFC either (0xFF is no lead
// byte), so the cut changes no match on any real text.
inline constexpr TREChar REMaxCharCode = 0xFFFC;

// One move. The moves of a state form a singly linked list with the most
// recently added move first.
struct TRENFATransition {
    TRECharRange Range;
    int32_t Target = 0;
    TRENFATransition* Next = nullptr;
};

class TRE_NFA : public TObject {
public:
    // Parser is read by Run and not owned; the two codes label the anchor
    // moves (TRegularExpression passes its LineHeadCode and LineTailCode).
    TRE_NFA(TREParser* AParser, TREChar ALHeadCode, TREChar ALTailCode);
    ~TRE_NFA() override = default;
    TRE_NFA(const TRE_NFA&) = delete;
    TRE_NFA& operator=(const TRE_NFA&) = delete;

    // EntryState := 0, FinalState := 1, then the moves for the whole tree.
    // Raises ERegExpParser (SREPatternTooComplex) beyond REMaxNFAStates;
    // what was built stays for the destructor.
    void Run();
    // A new state without moves; returns its number.
    // Pos: the pattern position of the node it is made for (StatePos).
    int32_t NewState(uint32_t Pos = 0);
    // Per state, the pattern position of the node that made it (0 for the
    // entry and the final state): where a refusal of the DFA points.
    std::vector<uint32_t> StatePos;
    // Puts a move From -> To labelled Range in front of From's list.
    void AddTransition(int32_t From, int32_t To, TRECharRange Range);
    // Adds the states and moves that make every path From -> To spell what
    // Node matches. Depth first, left before right, a closure's two states
    // before its child's; iterative, so any tree depth is fine.
    void GenerateStateList(const TRENode* Node, int32_t From, int32_t To);

    int32_t StateCount() const { return static_cast<int32_t>(StateList.size()); }

    // Entry per state number: its first move, null while it has none.
    std::vector<TRENFATransition*> StateList;
    int32_t EntryState = 0;
    int32_t FinalState = 0;
    TREParser* Parser;
    bool LHeadFound = false;
    bool LTailFound = false;
    TREChar LHeadCode;
    TREChar LTailCode;

private:
    // Owns the transition records; a deque keeps their addresses stable.
    std::deque<TRENFATransition> FTransitions;
};

// The moves of every state as text, for tests: one line per state,
// "n:" then each move in list order as " ->t[lo-hi]" (hex codes, "lo" alone
// when lo = hi, "e" for an empty move); anchor flags on a last line
// "head=0/1 tail=0/1".
std::string DumpNFA(const TRE_NFA& NFA);

// A bit set of NFA state numbers: state n is bit n mod 8 of byte n div 8.
// Callers pass numbers below the StateCount it was made with.
class TRE_NFAStateSet : public TObject {
public:
    // Size = StateCount div 8 + 1 bytes, all clear.
    explicit TRE_NFAStateSet(int32_t StateCount)
        : Bits(static_cast<size_t>(StateCount / 8 + 1), 0), Size(StateCount / 8 + 1) {}

    bool Has(int32_t N) const { return (Bits[static_cast<size_t>(N >> 3)] >> (N & 7)) & 1; }
    void Include(int32_t N) { Bits[static_cast<size_t>(N >> 3)] |= static_cast<uint8_t>(1u << (N & 7)); }
    // The Size bytes of this set equal the first Size bytes of Other.
    bool IsEqual(const TRE_NFAStateSet& Other) const;

    std::vector<uint8_t> Bits;
    int32_t Size;
};
