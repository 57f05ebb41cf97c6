// A plain oracle for jconvert's tests: the pair arithmetic, the katakana
// table and its voiced-mark forms, every whole-text converter and the code
// scan, one character at a time. Written on its own from the code tables,
// never from textprep's routines, so that a wrong pair or katakana routine
// in the library cannot hide behind an oracle that calls it. Where a
// character is cut off by the end of the text the oracle keeps the byte,
// as jconvert.h promises. Used by tests/textprep/jconvertTest.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace JconvertOracle {

// JIS X 0208 second byte of the full-width form of each half-width katakana
// byte 0xA0 + index (index 0, byte 0xA0, is no character).
constexpr uint8_t kKanaSecond[64] = {
    0x00, 0x23, 0x56, 0x57, 0x22, 0x26, 0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43,
    0x3C, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2B, 0x2D, 0x2F, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D,
    0x3F, 0x41, 0x44, 0x46, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E,
    0x5F, 0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x73, 0x2B, 0x2C,
};

inline std::string Two(unsigned A, unsigned B) {
    return std::string({static_cast<char>(A & 0xFF), static_cast<char>(B & 0xFF)});
}
inline unsigned At(const std::string& S, size_t I) {
    return static_cast<uint8_t>(S[I]);
}

// Shift-JIS pair of the JIS pair J1 J2, every sum kept to 8 bits.
inline std::string JisPair(unsigned J1, unsigned J2) {
    const unsigned S1 = (((J1 + 1) & 0xFF) / 2 + (J1 < 0x5F ? 0x70 : 0xB0)) & 0xFF;
    unsigned S2;
    if (J1 % 2 == 1)
        S2 = J2 + (J2 <= 0x5F ? 0x1F : 0x20);
    else
        S2 = J2 + 0x7E;
    return Two(S1, S2);
}

// JIS pair of the Shift-JIS pair S1 S2, every difference kept to 8 bits.
inline std::string SjisPair(unsigned S1, unsigned S2) {
    unsigned J1 = (2 * ((S1 - (S1 < 0xA0 ? 0x70 : 0xB0)) & 0xFF)) & 0xFF;
    unsigned J2;
    if (S2 < 0x9F) {
        J1 = J1 - 1;
        J2 = S2 - (S2 <= 0x7F ? 0x1F : 0x20);
    } else {
        J2 = S2 - 0x7E;
    }
    return Two(J1, J2);
}

// Full-width JIS form of the half-width katakana Kana (0xA1-0xDF) when
// Mark (a byte, or -1 for none) follows it; Took says whether the mark
// went with it: u takes the voiced mark as vu, ka to to and ha to ho take
// it as the next code, ha to ho take the semi-voiced mark as the one after.
inline std::string Kana(unsigned Kana, int Mark, bool& Took) {
    const unsigned K = Kana & 0x7F;
    unsigned T = kKanaSecond[K - 0x20];
    const bool Ha = K >= 0x4A && K <= 0x4E;
    Took = false;
    if (K == 0x33 && Mark == 0xDE) {
        T = 0x74;
        Took = true;
    } else if (((K >= 0x36 && K <= 0x44) || Ha) && Mark == 0xDE) {
        T += 1;
        Took = true;
    } else if (Ha && Mark == 0xDF) {
        T += 2;
        Took = true;
    }
    const bool Sign = (K >= 0x21 && K <= 0x25) || K == 0x30 || K == 0x5E || K == 0x5F;
    return Two(Sign ? 0x21 : 0x25, T);
}

inline bool IsKana(unsigned C) {
    return C >= 0xA1 && C <= 0xDF;
}

inline std::string PlainSjisToEuc(const std::string& S) {
    std::string R;
    for (size_t I = 0; I < S.size(); ++I) {
        const unsigned C = At(S, I);
        if (C <= 0x7F) {
            R += S[I];
        } else if (IsKana(C)) {
            R += '\x8E';
            R += S[I];
        } else if (I + 1 < S.size()) {
            const std::string P = SjisPair(C, At(S, ++I));
            R += Two(At(P, 0) | 0x80, At(P, 1) | 0x80);
        } else {
            R += S[I];
        }
    }
    return R;
}

inline std::string PlainEucToSjis(const std::string& S) {
    std::string R;
    for (size_t I = 0; I < S.size(); ++I) {
        const unsigned C = At(S, I);
        if (C < 0x81 || C == 0xFF || I + 1 >= S.size())
            R += S[I];
        else if (C == 0x8E)
            R += S[++I];
        else
            R += JisPair(C & 0x7F, At(S, ++I) & 0x7F);
    }
    return R;
}

// Reading JIS: ESC and the two bytes after it vanish, the second one
// choosing the mode; in kanji mode Pair(S, I, R) takes the character at I
// and returns the position after it.
template <typename PairFn>
std::string ReadJis(const std::string& S, PairFn Pair) {
    std::string R;
    bool Kanji = false;
    for (size_t I = 0; I < S.size();) {
        if (S[I] == '\x1B') {
            if (I + 1 < S.size() && S[I + 1] == '$')
                Kanji = true;
            else if (I + 1 < S.size() && S[I + 1] == '(')
                Kanji = false;
            I += 3;
        } else if (!Kanji) {
            R += S[I++];
        } else {
            I = Pair(S, I, R);
        }
    }
    return R;
}

inline std::string PlainJisToSjis(const std::string& S) {
    return ReadJis(S, [](const std::string& T, size_t I, std::string& R) {
        if (I + 1 >= T.size()) {
            R += T[I];
            return I + 1;
        }
        R += JisPair(At(T, I), At(T, I + 1));
        return I + 2;
    });
}

inline std::string PlainJisToEuc(const std::string& S) {
    return ReadJis(S, [](const std::string& T, size_t I, std::string& R) {
        const unsigned C = At(T, I);
        R += static_cast<char>(C >= 0x21 && C <= 0x7E ? C + 0x80 : C);
        return I + 1;
    });
}

// Writing JIS: ASCII in Roman mode (ESC ( J to leave kanji mode), anything
// else in kanji mode (ESC $ B to enter it), where High(S, I, R) takes the
// character at I and returns the position after it.
template <typename HighFn>
std::string WriteJis(const std::string& S, HighFn High) {
    std::string R;
    bool Kanji = false;
    for (size_t I = 0; I < S.size();) {
        const unsigned C = At(S, I);
        if (C <= 0x7F) {
            if (Kanji) R += "\x1B(J";
            Kanji = false;
            R += S[I++];
            continue;
        }
        if (!Kanji) R += "\x1B$B";
        Kanji = true;
        I = High(S, I, R);
    }
    return R;
}

inline std::string PlainSjisToJis(const std::string& S) {
    return WriteJis(S, [](const std::string& T, size_t I, std::string& R) {
        const unsigned C = At(T, I);
        if (IsKana(C)) {
            bool Took = false;
            R += Kana(C, I + 1 < T.size() ? static_cast<int>(At(T, I + 1)) : -1, Took);
            return I + (Took ? 2 : 1);
        }
        if (I + 1 >= T.size()) {
            R += T[I];
            return I + 1;
        }
        R += SjisPair(C, At(T, I + 1));
        return I + 2;
    });
}

inline std::string PlainEucToJis(const std::string& S) {
    return WriteJis(S, [](const std::string& T, size_t I, std::string& R) {
        const unsigned C = At(T, I);
        if (C == 0x8E) {
            if (I + 1 >= T.size() || !IsKana(At(T, I + 1))) {
                R += T[I];  // no katakana behind it: kept, the next byte read anew
                return I + 1;
            }
            const int Mark = I + 3 < T.size() && At(T, I + 2) == 0x8E ? static_cast<int>(At(T, I + 3)) : -1;
            bool Took = false;
            R += Kana(At(T, I + 1), Mark, Took);
            return I + (Took ? 4 : 2);
        }
        if (I + 1 >= T.size()) {
            R += T[I];
            return I + 1;
        }
        R += Two(C & 0x7F, At(T, I + 1) & 0x7F);
        return I + 2;
    });
}

// The code scan, byte by byte, without any skip.
inline int PlainDetectCode(const std::string& S) {
    const size_t L = S.size();
    auto Byte = [&](size_t I) -> unsigned { return I < L ? At(S, I) : 0; };
    auto In = [](unsigned C, unsigned Lo, unsigned Hi) { return C >= Lo && C <= Hi; };
    for (size_t I = 0; I < 512 && I + 1 < L; ++I)
        if (Byte(I) < 0x08 || Byte(I) == 0xFF) return 1;
    int R = 0;
    for (size_t I = 0; (R == 0 || R == 6) && I + 1 < L; ++I) {
        const unsigned C = Byte(I);
        unsigned D;
        if (C == 0x1B) {
            if (Byte(++I) == 0x24) {
                D = Byte(++I);
                R = D == 0x42 ? 2 : D == 0x40 ? 3 : R;
            }
        } else if (C < 0x08 || C == 0xFF) {
            R = 1;
        } else if (C <= 0x7F || C == 0x80 || C == 0xA0) {
        } else if (In(C, 0x81, 0x8D) || In(C, 0x8F, 0x9F)) {
            R = 5;
        } else if (C == 0x8E) {
            D = Byte(++I);
            R = (In(D, 0x40, 0x7E) || In(D, 0x80, 0xA0) || In(D, 0xE0, 0xFC)) ? 5 : In(D, 0xA1, 0xDF) ? 6 : R;
        } else if (In(C, 0xA1, 0xDF)) {
            D = Byte(++I);
            if (In(D, 0xF0, 0xFE)) {
                R = 4;
            } else if (In(D, 0xA1, 0xDF)) {
                R = 6;
            } else if (In(D, 0xE0, 0xEF)) {
                R = 6;
                while (D >= 0x40 && I < L && R == 6) {
                    R = (In(D, 0x81, 0x8D) || In(D, 0x8F, 0x9C)) ? 5 : (D == 0xFD || D == 0xFE) ? 4 : R;
                    D = Byte(++I);
                }
            } else if (D <= 0x9F) {
                R = 5;
            }
        } else if (In(C, 0xF0, 0xFE)) {
            R = 4;
        } else {  // 0xE0-0xEF
            D = Byte(++I);
            R = (In(D, 0x40, 0x7E) || In(D, 0x80, 0xA0)) ? 5
                : (D == 0xFD || D == 0xFE)               ? 4
                : In(D, 0xA1, 0xFC)                      ? 6
                                                         : R;
        }
    }
    return R;
}

}  // namespace JconvertOracle
