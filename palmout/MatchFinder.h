// The PalmDOC coder's fast search: for a block of at most 4096 bytes it
// answers, for the string T[i .. i+m-1] (1 <= m <= 10), the same start as
// LastPosBefore(T, that string, i - 1) — the last hit of a left-to-right
// scan of T[0 .. i-1] whose hits never overlap — at a constant cost per
// byte instead of a rescan of the prefix per question.
//
// Why this works: the scan is stable under growth of the prefix. When one
// byte joins the prefix, the only new occurrence of a string of length m is
// the one ending at that byte, and it joins the string's chain of hits
// exactly when it starts at or after the end of the chain's last hit. So
// keeping "last hit" per distinct string up to date costs ten small steps
// per byte (one per length).
//
// Distinct strings are named by the start of their first occurrence in the
// block (with their length). A position mostly takes its names from an
// earlier one R < Q: every string at Q that agrees with R's bytes has R's
// name. While the block repeats an earlier stretch, R is the position after
// the one the last walk copied from, found without a table look-up;
// otherwise the longest string at Q - 1 that occurred before, less its
// first byte, occurs at R. The rest come from a walk down a trie of the
// block's strings of up to 10 bytes, in which a node's child along the
// bytes of its own first occurrence costs one comparison and every other
// child sits in a small hash table. A position creates at most one table
// entry: once its string is new, every longer one is new too.
//
// Owned by one TBuf and reused across blocks; tables are stamped with a
// generation so no block clears them. Covered by the differential test in
// tests/palmout/MakeDocCoderTest.cpp.
#pragma once

#include <cstdint>
#include <vector>

class TMatchFinder {
public:
    // Longest block and longest string the finder answers for.
    static constexpr int kMaxBlock = 4096;
    static constexpr int kMaxLen = 10;

    TMatchFinder();

    // Starts a new block; T must stay valid and unchanged until the next
    // Reset. Len at most kMaxBlock.
    void Reset(const uint8_t* T, int Len);

    // LastPosBefore(T, T[i .. i+m-1], i - 1): 0-based start or -1. Calls of
    // one block must come with non-decreasing i; 1 <= m <= kMaxLen and
    // i + m <= Len.
    int LastHit(int i, int m) {
        while (FWalked <= i) Walk(FWalked++);
        int H = FLastChain[FNames[i * kRow + m] * kRow + m];
        // Hits are at least m apart, so at most the last one reaches into
        // T[i..]; its predecessor in the chain is then the answer.
        if (H + m > i) H = FPrevHit[H * kRow + m];
        return H;
    }

private:
    static constexpr int kRow = kMaxLen + 1;  // per-position rows, indexed by length
    static constexpr int kHashBits = 13;      // >= 2 x the most entries one block makes
    static constexpr uint32_t kHashSize = 1u << kHashBits;
    static constexpr uint32_t kGenMask = 0xFFFFFF;

    void Walk(int Q);  // names and chain steps of the strings at Q, lengths 1 .. 10
    int Child(int Node, uint8_t C, int Q);
    void Join(int P, int M, int Q, int16_t* Prev);
    static int Common(const uint8_t* A, const uint8_t* B, int Max);

    const uint8_t* FT = nullptr;
    int FLen = 0;
    int FWalked = 0;     // positions 0 .. FWalked-1 have joined the chains
    int FOldAtPrev = 0;  // strings at FWalked - 1 seen before it: lengths 1 .. this
    int FNext = -1;      // an earlier position agreeing with FWalked for some bytes, or -1
    uint32_t FGen = 0;
    // Names of the strings at each walked position, position * 11 + length.
    std::vector<uint16_t> FNames;
    // Last hit per string, indexed first occurrence * 11 + length (a walk
    // along one first occurrence stays within a cache line or two).
    // Chains are walked ahead of the coder: an occurrence joins its chain
    // when its position is walked, which changes nothing about the chain
    // (membership depends only on earlier hits), but the last hit may then
    // overlap the position asked about; FPrevHit steps back over it.
    // Written first when the string's first occurrence is walked, so a
    // stale value of an earlier block is never read.
    std::vector<int16_t> FLastChain;
    // The chain's hit before the one at position * 11 + length (-1: none).
    std::vector<int16_t> FPrevHit;
    uint32_t FRootGen[256] = {};
    uint16_t FRoot[256] = {};
    // Trie edges off the first-occurrence path, one word each: generation
    // << 40 | (length - 1) << 36 | parent << 24 | byte << 16 | the child's
    // first occurrence.
    std::vector<uint64_t> FEdge;
};
