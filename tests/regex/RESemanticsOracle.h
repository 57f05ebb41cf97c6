// A second matcher, written from the pattern language and the search rules
// alone and sharing no code with the engine's scanner, parser, NFA or DFA:
// the pattern text is read here, "+" is spelt out as r followed by r*, the
// anchors are decided by where they stand, and a run is a set of pattern
// positions (one per character, class, "^" or "$" item) stepped over the
// text. A run's set is empty exactly when the DFA's run would have died,
// and holds an accepting position exactly when the DFA's state accepts, so
// searches written on top of it give what the engine must give. Patterns
// must be well formed, name no code 0 and no code from 0xFFFD up, and hold
// no negated class that leaves no character; slow, for short inputs only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace RESemanticsOracle {

constexpr uint32_t kHeadMark = 0xFFFD;
constexpr uint32_t kTailMark = 0xFFFE;

inline bool IsLead(uint8_t B) {
    return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC);
}

struct TRange {
    uint32_t Lo, Hi;
};

// One node of the pattern as written.
struct TNode {
    enum TKind { Set, Head, Tail, Cat, Alt, Star, Plus, Opt, Empty } Kind = Empty;
    std::vector<TRange> Ranges;   // Set
    std::unique_ptr<TNode> L, R;  // operands (R only for Cat and Alt)
};
using TNodeP = std::unique_ptr<TNode>;

// Reads the pattern text: recursive descent over characters.
class TReader {
public:
    explicit TReader(const std::string& P) : S(P) {}
    TNodeP Run() { return Regex(); }

private:
    const std::string& S;
    size_t I = 0;

    bool AtEnd() const { return I >= S.size(); }
    uint8_t Peek() const { return AtEnd() ? 0 : static_cast<uint8_t>(S[I]); }
    uint32_t Char() {
        const auto B = static_cast<uint8_t>(S[I++]);
        if (IsLead(B) && I < S.size()) return B << 8 | static_cast<uint8_t>(S[I++]);
        return B;
    }
    static int Digit(uint32_t C, int Base) {
        int V = C >= '0' && C <= '9'   ? int(C - '0')
                : C >= 'a' && C <= 'f' ? int(C - 'a' + 10)
                : C >= 'A' && C <= 'F' ? int(C - 'A' + 10)
                                       : 99;
        return V < Base ? V : -1;
    }
    // The character after a backslash that has just been read.
    uint32_t Escape() {
        const uint32_t C = Char();
        switch (C) {
            case 'b':
                return 8;
            case 'n':
                return 10;
            case 'r':
                return 13;
            case 't':
                return 9;
            default:
                break;
        }
        const int Base = C == 'x' ? 16 : Digit(C, 8) >= 0 ? 8 : 0;
        if (!Base) return C;
        if (Base == 8) --I;
        uint32_t V = 0;
        for (int N = 0; N < (Base == 16 ? 4 : 6) && !AtEnd() && Digit(Peek(), Base) >= 0; ++N)
            V = V * Base + static_cast<uint32_t>(Digit(S[I++], Base));
        return V;
    }
    static TNodeP Make(TNode::TKind K, TNodeP L = nullptr, TNodeP R = nullptr) {
        auto N = std::make_unique<TNode>();
        N->Kind = K;
        N->L = std::move(L);
        N->R = std::move(R);
        return N;
    }
    TNodeP Regex() {
        TNodeP N = Term();
        while (Peek() == '|') {
            ++I;
            N = Make(TNode::Alt, std::move(N), Term());
        }
        return N;
    }
    TNodeP Term() {
        TNodeP N;
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            TNodeP F = Factor();
            N = N ? Make(TNode::Cat, std::move(N), std::move(F)) : std::move(F);
        }
        return N ? std::move(N) : Make(TNode::Empty);
    }
    TNodeP Factor() {
        TNodeP P = Primary();
        const uint8_t Op = Peek();
        if (Op == '*' || Op == '+' || Op == '?') {
            ++I;
            P = Make(Op == '*' ? TNode::Star : Op == '+' ? TNode::Plus : TNode::Opt, std::move(P));
        }
        return P;
    }
    static TNodeP SetOf(std::vector<TRange> R) {
        TNodeP N = Make(TNode::Set);
        N->Ranges = std::move(R);
        return N;
    }
    static std::vector<TRange> AnyChar() { return {{1, 9}, {11, 12}, {14, 0xFCFC}}; }
    TNodeP Primary() {
        const uint32_t C = Char();
        switch (C) {
            case '(': {
                TNodeP N = Regex();
                ++I;  // ")"
                return N;
            }
            case '.':
                return SetOf(AnyChar());
            case '^':
                return Make(TNode::Head);
            case '$':
                return Make(TNode::Tail);
            case '[':
                return Class();
            case '\\': {
                const uint32_t E = Escape();
                return SetOf({{E, E}});
            }
            default:
                break;
        }
        return SetOf({{C, C}});
    }
    // After "[": the items up to "]", negated when "^" comes first.
    TNodeP Class() {
        const bool Negated = Peek() == '^';
        I += Negated;
        std::vector<TRange> Items;
        for (uint32_t A; (A = Char()) != ']';) {
            if (A == '\\') A = Escape();
            if (Peek() == '-' && I + 1 < S.size() && S[I + 1] != ']') {
                ++I;
                uint32_t B = Char();
                if (B == '\\') B = Escape();
                Items.push_back({A, B});
            } else {
                Items.push_back({A, A});
            }
        }
        if (!Negated) return SetOf(Items);
        // "." less every item, one range at a time.
        std::vector<TRange> Left = AnyChar();
        for (const TRange& K : Items) {
            std::vector<TRange> Cut;
            for (const TRange& R : Left) {
                if (R.Hi < K.Lo || R.Lo > K.Hi) {
                    Cut.push_back(R);
                    continue;
                }
                if (R.Lo < K.Lo) Cut.push_back({R.Lo, K.Lo - 1});
                if (R.Hi > K.Hi) Cut.push_back({K.Hi + 1, R.Hi});
            }
            Left = Cut;
        }
        return SetOf(Left);
    }
};

// The pattern as positions: what each matches, which may follow which.
class TPattern {
public:
    explicit TPattern(const std::string& Pattern) {
        const TNodeP Root = TReader(Pattern).Run();
        Root_ = Build(*Root, true, true);
    }
    bool LHeadAnchored = false;
    bool LTailAnchored = false;

    // A run's state: positions, -1 standing for the start of the pattern.
    using TState = std::vector<int>;
    TState Initial() const { return {-1}; }
    bool Accepting(const TState& S) const {
        for (const int P : S)
            if (P < 0 ? Root_.Nullable : Contains(Root_.Last, P)) return true;
        return false;
    }
    TState Step(const TState& S, uint32_t Code) const {
        TState T;
        for (const int P : S)
            for (const int Q : P < 0 ? Root_.First : Follow[static_cast<size_t>(P)])
                if (Matches(Q, Code) && !Contains(T, Q)) T.push_back(Q);
        std::sort(T.begin(), T.end());
        return T;
    }

private:
    struct TFragment {
        bool Nullable = false;
        std::vector<int> First, Last;
    };
    struct TPosition {
        std::vector<TRange> Ranges;
        uint32_t Mark = 0;  // kHeadMark / kTailMark for an anchor
    };
    std::vector<TPosition> Positions;
    std::vector<std::vector<int>> Follow;
    TFragment Root_;

    static bool Contains(const std::vector<int>& V, int X) {
        return std::find(V.begin(), V.end(), X) != V.end();
    }
    bool Matches(int Q, uint32_t Code) const {
        const TPosition& P = Positions[static_cast<size_t>(Q)];
        if (P.Mark) return Code == P.Mark;
        return std::any_of(P.Ranges.begin(), P.Ranges.end(),
                           [Code](const TRange& R) { return Code >= R.Lo && Code <= R.Hi; });
    }
    static void Join(std::vector<int>& To, const std::vector<int>& From) {
        for (const int X : From)
            if (!Contains(To, X)) To.push_back(X);
    }
    TFragment Leaf(std::vector<TRange> Ranges, uint32_t Mark) {
        Positions.push_back({std::move(Ranges), Mark});
        Follow.emplace_back();
        const int P = static_cast<int>(Positions.size()) - 1;
        return {false, {P}, {P}};
    }
    TFragment Cat(const TFragment& A, const TFragment& B) {
        for (const int P : A.Last) Join(Follow[static_cast<size_t>(P)], B.First);
        TFragment F{A.Nullable && B.Nullable, A.First, B.Last};
        if (A.Nullable) Join(F.First, B.First);
        if (B.Nullable) Join(F.Last, A.Last);
        return F;
    }
    TFragment Starred(TFragment F) {
        for (const int P : F.Last) Join(Follow[static_cast<size_t>(P)], F.First);
        F.Nullable = true;
        return F;
    }
    // "^" is an anchor where nothing of the pattern can come before it,
    // "$" where nothing can come after it; elsewhere they are characters.
    TFragment Build(const TNode& N, bool AtEntry, bool AtFinal) {
        switch (N.Kind) {
            case TNode::Set:
                return Leaf(N.Ranges, 0);
            case TNode::Head:
                LHeadAnchored |= AtEntry;
                return AtEntry ? Leaf({}, kHeadMark) : Leaf({{'^', '^'}}, 0);
            case TNode::Tail:
                LTailAnchored |= AtFinal;
                return AtFinal ? Leaf({}, kTailMark) : Leaf({{'$', '$'}}, 0);
            case TNode::Cat: {
                const TFragment A = Build(*N.L, AtEntry, false);
                return Cat(A, Build(*N.R, false, AtFinal));
            }
            case TNode::Alt: {
                TFragment A = Build(*N.L, AtEntry, AtFinal);
                const TFragment B = Build(*N.R, AtEntry, AtFinal);
                A.Nullable |= B.Nullable;
                Join(A.First, B.First);
                Join(A.Last, B.Last);
                return A;
            }
            case TNode::Star:
                return Starred(Build(*N.L, false, false));
            case TNode::Plus: {
                const TFragment A = Build(*N.L, AtEntry, false);
                return Cat(A, Starred(Build(*N.L, false, false)));
            }
            case TNode::Opt: {
                TFragment A = Build(*N.L, AtEntry, AtFinal);
                A.Nullable = true;
                return A;
            }
            case TNode::Empty:
                break;
        }
        return {true, {}, {}};
    }
};

// The searches and GSub over a text, by the rules alone. Positions are
// byte offsets; a text ends at its first NUL (Text.c_str()).
class TSearch {
public:
    TSearch(const TPattern& P, bool LFSeparator) : Pat(P), LF(LFSeparator) {}

    struct TMatch {
        bool Found = false;
        size_t Start = 0, End = 0;
    };

    // The character at offset I: code and size (0 at the NUL, size 0).
    static uint32_t Read(const char* T, size_t I, size_t& Size) {
        const auto B = static_cast<uint8_t>(T[I]);
        Size = B == 0 ? 0 : IsLead(B) && T[I + 1] != 0 ? 2 : 1;
        return Size == 2 ? (B << 8 | static_cast<uint8_t>(T[I + 1])) : B;
    }
    bool IsLineEnd(uint32_t C) const { return C == (LF ? 10u : 13u); }

    // End of the longest match from I when the run starts in S, or -1.
    long Run(const char* T, size_t I, TPattern::TState S) const {
        if (S.empty()) return -1;
        long Result = -1;
        TPattern::TState Last;
        uint32_t Code;
        size_t Cur = I, N;
        do {
            if (Pat.Accepting(S)) Result = static_cast<long>(Cur);
            Last = S;
            Code = Read(T, Cur, N);
            Cur += N;
            S = Pat.Step(S, Code);
        } while (!S.empty());
        if ((IsLineEnd(Code) || Code == 0) && !Pat.Step(Last, kTailMark).empty())
            Result = static_cast<long>(IsLineEnd(Code) ? Cur - 1 : Cur);
        return Result;
    }
    long AtLineHead(const char* T, size_t I) const {
        if (!Pat.LHeadAnchored) return Run(T, I, Pat.Initial());
        const long R1 = Run(T, I, Pat.Step(Pat.Initial(), kHeadMark));
        if (R1 < 0) return -1;
        const long R2 = Run(T, I, Pat.Initial());
        return R2 >= R1 ? R2 : R1;
    }
    TMatch Std(const char* T) const {
        if (*T == 0) return {Pat.Accepting(Pat.Initial()), 0, 0};
        for (size_t P = 0, N; T[P]; P += N) {
            TMatch M;
            TPattern::TState S = Pat.Initial();
            for (size_t Cur = P, K; !S.empty(); Cur += K) {
                if (Pat.Accepting(S)) M = {true, P, Cur};
                S = Pat.Step(S, Read(T, Cur, K));
            }
            if (M.Found) return M;
            Read(T, P, N);
        }
        return {};
    }
    TMatch Scan(const char* T) const {
        size_t P = 0;
        for (size_t N; T[P]; P += N) {
            if (const long E = Run(T, P, Pat.Initial()); E >= 0) return {true, P, static_cast<size_t>(E)};
            if (T[P] == '\n' && Pat.LHeadAnchored)
                if (const long E = AtLineHead(T, P + 1); E >= 0) return {true, P + 1, static_cast<size_t>(E)};
            Read(T, P, N);
        }
        if (Pat.LTailAnchored && !Pat.Step(Pat.Initial(), kTailMark).empty()) return {true, P, P};
        return {};
    }
    TMatch EX(const char* T) const {
        if (const long E = AtLineHead(T, 0); E >= 0) return {true, 0, static_cast<size_t>(E)};
        return Scan(T);
    }
    // What TAWKStr's Match uses.
    TMatch First(const char* T) const { return Pat.LHeadAnchored || Pat.LTailAnchored ? EX(T) : Std(T); }

    // Every match replaced by "<", the match, ">".
    std::string GSub(const std::string& Text, int& Count) const {
        Count = 0;
        const char* T = Text.c_str();
        const size_t Stop = std::char_traits<char>::length(T);
        TMatch M = First(T);
        if (!M.Found) return Text;
        std::string Out;
        size_t Rest = 0;
        for (;;) {
            Out.append(T + Rest, M.Start - Rest).append("<").append(T + M.Start, M.End - M.Start).append(">");
            size_t End = M.End;
            if (M.Start == M.End && End < Stop) {
                const auto B = static_cast<uint8_t>(T[End]);
                const size_t Step = End + 1 < Stop && (IsLead(B) || (!LF && B == '\r')) ? 2 : 1;
                Out.append(T + End, Step);
                End += Step;
            }
            ++Count;
            Rest = End;
            if (Rest >= Stop) break;
            const TMatch Next = T[Rest - 1] == '\n' ? First(T + Rest) : Scan(T + Rest);
            if (!Next.Found) break;
            M = {true, Rest + Next.Start, Rest + Next.End};
        }
        return Out.append(Text, Rest, std::string::npos);
    }

private:
    const TPattern& Pat;
    bool LF;
};

}  // namespace RESemanticsOracle
