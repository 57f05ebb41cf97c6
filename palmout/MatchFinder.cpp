#include "palmout/MatchFinder.h"

#include <algorithm>
#include <bit>
#include <cstring>

TMatchFinder::TMatchFinder()
    : FNames(kRow * kMaxBlock, 0),
      FLastChain(kRow * kMaxBlock, -1),
      FPrevHit(kRow * kMaxBlock, -1),
      FEdge(kHashSize, 0) {}

void TMatchFinder::Reset(const uint8_t* T, int Len) {
    FT = T;
    FLen = Len;
    FWalked = 0;
    FOldAtPrev = 0;
    FNext = -1;
    // The generation lives in the top bits of the edge entries; on wrap the
    // tables start clean so an old entry can never pass for a new one.
    FGen = (FGen + 1) & kGenMask;
    if (FGen == 0) {
        std::fill(FEdge.begin(), FEdge.end(), 0);
        std::fill(std::begin(FRootGen), std::end(FRootGen), 0);
        FGen = 1;
    }
}

// The child of Node ((length - 1) << 12 | first occurrence) along byte C,
// when C is not the byte that followed the node's first occurrence. Absent:
// the string at Q is new and Q becomes its first occurrence. Tag and child
// share one word, so a probe costs one load.
inline int TMatchFinder::Child(int Node, uint8_t C, int Q) {
    const uint32_t Key = (static_cast<uint32_t>(Node) << 8) | C;
    const uint64_t Tag = (static_cast<uint64_t>(FGen) << 24 | Key) << 16;
    uint32_t H = (Key * 0x9E3779B1u) >> (32 - kHashBits);
    for (;;) {
        const uint64_t Seen = FEdge[H];
        if ((Seen & ~uint64_t{0xFFFF}) == Tag) return static_cast<int>(Seen & 0xFFFF);
        if ((Seen >> 40) != FGen) {
            FEdge[H] = Tag | static_cast<uint16_t>(Q);
            return Q;
        }
        H = (H + 1) & (kHashSize - 1);
    }
}

// How many of the first Max bytes at A and B agree.
inline int TMatchFinder::Common(const uint8_t* A, const uint8_t* B, int Max) {
    if constexpr (std::endian::native == std::endian::little) {
        if (Max == kMaxLen) {
            uint64_t X, Y;
            std::memcpy(&X, A, 8);
            std::memcpy(&Y, B, 8);
            if (X != Y) return std::countr_zero(X ^ Y) >> 3;
            if (A[8] != B[8]) return 8;
            return A[9] != B[9] ? 9 : 10;
        }
    }
    int L = 0;
    while (L < Max && A[L] == B[L]) ++L;
    return L;
}

// The occurrence at Q of the string of length M first seen at P < Q joins
// the string's chain when it starts at or after the end of the chain's last
// hit. Prev is only read for chain members, so it is written without a test.
inline void TMatchFinder::Join(int P, int M, int Q, int16_t* Prev) {
    int16_t& Last = FLastChain[P * kRow + M];
    const int L = Last;
    Prev[M] = static_cast<int16_t>(L);
    Last = static_cast<int16_t>(L + M <= Q ? Q : L);
}

void TMatchFinder::Walk(int Q) {
    uint16_t* Names = &FNames[Q * kRow];
    int16_t* Prev = &FPrevHit[Q * kRow];
    const int Max = std::min(kMaxLen, FLen - Q);
    const uint8_t* T = FT;
    int M = 1;  // the next length to name
    int P = Q;  // the name of the string of length M - 1 at Q
    // An earlier position R whose strings are those at Q as far as their
    // bytes agree: while the block repeats an earlier stretch, the position
    // after the one the last walk copied from; else the longest string at
    // Q - 1 that occurred before, less its first byte, occurs at R < Q.
    int R = FNext;
    if (R < 0 && FOldAtPrev >= 2) R = FNames[(Q - 1) * kRow + FOldAtPrev] + 1;
    FNext = -1;
    if (R >= 0) {
        const int L = Common(T + R, T + Q, Max);
        const uint16_t* Same = &FNames[R * kRow];
        if (L == kMaxLen) {
            // The common case in repeated text: all ten names are R's. The
            // row is read whole first, so no store below waits on it.
            uint16_t Row[kRow];
            std::memcpy(Row, Same, sizeof Row);
            std::memcpy(Names, Row, sizeof Row);
            for (int K = 1; K <= kMaxLen; ++K) Join(Row[K], K, Q, Prev);
            FNext = R + 1;
            FOldAtPrev = kMaxLen;
            return;
        }
        for (; M <= L; ++M) {
            P = Same[M];
            Names[M] = static_cast<uint16_t>(P);
            Join(P, M, Q, Prev);
        }
        if (L == Max) {
            FNext = R + 1;
            FOldAtPrev = Max;
            return;
        }
    }
    if (M == 1) {
        const uint8_t C0 = T[Q];
        if (FRootGen[C0] != FGen) {
            FRootGen[C0] = FGen;
            FRoot[C0] = static_cast<uint16_t>(Q);
        } else {
            P = FRoot[C0];
            Names[1] = static_cast<uint16_t>(P);
            Join(P, 1, Q, Prev);
            M = 2;
        }
    }
    // Down the trie from the node named P (length M - 1), while the string
    // at Q has been seen.
    if (P != Q) {
        for (; M <= Max; ++M) {
            if (T[P + M - 1] != T[Q + M - 1]) {
                P = Child(((M - 1) << 12) | P, T[Q + M - 1], Q);
                if (P == Q) break;
            }
            Names[M] = static_cast<uint16_t>(P);
            Join(P, M, Q, Prev);
        }
    }
    FOldAtPrev = M - 1;
    // From here on every string at Q is new: Q is its first occurrence and
    // the first hit of its chain.
    int16_t* First = &FLastChain[Q * kRow];
    for (; M <= Max; ++M) {
        Names[M] = static_cast<uint16_t>(Q);
        Prev[M] = -1;
        First[M] = static_cast<int16_t>(Q);
    }
}
