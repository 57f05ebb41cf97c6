// Japanese character-code detection and conversion. See jconvert.h.
//
// The converters are built for whole files of many megabytes: one pass over
// the bytes, output written through a raw pointer straight into the result
// (see MakeRoom), the text taken sixty-four bytes at a time where the
// processor has AVX-512 (jconvertAvx512.cpp), else sixteen, wherever it
// allows (character boundaries found from byte masks, pairs converted lane
// by lane), the rest character by character. The
// per-character rules are inline helpers shared by the public character
// routines and the whole-text loops, so the two cannot drift apart; the
// vector forms follow them line by line and the tests compare both.
#include "textprep/jconvert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "textprep/jconvertAvx512.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>  // byte shuffles, used where the processor has them
#endif
#endif

constexpr uint8_t HalfWidthKanaTable[64] = {
    0x00, 0x23, 0x56, 0x57, 0x22, 0x26, 0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43,
    0x3C, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2B, 0x2D, 0x2F, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D,
    0x3F, 0x41, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E,
    0x5F, 0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x73, 0x2B, 0x2C,
};

namespace {

using u8 = uint8_t;

// The widest vector code allowed (see SetJconvertPathLimit), as a number;
// -1 until the first use asks the processor. Constant-initialised, so a
// conversion during another unit's start-up still finds it.
constinit int gPathLimit = -1;

int PathLimit() {
    if (gPathLimit < 0) gPathLimit = static_cast<int>(JconvertWidestPath());
    return gPathLimit;
}
inline bool Allowed(TJconvertPath P) {
    const int Limit = gPathLimit;
    return (Limit >= 0 ? Limit : PathLimit()) >= static_cast<int>(P);
}

constexpr u8 ESC = 0x1B;
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

inline uint64_t Load8(const u8* P) {
    uint64_t X;
    std::memcpy(&X, P, 8);
    return X;
}

// True when all eight bytes of X are below 0x80.
inline bool AllAscii(uint64_t X) {
    return (X & kHigh) == 0;
}

inline bool InRange(u8 C, u8 Lo, u8 Hi) {
    return static_cast<u8>(C - Lo) <= static_cast<u8>(Hi - Lo);
}
inline bool IsSjisKana(u8 C) {
    return InRange(C, 0xA1, 0xDF);
}

// ---- character rules -------------------------------------------------------

inline void PairJisToSjis(u8 J1, u8 J2, u8* Out) {
    Out[0] = static_cast<u8>((static_cast<u8>(J1 + 1) >> 1) + (J1 < 0x5F ? 0x70 : 0xB0));
    Out[1] = static_cast<u8>(J2 + ((J1 & 1) ? (J2 <= 0x5F ? 0x1F : 0x20) : 0x7E));
}

inline void PairSjisToJis(u8 S1, u8 S2, u8* Out) {
    u8 J1 = static_cast<u8>(2 * static_cast<u8>(S1 - (S1 < 0xA0 ? 0x70 : 0xB0)));
    u8 J2;
    if (S2 < 0x9F) {
        J1 = static_cast<u8>(J1 - 1);
        J2 = static_cast<u8>(S2 - (S2 <= 0x7F ? 0x1F : 0x20));
    } else {
        J2 = static_cast<u8>(S2 - 0x7E);
    }
    Out[0] = J1;
    Out[1] = J2;
}

// Full-width JIS form of half-width katakana Kana (0xA1-0xDF); Mark is the
// byte that follows as a possible voiced mark, or 0 when there is none.
// Writes 2 bytes and returns true when Mark was taken along.
constexpr bool KanaRule(u8 Kana, u8 Mark, u8* Out) {
    const u8 K = Kana & 0x7F;
    u8 T = HalfWidthKanaTable[K - 0x20];
    bool Took = false;
    if (Mark == 0xDE) {
        if (K == 0x33) {  // u with the voiced mark: vu
            T = 0x74;
            Took = true;
        } else if ((K >= 0x36 && K <= 0x44) || (K >= 0x4A && K <= 0x4E)) {
            T = static_cast<u8>(T + 1);
            Took = true;
        }
    } else if (Mark == 0xDF && K >= 0x4A && K <= 0x4E) {
        T = static_cast<u8>(T + 2);
        Took = true;
    }
    const bool Punct = (K >= 0x21 && K <= 0x25) || K == 0x30 || K == 0x5E || K == 0x5F;
    Out[0] = Punct ? 0x21 : 0x25;
    Out[1] = T;
    return Took;
}

// KanaRule for every half-width katakana and every kind of following byte
// (no mark, 0xDE, 0xDF), so that a text's kana cost a look-up each.
struct TKanaForms {
    u8 Form[64][3][3] = {};  // the two bytes, and 1 when the mark was taken
    constexpr TKanaForms() {
        constexpr u8 Marks[3] = {0, 0xDE, 0xDF};
        for (unsigned K = 0; K < 64; ++K)
            for (unsigned M = 0; M < 3; ++M)
                Form[K][M][2] = KanaRule(static_cast<u8>(0xA0 + K), Marks[M], Form[K][M]) ? 1 : 0;
    }
};
constexpr TKanaForms kKanaForms;

inline bool KanaToJis(u8 Kana, u8 Mark, u8* Out) {
    const u8* F = kKanaForms.Form[(Kana - 0xA0) & 0x3F][(Mark == 0xDE) | ((Mark == 0xDF) << 1)];
    Out[0] = F[0];
    Out[1] = F[1];
    return F[2] != 0;
}

// Reads the half-width katakana of Shift-JIS text at I (a byte 0xA1-0xDF),
// writes its 2-byte JIS form and returns the position after it.
inline size_t SjisKanaAt(const u8* S, size_t L, size_t I, u8* Out) {
    const u8 Mark = I + 1 < L ? S[I + 1] : 0;
    return KanaToJis(S[I], Mark, Out) ? I + 2 : I + 1;
}

// EUC-JP: I is on a 0x8E. Writes the JIS form and returns the position
// after what was consumed, and the count of bytes written through Written.
inline size_t EucKanaAt(const u8* S, size_t L, size_t I, u8* Out, size_t& Written) {
    if (I + 1 >= L || !IsSjisKana(S[I + 1])) {
        // No kana behind this 0x8E: keep the byte, read the next one anew.
        Out[0] = S[I];
        Written = 1;
        return I + 1;
    }
    const u8 Mark = (I + 3 < L && S[I + 2] == 0x8E) ? S[I + 3] : 0;
    Written = 2;
    return KanaToJis(S[I + 1], Mark, Out) ? I + 4 : I + 2;
}

// ---- output ------------------------------------------------------------------

// Output is written through a raw pointer straight into the result string,
// which is sized ahead of the writes and cut to its length at the end, so
// every output byte is stored once and never copied. The text is taken in
// blocks only to keep the room ahead of the pointer checked: a block's
// characters never write more than Factor bytes per byte consumed, and the
// vector code stores at most kSlack bytes past what it keeps.
constexpr size_t kBlock = 65536;
constexpr size_t kSlack = 128;

// Makes R at least Need bytes long before the block that starts at input
// position I (of L) writes from output position Pos. Converters that never
// expand (Factor 1) get room for the whole text at once. Expanding ones
// get the first block, then the whole text at the rate seen so far plus an
// eighth, and grow by half at least, should the rate rise later.
template <size_t Factor>
void MakeRoom(std::string& R, size_t Need, size_t I, size_t Pos, size_t L) {
    size_t Want = Need;
    if (Factor == 1)
        Want = std::max(Need, L + 3 + kSlack);
    else if (I > 0)
        Want =
            std::max({Need, R.size() + R.size() / 2,
                      size_t(double(Pos) / double(I) * double(L) * 1.125) + Factor * (kBlock + 3) + kSlack});
    R.resize(Want);
}

// True when one of the eight bytes of X is B.
inline bool HasByte(uint64_t X, u8 B) {
    const uint64_t E = X ^ (B * kOnes);
    return ((E - kOnes) & ~E & kHigh) != 0;
}

// Copies whole eight-byte groups of S[I..End) to O while they hold ASCII
// only (and, with NoEsc, no ESC); returns the position of the first group
// that does not, or from which fewer than eight bytes remain. The caller
// goes on byte by byte from there.
template <bool NoEsc>
inline size_t CopyAsciiRun(const u8* S, size_t I, size_t End, u8*& O) {
    while (I + 8 <= End) {
        const uint64_t X = Load8(S + I);
        if (!AllAscii(X) || (NoEsc && HasByte(X, ESC))) break;
        std::memcpy(O, &X, 8);
        O += 8;
        I += 8;
    }
    return I;
}

const u8* Bytes(std::string_view S) {
    return reinterpret_cast<const u8*>(S.data());
}

// ---- vector helpers ----------------------------------------------------------------
//
// 16-bit lanes hold a pair each (first byte low, second byte high) where the
// pairs are known to start at even positions (JIS kanji mode, DetectCode).
#if defined(__SSE2__)

inline __m128i Splat(int V) {
    return _mm_set1_epi16(static_cast<short>(V));
}
// Lanes of A (values 0-255) in [Lo, Hi] as all-ones.
inline __m128i Within(__m128i A, int Lo, int Hi) {
    return _mm_and_si128(_mm_cmpgt_epi16(A, Splat(Lo - 1)), _mm_cmplt_epi16(A, Splat(Hi + 1)));
}
inline __m128i Select(__m128i Mask, __m128i IfSet, __m128i IfClear) {
    return _mm_or_si128(_mm_and_si128(Mask, IfSet), _mm_andnot_si128(Mask, IfClear));
}
inline __m128i Pack(__m128i First, __m128i Second) {
    const __m128i Low = Splat(0xFF);
    return _mm_or_si128(_mm_and_si128(First, Low), _mm_slli_epi16(_mm_and_si128(Second, Low), 8));
}

// PairJisToSjis on eight lanes.
inline __m128i VecJisToSjis(__m128i J1, __m128i J2) {
    const __m128i S1 =
        _mm_add_epi16(_mm_srli_epi16(_mm_and_si128(_mm_add_epi16(J1, Splat(1)), Splat(0xFF)), 1),
                      Select(_mm_cmplt_epi16(J1, Splat(0x5F)), Splat(0x70), Splat(0xB0)));
    const __m128i Odd = _mm_cmpeq_epi16(_mm_and_si128(J1, Splat(1)), Splat(1));
    const __m128i OddAdd = Select(_mm_cmplt_epi16(J2, Splat(0x60)), Splat(0x1F), Splat(0x20));
    return Pack(S1, _mm_add_epi16(J2, Select(Odd, OddAdd, Splat(0x7E))));
}

// ---- mixed text, sixteen bytes at a time ----------------------------------------
//
// Where ASCII, half-width katakana and pairs alternate, the character
// boundaries of sixteen bytes come from their masks of possible first bytes:
// a byte is a first byte when it may be one and the byte before it is not
// a first byte itself. The whole window then goes through the pair rules
// lane by lane, each lane picking the result for its role (first byte,
// second byte, single byte); only the bytes the converter adds or drops
// (0x8E of half-width katakana) are placed one by one, without branches.

inline __m128i Splat8(int V) {
    return _mm_set1_epi8(static_cast<char>(V));
}

// Bytes of V within [Lo, Hi], unsigned, as all-ones.
inline __m128i Within8(__m128i V, u8 Lo, u8 Hi) {
    const __m128i A = _mm_cmpeq_epi8(_mm_max_epu8(V, Splat8(Lo)), V);
    return _mm_and_si128(A, _mm_cmpeq_epi8(_mm_min_epu8(V, Splat8(Hi)), V));
}

// Bytes of V below K, unsigned, as all-ones.
inline __m128i Below8(__m128i V, int K) {
    return _mm_cmplt_epi8(_mm_xor_si128(V, Splat8(0x80)), Splat8(K ^ 0x80));
}

inline uint32_t Mask16(__m128i M) {
    return static_cast<uint32_t>(_mm_movemask_epi8(M));
}

// Byte I all-ones where bit I of M (16 bits) is set.
struct TByteMasks {
    uint64_t Of[256] = {};
    constexpr TByteMasks() {
        for (unsigned M = 0; M < 256; ++M) {
            Of[M] = 0;
            for (unsigned J = 0; J < 8; ++J)
                if ((M >> J) & 1) Of[M] |= uint64_t(0xFF) << (8 * J);
        }
    }
};
constexpr TByteMasks kByteMasks;

inline __m128i Expand16(uint32_t M) {
    return _mm_set_epi64x(static_cast<long long>(kByteMasks.Of[(M >> 8) & 0xFF]),
                          static_cast<long long>(kByteMasks.Of[M & 0xFF]));
}

// Of constants: IfSet where Mask is all-ones, else IfClear.
inline __m128i Pick8(__m128i Mask, int IfSet, int IfClear) {
    return _mm_add_epi8(Splat8(IfClear), _mm_and_si128(Mask, Splat8(IfSet - IfClear)));
}

// Bytes 0xA1-0xDF (half-width katakana) of V as all-ones.
inline __m128i Kana8(__m128i V) {
    return _mm_cmplt_epi8(_mm_add_epi8(V, Splat8(0x80 - 0xA1)), Splat8(0x80 + 0x3F));
}

// First bytes of pairs among sixteen bytes whose possible first bytes are
// Cand. Carry is 1 when byte 0 is the second byte of a pair begun before;
// on return it says whether byte 15 begins a pair. Within each run of
// possible first bytes the first bytes are the run's 1st, 3rd, 5th...;
// adding the runs' starts at even positions clears exactly those runs,
// which tells the runs starting at even and at odd positions apart.
inline uint32_t PairLeads(uint32_t Cand, uint32_t& Carry) {
    Cand &= ~Carry;
    const uint32_t Starts = Cand & ~(Cand << 1);
    const uint32_t OddRuns = (Cand + (Starts & 0x5555u)) & Cand;
    const uint32_t Leads = ((Cand & ~OddRuns) & 0x5555u) | (OddRuns & 0xAAAAu);
    Carry = Leads >> 15;
    return Leads;
}

// PairSjisToJis by bytes: the JIS first byte for Shift-JIS first bytes S1
// followed by S2, and the JIS second byte for Shift-JIS second bytes S2.
inline __m128i SjisFirstToJis(__m128i S1, __m128i S2) {
    const __m128i X = _mm_sub_epi8(S1, Pick8(Below8(S1, 0xA0), 0x70, 0xB0));
    return _mm_add_epi8(_mm_add_epi8(X, X), Below8(S2, 0x9F));
}
inline __m128i SjisSecondToJis(__m128i S2) {
    const __m128i Low =
        _mm_sub_epi8(Splat8(0x1F), _mm_cmplt_epi8(S2, _mm_setzero_si128()));  // 0x20 from 0x80
    const __m128i Sub = Select(Below8(S2, 0x9F), Low, Splat8(0x7E));
    return _mm_sub_epi8(S2, Sub);
}

// Writes the sixteen converted bytes T, each marked in Kana with 0x8E in
// front, and moves O past them.
inline void PutWithKanaMarks(__m128i T, uint32_t Kana, u8*& O) {
    alignas(16) u8 Tmp[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(Tmp), T);
    for (unsigned J = 0; J < 16; ++J) {
        const unsigned K = (Kana >> J) & 1;
        O[0] = 0x8E;
        O[K] = Tmp[J];
        O += 1 + K;
    }
}

// Writes the sixteen converted bytes T but those marked in Drop.
inline void PutWithout(__m128i T, uint32_t Drop, u8*& O) {
    alignas(16) u8 Tmp[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(Tmp), T);
    for (unsigned K = 0; K < 16; ++K) {
        O[0] = Tmp[K];
        O += 1 - ((Drop >> K) & 1);
    }
}

using TPutFn = void (*)(__m128i, uint32_t, u8*&);

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define JCONVERT_SHUFFLE 1

// Byte shuffles for eight bytes at a time, by the mask of the eight: for
// inserting 0x8E (source index 8) in front of the marked bytes, and for
// leaving the marked bytes out; with the count of bytes each one yields.
struct TShuffles {
    alignas(16) u8 Insert[256][16] = {};
    alignas(16) u8 Remove[256][16] = {};
    u8 InsertCount[256] = {};
    u8 RemoveCount[256] = {};
    constexpr TShuffles() {
        for (unsigned M = 0; M < 256; ++M) {
            unsigned N = 0, R = 0;
            for (unsigned J = 0; J < 16; ++J) Insert[M][J] = Remove[M][J] = 0x80;  // no source: 0
            for (unsigned J = 0; J < 8; ++J) {
                if ((M >> J) & 1) {
                    Insert[M][N++] = 8;
                } else {
                    Remove[M][R++] = static_cast<u8>(J);
                }
                Insert[M][N++] = static_cast<u8>(J);
            }
            InsertCount[M] = static_cast<u8>(N);
            RemoveCount[M] = static_cast<u8>(R);
        }
    }
};
constexpr TShuffles kShuffles;

bool HasShuffle() {
    static const bool Has = __builtin_cpu_supports("ssse3");
    return Has && Allowed(TJconvertPath::Ssse3);
}

__attribute__((target("ssse3"))) void ShuffleWithKanaMarks(__m128i T, uint32_t Kana, u8*& O) {
    const __m128i Mark = Splat8(0x8E);
    const uint32_t Lo = Kana & 0xFF, Hi = Kana >> 8;
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(O),
        _mm_shuffle_epi8(_mm_unpacklo_epi64(T, Mark),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.Insert[Lo]))));
    O += kShuffles.InsertCount[Lo];
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(O),
        _mm_shuffle_epi8(_mm_unpackhi_epi64(T, Mark),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.Insert[Hi]))));
    O += kShuffles.InsertCount[Hi];
}

__attribute__((target("ssse3"))) void ShuffleWithout(__m128i T, uint32_t Drop, u8*& O) {
    const uint32_t Lo = Drop & 0xFF, Hi = Drop >> 8;
    _mm_storel_epi64(
        reinterpret_cast<__m128i*>(O),
        _mm_shuffle_epi8(T, _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.Remove[Lo]))));
    O += kShuffles.RemoveCount[Lo];
    _mm_storel_epi64(
        reinterpret_cast<__m128i*>(O),
        _mm_shuffle_epi8(_mm_srli_si128(T, 8),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.Remove[Hi]))));
    O += kShuffles.RemoveCount[Hi];
}
#else
// No byte shuffles to be had: the plain placements serve.
constexpr TPutFn ShuffleWithKanaMarks = PutWithKanaMarks;
constexpr TPutFn ShuffleWithout = PutWithout;
#endif

// SjisToEuc over whole windows from I while a window and the byte after it
// lie before End and L; returns the position of the next character.
template <typename PutFn>
inline size_t SjisToEucWindows(const u8* S, size_t I, size_t End, size_t L, u8*& O, PutFn Put) {
    uint32_t Carry = 0;
    while (I + 16 <= End && I + 17 <= L) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i N = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I + 1));
        const uint32_t KanaBytes = Mask16(Kana8(V));
        const uint32_t In = Carry;
        const uint32_t Lead = PairLeads(Mask16(V) & ~KanaBytes, Carry);
        const uint32_t Trail = ((Lead << 1) | In) & 0xFFFF;
        const uint32_t Kana = KanaBytes & ~Trail;
        const __m128i Pair =
            _mm_or_si128(Select(Expand16(Lead), SjisFirstToJis(V, N), SjisSecondToJis(V)), Splat8(0x80));
        const __m128i T = Select(Expand16(Lead | Trail), Pair, V);
        if (Kana == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(O), T);
            O += 16;
        } else {
            Put(T, Kana, O);  // half-width katakana: 0x8E in front
        }
        I += 16;
    }
    if (Carry) {  // the pair begun by the last window's last byte
        u8 P[2];
        PairSjisToJis(S[I - 1], S[I], P);
        *O++ = static_cast<u8>(P[1] | 0x80);
        ++I;
    }
    return I;
}

// EucToSjis over whole windows, on the same terms as SjisToEucWindows.
template <typename PutFn>
inline size_t EucToSjisWindows(const u8* S, size_t I, size_t End, size_t L, u8*& O, PutFn Put) {
    uint32_t Carry = 0;
    while (I + 16 <= End && I + 17 <= L) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i P =
            I > 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I - 1)) : _mm_slli_si128(V, 1);
        const uint32_t In = Carry;
        const uint32_t Lead = PairLeads(
            Mask16(_mm_and_si128(_mm_cmpgt_epi8(V, Splat8(0x80)), _mm_cmplt_epi8(V, Splat8(0xFF)))), Carry);
        const uint32_t Trail = ((Lead << 1) | In) & 0xFFFF;
        const __m128i KanaAfter = _mm_cmpeq_epi8(P, Splat8(0x8E));
        const uint32_t Drop = Lead & Mask16(_mm_cmpeq_epi8(V, Splat8(0x8E)));
        // PairJisToSjis on the 7-bit bytes.
        const __m128i J = _mm_and_si128(V, Splat8(0x7F));
        const __m128i First =
            _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(_mm_add_epi8(J, Splat8(1)), 1), Splat8(0x7F)),
                         Pick8(_mm_cmplt_epi8(J, Splat8(0x5F)), 0x70, 0xB0));
        const __m128i Odd = _mm_cmpeq_epi8(_mm_and_si128(P, Splat8(1)), Splat8(1));
        const __m128i OddAdd = Pick8(_mm_cmplt_epi8(J, Splat8(0x60)), 0x1F, 0x20);
        const __m128i Second = _mm_add_epi8(J, Select(Odd, OddAdd, Splat8(0x7E)));
        // A kana's second byte stays as it is; its 0x8E is dropped below.
        const __m128i TrailM = _mm_andnot_si128(KanaAfter, Expand16(Trail));
        const __m128i T = Select(Expand16(Lead), First, Select(TrailM, Second, V));
        if (Drop == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(O), T);
            O += 16;
        } else {
            Put(T, Drop, O);
        }
        I += 16;
    }
    if (Carry) {  // the pair begun by the last window's last byte
        if (S[I - 1] == 0x8E) {
            *O++ = S[I];
        } else {
            u8 Q[2];
            PairJisToSjis(S[I - 1] & 0x7F, S[I] & 0x7F, Q);
            *O++ = Q[1];
        }
        ++I;
    }
    return I;
}

// Writes Map(V) for the sixteen bytes V at S + I, window by window while a
// window lies before End, and moves on by sixteen bytes, or up to the first
// byte marked in Stop(V) (a 16-bit mask) and then stops there. The output
// may run past what is kept; the block buffer has room for that.
template <typename MapFn, typename StopFn>
inline size_t MapWindows(const u8* S, size_t I, size_t End, u8*& O, MapFn Map, StopFn Stop) {
    if (!Allowed(TJconvertPath::Sse2)) return I;
    while (I + 16 <= End) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(O), Map(V));
        const uint32_t M = Stop(V);
        const size_t N = M ? static_cast<size_t>(__builtin_ctz(M)) : 16;
        I += N;
        O += N;
        if (M) break;
    }
    return I;
}

inline __m128i Same(__m128i V) {
    return V;
}
inline uint32_t EscBytes(__m128i V) {
    return Mask16(_mm_cmpeq_epi8(V, Splat8(ESC)));
}

// Bytes up to the first byte 0x80 or above.
inline size_t AsciiWindows(const u8* S, size_t I, size_t End, u8*& O) {
    return MapWindows(S, I, End, O, Same, Mask16);
}

// JIS Roman mode: bytes up to the first ESC.
inline size_t RomanWindows(const u8* S, size_t I, size_t End, u8*& O) {
    return MapWindows(S, I, End, O, Same, EscBytes);
}

// JIS kanji mode as Shift-JIS, pairs up to the first pair that starts
// with ESC.
inline size_t JisKanjiWindows(const u8* S, size_t I, size_t End, u8*& O) {
    return MapWindows(
        S, I, End, O,
        [](__m128i V) { return VecJisToSjis(_mm_and_si128(V, Splat(0xFF)), _mm_srli_epi16(V, 8)); },
        [](__m128i V) { return EscBytes(V) & 0x5555u; });
}

// JIS kanji mode as EUC-JP, bytes up to the first ESC.
inline size_t JisEucWindows(const u8* S, size_t I, size_t End, u8*& O) {
    return MapWindows(
        S, I, End, O,
        [](__m128i V) { return _mm_or_si128(V, _mm_and_si128(Within8(V, 0x21, 0x7E), Splat8(0x80))); },
        EscBytes);
}

// SjisToJis in kanji mode from I, a character start, up to the first ASCII
// byte (which leaves kanji mode) or a pair cut by a window's end: each
// window's pairs are converted at once and then written run by run, the
// half-width katakana between them one by one.
inline size_t SjisKanjiWindows(const u8* S, size_t I, size_t End, size_t L, u8*& O) {
    if (!Allowed(TJconvertPath::Sse2)) return I;
    while (I + 16 <= End && I + 17 <= L) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i N = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I + 1));
        const uint32_t KanaBytes = Mask16(Kana8(V));
        uint32_t Carry = 0;
        const uint32_t Lead = PairLeads(Mask16(V) & ~KanaBytes, Carry);
        const uint32_t Single = ~(Lead | (Lead << 1)) & 0xFFFF;
        const uint32_t Ascii = Single & ~KanaBytes;
        alignas(16) u8 Tmp[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(Tmp + 16), _mm_setzero_si128());
        _mm_store_si128(reinterpret_cast<__m128i*>(Tmp),
                        Select(Expand16(Lead), SjisFirstToJis(V, N), SjisSecondToJis(V)));
        size_t P = 0;
        while (P < 16) {
            const uint32_t Bit = 1u << P;
            if (Ascii & Bit) return I + P;
            if (Single & Bit) {
                P = SjisKanaAt(S, L, I + P, O) - I;
                O += 2;
                continue;
            }
            const uint32_t Rest = Single >> P << P;
            size_t E = Rest ? static_cast<size_t>(__builtin_ctz(Rest)) : 16;
            if (E == 16 && Carry) E = 15;  // the last pair runs past the window
            _mm_storeu_si128(reinterpret_cast<__m128i*>(O),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(Tmp + P)));
            O += E - P;
            P = E;
            if (P == 15 && Carry) break;
        }
        I += P;
    }
    return I;
}

// Run(Put) with the byte-shuffle placement where the processor has it,
// else with the plain one.
template <typename RunFn>
inline size_t WithPlacement([[maybe_unused]] TPutFn Shuffle, TPutFn Plain, RunFn Run) {
#if defined(JCONVERT_SHUFFLE)
    if (HasShuffle()) return Run(Shuffle);
#endif
    return Run(Plain);
}

inline size_t SjisToEucWindows(const u8* S, size_t I, size_t End, size_t L, u8*& O) {
    if (!Allowed(TJconvertPath::Sse2)) return I;
    return WithPlacement(ShuffleWithKanaMarks, PutWithKanaMarks,
                         [&](TPutFn Put) { return SjisToEucWindows(S, I, End, L, O, Put); });
}

inline size_t EucToSjisWindows(const u8* S, size_t I, size_t End, size_t L, u8*& O) {
    if (!Allowed(TJconvertPath::Sse2)) return I;
    return WithPlacement(ShuffleWithout, PutWithout,
                         [&](TPutFn Put) { return EucToSjisWindows(S, I, End, L, O, Put); });
}

#else  // no vector unit: the scalar rules do it all

inline size_t SjisToEucWindows(const u8*, size_t I, size_t, size_t, u8*&) {
    return I;
}
inline size_t AsciiWindows(const u8*, size_t I, size_t, u8*&) {
    return I;
}
inline size_t RomanWindows(const u8*, size_t I, size_t, u8*&) {
    return I;
}
inline size_t JisKanjiWindows(const u8*, size_t I, size_t, u8*&) {
    return I;
}
inline size_t JisEucWindows(const u8*, size_t I, size_t, u8*&) {
    return I;
}
inline size_t SjisKanjiWindows(const u8*, size_t I, size_t, size_t, u8*&) {
    return I;
}
inline size_t EucToSjisWindows(const u8*, size_t I, size_t, size_t, u8*&) {
    return I;
}

#endif

}  // namespace

// ---- character routines ------------------------------------------------------

std::string JisPairToSjis(uint8_t J1, uint8_t J2) {
    std::string R(2, '\0');
    PairJisToSjis(J1, J2, reinterpret_cast<u8*>(R.data()));
    return R;
}

std::string SjisPairToJis(uint8_t S1, uint8_t S2) {
    std::string R(2, '\0');
    PairSjisToJis(S1, S2, reinterpret_cast<u8*>(R.data()));
    return R;
}

std::string EucKanaToJis(std::string_view S, size_t& Pos) {
    if (Pos >= S.size()) return {};
    u8 Out[2];
    size_t Written = 0;
    Pos = EucKanaAt(Bytes(S), S.size(), Pos, Out, Written);
    return std::string(reinterpret_cast<const char*>(Out), Written);
}

std::string SjisKanaToJis(std::string_view S, size_t& Pos) {
    if (Pos >= S.size()) return {};
    const u8 C = Bytes(S)[Pos];
    if (!IsSjisKana(C)) {
        ++Pos;
        return std::string(1, static_cast<char>(C));
    }
    u8 Out[2];
    Pos = SjisKanaAt(Bytes(S), S.size(), Pos, Out);
    return std::string(reinterpret_cast<const char*>(Out), 2);
}

// ---- DetectCode --------------------------------------------------------------

namespace {

#if defined(__SSE2__)

// Length of the stretch at S + I, a multiple of 16 ending by Limit, that is
// made of pairs each leaving the scan undecided without a look-ahead: first
// byte 0xA1-0xDF and second 0xA1-0xDF, or first 0xE0-0xEF and second
// 0xA1-0xFC.
inline size_t UndecidedPairs(const u8* S, size_t I, size_t Limit) {
    if (!Allowed(TJconvertPath::Sse2)) return 0;
    const size_t From = I;
    while (I + 16 <= Limit) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i A = _mm_and_si128(V, Splat(0xFF));
        const __m128i B = _mm_srli_epi16(V, 8);
        const __m128i Kana = _mm_and_si128(Within(A, 0xA1, 0xDF), Within(B, 0xA1, 0xDF));
        const __m128i Kanji = _mm_and_si128(Within(A, 0xE0, 0xEF), Within(B, 0xA1, 0xFC));
        if (_mm_movemask_epi8(_mm_or_si128(Kana, Kanji)) != 0xFFFF) break;
        I += 16;
    }
    return I - From;
}

// Length of the stretch at S + I, a multiple of 16 ending by Limit, whose
// bytes the look-ahead passes over without deciding: all 0x40 or above,
// none in 0x81-0x8D, 0x8F-0x9C or 0xFD-0xFE.
inline size_t NeutralLookAhead(const u8* S, size_t I, size_t Limit) {
    if (!Allowed(TJconvertPath::Sse2)) return 0;
    const size_t From = I;
    while (I + 16 <= Limit) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i Bad = _mm_or_si128(_mm_or_si128(Within8(V, 0x00, 0x3F), Within8(V, 0x81, 0x8D)),
                                         _mm_or_si128(Within8(V, 0x8F, 0x9C), Within8(V, 0xFD, 0xFE)));
        if (_mm_movemask_epi8(Bad) != 0) break;
        I += 16;
    }
    return I - From;
}

#else

inline size_t UndecidedPairs(const u8*, size_t, size_t) {
    return 0;
}
inline size_t NeutralLookAhead(const u8*, size_t, size_t) {
    return 0;
}

#endif

// True when all eight bytes lie in 0x08-0x7F and none is ESC: bytes that
// each decide nothing on their own.
inline bool AllNeutralAscii(uint64_t X) {
    return (X & kHigh) == 0 && ((X + (0x80 - 0x08) * kOnes) & kHigh) == kHigh && !HasByte(X, ESC);
}

}  // namespace

// The scan reads byte by byte through the branches below; the skips
// (undecided pairs, ASCII, the look-ahead's neutral bytes) only pass over
// stretches whose bytes the branches would have read with no other effect
// than keeping the answer jcAscii or making it jcEucOrSjis, and only where the whole stretch lies within the
// text and (for first bytes) before its last byte.
TJapaneseCode DetectCode(std::string_view Text) {
    const u8* S = Bytes(Text);
    const size_t L = Text.size();
    if (L < 2) return jcAscii;
    auto At = [&](size_t I) -> u8 { return I < L ? S[I] : 0; };

    const size_t Check = std::min(BinaryCheckSize, L - 1);
    for (size_t I = 0; I < Check; ++I)
        if (S[I] < 0x08 || S[I] == 0xFF) return jcBinary;

    TJapaneseCode R = jcAscii;
    size_t I = 0;
    while ((R == jcAscii || R == jcEucOrSjis) && I + 1 < L) {
        const u8 C = S[I];
        if (C >= 0xA1 && C <= 0xEF) {
            if (const size_t Run = UndecidedPairs(S, I, L); Run > 0) {
                R = jcEucOrSjis;
                I += Run;
                continue;
            }
        } else if (C < 0x80 && I + 8 <= L && AllNeutralAscii(Load8(S + I))) {
            I += 8;
            continue;
        }
        u8 D;
        if (C == ESC) {
            D = At(++I);
            if (D == 0x24) {
                D = At(++I);
                if (D == 0x42)
                    R = jcJis;
                else if (D == 0x40)
                    R = jcJisOld;
            }
        } else if (C < 0x08 || C == 0xFF) {
            R = jcBinary;
        } else if (C <= 0x7F) {
        } else if (InRange(C, 0x81, 0x8D) || InRange(C, 0x8F, 0x9F)) {
            R = jcSjis;
        } else if (C == 0x8E) {
            D = At(++I);
            if (InRange(D, 0x40, 0x7E) || InRange(D, 0x80, 0xA0) || InRange(D, 0xE0, 0xFC))
                R = jcSjis;
            else if (InRange(D, 0xA1, 0xDF))
                R = jcEucOrSjis;
        } else if (InRange(C, 0xA1, 0xDF)) {
            D = At(++I);
            if (InRange(D, 0xF0, 0xFE)) {
                R = jcEuc;
            } else if (InRange(D, 0xA1, 0xDF)) {
                R = jcEucOrSjis;
            } else if (InRange(D, 0xE0, 0xEF)) {
                // Look-ahead over single bytes, not pairs; the byte it stops
                // on is passed over by the closing move below.
                R = jcEucOrSjis;
                while (D >= 0x40 && I < L && R == jcEucOrSjis) {
                    if (const size_t Run = NeutralLookAhead(S, I, L); Run > 0) {
                        I += Run;
                        D = At(I);
                        continue;
                    }
                    if (InRange(D, 0x81, 0x8D) || InRange(D, 0x8F, 0x9C))
                        R = jcSjis;
                    else if (D == 0xFD || D == 0xFE)
                        R = jcEuc;
                    D = At(++I);
                }
            } else if (D <= 0x9F) {
                R = jcSjis;
            }
        } else if (InRange(C, 0xF0, 0xFE)) {
            R = jcEuc;
        } else if (InRange(C, 0xE0, 0xEF)) {
            D = At(++I);
            if (InRange(D, 0x40, 0x7E) || InRange(D, 0x80, 0xA0))
                R = jcSjis;
            else if (D == 0xFD || D == 0xFE)
                R = jcEuc;
            else if (InRange(D, 0xA1, 0xFC))
                R = jcEucOrSjis;
        }
        ++I;
    }
    return R;
}

// ---- whole-text converters ---------------------------------------------------

namespace {

// Drives a converter over the text in blocks. Step(S, L, I, End, O) converts
// the characters that start in [I, End) (a character may read up to three
// bytes past End, never past L), advances O and returns the position after
// the last one. No converter writes more than Factor bytes per byte it
// consumes, nor per character, so Factor bytes per input byte of the block
// (and three more) and the vector code's slack always hold its output.
template <size_t Factor, typename StepFn>
std::string Convert(std::string_view Text, StepFn Step) {
    const u8* S = Bytes(Text);
    const size_t L = Text.size();
    std::string R;
    size_t I = 0, Pos = 0;
    while (I < L) {
        const size_t End = std::min(L, I + kBlock);
        if (const size_t Need = Pos + Factor * (End - I + 3) + kSlack; R.size() < Need)
            MakeRoom<Factor>(R, Need, I, Pos, L);
        u8* const Base = reinterpret_cast<u8*>(R.data());
        u8* O = Base + Pos;
        I = Step(S, L, I, End, O);
        Pos = static_cast<size_t>(O - Base);
    }
    R.resize(Pos);
    return R;
}

inline void Put3(u8*& O, u8 A, u8 B, u8 C) {
    O[0] = A;
    O[1] = B;
    O[2] = C;
    O += 3;
}

// JIS writers' mode switches: ESC $ B into kanji, ESC ( J back to Roman.
inline void EnterKanji(bool& Kanji, u8*& O) {
    if (!Kanji) {
        Put3(O, ESC, 0x24, 0x42);
        Kanji = true;
    }
}
inline void LeaveKanji(bool& Kanji, u8*& O) {
    if (Kanji) {
        Put3(O, ESC, 0x28, 0x4A);
        Kanji = false;
    }
}

// Calls of the JIS windows, which may stop anywhere and make no progress on
// some windows: Run(I, Try) returns Try() unless a try made no progress less
// than 64 bytes before I, in which case it returns I and the caller goes on
// character by character.
class TWindowTries {
public:
    template <typename TryFn>
    size_t Run(size_t I, TryFn Try) {
        if (I < FNext) return I;
        const size_t J = Try();
        if (J == I) FNext = I + 64;
        return J;
    }

private:
    size_t FNext = Allowed(TJconvertPath::Avx512) ? 0 : SIZE_MAX;  // no windows: never try
};

// Reading JIS: an ESC and the two bytes after it vanish, the second one
// setting the mode ('$' kanji, '(' Roman); Roman bytes are copied; a byte
// in kanji mode goes to Kanji(S, L, I, End, O), which returns the next
// position.
// Only the byte where a step starts is tested for ESC, so an ESC that is the
// second byte of a kanji pair is paired like any other byte.
// KanjiRun(S, I, End, O) converts what it can of a stretch in kanji mode
// from I in one go, stopping before any ESC that starts a step.
// Windows(S, I, End, L, O, KanjiMode) converts whole windows of either mode
// from the step start I and returns where it stopped; where it makes no
// progress, the next 64 bytes go step by step before it is tried again.
template <typename WindowsFn, typename KanjiRunFn, typename KanjiFn>
std::string ReadJis(std::string_view Text, WindowsFn Windows, KanjiRunFn KanjiRun, KanjiFn Kanji) {
    bool KanjiMode = false;
    TWindowTries Tries;
    return Convert<1>(Text, [&](const u8* S, size_t L, size_t I, size_t End, u8*& O) {
        while (I < End) {
            I = Tries.Run(I, [&] { return Windows(S, I, End, L, O, KanjiMode); });
            if (I >= End) break;
            if (!KanjiMode) {
                I = RomanWindows(S, I, End, O);
                I = CopyAsciiRun<true>(S, I, End, O);
            } else {
                I = KanjiRun(S, I, End, O);
            }
            if (I >= End) break;
            const u8 C = S[I];
            if (C == ESC) {
                if (I + 1 < L) {
                    if (S[I + 1] == 0x24)
                        KanjiMode = true;
                    else if (S[I + 1] == 0x28)
                        KanjiMode = false;
                }
                I += 3;  // a sequence cut off by the end produces nothing
            } else if (!KanjiMode) {
                *O++ = C;
                ++I;
            } else {
                I = Kanji(S, L, I, End, O);
            }
        }
        return std::min(I, L);
    });
}

// No windows of both modes for JisToEuc: its kanji mode maps byte by byte
// and its runs are left to the sixteen-byte code.
inline size_t NoWindows(const u8*, size_t I, size_t, size_t, u8*&, bool&) {
    return I;
}

// Calls one of the AVX-512 windows, which are compiled apart, with copies of
// the output pointer and the mode: were their own addresses handed out, the
// compiler would have to assume that every byte stored through the pointer
// may change them, and reload both after each store in the loops around.
template <typename... Mode>
inline size_t Avx512Windows(size_t (*Fn)(const u8*, size_t, size_t, size_t, u8*&, Mode&...), const u8* S,
                            size_t I, size_t End, size_t L, u8*& O, Mode&... M) {
    if (!Allowed(TJconvertPath::Avx512)) return I;
    u8* Out = O;
    std::tuple<Mode...> Copy(M...);
    const size_t J = std::apply([&](auto&... C) { return Fn(S, I, End, L, Out, C...); }, Copy);
    O = Out;
    std::tie(M...) = Copy;
    return J;
}

inline size_t SjisToJisWindows(const u8* S, size_t I, size_t End, size_t L, u8*& O, bool& Kanji) {
    return Avx512Windows(jconvert_avx512::SjisToJis, S, I, End, L, O, Kanji);
}

inline size_t JisToSjisWindows(const u8* S, size_t I, size_t End, size_t L, u8*& O, bool& Kanji) {
    return Avx512Windows(jconvert_avx512::JisToSjis, S, I, End, L, O, Kanji);
}

}  // namespace

std::string JisToSjis(std::string_view S) {
    return ReadJis(
        S, JisToSjisWindows,
        [](const u8* T, size_t I, size_t End, u8*& O) { return JisKanjiWindows(T, I, End, O); },
        [](const u8* T, size_t L, size_t I, size_t, u8*& O) {
            if (I + 1 >= L) {  // half a pair at the end: keep the byte
                *O++ = T[I];
                return I + 1;
            }
            PairJisToSjis(T[I], T[I + 1], O);
            O += 2;
            return I + 2;
        });
}

std::string JisToEuc(std::string_view S) {
    return ReadJis(
        S, NoWindows, [](const u8* T, size_t I, size_t End, u8*& O) { return JisEucWindows(T, I, End, O); },
        [](const u8* T, size_t, size_t I, size_t, u8*& O) {
            const u8 C = T[I];
            *O++ = InRange(C, 0x21, 0x7E) ? static_cast<u8>(C + 0x80) : C;
            return I + 1;
        });
}

std::string EucToSjis(std::string_view Text) {
    return Convert<1>(Text, [](const u8* S, size_t L, size_t I, size_t End, u8*& O) {
        I = Avx512Windows(jconvert_avx512::EucToSjis, S, I, End, L, O);
        I = EucToSjisWindows(S, I, End, L, O);
        while (I < End) {
            I = CopyAsciiRun<false>(S, I, End, O);
            for (; I < End; ++I) {
                const u8 C = S[I];
                if (!InRange(C, 0x81, 0xFE) || I + 1 >= L) {
                    *O++ = C;  // 0x00-0x80, 0xFF, and a first byte at the very end
                    if (C < 0x80) {
                        ++I;
                        break;  // back to the eight-byte copy
                    }
                    continue;
                }
                if (C == 0x8E) {
                    *O++ = S[I + 1];  // half-width katakana stays half-width
                } else {
                    PairJisToSjis(C & 0x7F, S[I + 1] & 0x7F, O);
                    O += 2;
                }
                ++I;
            }
        }
        return I;
    });
}

std::string SjisToEuc(std::string_view Text) {
    return Convert<2>(Text, [](const u8* S, size_t L, size_t I, size_t End, u8*& O) {
        I = Avx512Windows(jconvert_avx512::SjisToEuc, S, I, End, L, O);
        I = SjisToEucWindows(S, I, End, L, O);
        while (I < End) {
            I = CopyAsciiRun<false>(S, I, End, O);
            for (; I < End; ++I) {
                const u8 C = S[I];
                if (C < 0x80) {
                    *O++ = C;
                    ++I;
                    break;
                }
                if (IsSjisKana(C)) {
                    O[0] = 0x8E;
                    O[1] = C;
                    O += 2;
                } else if (I + 1 < L) {
                    PairSjisToJis(C, S[I + 1], O);
                    O[0] |= 0x80;
                    O[1] |= 0x80;
                    O += 2;
                    ++I;
                } else {
                    *O++ = C;  // a first byte at the very end
                }
            }
        }
        return I;
    });
}

namespace {

// Writing JIS from EUC-JP or Shift-JIS: ASCII leaves kanji mode, anything
// else enters it and goes to High(S, L, I, End, O), which returns the next
// position. A character writes at most 3 + 2 bytes.
// Windows(S, I, End, L, O, Kanji) converts whole windows from the character
// start I and returns where it stopped; where it makes no progress, the next
// 64 bytes go character by character before it is tried again.
template <typename WindowsFn, typename HighFn>
std::string WriteJis(std::string_view Text, WindowsFn Windows, HighFn High) {
    bool Kanji = false;
    TWindowTries Tries;
    return Convert<5>(Text, [&](const u8* S, size_t L, size_t I, size_t End, u8*& O) {
        while (I < End) {
            I = Tries.Run(I, [&] { return Windows(S, I, End, L, O, Kanji); });
            if (I >= End) break;
            if (!Kanji) {
                I = AsciiWindows(S, I, End, O);
                I = CopyAsciiRun<false>(S, I, End, O);
                if (I >= End) break;
            }
            const u8 C = S[I];
            if (C < 0x80) {
                LeaveKanji(Kanji, O);
                *O++ = C;
                ++I;
            } else {
                EnterKanji(Kanji, O);
                I = High(S, L, I, End, O);
            }
        }
        return I;
    });
}

}  // namespace

std::string EucToJis(std::string_view S) {
    return WriteJis(S, NoWindows, [](const u8* T, size_t L, size_t I, size_t, u8*& O) {
        if (T[I] == 0x8E) {
            size_t Written = 0;
            I = EucKanaAt(T, L, I, O, Written);
            O += Written;
            return I;
        }
        if (I + 1 >= L) {
            *O++ = T[I];
            return I + 1;
        }
        O[0] = T[I] & 0x7F;
        O[1] = T[I + 1] & 0x7F;
        O += 2;
        return I + 2;
    });
}

std::string SjisToJis(std::string_view S) {
    return WriteJis(S, SjisToJisWindows, [](const u8* T, size_t L, size_t I, size_t End, u8*& O) {
        if (const size_t J = SjisKanjiWindows(T, I, End, L, O); J != I) return J;
        if (IsSjisKana(T[I])) {
            I = SjisKanaAt(T, L, I, O);
            O += 2;
            return I;
        }
        if (I + 1 >= L) {
            *O++ = T[I];
            return I + 1;
        }
        PairSjisToJis(T[I], T[I + 1], O);
        O += 2;
        return I + 2;
    });
}

std::string ConvertCode(std::string_view S, TJapaneseCode Target) {
    const TJapaneseCode D = DetectCode(S);
    if (D <= jcBinary || D == Target || D == jcEucOrSjis) return std::string(S);
    const bool Jis = D == jcJis || D == jcJisOld;
    switch (Target) {
        case jcJis:
            return Jis ? std::string(S) : D == jcEuc ? EucToJis(S) : SjisToJis(S);
        case jcEuc:
            return Jis ? JisToEuc(S) : SjisToEuc(S);
        case jcSjis:
            return Jis ? JisToSjis(S) : EucToSjis(S);
        default:
            return std::string(S);
    }
}

TJconvertPath JconvertWidestPath() {
    if (jconvert_avx512::Avx512Usable()) return TJconvertPath::Avx512;
#if defined(JCONVERT_SHUFFLE)
    if (__builtin_cpu_supports("ssse3")) return TJconvertPath::Ssse3;
#endif
#if defined(__SSE2__)
    return TJconvertPath::Sse2;
#else
    return TJconvertPath::Scalar;
#endif
}

TJconvertPath SetJconvertPathLimit(TJconvertPath Limit) {
    const auto Old = static_cast<TJconvertPath>(PathLimit());
    gPathLimit = static_cast<int>(std::min(Limit, JconvertWidestPath()));
    return Old;
}
