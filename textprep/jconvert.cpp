// Japanese character-code detection and conversion. See jconvert.h.
//
// The converters are built for whole files of many megabytes: one pass over
// the bytes, output written through a raw pointer block by block into a
// string reserved in advance (see TOutput), ASCII runs copied eight bytes
// at a time, runs of two-byte characters sixteen bytes at a time. The
// per-character rules are inline helpers shared by the public character
// routines and the whole-text loops, so the two cannot drift apart.
#include "textprep/jconvert.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using u8 = uint8_t;

constexpr u8 ESC = 0x1B;
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

inline uint64_t Load8(const u8* P) {
    uint64_t X;
    std::memcpy(&X, P, 8);
    return X;
}

// True when all eight bytes of X are below 0x80.
inline bool AllAscii(uint64_t X) { return (X & kHigh) == 0; }

inline bool InRange(u8 C, u8 Lo, u8 Hi) { return static_cast<u8>(C - Lo) <= static_cast<u8>(Hi - Lo); }
inline bool IsSjisKana(u8 C) { return InRange(C, 0xA1, 0xDF); }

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
inline bool KanaToJis(u8 Kana, u8 Mark, u8* Out) {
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

// Input is converted in blocks: each block's output is written through a
// raw pointer into a small buffer that stays in the first-level cache and
// is then appended to the result, whose capacity was reserved in advance.
// That writes the result once (no zero-filled resize first) and an
// expanding converter needs room for one block only.
constexpr size_t kBlock = 4096;

// The result's capacity is reserved on the first block: the whole input
// length for converters that never expand (Factor 1), else the whole text
// at the first block's rate plus an eighth. Should a text outgrow that,
// the string's own doubling takes over.
template <size_t Factor>
class TOutput {
public:
    explicit TOutput(size_t Total) : FTotal(Total) {}
    void Append(const u8* P, size_t N, size_t Consumed) {
        if (FFirst) {
            FFirst = false;
            size_t Want = FTotal;
            if (Factor > 1 && Consumed > 0)
                Want = std::min(Factor * FTotal, size_t(double(N) / double(Consumed) * double(FTotal) * 1.125) + 64);
            FText.reserve(std::max(Want, N));
        }
        FText.append(reinterpret_cast<const char*>(P), N);
    }
    std::string Take() { return std::move(FText); }

private:
    std::string FText;
    size_t FTotal;
    bool FFirst = true;
};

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
        if (!AllAscii(X) || (NoEsc && HasByte(X, ESC)))
            break;
        std::memcpy(O, &X, 8);
        O += 8;
        I += 8;
    }
    return I;
}

const u8* Bytes(std::string_view S) { return reinterpret_cast<const u8*>(S.data()); }

// ---- runs of pairs, sixteen bytes at a time -------------------------------------
//
// Long stretches of Japanese text are nothing but two-byte characters. Where
// the sixteen bytes at a character start are eight pairs for the converter
// at hand (each first byte starts a pair, whatever the second), the pairs
// go through the same arithmetic as the character rules above, lane by lane
// in 16-bit lanes (first byte low, second byte high). The scalar rules stay
// the reference; tests compare both over every pair.
#if defined(__SSE2__)

inline __m128i Splat(int V) { return _mm_set1_epi16(static_cast<short>(V)); }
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
    const __m128i S1 = _mm_add_epi16(_mm_srli_epi16(_mm_and_si128(_mm_add_epi16(J1, Splat(1)), Splat(0xFF)), 1),
                                     Select(_mm_cmplt_epi16(J1, Splat(0x5F)), Splat(0x70), Splat(0xB0)));
    const __m128i Odd = _mm_cmpeq_epi16(_mm_and_si128(J1, Splat(1)), Splat(1));
    const __m128i OddAdd = Select(_mm_cmplt_epi16(J2, Splat(0x60)), Splat(0x1F), Splat(0x20));
    return Pack(S1, _mm_add_epi16(J2, Select(Odd, OddAdd, Splat(0x7E))));
}

// PairSjisToJis on eight lanes.
inline __m128i VecSjisToJis(__m128i S1, __m128i S2) {
    const __m128i Off = Select(_mm_cmplt_epi16(S1, Splat(0xA0)), Splat(0x70), Splat(0xB0));
    __m128i J1 = _mm_slli_epi16(_mm_sub_epi16(S1, Off), 1);
    const __m128i Low2 = _mm_cmplt_epi16(S2, Splat(0x9F));
    J1 = _mm_add_epi16(J1, Low2);  // minus one where the second byte is below 0x9F
    const __m128i LowSub = Select(_mm_cmplt_epi16(S2, Splat(0x80)), Splat(0x1F), Splat(0x20));
    return Pack(J1, _mm_sub_epi16(S2, Select(Low2, LowSub, Splat(0x7E))));
}

// Converts groups of eight pairs from S + I while every first byte passes
// First (lanes of all-ones) and the group ends by Limit; writes Map(first,
// second) and returns the position after the last group converted.
template <typename FirstFn, typename MapFn>
inline size_t PairRun(const u8* S, size_t I, size_t Limit, u8*& O, FirstFn First, MapFn Map) {
    while (I + 16 <= Limit) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i A = _mm_and_si128(V, Splat(0xFF));
        if (_mm_movemask_epi8(First(A)) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(O), Map(A, _mm_srli_epi16(V, 8)));
        O += 16;
        I += 16;
    }
    return I;
}

// First bytes of a Shift-JIS pair: 0x80-0xA0 and 0xE0-0xFF.
inline size_t SjisPairRun(const u8* S, size_t I, size_t Limit, u8*& O, bool Euc) {
    const auto First = [](__m128i A) { return _mm_or_si128(Within(A, 0x80, 0xA0), Within(A, 0xE0, 0xFF)); };
    if (Euc)
        return PairRun(S, I, Limit, O, First, [](__m128i A, __m128i B) {
            return _mm_or_si128(VecSjisToJis(A, B), _mm_set1_epi8(static_cast<char>(0x80)));
        });
    return PairRun(S, I, Limit, O, First, VecSjisToJis);
}

// EUC-JP pairs: first bytes 0x81-0xFE except 0x8E.
inline size_t EucPairRun(const u8* S, size_t I, size_t Limit, u8*& O) {
    return PairRun(
        S, I, Limit, O,
        [](__m128i A) { return _mm_andnot_si128(_mm_cmpeq_epi16(A, Splat(0x8E)), Within(A, 0x81, 0xFE)); },
        [](__m128i A, __m128i B) { return VecJisToSjis(_mm_and_si128(A, Splat(0x7F)), _mm_and_si128(B, Splat(0x7F))); });
}

// JIS kanji mode: any first byte but ESC.
inline size_t JisPairRun(const u8* S, size_t I, size_t Limit, u8*& O) {
    return PairRun(
        S, I, Limit, O, [](__m128i A) { return _mm_xor_si128(_mm_cmpeq_epi16(A, Splat(ESC)), Splat(0xFFFF)); },
        VecJisToSjis);
}

#else  // no vector unit: the scalar rules do it all

inline size_t SjisPairRun(const u8*, size_t I, size_t, u8*&, bool) { return I; }
inline size_t EucPairRun(const u8*, size_t I, size_t, u8*&) { return I; }
inline size_t JisPairRun(const u8*, size_t I, size_t, u8*&) { return I; }

#endif

}  // namespace

const uint8_t HalfWidthKanaTable[64] = {
    0x00, 0x23, 0x56, 0x57, 0x22, 0x26, 0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43,
    0x3C, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2B, 0x2D, 0x2F, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D,
    0x3F, 0x41, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E,
    0x5F, 0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x73, 0x2B, 0x2C,
};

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
    if (Pos >= S.size())
        return {};
    u8 Out[2];
    size_t Written = 0;
    Pos = EucKanaAt(Bytes(S), S.size(), Pos, Out, Written);
    return std::string(reinterpret_cast<const char*>(Out), Written);
}

std::string SjisKanaToJis(std::string_view S, size_t& Pos) {
    if (Pos >= S.size())
        return {};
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

// Bytes of V within [Lo, Hi], unsigned, as all-ones.
inline __m128i Within8(__m128i V, u8 Lo, u8 Hi) {
    const __m128i A = _mm_cmpeq_epi8(_mm_max_epu8(V, _mm_set1_epi8(static_cast<char>(Lo))), V);
    return _mm_and_si128(A, _mm_cmpeq_epi8(_mm_min_epu8(V, _mm_set1_epi8(static_cast<char>(Hi))), V));
}

// Length of the stretch at S + I, a multiple of 16 ending by Limit, that is
// made of pairs each leaving the scan undecided without a look-ahead: first
// byte 0xA1-0xDF and second 0xA1-0xDF, or first 0xE0-0xEF and second
// 0xA1-0xFC.
inline size_t UndecidedPairs(const u8* S, size_t I, size_t Limit) {
    const size_t From = I;
    while (I + 16 <= Limit) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i A = _mm_and_si128(V, Splat(0xFF));
        const __m128i B = _mm_srli_epi16(V, 8);
        const __m128i Kana = _mm_and_si128(Within(A, 0xA1, 0xDF), Within(B, 0xA1, 0xDF));
        const __m128i Kanji = _mm_and_si128(Within(A, 0xE0, 0xEF), Within(B, 0xA1, 0xFC));
        if (_mm_movemask_epi8(_mm_or_si128(Kana, Kanji)) != 0xFFFF)
            break;
        I += 16;
    }
    return I - From;
}

// Length of the stretch at S + I, a multiple of 16 ending by Limit, whose
// bytes the look-ahead passes over without deciding: all 0x40 or above,
// none in 0x81-0x8D, 0x8F-0x9C or 0xFD-0xFE.
inline size_t NeutralLookAhead(const u8* S, size_t I, size_t Limit) {
    const size_t From = I;
    while (I + 16 <= Limit) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
        const __m128i Bad = _mm_or_si128(_mm_or_si128(Within8(V, 0x00, 0x3F), Within8(V, 0x81, 0x8D)),
                                         _mm_or_si128(Within8(V, 0x8F, 0x9C), Within8(V, 0xFD, 0xFE)));
        if (_mm_movemask_epi8(Bad) != 0)
            break;
        I += 16;
    }
    return I - From;
}

#else

inline size_t UndecidedPairs(const u8*, size_t, size_t) { return 0; }
inline size_t NeutralLookAhead(const u8*, size_t, size_t) { return 0; }

#endif

// True when all eight bytes lie in 0x08-0x7F and none is ESC: bytes that
// each decide nothing on their own.
inline bool AllNeutralAscii(uint64_t X) {
    return (X & kHigh) == 0 && ((X + (0x80 - 0x08) * kOnes) & kHigh) == kHigh && !HasByte(X, ESC);
}

}  // namespace

// The scan follows the rules one by one; the skips (undecided pairs, ASCII,
// the look-ahead's neutral bytes) only pass over stretches whose bytes the
// rules would have read with no other effect than keeping r at 0 or making
// it 6, and only where the whole stretch lies within the text and (for
// first bytes) before its last byte.
TJapaneseCode DetectCode(std::string_view Text) {
    const u8* S = Bytes(Text);
    const size_t L = Text.size();
    if (L < 2)
        return jcAscii;
    auto At = [&](size_t I) -> u8 { return I < L ? S[I] : 0; };

    const size_t Check = std::min(BinaryCheckSize, L - 1);
    for (size_t I = 0; I < Check; ++I)
        if (S[I] < 0x08 || S[I] == 0xFF)
            return jcBinary;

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
// consumes, nor per character, so a block's buffer of Factor bytes per
// input byte (and three more) always holds its output.
template <size_t Factor, typename StepFn>
std::string Convert(std::string_view Text, StepFn Step) {
    const u8* S = Bytes(Text);
    const size_t L = Text.size();
    TOutput<Factor> Out(L);
    u8 Buf[Factor * (kBlock + 3)];
    size_t I = 0;
    while (I < L) {
        const size_t End = std::min(L, I + kBlock);
        u8* O = Buf;
        I = Step(S, L, I, End, O);
        Out.Append(Buf, static_cast<size_t>(O - Buf), I);
    }
    return Out.Take();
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

// Reading JIS: an ESC and the two bytes after it vanish, the second one
// setting the mode ('$' kanji, '(' Roman); Roman bytes are copied; a byte
// in kanji mode goes to Kanji(S, L, I, End, O), which returns the next
// position.
// Only the byte where a step starts is tested for ESC, so an ESC that is the
// second byte of a kanji pair is paired like any other byte.
template <typename KanjiFn>
std::string ReadJis(std::string_view Text, KanjiFn Kanji) {
    bool KanjiMode = false;
    return Convert<1>(Text, [&](const u8* S, size_t L, size_t I, size_t End, u8*& O) {
        while (I < End) {
            if (!KanjiMode) {
                I = CopyAsciiRun<true>(S, I, End, O);
                if (I >= End)
                    break;
            }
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

}  // namespace

std::string JisToSjis(std::string_view S) {
    return ReadJis(S, [](const u8* T, size_t L, size_t I, size_t End, u8*& O) {
        const size_t J = JisPairRun(T, I, End, O);
        if (J != I)
            return J;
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
    return ReadJis(S, [](const u8* T, size_t, size_t I, size_t, u8*& O) {
        const u8 C = T[I];
        *O++ = InRange(C, 0x21, 0x7E) ? static_cast<u8>(C + 0x80) : C;
        return I + 1;
    });
}

std::string EucToSjis(std::string_view Text) {
    return Convert<1>(Text, [](const u8* S, size_t L, size_t I, size_t End, u8*& O) {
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
                const size_t J = EucPairRun(S, I, End, O);
                if (J != I) {
                    I = J - 1;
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
                } else if (const size_t J = SjisPairRun(S, I, End, O, true); J != I) {
                    I = J - 1;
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
template <typename HighFn>
std::string WriteJis(std::string_view Text, HighFn High) {
    bool Kanji = false;
    return Convert<5>(Text, [&](const u8* S, size_t L, size_t I, size_t End, u8*& O) {
        while (I < End) {
            if (!Kanji) {
                I = CopyAsciiRun<false>(S, I, End, O);
                if (I >= End)
                    break;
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
    return WriteJis(S, [](const u8* T, size_t L, size_t I, size_t, u8*& O) {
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
    return WriteJis(S, [](const u8* T, size_t L, size_t I, size_t End, u8*& O) {
        if (const size_t J = SjisPairRun(T, I, End, O, false); J != I)
            return J;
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
    if (D <= jcBinary || D == Target || D == jcEucOrSjis)
        return std::string(S);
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
