// The matcher's search for the first character of a pattern whose first
// characters are all two-byte: the first byte pair of a text whose code
// (first byte * 256 + second) is in the initial state's move set, found
// with 16- or 32-byte vector compares of the few codes (or lead bytes) of
// the set, each hit then checked against the set itself.
//
// Entry points: TREPairFilter (built with the DFA's tables), TRETextExtent,
// FindFirstPair; TREScanPath with SetREScanPathLimit and REWidestScanPath
// for tests and benchmarks that hold every path against the plain walk.
// Texts end in a NUL byte and come without a length, so the vector code
// reads only bytes already known to lie before the NUL: the extent is
// found ahead of the search in windows (strnlen) that double as it goes,
// and a text scan keeps it across its searches, so that every byte is
// measured once per scan. Near the NUL the plain walk takes over.
// Nothing here fails. Covered by tests/regex/REPairSearchTest.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The codes of a move set in a form the vector compares take: the codes
// themselves when there are few, else their first bytes when there are
// few, else nothing (the search walks byte by byte).
struct TREPairFilter {
    // More codes or first bytes than these cost more compares per block
    // than the plain walk's table lookups.
    static constexpr int MaxPairs = 16;
    static constexpr int MaxLeads = 16;
    static constexpr int MaxWidth = 32;  // bytes of the widest vector
    // Row K: the first (Lead) and second (Trail) byte of code K, or the
    // K-th first byte (Lead) when only first bytes are compared, repeated
    // across a vector, ready to load.
    using TRow = uint8_t[MaxWidth];
    int PairCount = 0;  // 0 when the set has more codes than MaxPairs
    int LeadCount = 0;  // 0 when the set has more first bytes than MaxLeads
    TRow Lead[MaxPairs > MaxLeads ? MaxPairs : MaxLeads] = {};
    TRow Trail[MaxPairs] = {};

    // From a bit set of codes (bit Code of 65536); only the codes a byte
    // pair of a text can give count (first and second byte not NUL).
    void Build(const std::vector<uint64_t>& Codes);
};

// What a search knows of the text ahead: no byte before Clear is the NUL,
// and when AtNul, Clear is the NUL itself. Window is the size of the next
// piece to measure. A fresh extent starts at the search's first position.
struct TRETextExtent {
    const char* Clear = nullptr;
    bool AtNul = false;
    size_t Window = 64;
};

// The first position U from Q on where U[0] and U[1] are not the NUL and
// the code U[0] * 256 + U[1] is in Codes (the set Filter was built from),
// or the NUL when there is none. Q lies in a NUL-terminated text at or
// before its NUL; Extent describes that text (its Clear at or before Q
// when nothing is known yet) and is grown as far as the search measured.
// Every position is tried, whether or not a character starts there.
const char* FindFirstPair(const std::vector<uint64_t>& Codes, const TREPairFilter& Filter, const char* Q,
                          TRETextExtent& Extent);

// The widest vector code FindFirstPair may use. Each level takes in those
// below it; by default the widest that this build and processor have. For
// tests and benchmarks: sets the limit for the whole process (not safe
// while another thread searches) and returns the previous one.
enum class TREScanPath { Scalar, Sse2, Avx2 };
TREScanPath SetREScanPathLimit(TREScanPath Limit);
// The widest path that this build and processor have.
TREScanPath REWidestScanPath();
