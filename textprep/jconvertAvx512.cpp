// AVX-512 windows of the converters. See jconvertAvx512.h.
//
// A window is 64 bytes and every per-byte fact about it is one bit of a
// 64-bit mask: possible first bytes, first and second bytes of pairs,
// half-width katakana, escape bytes, the JIS mode. The pair rules run on all
// 64 bytes at once, each byte picking the result for its role, and the
// bytes a converter adds or drops are placed by one expand or compress per
// half window, so a window costs the same whatever it holds.
#include "textprep/jconvertAvx512.h"

#if defined(__GNUC__) && defined(__x86_64__)

#include <immintrin.h>

#include <algorithm>

#include "textprep/jconvert.h"

#define JCONVERT_AVX512 \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,avx512bitalg,bmi,bmi2,popcnt,pclmul")))

namespace jconvert_avx512 {

namespace {

using u8 = uint8_t;
using u64 = uint64_t;
using m512 = __m512i;

constexpr u64 kEven = 0x5555555555555555ull;
constexpr u64 kOdd = 0xAAAAAAAAAAAAAAAAull;
constexpr u8 ESC = 0x1B;

JCONVERT_AVX512 inline m512 Splat(int V) {
    return _mm512_set1_epi8(static_cast<char>(V));
}
JCONVERT_AVX512 inline m512 Load(const u8* P) {
    return _mm512_loadu_si512(P);
}
JCONVERT_AVX512 inline void Store(u8* P, m512 V) {
    _mm512_storeu_si512(P, V);
}

// Bytes of V within [Lo, Hi], unsigned.
JCONVERT_AVX512 inline u64 Within(m512 V, u8 Lo, u8 Hi) {
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(V, Splat(Lo)), Splat(static_cast<u8>(Hi - Lo)));
}
JCONVERT_AVX512 inline u64 Below(m512 V, u8 K) {
    return _mm512_cmplt_epu8_mask(V, Splat(K));
}
JCONVERT_AVX512 inline u64 Equal(m512 V, u8 K) {
    return _mm512_cmpeq_epi8_mask(V, Splat(K));
}

// Each byte of the whole window shifted up by one place, Before in byte 0.
JCONVERT_AVX512 inline m512 ShiftInByte(m512 V, u8 Before) {
    const m512 Up = _mm512_maskz_permutexvar_epi8(
        ~0ull,
        _mm512_sub_epi8(_mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,
                                        46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30,
                                        29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                        12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                        Splat(1)),
        V);
    return _mm512_mask_blend_epi8(1, Up, Splat(Before));
}

// First bytes of pairs among 64 bytes whose possible first bytes are Cand.
// Carry is 1 when byte 0 is the second byte of a pair begun before; on
// return it says whether byte 63 begins a pair. Within a run of possible
// first bytes the first bytes are its 1st, 3rd, 5th...; adding 1 at the
// start of every run that starts at an even place clears exactly those
// runs, which tells the two kinds of run apart.
inline u64 PairLeads(u64 Cand, u64& Carry) {
    Cand &= ~Carry;
    const u64 Starts = Cand & ~(Cand << 1);
    const u64 OddRuns = (Cand + (Starts & kEven)) & Cand;
    const u64 Leads = ((Cand & ~OddRuns) & kEven) | (OddRuns & kOdd);
    Carry = Leads >> 63;
    return Leads;
}

// Per-byte forms of the Shift-JIS to JIS pair rule: the JIS first byte for
// first bytes S1 followed by S2, and the JIS second byte for second bytes,
// with the constants they use.
struct TSjisPairSplats {
    m512 A0, B0, S70, S9F, One, S1F, S7E;
};
JCONVERT_AVX512 inline TSjisPairSplats SjisPairSplats() {
    return {Splat(0xA0), Splat(0xB0), Splat(0x70), Splat(0x9F), Splat(1), Splat(0x1F), Splat(0x7E)};
}
JCONVERT_AVX512 inline m512 SjisFirstToJis(m512 S1, m512 S2, const TSjisPairSplats& K) {
    const m512 X = _mm512_sub_epi8(S1, _mm512_mask_blend_epi8(_mm512_cmplt_epu8_mask(S1, K.A0), K.B0, K.S70));
    const m512 Twice = _mm512_add_epi8(X, X);
    return _mm512_mask_sub_epi8(Twice, _mm512_cmplt_epu8_mask(S2, K.S9F), Twice, K.One);
}
JCONVERT_AVX512 inline m512 SjisSecondToJis(m512 S2, const TSjisPairSplats& K) {
    const m512 Low = _mm512_mask_add_epi8(K.S1F, _mm512_movepi8_mask(S2), K.S1F, K.One);  // 0x20 from 0x80 on
    return _mm512_sub_epi8(S2, _mm512_mask_blend_epi8(_mm512_cmplt_epu8_mask(S2, K.S9F), K.S7E, Low));
}

// Per-byte forms of the JIS to Shift-JIS pair rule (8-bit arithmetic, any
// byte values): the first byte from J1, the second from J1 and J2.
JCONVERT_AVX512 inline m512 JisFirstToSjis(m512 J1) {
    const m512 Half = _mm512_and_si512(_mm512_srli_epi16(_mm512_add_epi8(J1, Splat(1)), 1), Splat(0x7F));
    return _mm512_add_epi8(Half, _mm512_mask_blend_epi8(Below(J1, 0x5F), Splat(0xB0), Splat(0x70)));
}
JCONVERT_AVX512 inline m512 JisSecondToSjis(m512 J1, m512 J2) {
    const m512 OddAdd = _mm512_mask_blend_epi8(Below(J2, 0x60), Splat(0x20), Splat(0x1F));
    const u64 Odd = _mm512_test_epi8_mask(J1, Splat(1));
    return _mm512_add_epi8(J2, _mm512_mask_blend_epi8(Odd, Splat(0x7E), OddAdd));
}

// Writes the low 32 bytes of T with Fill in front of each byte marked in
// Mark (32 bits) and moves O past them. In a space of two places per byte
// the used places are every odd one and the even ones before the marked
// bytes; squeezing out the unused places gives the mask of where T's bytes
// go among the output bytes.
JCONVERT_AVX512 inline void ExpandHalf(m512 T, u64 Mark, m512 Fill, u8*& O) {
    const u64 Used = _pdep_u64(Mark, kEven) | kOdd;
    const u64 Where = _pext_u64(kOdd, Used);
    Store(O, _mm512_mask_expand_epi8(Fill, Where, T));
    O += 32 + _mm_popcnt_u64(Mark);
}

// Writes T without the bytes marked in Drop and moves O past the rest.
JCONVERT_AVX512 inline void StoreWithout(m512 T, u64 Drop, u8*& O) {
    Store(O, _mm512_maskz_compress_epi8(~Drop, T));
    O += 64 - _mm_popcnt_u64(Drop);
}

// (The masked forms of these shuffles keep GCC from warning about the
// unmasked forms' undefined start value.)
JCONVERT_AVX512 inline m512 UpperHalf(m512 T) {
    return _mm512_maskz_shuffle_i64x2(0xFF, T, T, 0xEE);
}

}  // namespace

bool Avx512Usable() {
    static const bool Usable = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vbmi") &&
                               __builtin_cpu_supports("avx512vbmi2") &&
                               __builtin_cpu_supports("avx512bitalg") && __builtin_cpu_supports("bmi2") &&
                               __builtin_cpu_supports("pclmul");
    return Usable;
}

JCONVERT_AVX512 size_t SjisToEuc(const u8* S, size_t I, size_t End, size_t L, u8*& Out) {
    u8* O = Out;  // a local pointer: stores through it cannot change it
    const TSjisPairSplats K = SjisPairSplats();
    u64 Carry = 0;
    while (I + 64 <= End && I + 65 <= L) {
        const m512 V = Load(S + I);
        const m512 N = Load(S + I + 1);
        const u64 In = Carry;
        u64 Kana = Within(V, 0xA1, 0xDF);
        const u64 Lead = PairLeads(_mm512_movepi8_mask(V) & ~Kana, Carry);
        const u64 Trail = (Lead << 1) | In;
        Kana &= ~Trail;
        const m512 Pair = _mm512_or_si512(
            _mm512_mask_blend_epi8(Lead, SjisSecondToJis(V, K), SjisFirstToJis(V, N, K)), Splat(0x80));
        const m512 T = _mm512_mask_blend_epi8(Lead | Trail, V, Pair);
        if (Kana == 0) {
            Store(O, T);
            O += 64;
        } else {  // half-width katakana: 0x8E in front
            ExpandHalf(T, Kana & 0xFFFFFFFFu, Splat(0x8E), O);
            ExpandHalf(UpperHalf(T), Kana >> 32, Splat(0x8E), O);
        }
        I += 64;
    }
    if (Carry) {  // the pair begun by the last window's last byte
        const u8 S2 = S[I];
        *O++ = static_cast<u8>((S2 < 0x9F ? S2 - (S2 <= 0x7F ? 0x1F : 0x20) : S2 - 0x7E) | 0x80);
        ++I;
    }
    Out = O;
    return I;
}

JCONVERT_AVX512 size_t EucToSjis(const u8* S, size_t I, size_t End, size_t L, u8*& Out) {
    u8* O = Out;  // a local pointer: stores through it cannot change it
    u64 Carry = 0;
    while (I + 64 <= End && I + 65 <= L) {
        const m512 V = Load(S + I);
        const m512 P = I > 0 ? Load(S + I - 1) : ShiftInByte(V, 0);
        const u64 In = Carry;
        const u64 Lead = PairLeads(Within(V, 0x81, 0xFE), Carry);
        const u64 Trail = (Lead << 1) | In;
        const u64 Drop = Lead & Equal(V, 0x8E);
        // A kana's second byte stays as it is; its 0x8E is dropped.
        const u64 Second = Trail & ~Equal(P, 0x8E);
        const m512 J = _mm512_and_si512(V, Splat(0x7F));
        const m512 T = _mm512_mask_blend_epi8(
            Lead, _mm512_mask_blend_epi8(Second, V, JisSecondToSjis(_mm512_and_si512(P, Splat(0x7F)), J)),
            JisFirstToSjis(J));
        StoreWithout(T, Drop, O);
        I += 64;
    }
    if (Carry) {  // the pair begun by the last window's last byte
        const u8 S1 = S[I - 1], S2 = S[I];
        if (S1 == 0x8E) {
            *O++ = S2;
        } else {
            const u8 J2 = S2 & 0x7F;
            *O++ = static_cast<u8>(J2 + ((S1 & 1) ? (J2 <= 0x5F ? 0x1F : 0x20) : 0x7E));
        }
        ++I;
    }
    Out = O;
    return I;
}

// The mode of every byte of a JIS window. Each escape whose second byte is
// '$' (kanji) or '(' (Roman) sets the mode from its own ESC on; the mode
// changes where such an escape differs from the one before it (or, for the
// first one, from the mode Kanji carried in), and a running exclusive or
// of the change points gives the mode of each byte.
JCONVERT_AVX512 inline u64 JisModes(u64 ToKanji, u64 ToRoman, bool Kanji) {
    const u64 Setters = ToKanji | ToRoman;
    const u64 Kinds = _pext_u64(ToKanji, Setters);
    const u64 Changes = _pdep_u64(Kinds ^ ((Kinds << 1) | (Kanji ? 1 : 0)), Setters);
    const __m128i X =
        _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(Changes)), _mm_set1_epi64x(-1), 0x00);
    const u64 Running = static_cast<u64>(_mm_cvtsi128_si64(X));
    return Kanji ? ~Running : Running;
}

JCONVERT_AVX512 size_t JisToSjis(const u8* S, size_t I, size_t End, size_t L, u8*& Out, bool& Kanji) {
    u8* O = Out;     // a local pointer: stores through it cannot change it
    u64 Carry = 0;   // byte 0 is the second byte of a pair
    u64 DropIn = 0;  // bytes 0 and 1 end an escape begun before
    bool Mode = Kanji;
    while (I + 64 <= End && I + 66 <= L) {
        const m512 V = Load(S + I);
        const m512 N = Load(S + I + 1);
        const u64 Esc = Equal(V, ESC);
        // An ESC inside an escape sequence is no escape: left to the steps.
        if (Esc & ((Esc << 1) | (Esc << 2) | DropIn)) break;
        const u64 Modes = JisModes(Esc & Equal(N, 0x24), Esc & Equal(N, 0x28), Mode);
        const u64 Drop = Esc | (Esc << 1) | (Esc << 2) | DropIn;
        u64 NextCarry = Carry;
        const u64 Lead = PairLeads(Modes & ~Drop, NextCarry);
        const u64 Trail = (Lead << 1) | Carry;
        // An ESC where a pair wants its second byte is that second byte.
        if (Trail & Esc) break;
        const m512 P = I > 0 ? Load(S + I - 1) : ShiftInByte(V, 0);
        const m512 T = _mm512_mask_blend_epi8(Lead, _mm512_mask_blend_epi8(Trail, V, JisSecondToSjis(P, V)),
                                              JisFirstToSjis(V));
        StoreWithout(T, Drop, O);
        Carry = NextCarry;
        DropIn = ((Esc >> 62) | (Esc >> 63)) & 3;
        Mode = (Modes >> 63) != 0;
        I += 64;
    }
    if (Carry) {  // the pair begun by the last window's last byte
        const u8 J1 = S[I - 1], J2 = S[I];
        *O++ = static_cast<u8>(J2 + ((J1 & 1) ? (J2 <= 0x5F ? 0x1F : 0x20) : 0x7E));
        ++I;
    }
    I += DropIn == 3 ? 2 : DropIn;  // the rest of an escape begun by the last window
    Kanji = Mode;
    Out = O;
    return I;
}

// ---- Shift-JIS to JIS ---------------------------------------------------------
//
// A character grows to at most four bytes here: a half-width katakana
// becomes two, and an escape goes after the last byte of a character whose
// follower changes the mode. Each 16 bytes of a window are spread over 64
// places, four per byte:
//   katakana alone:  0x21/0x25, its JIS byte
//   escape after:    own byte, ESC, '$' or '(', 'B' or 'J'
//   any other byte:  own byte
// and the places a byte does not use are squeezed out. A katakana that
// keeps its own mode and is followed by an ASCII character would need five
// places; a window that holds one is left to the caller's own loop.
// The mode carried from window to window is that of the byte the next
// window starts on, whose escape the window before has already written.
// Most windows of Japanese text hold no half-width katakana, and those
// leave out the katakana steps (see SjisJisWindow).

constexpr u64 FourPlaces(unsigned Place) {
    u64 M = 0;
    for (unsigned J = 0; J < 16; ++J) M |= u64(1) << (4 * J + Place);
    return M;
}
constexpr u64 kPlace0 = FourPlaces(0), kPlace1 = FourPlaces(1), kPlace2 = FourPlaces(2);

// Place 4 j + k takes byte j of the k-th sixteen bytes.
struct TInterleave {
    alignas(64) u8 Index[64] = {};
    constexpr TInterleave() {
        for (unsigned J = 0; J < 16; ++J)
            for (unsigned K = 0; K < 4; ++K) Index[4 * J + K] = static_cast<u8>(16 * K + J);
    }
};
constexpr TInterleave kInterleave;

// The katakana rules as 64-entry tables, indexed by the low six bits of
// the byte, which for 0xA0-0xDF is (byte - 0xA0) with bit 5 flipped: the
// JIS first byte (0x21 for the punctuation, the long-vowel mark and the
// lone marks, else 0x25) and second byte, and the second byte with the
// voiced mark (with the semi-voiced mark it is one more); and, bit by bit
// in the same places, the katakana that take the voiced mark and those
// that take the semi-voiced one.
struct TKanaVectors {
    alignas(64) u8 First[64];
    alignas(64) u8 Second[64];
    alignas(64) u8 WithVoiced[64];
    u64 TakesVoiced, TakesSemiVoiced;
};

const TKanaVectors& KanaVectors() {
    static const TKanaVectors Tables = [] {
        TKanaVectors T{};
        T.TakesVoiced = T.TakesSemiVoiced = 0;
        for (unsigned J = 0; J < 64; ++J) {
            const unsigned At = J ^ 0x20;  // the table place of byte 0xA0 + J
            const unsigned K = (0xA0 + J) & 0x7F;
            const u8 Second = HalfWidthKanaTable[J];
            const bool Punct = (K >= 0x21 && K <= 0x25) || K == 0x30 || K == 0x5E || K == 0x5F;
            const bool Semi = K >= 0x4A && K <= 0x4E;
            const bool Voiced = K == 0x33 || (K >= 0x36 && K <= 0x44) || Semi;
            T.First[At] = Punct ? 0x21 : 0x25;
            T.Second[At] = Second;
            T.TakesVoiced |= u64(Voiced ? 1 : 0) << At;
            T.TakesSemiVoiced |= u64(Semi ? 1 : 0) << At;
            T.WithVoiced[At] = K == 0x33 ? 0x74 : static_cast<u8>(Second + 1);
        }
        return T;
    }();
    return Tables;
}

// Escape into the mode of a byte of which Kanji says whether it is in kanji
// mode: ESC $ B or ESC ( J.
inline void PutEscape(u8*& O, bool Kanji) {
    O[0] = ESC;
    O[1] = Kanji ? 0x24 : 0x28;
    O[2] = Kanji ? 0x42 : 0x4A;
    O += 3;
}

// What the bytes of the window at I say each on its own, before the pairs
// are known: each byte's JIS form as the first or the second byte of a
// pair, as a katakana (both bytes) and as a voiced mark taken by the byte
// before; the masks of high bytes, of katakana bytes and of katakana
// followed by a mark they take; and whether the byte after the window is
// high. The window loop works these out for the next window while
// it places the bytes of this one, so that the processor always has work
// that does not wait for the masks.
struct TSjisJisBytes {
    m512 V, First, Second, KanaFirst, KanaSecond, MarkSecond;
    u64 High, KanaByte, MayTake, NextHigh;
};

// The window's constants, each byte value in all 64 bytes, and the
// katakana tables. They are hidden from the compiler (see Hide), which
// would otherwise build each constant anew from an immediate on every
// window, two instructions and a move from the integer registers each.
struct TSjisJisConsts {
    TSjisPairSplats Pair;
    m512 A1, KanaSpan, DE, DF, TakesVoiced, TakesSemiVoiced;
    m512 Esc, Paren, Dollar, J, B, KanaFirst, KanaSecond, WithVoiced, Interleave;
};

JCONVERT_AVX512 inline void HideOne(m512& V) {
    asm("" : "+v"(V));
}
template <typename... TVectors>
JCONVERT_AVX512 inline void Hide(TVectors&... V) {
    (HideOne(V), ...);
}

JCONVERT_AVX512 inline TSjisJisConsts SjisJisConsts(const TKanaVectors& Kv) {
    TSjisJisConsts C{SjisPairSplats(),
                     Splat(0xA1),
                     Splat(0xDF - 0xA1),
                     Splat(0xDE),
                     Splat(0xDF),
                     _mm512_set1_epi64(static_cast<long long>(Kv.TakesVoiced)),
                     _mm512_set1_epi64(static_cast<long long>(Kv.TakesSemiVoiced)),
                     Splat(ESC),
                     Splat(0x28),
                     Splat(0x24),
                     Splat(0x4A),
                     Splat(0x42),
                     Load(Kv.First),
                     Load(Kv.Second),
                     Load(Kv.WithVoiced),
                     _mm512_load_si512(kInterleave.Index)};
    Hide(C.Pair.A0, C.Pair.B0, C.Pair.S70, C.Pair.S9F, C.Pair.One, C.Pair.S1F, C.Pair.S7E, C.A1, C.KanaSpan,
         C.DE, C.DF, C.TakesVoiced, C.TakesSemiVoiced, C.Esc, C.Paren, C.Dollar, C.J, C.B, C.KanaFirst,
         C.KanaSecond, C.WithVoiced, C.Interleave);
    return C;
}

// (AtStart: I may be 0, and then there is no byte before.)
template <bool AtStart>
JCONVERT_AVX512 inline TSjisJisBytes SjisJisBytes(const u8* S, size_t I, const TSjisJisConsts& C) {
    TSjisJisBytes B;
    const m512 V = Load(S + I);
    const m512 N = Load(S + I + 1);
    const m512 P = !AtStart || I > 0 ? Load(S + I - 1) : ShiftInByte(V, 0);
    B.V = V;
    B.High = _mm512_movepi8_mask(V);
    B.NextHigh = _mm512_movepi8_mask(N) >> 63;
    B.KanaByte = _mm512_cmple_epu8_mask(_mm512_sub_epi8(V, C.A1), C.KanaSpan);
    B.First = SjisFirstToJis(V, N, C.Pair);
    B.Second = SjisSecondToJis(V, C.Pair);
    B.MayTake = _mm512_mask_bitshuffle_epi64_mask(_mm512_cmpeq_epi8_mask(N, C.DE), C.TakesVoiced, V) |
                _mm512_mask_bitshuffle_epi64_mask(_mm512_cmpeq_epi8_mask(N, C.DF), C.TakesSemiVoiced, V);
    B.KanaFirst = _mm512_maskz_permutexvar_epi8(~0ull, V, C.KanaFirst);
    B.KanaSecond = _mm512_maskz_permutexvar_epi8(~0ull, V, C.KanaSecond);
    const m512 WithMark = _mm512_maskz_permutexvar_epi8(~0ull, P, C.WithVoiced);
    B.MarkSecond = _mm512_mask_add_epi8(WithMark, _mm512_cmpeq_epi8_mask(V, C.DF), WithMark, C.Pair.One);
    return B;
}

// Where the window's state goes from one window to the next.
struct TSjisJisState {
    u8* O;
    bool Placed;    // the last window was placed
    u64 Carry;      // byte 0 is the second byte of a pair
    u64 CarryMark;  // byte 0 is a voiced mark taken by the katakana before
    u64 Mode;       // the byte the next window starts on is in kanji mode
};

// The pairs of a window: where they begin and end, the pair carried into
// the next window, and the katakana (bytes of the katakana range that are
// neither second bytes nor a mark taken from the window before).
struct TSjisJisPairs {
    u64 Lead, Trail, NextCarry, KanaAt;
};

// Converts the window B, whose pairs are Pr, from the state St and returns
// the state after it. Windows without katakana (Kana false; second bytes
// of pairs may still lie in the katakana range) leave out every katakana
// step. A window the windows cannot place (see SjisToJis) is not written,
// and the state returned says so. (The state goes in and out by value:
// through a reference, the compiler would have to assume that the stores
// through O may change it.)
template <bool Kana>
JCONVERT_AVX512 __attribute__((always_inline)) inline TSjisJisState SjisJisWindow(const TSjisJisBytes& B,
                                                                                  const TSjisJisPairs& Pr,
                                                                                  const TSjisJisConsts& C,
                                                                                  TSjisJisState St) {
    const u64 Lead = Pr.Lead, Trail = Pr.Trail;
    m512 Own = _mm512_mask_blend_epi8(Lead, B.V, B.First);
    Own = _mm512_mask_blend_epi8(Trail, Own, B.Second);
    u64 InKanji = B.High | Trail, After = B.NextHigh | (Lead >> 63), Alone = 0, Takes = 0;
    m512 P1 = C.Esc;
    if constexpr (Kana) {
        // Katakana and the voiced marks they take along.
        const u64 KanaAt = Pr.KanaAt;
        Takes = KanaAt & B.MayTake;
        const u64 Taken = (Takes << 1) | St.CarryMark;
        Alone = KanaAt & ~(Takes << 1) & ~Takes;  // writes its 0x21 or 0x25 in front
        InKanji |= Taken;
        After |= Takes >> 63;
        Own = _mm512_mask_blend_epi8(KanaAt, Own, B.KanaFirst);
        Own = _mm512_mask_blend_epi8(Taken, Own, B.MarkSecond);
        P1 = _mm512_mask_blend_epi8(Alone, C.Esc, B.KanaSecond);
    }
    // Mode of every byte (all but ASCII characters are in kanji mode), of
    // the byte after each, and the escapes where they differ.
    const u64 NextKanji = (InKanji >> 1) | (After << 63);
    const u64 Escape = InKanji ^ NextKanji;
    if (Kana && (Alone & Escape)) {
        St.Placed = false;
        return St;
    }
    // The four places of every byte (own byte, katakana second byte or ESC,
    // the escape's tail), then sixteen bytes' places at a time.
    const m512 P2 = _mm512_mask_blend_epi8(NextKanji, C.Paren, C.Dollar);
    const m512 P3 = _mm512_mask_blend_epi8(NextKanji, C.J, C.B);
    const m512 Low01 = _mm512_maskz_shuffle_i64x2(0xFF, Own, P1, 0x44);
    const m512 Low23 = _mm512_maskz_shuffle_i64x2(0xFF, P2, P3, 0x44);
    const m512 High01 = _mm512_maskz_shuffle_i64x2(0xFF, Own, P1, 0xEE);
    const m512 High23 = _mm512_maskz_shuffle_i64x2(0xFF, P2, P3, 0xEE);
    const m512 Quarter[4] = {_mm512_maskz_shuffle_i64x2(0xFF, Low01, Low23, 0x88),
                             _mm512_maskz_shuffle_i64x2(0xFF, Low01, Low23, 0xDD),
                             _mm512_maskz_shuffle_i64x2(0xFF, High01, High23, 0x88),
                             _mm512_maskz_shuffle_i64x2(0xFF, High01, High23, 0xDD)};
    u8* O = St.O;
#pragma GCC unroll 4
    for (unsigned Q = 0; Q < 4; ++Q) {
        // (pdep takes as many low bits as its mask has, sixteen.)
        const u64 Used = Kana ? kPlace0 | _pdep_u64((Alone | Escape) >> (16 * Q), kPlace1) |
                                    _pdep_u64(Escape >> (16 * Q), kPlace2) * 3
                              : kPlace0 | _pdep_u64(Escape >> (16 * Q), kPlace1) * 7;
        Store(O, _mm512_maskz_compress_epi8(Used,
                                            _mm512_maskz_permutexvar_epi8(~0ull, C.Interleave, Quarter[Q])));
        O += _mm_popcnt_u64(Used);
    }
    St.O = O;
    St.Carry = Pr.NextCarry;
    St.CarryMark = Takes >> 63;
    St.Mode = After;
    return St;
}

JCONVERT_AVX512 size_t SjisToJis(const u8* S, size_t I, size_t End, size_t L, u8*& Out, bool& Kanji) {
    if (!(I + 64 <= End && I + 65 <= L)) return I;
    TSjisJisState St{Out, true, 0, 0, Kanji ? u64(1) : u64(0)};
    if (const bool First = S[I] >= 0x80; First != Kanji) {
        PutEscape(St.O, First);
        St.Mode = First;
    }
    const TSjisJisConsts C = SjisJisConsts(KanaVectors());
    // The last window start from which one more window and the byte after
    // it lie before End and L.
    const size_t Last = std::min(End - 64, L - 65);
    TSjisJisBytes B = SjisJisBytes<true>(S, I, C);
    for (;;) {
        const bool More = I + 64 <= Last;
        TSjisJisBytes Next;
        if (More) Next = SjisJisBytes<false>(S, I + 64, C);
        TSjisJisPairs Pr{0, 0, St.Carry, 0};
        Pr.Lead = PairLeads(B.High & ~B.KanaByte, Pr.NextCarry);
        Pr.Trail = (Pr.Lead << 1) | St.Carry;
        Pr.KanaAt = B.KanaByte & ~Pr.Trail & ~St.CarryMark;
        const bool Kana = (Pr.KanaAt | St.CarryMark) != 0;
        St = Kana ? SjisJisWindow<true>(B, Pr, C, St) : SjisJisWindow<false>(B, Pr, C, St);
        if (!St.Placed) break;
        I += 64;
        if (!More) break;
        B = Next;
    }
    u8* O = St.O;
    if (St.Carry) {  // the pair begun by the last window's last byte
        const u8 S2 = S[I];
        *O++ = static_cast<u8>(S2 < 0x9F ? S2 - (S2 <= 0x7F ? 0x1F : 0x20) : S2 - 0x7E);
        ++I;
    } else if (St.CarryMark) {  // the mark taken by the last window's last byte
        const u8 K = S[I - 1];
        const u8 T = HalfWidthKanaTable[K - 0xA0];
        *O++ = K == 0xB3 ? 0x74 : static_cast<u8>(T + (S[I] == 0xDE ? 1 : 2));
        ++I;
    }
    Kanji = St.Mode != 0;
    Out = O;
    return I;
}

}  // namespace jconvert_avx512

#else  // no AVX-512 code in this build

namespace jconvert_avx512 {
bool Avx512Usable() {
    return false;
}
size_t SjisToEuc(const uint8_t*, size_t I, size_t, size_t, uint8_t*&) {
    return I;
}
size_t EucToSjis(const uint8_t*, size_t I, size_t, size_t, uint8_t*&) {
    return I;
}
size_t JisToSjis(const uint8_t*, size_t I, size_t, size_t, uint8_t*&, bool&) {
    return I;
}
size_t SjisToJis(const uint8_t*, size_t I, size_t, size_t, uint8_t*&, bool&) {
    return I;
}
}  // namespace jconvert_avx512

#endif
