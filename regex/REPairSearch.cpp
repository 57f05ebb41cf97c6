// The search for the first byte pair of a move set; see REPairSearch.h.
#include "regex/REPairSearch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RE_PAIR_AVX2 1
#endif

namespace {

using u8 = uint8_t;

// The widest vector code allowed (see SetREScanPathLimit), as a number; -1
// until the first search asks the processor.
constinit int gPathLimit = -1;

bool Allowed(TREScanPath P) {
    if (gPathLimit < 0) gPathLimit = static_cast<int>(REWidestScanPath());
    return gPathLimit >= static_cast<int>(P);
}

// The largest piece of text measured at once: large enough that measuring
// costs little beside the search, small enough that a search that stops
// early has not read far ahead.
constexpr size_t kMaxWindow = size_t{64} << 10;

inline bool PairAt(const uint64_t* Codes, const u8* U) {
    const unsigned C = unsigned{U[0]} << 8 | U[1];
    return U[1] != 0 && ((Codes[C >> 6] >> (C & 63)) & 1);
}

// Byte by byte from U; reads no byte past the NUL.
const u8* Walk(const uint64_t* Codes, const u8* U) {
    while (U[0] != 0 && !PairAt(Codes, U)) ++U;
    return U;
}

// The next piece of the text ahead is measured: Clear moves on to the NUL
// or to the end of the piece.
void Measure(TRETextExtent& E) {
    const size_t N = strnlen(E.Clear, E.Window);
    E.Clear += N;
    E.AtNul = N < E.Window;
    E.Window = std::min(E.Window * 2, kMaxWindow);
}

// The first position of a block at U whose bit is set in Hits (bit i for
// U + i) that really holds a code of the set, or null. With exact pair
// compares every hit does.
inline const u8* FirstHit(const uint64_t* Codes, bool Exact, const u8* U, uint32_t Hits) {
    for (; Hits; Hits &= Hits - 1) {
        const u8* X = U + __builtin_ctz(Hits);
        if (Exact || PairAt(Codes, X)) return X;
    }
    return nullptr;
}

// Each vector search below takes blocks of its width from U while the block
// and the byte after it lie at or before E.Clear (every byte up to the NUL
// may be read, and no byte before Clear is the NUL, so no pair inside a
// block holds it but possibly the last), measures more text when it runs
// out, and leaves the last bytes before the NUL to the walk.

#if defined(__SSE2__)
const u8* FindSse2(const uint64_t* Codes, const TREPairFilter& F, const u8* U, TRETextExtent& E) {
    const bool Exact = F.PairCount > 0;
    const int N = Exact ? F.PairCount : F.LeadCount;
    auto Row = [](const TREPairFilter::TRow& R) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(R));
    };
    for (;;) {
        for (; reinterpret_cast<const u8*>(E.Clear) - U >= 16; U += 16) {
            const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(U));
            __m128i M = _mm_setzero_si128();
            if (Exact) {
                const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(U + 1));
                for (int K = 0; K < N; ++K)
                    M = _mm_or_si128(M, _mm_and_si128(_mm_cmpeq_epi8(A, Row(F.Lead[K])),
                                                      _mm_cmpeq_epi8(B, Row(F.Trail[K]))));
            } else {
                for (int K = 0; K < N; ++K) M = _mm_or_si128(M, _mm_cmpeq_epi8(A, Row(F.Lead[K])));
            }
            const auto Hits = static_cast<uint32_t>(_mm_movemask_epi8(M));
            if (const u8* X = Hits ? FirstHit(Codes, Exact, U, Hits) : nullptr) return X;
        }
        if (E.AtNul) return Walk(Codes, U);
        Measure(E);
    }
}
#endif

#if defined(RE_PAIR_AVX2)
__attribute__((target("avx2"))) inline __m256i Row256(const TREPairFilter::TRow& R) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(R));
}

__attribute__((target("avx2"))) const u8* FindAvx2(const uint64_t* Codes, const TREPairFilter& F, const u8* U,
                                                   TRETextExtent& E) {
    const bool Exact = F.PairCount > 0;
    const int N = Exact ? F.PairCount : F.LeadCount;
    for (;;) {
        for (; reinterpret_cast<const u8*>(E.Clear) - U >= 32; U += 32) {
            const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U));
            __m256i M = _mm256_setzero_si256();
            if (Exact) {
                const __m256i B = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U + 1));
                for (int K = 0; K < N; ++K)
                    M = _mm256_or_si256(M, _mm256_and_si256(_mm256_cmpeq_epi8(A, Row256(F.Lead[K])),
                                                            _mm256_cmpeq_epi8(B, Row256(F.Trail[K]))));
            } else {
                for (int K = 0; K < N; ++K) M = _mm256_or_si256(M, _mm256_cmpeq_epi8(A, Row256(F.Lead[K])));
            }
            const auto Hits = static_cast<uint32_t>(_mm256_movemask_epi8(M));
            if (const u8* X = Hits ? FirstHit(Codes, Exact, U, Hits) : nullptr) return X;
        }
        if (E.AtNul) return Walk(Codes, U);
        Measure(E);
    }
}
#endif

}  // namespace

void TREPairFilter::Build(const std::vector<uint64_t>& Codes) {
    *this = TREPairFilter();
    if (Codes.size() < 0x10000 / 64) return;
    bool Seen[256] = {};
    u8 PairLeads[MaxPairs], PairTrails[MaxPairs], Leads[MaxLeads];
    int Pairs = 0, LeadsFound = 0;
    for (unsigned Word = 0x100 / 64; Word < 0x10000 / 64; ++Word) {
        uint64_t Bits = Codes[Word];
        if (Word % 4 == 0) Bits &= ~uint64_t{1};  // a second byte 0 is the NUL
        for (; Bits; Bits &= Bits - 1) {
            const unsigned Code = Word * 64 + static_cast<unsigned>(__builtin_ctzll(Bits));
            const auto First = static_cast<u8>(Code >> 8);
            if (Pairs < MaxPairs) {
                PairLeads[Pairs] = First;
                PairTrails[Pairs] = static_cast<u8>(Code);
            }
            ++Pairs;
            if (!Seen[First]) {
                Seen[First] = true;
                if (LeadsFound < MaxLeads) Leads[LeadsFound] = First;
                ++LeadsFound;
            }
        }
    }
    PairCount = Pairs <= MaxPairs ? Pairs : 0;
    LeadCount = LeadsFound <= MaxLeads ? LeadsFound : 0;
    for (int K = 0; K < PairCount; ++K) {
        std::memset(Lead[K], PairLeads[K], MaxWidth);
        std::memset(Trail[K], PairTrails[K], MaxWidth);
    }
    if (PairCount == 0)
        for (int K = 0; K < LeadCount; ++K) std::memset(Lead[K], Leads[K], MaxWidth);
}

const char* FindFirstPair(const std::vector<uint64_t>& Codes, const TREPairFilter& Filter, const char* Q,
                          TRETextExtent& Extent) {
    const uint64_t* Bits = Codes.data();
    auto U = reinterpret_cast<const u8*>(Q);
    if (!Extent.Clear || Extent.Clear < Q) Extent = {Q, false, Extent.Window};
    if (Filter.PairCount || Filter.LeadCount) {
#if defined(RE_PAIR_AVX2)
        if (Allowed(TREScanPath::Avx2))
            return reinterpret_cast<const char*>(FindAvx2(Bits, Filter, U, Extent));
#endif
#if defined(__SSE2__)
        if (Allowed(TREScanPath::Sse2))
            return reinterpret_cast<const char*>(FindSse2(Bits, Filter, U, Extent));
#endif
    }
    return reinterpret_cast<const char*>(Walk(Bits, U));
}

TREScanPath REWidestScanPath() {
#if defined(RE_PAIR_AVX2)
    static const bool HasAvx2 = __builtin_cpu_supports("avx2");
    if (HasAvx2) return TREScanPath::Avx2;
#endif
#if defined(__SSE2__)
    return TREScanPath::Sse2;
#else
    return TREScanPath::Scalar;
#endif
}

TREScanPath SetREScanPathLimit(TREScanPath Limit) {
    Allowed(TREScanPath::Scalar);  // the limit is known from here on
    const auto Old = static_cast<TREScanPath>(gPathLimit);
    gPathLimit = static_cast<int>(std::min(Limit, REWidestScanPath()));
    return Old;
}
