// The search for the first byte pair of a move set; see REPairSearch.h.
#include "regex/REPairSearch.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RE_PAIR_VECTORS 1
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

inline bool PairAt(const uint64_t* Codes, const u8* U) {
    const unsigned C = unsigned{U[0]} << 8 | U[1];
    return U[1] != 0 && ((Codes[C >> 6] >> (C & 63)) & 1);
}

// Byte by byte from U; reads no byte past the NUL.
const u8* Walk(const uint64_t* Codes, const u8* U) {
    while (U[0] != 0 && !PairAt(Codes, U)) ++U;
    return U;
}

#if defined(RE_PAIR_VECTORS)
// The largest piece of text measured at once: large enough that measuring
// costs little beside the search, small enough that a search that stops
// early has not read far ahead.
constexpr size_t kMaxWindow = size_t{64} << 10;

// The next piece of the text ahead is measured: Clear moves on to the NUL
// or to the end of the piece.
void Measure(TRETextExtent& E) {
    const size_t N = strnlen(E.Clear, E.Window);
    E.Clear += N;
    E.AtNul = N < E.Window;
    E.Window = std::min(E.Window * 2, kMaxWindow);
}

// The first position of a block at U whose bit is set in Hits (bit i for
// U + i) that really holds a code of the set, or null. With an exact
// filter every candidate does.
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
// block holds it but possibly the last, which the check of candidates
// refuses and an exact filter never makes), measures more text when it
// runs out, and leaves the last bytes before the NUL to the walk. Per
// position: the buckets of the first byte's two half-bytes and of the
// second byte's, all four and-ed.

__attribute__((target("ssse3"))) inline __m128i Row128(const TREPairFilter::TRow& R) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(R));
}

__attribute__((target("ssse3"))) const u8* FindSsse3(const uint64_t* Codes, const TREPairFilter& F,
                                                     const u8* U, TRETextExtent& E) {
    const __m128i LeadLo = Row128(F.LeadLo), LeadHi = Row128(F.LeadHi);
    const __m128i TrailLo = Row128(F.TrailLo), TrailHi = Row128(F.TrailHi);
    const __m128i Low = _mm_set1_epi8(0x0F), Zero = _mm_setzero_si128();
    for (;;) {
        for (; reinterpret_cast<const u8*>(E.Clear) - U >= 16; U += 16) {
            const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(U));
            const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(U + 1));
            const __m128i L =
                _mm_and_si128(_mm_shuffle_epi8(LeadLo, _mm_and_si128(A, Low)),
                              _mm_shuffle_epi8(LeadHi, _mm_and_si128(_mm_srli_epi16(A, 4), Low)));
            const __m128i T =
                _mm_and_si128(_mm_shuffle_epi8(TrailLo, _mm_and_si128(B, Low)),
                              _mm_shuffle_epi8(TrailHi, _mm_and_si128(_mm_srli_epi16(B, 4), Low)));
            const auto Hits =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(L, T), Zero))) ^ 0xFFFFu;
            if (const u8* X = Hits ? FirstHit(Codes, F.Exact, U, Hits) : nullptr) return X;
        }
        if (E.AtNul) return Walk(Codes, U);
        Measure(E);
    }
}

__attribute__((target("avx2"))) inline __m256i Row256(const TREPairFilter::TRow& R) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(R));
}

__attribute__((target("avx2"))) const u8* FindAvx2(const uint64_t* Codes, const TREPairFilter& F, const u8* U,
                                                   TRETextExtent& E) {
    const __m256i LeadLo = Row256(F.LeadLo), LeadHi = Row256(F.LeadHi);
    const __m256i TrailLo = Row256(F.TrailLo), TrailHi = Row256(F.TrailHi);
    const __m256i Low = _mm256_set1_epi8(0x0F), Zero = _mm256_setzero_si256();
    for (;;) {
        for (; reinterpret_cast<const u8*>(E.Clear) - U >= 32; U += 32) {
            const __m256i A = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U));
            const __m256i B = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(U + 1));
            const __m256i L =
                _mm256_and_si256(_mm256_shuffle_epi8(LeadLo, _mm256_and_si256(A, Low)),
                                 _mm256_shuffle_epi8(LeadHi, _mm256_and_si256(_mm256_srli_epi16(A, 4), Low)));
            const __m256i T = _mm256_and_si256(
                _mm256_shuffle_epi8(TrailLo, _mm256_and_si256(B, Low)),
                _mm256_shuffle_epi8(TrailHi, _mm256_and_si256(_mm256_srli_epi16(B, 4), Low)));
            const auto Hits =
                ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(L, T), Zero)));
            if (const u8* X = Hits ? FirstHit(Codes, F.Exact, U, Hits) : nullptr) return X;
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
    std::vector<uint16_t> Found;
    bool Seen[256] = {};
    int Leads = 0;
    for (unsigned Word = 0x100 / 64; Word < 0x10000 / 64; ++Word) {
        uint64_t Bits = Codes[Word];
        if (Word % 4 == 0) Bits &= ~uint64_t{1};  // a second byte 0 is the NUL
        for (; Bits; Bits &= Bits - 1) {
            const unsigned Code = Word * 64 + static_cast<unsigned>(__builtin_ctzll(Bits));
            Found.push_back(static_cast<uint16_t>(Code));
            Leads += !Seen[Code >> 8];
            Seen[Code >> 8] = true;
        }
    }
    if (Found.empty() || Leads > MaxLeads) return;
    Usable = true;
    Exact = Found.size() <= 8;
    // Bucket K takes the K-th eighth of the codes in ascending order.
    const size_t Count = Found.size();
    for (size_t I = 0; I < Count; ++I) {
        const auto Bit = static_cast<u8>(1u << (I * 8 / Count));
        const unsigned Code = Found[I];
        for (int Half = 0; Half < MaxWidth; Half += 16) {
            LeadLo[Half + (Code >> 8 & 15)] |= Bit;
            LeadHi[Half + (Code >> 12)] |= Bit;
            TrailLo[Half + (Code & 15)] |= Bit;
            TrailHi[Half + (Code >> 4 & 15)] |= Bit;
        }
    }
}

const char* FindFirstPair(const std::vector<uint64_t>& Codes, const TREPairFilter& Filter, const char* Q,
                          TRETextExtent& Extent) {
    const uint64_t* Bits = Codes.data();
    auto U = reinterpret_cast<const u8*>(Q);
    if (!Extent.Clear || Extent.Clear < Q) Extent = {Q, false, Extent.Window};
#if defined(RE_PAIR_VECTORS)
    if (Filter.Usable && Allowed(TREScanPath::Ssse3)) {
        if (Allowed(TREScanPath::Avx2))
            return reinterpret_cast<const char*>(FindAvx2(Bits, Filter, U, Extent));
        return reinterpret_cast<const char*>(FindSsse3(Bits, Filter, U, Extent));
    }
#else
    (void)Filter;
#endif
    return reinterpret_cast<const char*>(Walk(Bits, U));
}

TREScanPath REWidestScanPath() {
#if defined(RE_PAIR_VECTORS)
    static const TREScanPath Widest = __builtin_cpu_supports("avx2")    ? TREScanPath::Avx2
                                      : __builtin_cpu_supports("ssse3") ? TREScanPath::Ssse3
                                                                        : TREScanPath::Scalar;
    return Widest;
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
