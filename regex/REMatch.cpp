// The DFA matcher; see REMatch.h.
#include "regex/REMatch.h"

#include <algorithm>
#include <cstring>

#include "platform/Windows.h"
#include "regex/REScanner.h"

TMatchCORE::TMatchCORE(TComponent* AOwner) : TRegularExpression(AOwner) {
    LineSeparator = mcls_CRLF;
}

// ---- The step routines ----

TREDFAState* TMatchCORE::FindTransition(const TREDFAState* State, TREChar Code) {
    for (const TREDFATransition* T = State->Transitions; T; T = T->Next) {
        if (Code < T->Range.Lo) return nullptr;
        if (Code <= T->Range.Hi) return T->Target;
    }
    return nullptr;
}

const char* TMatchCORE::RunDFA(const char* P, const TREDFAState* State) const {
    if (!State) return nullptr;
    const char* Result = nullptr;
    const char* Cursor = P;
    const TREDFAState* Last;
    TREChar Code;
    do {
        if (State->Accepting) Result = Cursor;
        Last = State;
        Code = ReadMBChar(Cursor);
        State = FindTransition(State, Code);
    } while (State);
    // A "$" match ends before the line end (or at the NUL), never past it.
    if ((IsLineEnd(Code) || Code == 0) && FindTransition(Last, LineTailCode()))
        Result = IsLineEnd(Code) ? Cursor - 1 : Cursor;
    return Result;
}

const char* TMatchCORE::MatchAtLineHead(const char* P, const TREDFAState* State) const {
    if (!CurrentDFA()->LHeadAnchored) return RunDFA(P, State);
    const char* R1 = RunDFA(P, FindTransition(State, LineHeadCode()));
    if (!R1) return nullptr;
    const char* R2 = RunDFA(P, State);
    return R2 && R2 >= R1 ? R2 : R1;
}

// ---- The fast searches ----

void TMatchCORE::MatchStd(const char* Text, const char*& StartP, const char*& EndP) {
    Search(Text, mdStd, StartP, EndP);
}

void TMatchCORE::MatchEX(const char* Text, const char*& StartP, const char*& EndP) {
    Search(Text, mdEX, StartP, EndP);
}

void TMatchCORE::MatchScan(const char* Text, const char*& StartP, const char*& EndP) {
    Search(Text, mdScan, StartP, EndP);
}

namespace {

// X is a character start of the text in which Base (Base <= X) is known to
// be one. The byte after one that is no lead-byte value always begins a
// character, which settles most cases without looking further back.
inline bool IsCharStart(const char* Base, const char* X) {
    return X == Base || !IsDBCSLeadByte(X[-1]) || !IsTrailByteAt(Base, X);
}

// The character at X (not the NUL), read as ReadMBChar reads it.
inline TREChar CodeAt(const char* X, const char*& Next) {
    const auto B = static_cast<uint8_t>(X[0]);
    if (IsDBCSLeadByte(B) && X[1] != 0) {
        Next = X + 2;
        return static_cast<TREChar>(B << 8 | static_cast<uint8_t>(X[1]));
    }
    Next = X + 1;
    return B;
}

// The first character start at or after Q (a character start) where a run
// could begin, the NUL when there is none, or null when the plan knows
// that nothing can match any more. Extent: what is known of the text
// ahead (FindFirstPair).
const char* Skip(const TREDFATables& Tb, const TRESearchPlan& Plan, const char* Q, TRETextExtent& Extent) {
    for (;;) {
        const char* X = nullptr;
        switch (Plan.Kind) {
            case rsk_Walk: {
                // Stop[0] is StopAlways, so the walk halts at the NUL before it
                // looks at the byte after it.
                auto U = reinterpret_cast<const uint8_t*>(Q);
                for (;;) {
                    const uint8_t How = Plan.Stop[*U];
                    if (How == TRESearchPlan::StopAlways) return reinterpret_cast<const char*>(U);
                    const bool Two = IsDBCSLeadByte(*U) && U[1] != 0;
                    if (How && Tb.FirstMove(Two ? static_cast<TREChar>(U[0] << 8 | U[1]) : U[0]))
                        return reinterpret_cast<const char*>(U);
                    U += 1 + Two;
                }
            }
            case rsk_Byte:
                X = strchrnul(Q, static_cast<unsigned char>(Plan.Byte));
                break;
            case rsk_Pair:
                // A byte and the next (never the NUL) as one code; a hit off a
                // character start is sorted out below.
                X = FindFirstPair(Tb.FirstMoves, Plan.Pairs, Q, Extent);
                break;
            case rsk_Set:
                X = Q + std::strcspn(Q, Plan.Set.c_str());
                break;
            case rsk_Prefix:
                X = std::strstr(Q, Tb.Prefix.c_str());
                if (!X) return nullptr;
                break;
            case rsk_Never:
                return Q + std::strlen(Q);
        }
        if (*X == 0) return X;
        if (!IsCharStart(Q, X)) {
            Q = X + 1;  // X was the second byte of a character
            continue;
        }
        const char* Next;
        const TREChar Code = CodeAt(X, Next);
        if (Plan.Stop[static_cast<uint8_t>(*X)] == TRESearchPlan::StopAlways || Tb.FirstMove(Code)) return X;
        Q = Next;
    }
}

// For a pattern whose matches all begin at a line head: the first line
// head after Q (a character start) whose first byte can begin a run, and
// LineHead := true; or the NUL and LineHead := false.
const char* NextLineHead(const TREDFATables& Tb, const char* Q, bool& LineHead) {
    // One first byte, rarer than line ends: search it, then look back.
    // Q itself is no candidate (the caller has tried it).
    while (Tb.HeadByte >= 0) {
        const char* X = strchrnul(Q, Tb.HeadByte);
        if (*X == 0) {
            LineHead = false;
            return X;
        }
        if (X > Q && X[-1] == '\n' && IsCharStart(Q, X - 1)) {
            LineHead = true;
            return X;
        }
        Q = X + 1;  // X is a one-byte character or the second byte of one
    }
    for (;;) {
        const char* X = strchrnul(Q, '\n');
        if (*X == 0) {
            LineHead = false;
            return X;
        }
        const bool Start = IsCharStart(Q, X);
        Q = X + 1;
        if (Start && Tb.HeadFirst[static_cast<uint8_t>(*Q)]) {
            LineHead = true;
            return Q;
        }
    }
}

}  // namespace

// All runs that may still decide the result go along together, one entry
// per DFA state, in order of their start (equal starts at a line head: the
// run that took the line-head move first). A run that reaches a state
// another run of an earlier (or the same) start is in at the same position
// has the same future, so only the earlier one is followed; what the later
// one had found is kept as a candidate. Once some run has met an accepting
// position, runs from later starts can no longer win and are dropped, and
// no new run is started. The result is the candidate with the earliest
// start and, among equal starts, the latest end: exactly what a run of
// RunDFA from each start in turn gives.
void TMatchCORE::Search(const char* Text, TMode Mode, const char*& StartP, const char*& EndP) {
    StartP = EndP = nullptr;
    const TRE_DFA& D = *CurrentDFA();
    const TREDFATables& Tb = D.Tables;
    const bool UseLineTail = Mode != mdStd;
    const bool Heads = UseLineTail && D.LHeadAnchored && Tb.HeadTarget >= 0;
    const bool LineSkip = Heads && Tb.HeadOnly;
    const TREChar LineEnd = LineSeparator == mcls_LF ? 10 : 13;
    const TRESearchPlan& Plan = Tb.Plans[!UseLineTail ? 0 : LineSeparator == mcls_LF ? 2 : 1];
    const int32_t Initial = Tb.Initial;
    const uint8_t* Flags = Tb.Flags.data();
    const bool InitialAccepts = Flags[Initial] & TREDFATables::FlagAccepting;
    // At the NUL no new run starts, except on an empty text where MatchStd
    // and (without a line-head anchor) MatchEX try the initial state.
    const bool StartAtEnd = Mode == mdStd || (Mode == mdEX && !D.LHeadAnchored);

    const size_t StateCount = Tb.Flags.size();
    if (FSeen.size() < StateCount) FSeen.resize(StateCount, 0);
    FThreads.reserve(StateCount + 2);
    FThreads.clear();
    auto NextStamp = [this] {
        if (++FStamp == 0) {
            std::fill(FSeen.begin(), FSeen.end(), 0);
            FStamp = 1;
        }
    };
    NextStamp();

    // Blocks of the memo: NextCheck is the start of the block after Q's;
    // a step that reaches it lands on that block's first character start.
    const auto MemoBase = reinterpret_cast<uintptr_t>(FMemoBase);
    auto CheckAfter = [&](const char* P) {
        return FMemoBase ? MemoBase +
                               ((((reinterpret_cast<uintptr_t>(P) - MemoBase) >> MemoShift) + 1) << MemoShift)
                         : UINTPTR_MAX;
    };
    if (FMemoBase) StartMemo(Text, UseLineTail && D.LTailAnchored);
    // What a search of this text scan has measured of the text ahead holds
    // for the next; outside a scan every search measures afresh.
    if (!FMemoBase || Text < FMemoBase || Text > FExtent.Clear) FExtent = {Text};
    uintptr_t NextCheck = CheckAfter(Text);

    TThread Best{-1, nullptr, nullptr};  // the best run that has ended
    bool Decided = false;                // some run has met an accepting position
    auto Offer = [&](const TThread& T) {
        if (!Best.Start || T.Start < Best.Start || (T.Start == Best.Start && T.End > Best.End)) Best = T;
    };
    auto AddRun = [&](int32_t State, const char* At) {
        if (FSeen[static_cast<size_t>(State)] != FStamp) {
            FSeen[static_cast<size_t>(State)] = FStamp;
            FThreads.push_back({State, At, nullptr});
        }
    };
    // Runs of later starts than Limit can no longer win.
    auto DropAfter = [&](const char* Limit) {
        while (!FThreads.empty() && FThreads.back().Start > Limit) {
            MemoClose(FThreads.back(), true);
            FThreads.pop_back();
        }
    };

    bool LineHead = Mode == mdEX;  // Q is a line head
    const char* Q = Text;
    for (;;) {
        if (FThreads.empty()) {
            if (Best.Start) {
                StartP = Best.Start;
                EndP = Best.End;
                return;
            }
            if (LineSkip) {
                if (!(LineHead && Tb.HeadFirst[static_cast<uint8_t>(*Q)])) {
                    Q = NextLineHead(Tb, Q, LineHead);
                    NextCheck = CheckAfter(Q);
                }
            } else if (!InitialAccepts && !(Heads && LineHead)) {
                const char* X = Skip(Tb, Plan, Q, FExtent);
                if (!X) return;
                if (X != Q) LineHead = false;
                Q = X;
                NextCheck = CheckAfter(Q);
            }
        }
        // The common case in one tight loop: a single run that has met no
        // accepting position, on characters where the run from the initial
        // state dies, falls in with it, or comes to a state it covers
        // (TREDFATables::Covered: such a run can never win). Anything else (an
        // accepting state, a death, a second run, a line end or an LF, a
        // line head, the NUL) goes back to the full step below.
        if (FThreads.size() == 1 && !Decided && !InitialAccepts && !(Heads && LineHead)) {
            int32_t State = FThreads[0].State;
            const char* Start = Q;
            uint64_t Steps = 0;
            for (;; ++Steps) {
                if ((Flags[State] & TREDFATables::FlagAccepting) || *Q == 0) break;
                const char* After;
                const TREChar Code = CodeAt(Q, After);
                if ((UseLineTail && Code == LineEnd) || (Heads && Code == 10) ||
                    reinterpret_cast<uintptr_t>(After) >= NextCheck)
                    break;
                const int32_t To = Tb.Step(State, Code);
                const int32_t Fresh = Tb.Step(Initial, Code);
                if (To < 0 || (Fresh >= 0 && Fresh != To && !Tb.Covered(To, Fresh))) break;
                State = To;
                Q = After;
            }
            StepCount += Steps;
            if (Q != Start) {
                FThreads[0].State = State;
                LineHead = false;
                NextStamp();
                FSeen[static_cast<size_t>(State)] = FStamp;
            }
        }
        const bool AtEnd = *Q == 0;
        // A run from the initial state is started here only when it
        // accepts at once or at the NUL; otherwise it joins after the step
        // below, which spares the many starts that die on their first
        // character or fall in with an older run.
        if (!Decided) {
            if (Heads && LineHead) AddRun(Tb.HeadTarget, Q);
            if (AtEnd ? Q == Text && StartAtEnd : InitialAccepts) AddRun(Initial, Q);
        }
        // Accepting positions; a run that has one shuts out later starts.
        const char* Limit = Best.Start;
        for (TThread& T : FThreads) {
            if (Flags[T.State] & TREDFATables::FlagAccepting) T.End = Q;
            if (AtEnd && UseLineTail && (Flags[T.State] & TREDFATables::FlagLineTail)) T.End = Q;
            if (T.End && (!Limit || T.Start < Limit)) Limit = T.Start;
        }
        if (Limit) {
            Decided = true;
            DropAfter(Limit);
        }
        // Only a run from this very position may still start once some run
        // has an accepting position.
        const bool StartHere = !AtEnd && !InitialAccepts && (!Limit || Limit == Q);
        if (AtEnd) {
            for (TThread& T : FThreads) {
                MemoClose(T, false);
                if (T.End) Offer(T);
            }
            FThreads.clear();
            if (Best.Start) {
                StartP = Best.Start;
                EndP = Best.End;
            } else if (UseLineTail && D.LTailAnchored && (Flags[Initial] & TREDFATables::FlagLineTail)) {
                StartP = EndP = Q;
            }
            return;
        }

        const char* Next;
        const TREChar Code = CodeAt(Q, Next);
        NextStamp();
        StepCount += FThreads.size() + StartHere;
        size_t Kept = 0;
        for (size_t I = 0; I < FThreads.size(); ++I) {
            TThread T = FThreads[I];
            const int32_t To = Tb.Step(T.State, Code);
            if (To < 0) {
                // The run stops here: the line-tail rule of RunDFA.
                if (UseLineTail && Code == LineEnd && (Flags[T.State] & TREDFATables::FlagLineTail)) {
                    T.End = Q;
                    Decided = true;
                }
                MemoClose(T, false);
                if (T.End) Offer(T);
                continue;
            }
            if (FSeen[static_cast<size_t>(To)] == FStamp) {
                MemoClose(T, true);
                if (T.End) Offer(T);
                continue;
            }
            FSeen[static_cast<size_t>(To)] = FStamp;
            T.State = To;
            FThreads[Kept++] = T;
        }
        FThreads.resize(Kept);
        if (StartHere) {
            const int32_t To = Tb.Step(Initial, Code);
            if (To >= 0) {
                // A run the oldest one covers can never win.
                const bool Covered = !FThreads.empty() && Tb.Covered(FThreads[0].State, To);
                if (FSeen[static_cast<size_t>(To)] != FStamp && !Covered) {
                    FSeen[static_cast<size_t>(To)] = FStamp;
                    FThreads.push_back({To, Q, nullptr});
                }
            } else if (UseLineTail && Code == LineEnd && (Flags[Initial] & TREDFATables::FlagLineTail)) {
                Offer({Initial, Q, Q});
                Decided = true;
            }
        }
        if (reinterpret_cast<uintptr_t>(Next) >= NextCheck) {
            // Runs whose end the memo knows stop here; the others open an
            // entry for this block.
            Kept = 0;
            for (size_t I = 0; I < FThreads.size(); ++I) {
                TThread T = FThreads[I];
                if (MemoCheck(T, Next)) {
                    MemoClose(T, false);
                    if (T.End) Offer(T);
                    continue;
                }
                FThreads[Kept++] = T;
            }
            FThreads.resize(Kept);
            NextCheck = CheckAfter(Next);
        }
        if (Best.Start) DropAfter(Best.Start);
        LineHead = Code == 10;
        Q = Next;
    }
}

// ---- The memo of a text scan ----

namespace {
// Entries one text scan may hold (24 bytes each, plus the table): enough
// for one run through 64 MiB of text; past it no new entry is made.
constexpr size_t kMaxMemoEntries = size_t{1} << 21;
constexpr size_t kKeptMemoEntries = size_t{1} << 17;  // 3 MiB
}  // namespace

void TMatchCORE::BeginTextScan(const char* Text) {
    EndTextScan();
    FMemoBase = Text;
    FExtent = {Text};
    FMemoFloor = FMemoTop = 0;
}

void TMatchCORE::EndTextScan() {
    FMemoBase = nullptr;
    FExtent = {};
    FMemoDFA = nullptr;
    const bool Used = !FMemo.empty();
    FMemo.clear();
    // A modest memo keeps its memory for the next scan (fresh pages cost
    // more than the lookups); a large one gives it back.
    if (FMemo.capacity() > kKeptMemoEntries) {
        FMemo.shrink_to_fit();
        FMemoTable.clear();
        FMemoTable.shrink_to_fit();
    } else if (Used) {
        std::fill(FMemoTable.begin(), FMemoTable.end(), -1);
    }
}

void TMatchCORE::StartMemo(const char* Text, bool LineTail) {
    const int Mode = LineTail ? 1 + LineSeparator : 0;
    const auto Block = static_cast<uint32_t>((Text - FMemoBase) >> MemoShift);
    const bool Stale = FMemoDFA != CurrentDFA() || FMemoMode != Mode || Block > FMemoTop;
    FMemoDFA = CurrentDFA();
    FMemoMode = Mode;
    if (FMemo.empty()) return;
    // Entries of blocks the scan has passed are of no more use: once the
    // scan is past the middle of the blocks since the last sweep, only the
    // others are kept.
    if (!Stale && (FMemo.size() < 4096 || Block - FMemoFloor <= (FMemoTop - FMemoFloor) / 2)) return;
    size_t Out = 0;
    if (!Stale)
        for (const TMemoEntry& E : FMemo)
            if (E.Block >= Block) FMemo[Out++] = E;
    FMemo.resize(Out);
    FMemoFloor = Block;
    if (Out == 0) FMemoTop = Block;
    std::fill(FMemoTable.begin(), FMemoTable.end(), -1);
    for (size_t I = 0; I < FMemo.size(); ++I) MemoInsert(static_cast<int32_t>(I));
}

int32_t TMatchCORE::MemoFind(uint32_t Block, int32_t State) const {
    if (FMemoTable.empty()) return -1;
    const size_t Mask = FMemoTable.size() - 1;
    for (size_t H = (Block * 0x9E3779B1u ^ static_cast<uint32_t>(State) * 0x85EBCA77u) & Mask;;
         H = (H + 1) & Mask) {
        const int32_t I = FMemoTable[H];
        if (I < 0) return -1;
        const TMemoEntry& E = FMemo[static_cast<size_t>(I)];
        if (E.Block == Block && E.State == State) return I;
    }
}

void TMatchCORE::MemoInsert(int32_t Index) {
    const TMemoEntry& E = FMemo[static_cast<size_t>(Index)];
    const size_t Mask = FMemoTable.size() - 1;
    size_t H = (E.Block * 0x9E3779B1u ^ static_cast<uint32_t>(E.State) * 0x85EBCA77u) & Mask;
    while (FMemoTable[H] >= 0) H = (H + 1) & Mask;
    FMemoTable[H] = Index;
}

bool TMatchCORE::MemoCheck(TThread& T, const char* Q) {
    const auto Block = static_cast<uint32_t>((Q - FMemoBase) >> MemoShift);
    int32_t I = MemoFind(Block, T.State);
    if (I >= 0) {
        TMemoEntry& E = FMemo[static_cast<size_t>(I)];
        if (E.End >= 0 || E.End == MemoNone) {
            if (E.End >= 0) T.End = FMemoBase + E.End;
            return true;
        }
        if (E.End == MemoPending) return false;
    } else {
        if (FMemo.size() >= kMaxMemoEntries) return false;
        if (FMemo.size() * 2 >= FMemoTable.size()) {
            FMemoTable.assign(std::max<size_t>(1024, FMemoTable.size() * 2), -1);
            for (size_t K = 0; K < FMemo.size(); ++K) MemoInsert(static_cast<int32_t>(K));
        }
        I = static_cast<int32_t>(FMemo.size());
        FMemo.push_back({MemoPending, Block, T.State, -1});
        MemoInsert(I);
        FMemoTop = std::max(FMemoTop, Block);
    }
    TMemoEntry& E = FMemo[static_cast<size_t>(I)];
    E.End = MemoPending;
    E.NextPending = T.Pending;
    T.Pending = I;
    return false;
}

void TMatchCORE::MemoClose(TThread& T, bool Void) {
    for (int32_t I = T.Pending; I >= 0;) {
        TMemoEntry& E = FMemo[static_cast<size_t>(I)];
        const int64_t From = int64_t{E.Block} << MemoShift;
        const int64_t End = T.End ? T.End - FMemoBase : -1;
        E.End = Void ? MemoVoid : End >= From ? End : MemoNone;
        I = E.NextPending;
    }
    T.Pending = -1;
}
