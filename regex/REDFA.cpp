// Subset construction and the matcher's tables; see REDFA.h.
#include "regex/REDFA.h"

#include <algorithm>
#include <cstdio>

#include "platform/Windows.h"

TRE_DFA::TRE_DFA(TRE_NFA* ANFA) : NFA(ANFA) {}

// The order is required: FindMove and the prefix walk stop early on sorted lists, so
// SortAllTransitions must run before BuildTables. The anchor flags are copied here because the NFA
// is only read while Build runs.
void TRE_DFA::Build() {
    LHeadAnchored = NFA->LHeadFound;
    LTailAnchored = NFA->LTailFound;
    ConstructStates();
    SortAllTransitions();
    BuildTables();
}

// Runs after every new state is added, so the newest state is already in StateList when this
// throws and FailPos can read it. The position is narrowed to 16 bits for the exception.
void TRE_DFA::CheckSize() const {
    if (StateList.size() > static_cast<size_t>(REMaxDFAStates) || FSetBytes > REMaxDFABytes)
        throw ERegExpParser(SREPatternTooComplex, static_cast<uint16_t>(FailPos()));
}

// The furthest pattern position the newest state stands for: the
// automaton had to tell apart that much of the pattern when it grew too
// large.
uint32_t TRE_DFA::FailPos() const {
    uint32_t Pos = 0;
    // With no states, or no NFA positions recorded, the position is 0.
    if (StateList.empty() || NFA->StatePos.empty()) return Pos;
    const TRE_NFAStateSet& S = *StateList.back()->NFAStates;
    for (int32_t I = 0; I < NFA->StateCount(); ++I)
        if (S.Has(I)) Pos = std::max(Pos, NFA->StatePos[static_cast<size_t>(I)]);
    return Pos;
}

// Tables are counted by capacity rather than size, because reserved but unused slots still take
// memory. The figure is an estimate and never walks the states' transition lists.
size_t TRE_DFA::MemoryBytes() const {
    const TREDFATables& Tb = Tables;
    // A hash node holds a key, a value and a link, plus its bucket.
    constexpr size_t IndexEntry = sizeof(std::string_view) + 3 * sizeof(void*);
    return FSetBytes +
           StateList.size() * (sizeof(TREDFAState) + sizeof(TRE_NFAStateSet) + 2 * sizeof(void*)) +
           FSetIndex.size() * IndexEntry + FTransitions.size() * sizeof(TREDFATransition) +
           Tb.ClassOf.capacity() * sizeof(uint16_t) + Tb.Next.capacity() * sizeof(int32_t) +
           Tb.Flags.capacity() + Tb.FirstMoves.capacity() * sizeof(uint64_t) + Tb.Prefix.capacity() +
           Tb.Covers.capacity() + Tb.FreshIndex.capacity() * sizeof(int32_t);
}

// Breadth first: each state is expanded in creation order, so the first
// unprocessed state is always the next one in the list.
void TRE_DFA::ConstructStates() {
    // The initial state is the empty-move closure of the NFA entry. StateList is empty here, so it
    // always gets Index 0.
    auto S = std::make_unique<TRE_NFAStateSet>(NFA->StateCount());
    S->Include(NFA->EntryState);
    EpsilonClosure(*S);
    InitialState = FindOrAddState(std::move(S));
    // Loops by index and not by iterator, because FindOrAddState appends to StateList during the
    // loop. The size is read again on each pass, so states added now are expanded later.
    for (size_t I = 0; I < StateList.size(); ++I) {
        TREDFAState* P = StateList[I].get();
        P->Processed = 0xFFFF;
        // The groups free whatever sets they still hold when they go out
        // of scope, also when FindOrAddState raises.
        std::vector<TREMoveGroup> Groups = CollectMoves(*P);
        for (TREMoveGroup& G : Groups) {
            EpsilonClosure(*G.Targets);
            // FTransitions is a deque, and emplace_back on a deque keeps earlier records at the
            // same address. The raw Next and Target pointers into it therefore stay valid.
            TREDFATransition& T = FTransitions.emplace_back();
            T.Range = G.Range;
            // Each record is pushed onto the front of the state's list. The order it ends up in
            // does not matter much, because SortAllTransitions orders the list by lower code
            // afterwards.
            T.Next = P->Transitions;
            P->Transitions = &T;
            // FindOrAddState takes ownership of the set. When an equal set already has a state,
            // the new set is freed and the transition points to the existing state.
            T.Target = FindOrAddState(std::move(G.Targets));
        }
    }
}

void TRE_DFA::EpsilonClosure(TRE_NFAStateSet& S) const {
    std::vector<int32_t> Todo;
    const int32_t Count = NFA->StateCount();
    // Every current member is seeded into the work list. A state is pushed again only when it is
    // newly included, so each NFA state is expanded at most once.
    for (int32_t I = 0; I < Count; ++I)
        if (S.Has(I)) Todo.push_back(I);
    while (!Todo.empty()) {
        const int32_t I = Todo.back();
        Todo.pop_back();
        for (const TRENFATransition* T = NFA->StateList[static_cast<size_t>(I)]; T; T = T->Next) {
            // A move counts as empty when its lower code equals that of EmptyMoveLabel; only Lo is
            // compared.
            if (T->Range.Lo == EmptyMoveLabel.Lo && !S.Has(T->Target)) {
                S.Include(T->Target);
                Todo.push_back(T->Target);
            }
        }
    }
}

TREDFAState* TRE_DFA::FindOrAddState(std::unique_ptr<TRE_NFAStateSet> S) {
    // The key is the raw bytes of the bit set. All sets are sized by the same NFA state count, so
    // two sets are equal exactly when their bytes are equal.
    const std::string_view Key(reinterpret_cast<const char*>(S->Bits.data()), static_cast<size_t>(S->Size));
    if (auto It = FSetIndex.find(Key); It != FSetIndex.end()) return It->second;
    auto State = std::make_unique<TREDFAState>();
    State->Accepting = S->Has(NFA->FinalState) ? 0xFFFF : 0;
    State->Index = static_cast<int32_t>(StateList.size());
    State->NFAStates = std::move(S);
    TREDFAState* Result = State.get();
    StateList.push_back(std::move(State));
    // The key is rebuilt from the set the state now owns. The string_view therefore points into
    // storage that lives as long as the state itself.
    FSetIndex.emplace(std::string_view(reinterpret_cast<const char*>(Result->NFAStates->Bits.data()),
                                       static_cast<size_t>(Result->NFAStates->Size)),
                      Result);
    // Each new state adds its set's byte size plus one TREDFAState to the running budget that
    // CheckSize and BuildTables compare with REMaxDFABytes.
    FSetBytes += static_cast<size_t>(Result->NFAStates->Size) + sizeof(TREDFAState);
    CheckSize();
    return Result;
}

std::vector<TREMoveGroup> TRE_DFA::CollectMoves(const TREDFAState& State) const {
    std::vector<TREMoveGroup> Groups;  // in order of creation
    // Maps a packed range key to its index in Groups, so that every NFA move with an identical
    // range lands in the same target set.
    std::unordered_map<uint32_t, size_t> ByRange;
    const int32_t Count = NFA->StateCount();
    for (int32_t I = 0; I < Count; ++I) {
        if (!State.NFAStates->Has(I)) continue;
        for (const TRENFATransition* T = NFA->StateList[static_cast<size_t>(I)]; T; T = T->Next) {
            if (T->Range.Lo == EmptyMoveLabel.Lo) continue;
            // Lo goes in the high 16 bits and Hi in the low 16 bits. For example, the range
            // 0x61..0x7A gives the key 0x0061007A. Ranges that overlap but are not identical stay
            // in separate groups.
            const uint32_t Key = uint32_t{T->Range.Lo} << 16 | T->Range.Hi;
            auto [It, Fresh] = ByRange.emplace(Key, Groups.size());
            if (Fresh) {
                Groups.push_back({T->Range, std::make_unique<TRE_NFAStateSet>(Count)});
            }
            Groups[It->second].Targets->Include(T->Target);
        }
    }
    // A new group goes in front of the list: the list order is the reverse.
    std::reverse(Groups.begin(), Groups.end());
    return Groups;
}

TREDFATransition* MergeTransitionLists(TREDFATransition* A, TREDFATransition* B) {
    TREDFATransition Head;
    TREDFATransition* Tail = &Head;
    while (A && B) {
        // Uses <= so that on equal lower codes the element from A comes first, which keeps the
        // merge stable.
        if (A->Range.Lo <= B->Range.Lo) {
            Tail->Next = A;
            A = A->Next;
        } else {
            Tail->Next = B;
            B = B->Next;
        }
        Tail = Tail->Next;
    }
    // One list is empty at this point, so the rest of the other list is linked on as it stands.
    Tail->Next = A ? A : B;
    return Head.Next;
}

TREDFATransition* SortTransitionList(TREDFATransition* List) {
    if (!List || !List->Next) return List;
    // Fast starts one ahead of Slow, so Slow stops at the end of the first half. With 5 elements
    // Slow stops on the 3rd, giving halves of 3 and 2; with 2 elements the halves are 1 and 1.
    TREDFATransition* Slow = List;
    TREDFATransition* Fast = List->Next;
    while (Fast && Fast->Next) {
        Slow = Slow->Next;
        Fast = Fast->Next->Next;
    }
    TREDFATransition* Second = Slow->Next;
    Slow->Next = nullptr;
    return MergeTransitionLists(SortTransitionList(List), SortTransitionList(Second));
}

void TRE_DFA::SortAllTransitions() {
    for (auto& S : StateList) S->Transitions = SortTransitionList(S->Transitions);
}

namespace {

const TREDFATransition* FindMove(const TREDFAState& S, TREChar Code) {
    for (const TREDFATransition* T = S.Transitions; T; T = T->Next) {
        // This early exit only holds on a list sorted by lower code, that is, after
        // SortAllTransitions.
        if (Code < T->Range.Lo) return nullptr;
        if (Code <= T->Range.Hi) return T;
    }
    return nullptr;
}

// A code that ReadMBChar can yield from a text as one whole character.
bool IsTextChar(TREChar C) {
    // A single byte is a whole character only when it is nonzero and not a lead byte. A code of
    // 0x100 or more is a whole character when its high byte is a lead byte and its low byte is not
    // NUL.
    if (C < 0x100) return C != 0 && !IsDBCSLeadByte(static_cast<uint8_t>(C));
    return IsDBCSLeadByte(static_cast<uint8_t>(C >> 8)) && (C & 0xFF) != 0;
}

// Sets the bits Lo..Hi of a bit map.
void SetBits(std::vector<uint64_t>& Bits, uint32_t Lo, uint32_t Hi) {
    for (uint32_t C = Lo; C <= Hi;) {
        // Aligned full words are filled at once. For Lo=0x40 and Hi=0xFF, words 1, 2 and 3 are set
        // whole and the loop ends at 0x100.
        if ((C & 63) == 0 && C + 63 <= Hi) {
            Bits[C >> 6] = ~uint64_t{0};
            C += 64;
        } else {
            Bits[C >> 6] |= uint64_t{1} << (C & 63);
            ++C;
        }
    }
}

// Longest prefix worth searching for with a substring search.
constexpr size_t MaxPrefixBytes = 32;

}  // namespace

// Classes: the cut points of every character range split the code space
// into intervals that every state treats alike; 0, 1 and the first mark
// are always cuts, so code 0 and the marks never share a class with a
// character.
void TRE_DFA::BuildTables() {
    TREDFATables& Tb = Tables;
    std::vector<uint32_t> Cuts = {0, 1, REMaxCharCode + 1u};
    for (const auto& S : StateList)
        for (const TREDFATransition* T = S->Transitions; T; T = T->Next)
            if (T->Range.Lo <= REMaxCharCode) {
                Cuts.push_back(T->Range.Lo);
                Cuts.push_back(uint32_t{T->Range.Hi} + 1);
            }
    std::sort(Cuts.begin(), Cuts.end());
    Cuts.erase(std::unique(Cuts.begin(), Cuts.end()), Cuts.end());
    // The 0x10000 sentinel closes the last class, which is why ClassCount is one less than the
    // number of cuts. For example, one range 0x61..0x7A gives the cuts 0, 1, 0x61, 0x7B,
    // REMaxCharCode+1 and 0x10000, which make 5 classes.
    Cuts.push_back(0x10000);
    Tb.ClassCount = static_cast<int32_t>(Cuts.size() - 1);
    Tb.ClassOf.assign(0x10000, 0);
    for (size_t K = 0; K + 1 < Cuts.size(); ++K)
        std::fill(Tb.ClassOf.begin() + Cuts[K], Tb.ClassOf.begin() + Cuts[K + 1], static_cast<uint16_t>(K));

    const size_t Cells = StateList.size() * static_cast<size_t>(Tb.ClassCount);
    // The budget is checked before the table is allocated, so an oversized table is never built.
    if (FSetBytes + Cells * sizeof(int32_t) > REMaxDFABytes)
        throw ERegExpParser(SREPatternTooComplex, static_cast<uint16_t>(FailPos()));
    Tb.Next.assign(Cells, -1);
    Tb.Flags.assign(StateList.size(), 0);
    for (const auto& S : StateList) {
        const size_t Row = static_cast<size_t>(S->Index) * static_cast<size_t>(Tb.ClassCount);
        for (const TREDFATransition* T = S->Transitions; T; T = T->Next) {
            if (T->Range.Lo > REMaxCharCode) continue;
            // Every range's Lo and Hi+1 are cuts, so the classes from ClassOf[Lo] to ClassOf[Hi]
            // cover exactly the codes Lo..Hi.
            for (uint32_t C = Tb.ClassOf[T->Range.Lo]; C <= Tb.ClassOf[T->Range.Hi]; ++C)
                Tb.Next[Row + C] = T->Target->Index;
        }
        if (S->Accepting) Tb.Flags[static_cast<size_t>(S->Index)] |= TREDFATables::FlagAccepting;
        if (FindMove(*S, NFA->LTailCode))
            Tb.Flags[static_cast<size_t>(S->Index)] |= TREDFATables::FlagLineTail;
    }
    Tb.Initial = InitialState->Index;
    const TREDFATransition* Head = FindMove(*InitialState, NFA->LHeadCode);
    Tb.HeadTarget = Head ? Head->Target->Index : -1;

    // The prefix: follow single-code moves out of states that neither
    // accept nor end at a line tail and have no other character move.
    Tb.Prefix.clear();
    const TREDFAState* Cur = InitialState;
    // The walk stops at a state that accepts or has a line-tail move, because a match could end
    // there. Without this, the prefix would demand bytes that a match does not need.
    while (Tb.Prefix.size() < MaxPrefixBytes && !Cur->Accepting && !FindMove(*Cur, NFA->LTailCode)) {
        const TREDFATransition* Only = nullptr;
        int Moves = 0;
        for (const TREDFATransition* T = Cur->Transitions; T; T = T->Next)
            if (T->Range.Lo <= REMaxCharCode) {
                Only = T;
                ++Moves;
            }
        // Moves on marks are not counted here. Any state with two character moves, a range move,
        // or a code that is not a whole text character ends the prefix.
        if (Moves != 1 || Only->Range.Lo != Only->Range.Hi || !IsTextChar(Only->Range.Lo)) break;
        // A two-byte code H<<8|L is appended as H and then L, the order in which it appears in the
        // text.
        if (Only->Range.Lo >= 0x100) Tb.Prefix += static_cast<char>(Only->Range.Lo >> 8);
        Tb.Prefix += static_cast<char>(Only->Range.Lo & 0xFF);
        Cur = Only->Target;
    }
    // 1024 words of 64 bits give one bit for each code from 0 to 0xFFFF.
    Tb.FirstMoves.assign(0x10000 / 64, 0);
    for (const TREDFATransition* T = InitialState->Transitions; T; T = T->Next)
        if (T->Range.Lo <= REMaxCharCode) SetBits(Tb.FirstMoves, T->Range.Lo, T->Range.Hi);
    // Plan 0 ignores line rules. Plans 1 and 2 use CR (13) and LF (10) as the line end, and they
    // add line-head stops only when the pattern is line-head anchored.
    BuildSearchPlan(Tb.Plans[0], false, false, 13);
    BuildSearchPlan(Tb.Plans[1], true, LHeadAnchored, 13);
    BuildSearchPlan(Tb.Plans[2], true, LHeadAnchored, 10);
    BuildHeadSkip();
    BuildCovers();
}

// A run can begin at a position only when the initial state moves on its
// character (a lone lead byte before the NUL reads as its own code), when
// it ends a line there (LineTail), or right after an LF (LineHeads).
void TRE_DFA::BuildSearchPlan(TRESearchPlan& Plan, bool LineTail, bool LineHeads, uint8_t LineEnd) const {
    const TREDFATables& Tb = Tables;
    const int32_t S = Tb.Initial;
    Plan = TRESearchPlan();
    Plan.Stop[0] = TRESearchPlan::StopAlways;
    int Count = 0;
    bool Ascii = true;
    auto Mark = [&](int B, uint8_t How) {
        if (!Plan.Stop[B]) {
            Plan.Set += static_cast<char>(B);
            // Byte keeps the last byte marked; when Count ends at 1, it is the only one.
            Plan.Byte = static_cast<char>(B);
            ++Count;
            Ascii = Ascii && B < 0x80;
        }
        // max lets a later StopAlways raise an earlier StopIfMoves, and never lowers one.
        Plan.Stop[B] = std::max(Plan.Stop[B], How);
    };
    for (int B = 1; B < 256; ++B) {
        // Tested alone, the code B also covers a lead byte that stands before the NUL.
        bool Moves = Tb.FirstMove(static_cast<TREChar>(B));
        // The codes B<<8|T fill FirstMoves words B*4 to B*4+3. In word 0, bit 0 is masked out
        // because trail byte 0 is no character. For example, B=0x81 covers words 0x204 to 0x207.
        if (IsDBCSLeadByte(static_cast<uint8_t>(B)))  // any trail byte (1-255)
            for (int W = 0; W < 4; ++W)
                Moves = Moves || (Tb.FirstMoves[static_cast<size_t>(B * 4 + W)] &
                                  (W == 0 ? ~uint64_t{1} : ~uint64_t{0}));
        if (Moves) Mark(B, TRESearchPlan::StopIfMoves);
    }
    // When the initial state has a line-tail move, a run can match "$" at the line end byte
    // itself, so that byte must always stop the search.
    if (LineTail && (Tb.Flags[static_cast<size_t>(S)] & TREDFATables::FlagLineTail))
        Mark(LineEnd, TRESearchPlan::StopAlways);
    // Stop bytes that are all lead bytes, not moved on alone: the first
    // characters are all two-byte.
    bool AllLead = true;
    // AllLead stays true only when every stop byte is a lead byte marked StopIfMoves that is not
    // moved on as a character alone.
    for (int B = 1; B < 256; ++B)
        if (Plan.Stop[B] &&
            (Plan.Stop[B] == TRESearchPlan::StopAlways || !IsDBCSLeadByte(static_cast<uint8_t>(B)) ||
             Tb.FirstMove(static_cast<TREChar>(B))))
            AllLead = false;
    const bool Heads = LineHeads && Tb.HeadTarget >= 0;
    if (Heads) Mark(10, TRESearchPlan::StopAlways);
    // The checks are made in order, so an accepting initial state wins over all others. A prefix
    // search is chosen only without line heads, because the prefix does not hold for matches that
    // start at a line head.
    if (Tb.Flags[static_cast<size_t>(S)] & TREDFATables::FlagAccepting)
        Plan.Kind = rsk_Walk;  // every position begins a match; never searched
    else if (Count == 0)
        Plan.Kind = rsk_Never;
    else if (!Heads && Tb.Prefix.size() >= 2)
        Plan.Kind = rsk_Prefix;
    else if (Count == 1)
        Plan.Kind = rsk_Byte;
    else if (Ascii && Count <= 16)
        Plan.Kind = rsk_Set;
    else
        Plan.Kind = AllLead && !Heads ? rsk_Pair : rsk_Walk;
    if (Plan.Kind == rsk_Pair) Plan.Pairs.Build(Tb.FirstMoves);
}

void TRE_DFA::BuildCovers() {
    TREDFATables& Tb = Tables;
    const size_t States = StateList.size();
    std::vector<int32_t> Targets;
    Tb.FreshIndex.assign(States, -1);
    Tb.FreshCount = 0;
    Tb.Covers.clear();
    for (int32_t C = 0; C < Tb.ClassCount; ++C) {
        // Numbers the distinct targets of the initial state in class order. For example, classes
        // that lead to states 4, 2 and 4 give FreshIndex[4]=0 and FreshIndex[2]=1.
        const int32_t T = Tb.Next[static_cast<size_t>(Tb.Initial) * static_cast<size_t>(Tb.ClassCount) + C];
        if (T >= 0 && Tb.FreshIndex[static_cast<size_t>(T)] < 0) {
            Tb.FreshIndex[static_cast<size_t>(T)] = static_cast<int32_t>(Targets.size());
            Targets.push_back(T);
        }
    }
    const std::vector<uint8_t> Cov = CoverRelation();
    // Returns with FreshCount at 0, which makes Covered always false.
    if (Cov.empty() || Targets.size() > 64) return;
    Tb.FreshCount = static_cast<int32_t>(Targets.size());
    Tb.Covers.assign(States * Targets.size(), 0);
    for (size_t S = 0; S < States; ++S)
        for (size_t K = 0; K < Targets.size(); ++K)
            Tb.Covers[S * Targets.size() + K] = Cov[S * States + static_cast<size_t>(Targets[K])];
}

// Cov[S * n + T]: from the same place, whenever a run from T meets an
// accepting position (or a line tail) a run from S meets one there too.
// The greatest such relation, found by striking pairs out until none
// changes; empty for automata too large to compare pairwise.
std::vector<uint8_t> TRE_DFA::CoverRelation() const {
    const TREDFATables& Tb = Tables;
    const size_t N = StateList.size();
    const auto CC = static_cast<size_t>(Tb.ClassCount);
    // Limits the pairwise table and its passes. For example, 256 states with 128 classes give 8 Mi
    // cells, the most allowed.
    if (N > 256 || N * N * CC > (size_t{8} << 20)) return {};
    auto Next = [&](size_t S, size_t C) { return Tb.Next[S * CC + C]; };
    // The classes of LF and CR, the bytes on which a run with a line-tail move can end by dying.
    const size_t Ends[] = {Tb.ClassOf[10], Tb.ClassOf[13]};
    std::vector<uint8_t> Cov(N * N, 1);
    for (size_t S = 0; S < N; ++S)
        for (size_t T = 0; T < N; ++T) {
            const uint8_t FS = Tb.Flags[S], FT = Tb.Flags[T];
            bool Ok = !(FT & TREDFATables::FlagAccepting) || (FS & TREDFATables::FlagAccepting);
            if (FT & TREDFATables::FlagLineTail) {
                Ok = Ok && (FS & TREDFATables::FlagLineTail);
                // A run from T that dies on a line end meets an end there by the line-tail rule. S
                // covers T only if it also dies there and so gets the same end; S must not move on
                // where T stops.
                for (const size_t C : Ends) Ok = Ok && (Next(T, C) >= 0 || Next(S, C) < 0);
            }
            Cov[S * N + T] = Ok;
        }
    // Only entries that are still 1 are ever cleared, so the loop ends. A pair (S,T) is struck out
    // when T moves on some class where S dies or lands on a pair that is not covered.
    for (bool Changed = true; Changed;) {
        Changed = false;
        for (size_t S = 0; S < N; ++S)
            for (size_t T = 0; T < N; ++T) {
                if (!Cov[S * N + T]) continue;
                for (size_t C = 0; C < CC; ++C) {
                    const int32_t T2 = Next(T, C);
                    if (T2 < 0) continue;
                    const int32_t S2 = Next(S, C);
                    if (S2 < 0 || !Cov[static_cast<size_t>(S2) * N + static_cast<size_t>(T2)]) {
                        Cov[S * N + T] = 0;
                        Changed = true;
                        break;
                    }
                }
            }
    }
    return Cov;
}

void TRE_DFA::BuildHeadSkip() {
    TREDFATables& Tb = Tables;
    const uint8_t Both = TREDFATables::FlagAccepting | TREDFATables::FlagLineTail;
    bool Moves = false;
    for (const uint64_t W : Tb.FirstMoves) Moves = Moves || W;
    // The skip applies only when the initial state can do nothing but take the line-head move.
    Tb.HeadOnly = Tb.HeadTarget >= 0 && !Moves && !(Tb.Flags[static_cast<size_t>(Tb.Initial)] & Both);
    if (!Tb.HeadOnly) return;
    const int32_t H = Tb.HeadTarget;
    const uint8_t HF = Tb.Flags[static_cast<size_t>(H)];
    for (int B = 0; B < 256; ++B) {
        // A run from H can begin at byte B when H accepts the empty run there, or when H moves on
        // B as a one-byte character.
        bool First =
            (HF & TREDFATables::FlagAccepting) || (B != 0 && Tb.Step(H, static_cast<TREChar>(B)) >= 0);
        // With a line-tail move, NUL, LF and CR can end the line at once, so a run can begin on
        // them.
        if ((HF & TREDFATables::FlagLineTail) && (B == 0 || B == 10 || B == 13)) First = true;
        if (IsDBCSLeadByte(static_cast<uint8_t>(B)))
            for (int T = 1; T < 256 && !First; ++T) First = Tb.Step(H, static_cast<TREChar>(B << 8 | T)) >= 0;
        Tb.HeadFirst[B] = First;
    }
    int Count = 0;
    for (int B = 0; B < 256; ++B)
        if (Tb.HeadFirst[B]) {
            ++Count;
            Tb.HeadByte = B;
        }
    // HeadByte is searched for with strchrnul and then checked for an LF just before it. That only
    // works for a single one-byte character other than the NUL and the line ends.
    if (Count != 1 || Tb.HeadByte == 0 || Tb.HeadByte == 10 || Tb.HeadByte == 13 ||
        IsDBCSLeadByte(static_cast<uint8_t>(Tb.HeadByte)))
        Tb.HeadByte = -1;
}

std::string DumpDFA(const TRE_DFA& DFA) {
    std::string Out;
    char Buf[48];
    for (const auto& S : DFA.StateList) {
        // The buffer holds the widest entry, two hex codes and a state number.
        std::snprintf(Buf, sizeof Buf, "%d%s:", S->Index, S->Accepting ? "*" : "");
        Out += Buf;
        for (const TREDFATransition* T = S->Transitions; T; T = T->Next) {
            if (T->Range.Lo == T->Range.Hi)
                std::snprintf(Buf, sizeof Buf, " %X->%d", T->Range.Lo, T->Target->Index);
            else
                std::snprintf(Buf, sizeof Buf, " %X-%X->%d", T->Range.Lo, T->Range.Hi, T->Target->Index);
            Out += Buf;
        }
        Out += '\n';
    }
    // The last line shows the anchor flags copied in Build.
    Out += DFA.LHeadAnchored ? "head=1" : "head=0";
    Out += DFA.LTailAnchored ? " tail=1" : " tail=0";
    return Out;
}
