// The matcher's search for the first character of a pattern whose first
// characters are all two-byte: the first byte pair of a text whose code
// (first byte * 256 + second) is in the initial state's move set. 16 or 32
// positions at a time, each pair's two bytes are looked up by their four
// half-bytes in small tables (byte shuffles) that say to which of eight
// buckets of the set's codes the pair may belong; a position where some
// bucket takes all four is a candidate, checked against the set itself
// (with at most eight codes, one to a bucket, every candidate is a hit).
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

// The codes of a move set as the vector search takes them: for each
// half-byte value, the buckets that hold a code whose first (Lead) or
// second (Trail) byte has it as its low (Lo) or high (Hi) half. The codes
// are dealt to the eight buckets in ascending order, so that codes with the
// same first byte mostly share one. Each table is 16 bytes, repeated to
// fill the widest vector.
struct TREPairFilter {
    // A set under more first bytes than this makes too many candidates:
    // the plain walk is faster then.
    static constexpr int MaxLeads = 16;
    static constexpr int MaxWidth = 32;  // bytes of the widest vector
    using TRow = uint8_t[MaxWidth];
    bool Usable = false;  // the set is not empty and fits
    bool Exact = false;   // one code to a bucket: every candidate is a hit
    TRow LeadLo = {}, LeadHi = {}, TrailLo = {}, TrailHi = {};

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
enum class TREScanPath { Scalar, Ssse3, Avx2 };
TREScanPath SetREScanPathLimit(TREScanPath Limit);
// The widest path that this build and processor have.
TREScanPath REWidestScanPath();
