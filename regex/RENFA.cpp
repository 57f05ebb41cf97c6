// NFA construction from the parse tree; see RENFA.h.
#include "regex/RENFA.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

TRE_NFA::TRE_NFA(TREParser* AParser, TREChar ALHeadCode, TREChar ALTailCode)
    : Parser(AParser), LHeadCode(ALHeadCode), LTailCode(ALTailCode) {}

void TRE_NFA::Run() {
    if (const uint32_t Pos = Parser->Tree->NFALimitPos)
        throw ERegExpParser(SREPatternTooComplex, static_cast<uint16_t>(Pos));
    EntryState = NewState();
    FinalState = NewState();
    GenerateStateList(Parser->Tree->Root, EntryState, FinalState);
}

int32_t TRE_NFA::NewState(uint32_t Pos) {
    if (StateList.size() >= static_cast<size_t>(REMaxNFAStates))
        throw ERegExpParser(SREPatternTooComplex, static_cast<uint16_t>(Pos));
    StateList.push_back(nullptr);
    StatePos.push_back(Pos);
    return static_cast<int32_t>(StateList.size() - 1);
}

void TRE_NFA::AddTransition(int32_t From, int32_t To, TRECharRange Range) {
    TRENFATransition& T = FTransitions.emplace_back();
    T.Range = Range;
    T.Target = To;
    T.Next = StateList[static_cast<size_t>(From)];
    StateList[static_cast<size_t>(From)] = &T;
}

namespace {

// One pending step of the walk: either a node to translate between From
// and To, or the closing moves of a closure (d -> c and c -> t) that must
// follow everything its child adds.
struct TWorkItem {
    const TRENode* Node;  // null for a closure's closing step
    int32_t From;
    int32_t To;
    int32_t C = 0;  // closure states, for the closing step
    int32_t D = 0;
};

}  // namespace

// The walk keeps its own stack so a long concatenation (a left-deep chain
// as deep as the pattern is long) cannot exhaust the call stack. Items are
// pushed right part first, so the order of states and moves is exactly
// that of the recursive description: depth first, left before right.
void TRE_NFA::GenerateStateList(const TRENode* Node, int32_t From, int32_t To) {
    std::vector<TWorkItem> Stack;
    Stack.push_back({Node, From, To});
    while (!Stack.empty()) {
        const TWorkItem W = Stack.back();
        Stack.pop_back();
        if (!W.Node) {
            AddTransition(W.D, W.C, EmptyMoveLabel);
            AddTransition(W.C, W.To, EmptyMoveLabel);
            continue;
        }
        const TRENode& N = *W.Node;
        switch (N.Kind) {
            case reop_Char: {
                // Cut to the character codes; see REMaxCharCode.
                const TREChar Lo = std::max<TREChar>(N.Range.Lo, 1);
                const TREChar Hi = std::min<TREChar>(N.Range.Hi, REMaxCharCode);
                if (Lo <= Hi) AddTransition(W.From, W.To, {Lo, Hi});
                break;
            }
            case reop_LHead:
                if (W.From == EntryState) {
                    LHeadFound = true;
                    AddTransition(W.From, W.To, {LHeadCode, LHeadCode});
                } else {
                    AddTransition(W.From, W.To, N.Range);
                }
                break;
            case reop_LTail:
                if (W.To == FinalState) {
                    LTailFound = true;
                    AddTransition(W.From, W.To, {LTailCode, LTailCode});
                } else {
                    AddTransition(W.From, W.To, N.Range);
                }
                break;
            case reop_Concat: {
                if (!N.Left || !N.Right) throw Exception(SRENFACannotHappen);
                const int32_t C = NewState(N.Pos);
                Stack.push_back({N.Right, C, W.To});
                Stack.push_back({N.Left, W.From, C});
                break;
            }
            case reop_Union:
                if (!N.Left || !N.Right) throw Exception(SRENFACannotHappen);
                Stack.push_back({N.Right, W.From, W.To});
                Stack.push_back({N.Left, W.From, W.To});
                break;
            case reop_Closure: {
                if (!N.Left) throw Exception(SRENFACannotHappen);
                const int32_t C = NewState(N.Pos);
                const int32_t D = NewState(N.Pos);
                AddTransition(W.From, C, EmptyMoveLabel);
                Stack.push_back({nullptr, W.From, W.To, C, D});
                Stack.push_back({N.Left, C, D});
                break;
            }
            case reop_Empty:
                AddTransition(W.From, W.To, EmptyMoveLabel);
                break;
            default:
                throw Exception(SRENFACannotHappen);
        }
    }
}

std::string DumpNFA(const TRE_NFA& NFA) {
    std::string Out;
    char Buf[40];
    for (size_t S = 0; S < NFA.StateList.size(); ++S) {
        std::snprintf(Buf, sizeof Buf, "%zu:", S);
        Out += Buf;
        for (const TRENFATransition* T = NFA.StateList[S]; T; T = T->Next) {
            if (T->Range.Lo == EmptyMoveLabel.Lo)
                std::snprintf(Buf, sizeof Buf, " ->%d[e]", T->Target);
            else if (T->Range.Lo == T->Range.Hi)
                std::snprintf(Buf, sizeof Buf, " ->%d[%X]", T->Target, T->Range.Lo);
            else
                std::snprintf(Buf, sizeof Buf, " ->%d[%X-%X]", T->Target, T->Range.Lo, T->Range.Hi);
            Out += Buf;
        }
        Out += '\n';
    }
    Out += NFA.LHeadFound ? "head=1" : "head=0";
    Out += NFA.LTailFound ? " tail=1" : " tail=0";
    return Out;
}

bool TRE_NFAStateSet::IsEqual(const TRE_NFAStateSet& Other) const {
    return Other.Size >= Size && std::memcmp(Bits.data(), Other.Bits.data(), static_cast<size_t>(Size)) == 0;
}
