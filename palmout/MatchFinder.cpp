#include "palmout/MatchFinder.h"

#include <algorithm>
#include <bit>
#include <cstring>

TMatchFinder::TMatchFinder()
    : FT(kMaxBlock + kPad, 0),
      FHead2(1u << kHash2Bits, -1),
      FHead3(1u << kHash3Bits, -1),
      FHead4(1u << kHash4Bits, -1),
      FPrev2(kMaxBlock, -1),
      FPrev3(kMaxBlock, -1),
      FPrev4(kMaxBlock, -1),
      FStack(kMaxBlock, 0) {}

void TMatchFinder::Reset(const uint8_t* T, int Len) {
    if (Len > 0) std::memcpy(FT.data(), T, static_cast<size_t>(Len));
    std::memset(FT.data() + Len, 0, kPad);
    FInserted = 0;
    FLastI = -1;
    std::fill(std::begin(FRun), std::end(FRun), TRun{});
    std::fill(std::begin(FHead1), std::end(FHead1), -1);
    std::fill(FHead2.begin(), FHead2.end(), -1);
    std::fill(FHead3.begin(), FHead3.end(), -1);
    std::fill(FHead4.begin(), FHead4.end(), -1);
    // The generation lives in the top bits of FKnown; on wrap the table
    // starts clean so an old entry can never pass for a new one.
    if (++FGen > 0xFFFF) {
        std::fill(FKnown.begin(), FKnown.end(), 0);
        FGen = 1;
    }
}

// The first four bytes at P, the first in the low byte (the pad makes the
// load safe at the block's end; keys that take in pad bytes belong to
// positions no question can reach).
inline uint32_t TMatchFinder::KeyAt(int P) const {
    const uint8_t* X = FT.data() + P;
    return static_cast<uint32_t>(X[0]) | static_cast<uint32_t>(X[1]) << 8 |
           static_cast<uint32_t>(X[2]) << 16 | static_cast<uint32_t>(X[3]) << 24;
}

// Whether the m bytes at A and B agree.
inline bool TMatchFinder::Same(int A, int B, int m) const {
    const uint8_t* X = FT.data() + A;
    const uint8_t* Y = FT.data() + B;
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t U, V;
        std::memcpy(&U, X, 8);
        std::memcpy(&V, Y, 8);
        const uint64_t D = U ^ V;
        if (m <= 8) return (D << (64 - 8 * m)) == 0;
        return D == 0 && X[8] == Y[8] && (m == 9 || X[9] == Y[9]);
    } else {
        return std::memcmp(X, Y, static_cast<size_t>(m)) == 0;
    }
}

inline const int16_t* TMatchFinder::ChainFor(int m) const {
    return m == 2 ? FPrev2.data() : m == 3 ? FPrev3.data() : FPrev4.data();
}

// Puts the positions up to i - 1 into the chains.
inline void TMatchFinder::InsertBefore(int i) {
    for (int P = FInserted; P < i; ++P) {
        const uint32_t Key = KeyAt(P);
        FHead1[FT[P]] = static_cast<int16_t>(P);
        int16_t& H2 = FHead2[Hash2(Key)];
        FPrev2[P] = H2;
        H2 = static_cast<int16_t>(P);
        int16_t& H3 = FHead3[Hash3(Key)];
        FPrev3[P] = H3;
        H3 = static_cast<int16_t>(P);
        int16_t& H4 = FHead4[Hash4(Key)];
        FPrev4[P] = H4;
        H4 = static_cast<int16_t>(P);
    }
    FInserted = std::max(FInserted, i);
}

// The last occurrence of T[i .. i+m-1] (m >= 2) that ends by i and starts
// at most kMaxDistance before it, or -1. Prev is the chain for m's key.
int TMatchFinder::LastOccurrence(int i, int m, const int16_t* Prev) {
    if (i < m) return -1;
    int Q;
    if (m >= 5 && FLastI == i && FLastM == m - 1) {
        // Every occurrence of the longer string is one of the shorter.
        Q = FLastQ;
        if (Q < 0) return -1;
    } else {
        const uint32_t Key = KeyAt(i);
        Q = m == 2 ? FHead2[Hash2(Key)] : m == 3 ? FHead3[Hash3(Key)] : FHead4[Hash4(Key)];
    }
    while (Q > i - m) Q = Prev[Q];
    const int Floor = std::max(0, i - kMaxDistance);
    for (; Q >= Floor; Q = Prev[Q])
        if (Same(Q, i, m)) return Q;
    return -1;
}

// The occurrence of T[Q .. Q+m-1] nearest before Q when it starts less than
// m bytes before Q (it then overlaps Q), else -1.
inline int TMatchFinder::NearestEarlier(int Q, int m, const int16_t* Prev) const {
    const int Lo = Q - m;
    for (int P = Prev[Q]; P > Lo && P >= 0; P = Prev[P])
        if (Same(P, Q, m)) return P;
    return -1;
}

// The last hit of the scan up to the occurrence Q of length m, whose
// nearest earlier occurrence P overlaps it. Walks back over overlapping
// occurrences to one whose last hit is known or that nothing overlaps
// (a hit itself), then forward again, keeping every answer.
int TMatchFinder::HitUpTo(int Q, int P, int m, const int16_t* Prev) {
    // Sized on first use: many blocks never come here, and a finder made
    // for one short block should not pay for the table.
    if (FKnown.empty()) FKnown.assign(static_cast<size_t>(kRow) * kMaxBlock, 0);
    int N = 0;
    int H;
    for (;;) {
        const uint32_t K = FKnown[static_cast<size_t>(Q) * kRow + m];
        if (K >> 16 == FGen) {
            H = static_cast<int>(K & 0xFFFF);
            break;
        }
        if (P < 0) {
            H = Q;
            break;
        }
        FStack[N++] = static_cast<int16_t>(Q);
        Q = P;
        P = NearestEarlier(Q, m, Prev);
    }
    while (N > 0) {
        const int S = FStack[--N];
        if (S >= H + m) H = S;
        FKnown[static_cast<size_t>(S) * kRow + m] = FGen << 16 | static_cast<uint32_t>(H);
    }
    return H;
}

namespace {

// The last hit up to Q, an occurrence of length m whose nearest earlier
// occurrence lies D < m bytes before it, from the last hit H0 up to an
// earlier occurrence Q0 where T[Q0 .. Q+m-1] has period D and Q - Q0 is a
// multiple of D. The occurrences in (Q0, Q] are then exactly Q0 + j D
// (another would lie nearer than D before Q), so the scan takes the first
// of them that starts at or after the end of H0, and from there every
// ceil(m / D)-th.
int HitAcrossRun(int Q0, int H0, int Q, int D, int m) {
    const int J = (Q - Q0) / D;
    const int First = (H0 + m - Q0 + D - 1) / D;  // at least 1: H0 ends after Q0
    if (First > J) return H0;
    const int Step = (m + D - 1) / D;
    return Q0 + (First + (J - First) / Step * Step) * D;
}

}  // namespace

// The last hit up to Q, an occurrence of length m whose nearest earlier
// occurrence lies D < m bytes before it, inside the stretch of period D
// that holds both: from the answer kept for this length when it lies in
// the same stretch, else from the stretch's first occurrence in Q's phase.
int TMatchFinder::HitInRun(int Q, int D, int m, const int16_t* Prev) {
    const uint8_t* T = FT.data();
    const TRun& R = FRun[m];
    // A kept answer farther back is not worth the check.
    constexpr int kMaxStep = 64;
    if (R.D == D && R.Q < Q && Q - R.Q <= kMaxStep && (Q - R.Q) % D == 0 &&
        std::memcmp(T + R.Q, T + R.Q + D, static_cast<size_t>(Q + m - D - R.Q)) == 0)
        return HitAcrossRun(R.Q, R.Hit, Q, D, m);
    // T[Q-D .. Q+m-1] has period D (it holds two occurrences D apart); the
    // stretch goes back to X.
    int X = Q - D;
    while (X > 0 && T[X - 1] == T[X - 1 + D]) --X;
    const int Q0 = X + (Q - X) % D;
    const int P0 = NearestEarlier(Q0, m, Prev);
    return HitAcrossRun(Q0, P0 < 0 ? Q0 : HitUpTo(Q0, P0, m, Prev), Q, D, m);
}

// H(m) of Longest, or -1 when it lies more than kMaxDistance before i;
// the positions before i are in the chains.
inline int TMatchFinder::LastHit(int i, int m) {
    if (m == 1) {
        const int Q = FHead1[FT[i]];
        return i - Q <= kMaxDistance ? Q : -1;
    }
    const int16_t* Prev = ChainFor(m);
    const int Q = LastOccurrence(i, m, Prev);
    FLastI = i;
    FLastM = m;
    FLastQ = Q;
    if (Q < 0) return -1;
    const int P = NearestEarlier(Q, m, Prev);
    if (P < 0) return Q;
    const int H = HitInRun(Q, Q - P, m, Prev);
    FRun[m] = {Q - P, Q, H};
    return H;
}

int TMatchFinder::Longest(int i, int m, int Max, int& Hit) {
    InsertBefore(i);
    for (; m <= Max; ++m) {
        const int H = LastHit(i, m);
        if (H < 0 || i - H > kMaxDistance) break;
        Hit = H;
    }
    return m - 1;
}
