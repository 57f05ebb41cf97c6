#include "palmout/MatchFinder.h"

#include <algorithm>

TMatchFinder::TMatchFinder()
    : FLastChain((kMaxLen + 1) * kMaxBlock, -1), FTag(1u << kHashBits, 0), FVal(1u << kHashBits, 0) {}

void TMatchFinder::Reset(const uint8_t* T, int Len) {
    FT = T;
    FLen = Len;
    FWalked = 0;
    FPrefix = 0;
    // The generation lives in the top 8 bits of the edge tags; on wrap the
    // tables start clean so an old tag can never pass for a new one.
    FGen = (FGen + 1) & 0xFF;
    if (FGen == 0) {
        std::fill(FTag.begin(), FTag.end(), 0);
        std::fill(std::begin(FRootGen), std::end(FRootGen), 0);
        FGen = 1;
    }
}

// The child of Node (length << 12 | first occurrence) along byte C, when C
// is not the byte that followed the node's first occurrence. Absent: the
// string at Q is new and Q becomes its first occurrence.
int TMatchFinder::Child(int Node, uint8_t C, int Q) {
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

void TMatchFinder::Walk(int Q) {
    uint16_t* Names = FRing[Q & kRingMask];
    const int Max = std::min(kMaxLen, FLen - Q);
    const uint8_t C0 = FT[Q];
    int P;
    if (FRootGen[C0] != FGen) {
        FRootGen[C0] = FGen;
        FRoot[C0] = static_cast<uint16_t>(Q);
        P = Q;
    } else {
        P = FRoot[C0];
    }
    Names[1] = static_cast<uint16_t>(P);
    for (int M = 2; M <= Max; ++M) {
        // P names T[Q .. Q+M-2]; P < Q means that string was seen before.
        if (P != Q && FT[P + M - 1] != FT[Q + M - 1])
            P = Child(((M - 1) << 12) | P, FT[Q + M - 1], Q);
        Names[M] = static_cast<uint16_t>(P);
    }
}

void TMatchFinder::Grow() {
    const int End = ++FPrefix;  // byte End-1 joins the prefix
    while (FWalked < End) Walk(FWalked++);
    const int Max = std::min(kMaxLen, End);
    for (int M = 1; M <= Max; ++M) {
        const int Q = End - M;  // the occurrence of length M that ends at End-1
        const int P = FRing[Q & kRingMask][M];
        int16_t& Last = FLastChain[M * kMaxBlock + P];
        if (Q == P || Last + M <= Q) Last = static_cast<int16_t>(Q);
    }
}
