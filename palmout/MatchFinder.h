// The PalmDOC coder's fast search: for a block of at most 4096 bytes it
// answers, for the string S = T[i .. i+m-1] (1 <= m <= 10), the same start
// as LastPosBefore(T, S, i - 1) — the last hit of a left-to-right scan of
// T[0 .. i-1] whose hits never overlap — whenever that start lies within
// a back-reference's reach of i; the coder has no use for a farther one.
//
// How: every position before i sits in hash chains of its first two,
// three and four bytes (newest first), so the last occurrence Q of S that
// ends by i is a short walk away, bounded by the reach. Q is a hit of the
// scan unless another occurrence overlaps it from the left: the scan takes
// every occurrence that starts at or after the end of its previous hit, so
// the last hit up to an occurrence Q whose nearest earlier occurrence P
// lies less than m bytes before it is Q when Q >= (last hit up to P) + m,
// else that earlier hit. Only strings that overlap themselves (runs,
// "abab") ever need that step. Inside a stretch of one period the hits
// follow by arithmetic, from the last answer for the same length or from
// the stretch's start; other overlaps are followed back one occurrence at
// a time, and their answers kept per position and length for the rest of
// the block.
//
// Owned by one TBuf and reused across blocks. Covered by the differential
// tests in tests/palmout/MakeDocCoderTest.cpp and MakeDocReferenceTest.cpp
// and by fuzz/palmout.
#pragma once

#include <cstdint>
#include <vector>

class TMatchFinder {
public:
    // Longest block, longest string and farthest start the finder answers for.
    static constexpr int kMaxBlock = 4096;
    static constexpr int kMaxLen = 10;
    static constexpr int kMaxDistance = 2047;

    TMatchFinder();

    // Starts a new block (copied; Len at most kMaxBlock).
    void Reset(const uint8_t* T, int Len);

    // The coder's question at i: with H(n) = LastPosBefore(T, T[i .. i+n-1],
    // i - 1), the largest n in m .. Max such that H(m) .. H(n) are all found
    // and lie at most kMaxDistance before i; Hit becomes H(n). Returns
    // m - 1, Hit unchanged, when H(m) already is not. Calls of one block
    // come with non-decreasing i; 1 <= m <= Max <= kMaxLen, i + Max <= Len.
    int Longest(int i, int m, int Max, int& Hit);

private:
    static constexpr int kRow = kMaxLen + 1;  // per-position rows, indexed by length
    static constexpr int kHash2Bits = 12;
    static constexpr int kHash3Bits = 13;
    static constexpr int kHash4Bits = 13;
    // Bytes after the block that loads of up to 16 bytes may touch.
    static constexpr int kPad = 16;

    void InsertBefore(int i);
    int LastHit(int i, int m);
    int LastOccurrence(int i, int m, const int16_t* Prev);
    int NearestEarlier(int Q, int m, const int16_t* Prev) const;
    int HitUpTo(int Q, int P, int m, const int16_t* Prev);
    int HitInRun(int Q, int D, int m, const int16_t* Prev);
    bool Same(int A, int B, int m) const;
    static uint32_t Hash2(uint32_t Key) { return (Key & 0xFFFF) * 0x9E3779B1u >> (32 - kHash2Bits); }
    static uint32_t Hash3(uint32_t Key) { return (Key & 0xFFFFFF) * 0x9E3779B1u >> (32 - kHash3Bits); }
    static uint32_t Hash4(uint32_t Key) { return Key * 0x9E3779B1u >> (32 - kHash4Bits); }
    const int16_t* ChainFor(int m) const;
    uint32_t KeyAt(int P) const;

    std::vector<uint8_t> FT;  // the block, then kPad zero bytes
    int FInserted = 0;        // positions 0 .. FInserted-1 are in the chains
    int16_t FHead1[256] = {};
    // Newest position per hash of two / three / four bytes, -1 when none;
    // the chains go on through FPrev2 / FPrev3 / FPrev4, indexed by
    // position. A string of m bytes walks the chain of its first
    // min(m, 4) bytes.
    std::vector<int16_t> FHead2, FHead3, FHead4, FPrev2, FPrev3, FPrev4;
    // The last query, so that the next length at the same i walks on from
    // the occurrence found instead of from the chain's head.
    int FLastI = -1, FLastM = 0, FLastQ = -1;
    // Last hit up to an occurrence, position * 11 + length: generation
    // << 16 | start; a stale generation means not yet known. Empty until
    // first needed.
    std::vector<uint32_t> FKnown;
    uint32_t FGen = 0;
    std::vector<int16_t> FStack;  // occurrences waiting for their last hit
    // Per length, the latest occurrence answered whose nearest earlier one
    // lay D < m bytes before it, and its last hit: inside a stretch of
    // period D the next answers follow by arithmetic.
    struct TRun {
        int D = 0, Q = -1, Hit = -1;
    };
    TRun FRun[kRow];
};
