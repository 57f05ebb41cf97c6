#include "palmout/MatchFinder.h"

#include <algorithm>
#include <cstring>

TMatchFinder::TMatchFinder()
    : FNames((kMaxLen + 1) * kMaxBlock, 0),
      FLastChain((kMaxLen + 1) * kMaxBlock, -1),
      FPrevHit((kMaxLen + 1) * kMaxBlock, -1),
      FTag(1u << kHashBits, 0),
      FVal(1u << kHashBits, 0),
      FLongTag(1u << kHashBits, 0) {}

void TMatchFinder::Reset(const uint8_t* T, int Len) {
    FT = T;
    FLen = Len;
    FWalked = 0;
    // The generation lives in the top 8 bits of the edge tags; on wrap the
    // tables start clean so an old tag can never pass for a new one.
    FGen = (FGen + 1) & 0xFF;
    if (FGen == 0) {
        std::fill(FTag.begin(), FTag.end(), 0);
        std::fill(FLongTag.begin(), FLongTag.end(), 0);
        std::fill(std::begin(FRootGen), std::end(FRootGen), 0);
        FGen = 1;
    }
}

// The child of Node (length << 12 | first occurrence) along byte C, when C
// is not the byte that followed the node's first occurrence. Absent: the
// string at Q is new and Q becomes its first occurrence.
inline int TMatchFinder::Child(int Node, uint8_t C, int Q) {
    const uint32_t Key = (static_cast<uint32_t>(Node) << 8) | C;
    const uint32_t Tag = (FGen << 24) | Key;
    uint32_t H = (Key * 0x9E3779B1u) >> (32 - kHashBits);
    for (;;) {
        const uint32_t Seen = FTag[H];
        if (Seen == Tag) return FVal[H];
        if ((Seen >> 24) != FGen) {
            FTag[H] = Tag;
            FVal[H] = static_cast<uint16_t>(Q);
            return Q;
        }
        H = (H + 1) & kHashMask;
    }
}

inline int TMatchFinder::SeenLongest(int Q) {
    const uint8_t* S = FT + Q;
    uint64_t Head;
    std::memcpy(&Head, S, 8);
    const uint64_t Key = Head ^ (static_cast<uint64_t>(S[8] | S[9] << 8) * 0x9E3779B97F4A7C15ull);
    uint32_t H = static_cast<uint32_t>((Key * 0xD6E8FEB86659FD93ull) >> (64 - kHashBits));
    for (;;) {
        const uint32_t Seen = FLongTag[H];
        if ((Seen >> 16) != FGen) {
            FLongTag[H] = (FGen << 16) | static_cast<uint32_t>(Q);
            return -1;
        }
        const int P = static_cast<int>(Seen & 0xFFFF);
        if (std::memcmp(FT + P, S, kMaxLen) == 0) return P;
        H = (H + 1) & kHashMask;
    }
}

// The occurrence at Q of the string of length M first seen at P < Q joins
// the string's chain when it starts at or after the end of the chain's last
// hit. Prev is only read for chain members, so it is written without a test.
inline void TMatchFinder::Join(int P, int M, int Q, int16_t* Prev) {
    int16_t& Last = FLastChain[P * (kMaxLen + 1) + M];
    const int L = Last;
    Prev[M] = static_cast<int16_t>(L);
    Last = static_cast<int16_t>(L + M <= Q ? Q : L);
}

void TMatchFinder::Walk(int Q) {
    uint16_t* Names = &FNames[Q * (kMaxLen + 1)];
    int16_t* Prev = &FPrevHit[Q * (kMaxLen + 1)];
    const int Max = std::min(kMaxLen, FLen - Q);
    const uint8_t* T = FT;
    if (Max == kMaxLen) {
        const int Seen = SeenLongest(Q);
        if (Seen >= 0) {
            const uint16_t* Same = &FNames[Seen * (kMaxLen + 1)];
            for (int M = 1; M <= kMaxLen; ++M) {
                const int P = Same[M];
                Names[M] = static_cast<uint16_t>(P);
                Join(P, M, Q, Prev);
            }
            return;
        }
    }
    int M = 1;
    int P;
    const uint8_t C0 = T[Q];
    if (FRootGen[C0] != FGen) {
        FRootGen[C0] = FGen;
        FRoot[C0] = static_cast<uint16_t>(Q);
        P = Q;
    } else {
        P = FRoot[C0];
    }
    if (P != Q) {
        for (; M <= Max; ++M) {
            if (M > 1 && T[P + M - 1] != T[Q + M - 1]) {
                P = Child(((M - 1) << 12) | P, T[Q + M - 1], Q);
                if (P == Q) break;
            }
            Names[M] = static_cast<uint16_t>(P);
            Join(P, M, Q, Prev);
        }
    }
    // From here on every string at Q is new: Q is its first occurrence and
    // the first hit of its chain.
    int16_t* First = &FLastChain[Q * (kMaxLen + 1)];
    for (; M <= Max; ++M) {
        Names[M] = static_cast<uint16_t>(Q);
        Prev[M] = -1;
        First[M] = static_cast<int16_t>(Q);
    }
}
