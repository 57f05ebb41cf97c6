#include "platform/CP932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Windows.h"

namespace {

struct TCP932Tables {
    // Decode[code]: the code point of a one-byte code (0x00-0xFF) or a
    // two-byte code (lead * 256 + trail); 0 where nothing is assigned
    // (code 0 itself is U+0000 and handled apart).
    std::vector<char32_t> Decode = std::vector<char32_t>(0x10000, 0);
    // Encode[code point] for the BMP: the code page code, 0 for none.
    std::vector<uint16_t> Encode = std::vector<uint16_t>(0x10000, 0);
    TCP932Tables();
};

char32_t IconvDecode(iconv_t Cd, const char* In, size_t Len) {
    char Buf[8];
    char* InP = const_cast<char*>(In);
    size_t InLeft = Len;
    char* OutP = Buf;
    size_t OutLeft = sizeof Buf;
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(Cd, &InP, &InLeft, &OutP, &OutLeft) == static_cast<size_t>(-1) || InLeft != 0) return 0;
    if (OutLeft != sizeof Buf - 4) return 0;
    char32_t C;
    std::memcpy(&C, Buf, 4);
    return C;
}

uint16_t IconvEncode(iconv_t Cd, char32_t C) {
    char In[4];
    std::memcpy(In, &C, 4);
    char Out[8];
    char* InP = In;
    size_t InLeft = 4;
    char* OutP = Out;
    size_t OutLeft = sizeof Out;
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(Cd, &InP, &InLeft, &OutP, &OutLeft) == static_cast<size_t>(-1)) return 0;
    const size_t N = sizeof Out - OutLeft;
    if (N == 1) return static_cast<uint8_t>(Out[0]);
    if (N == 2)
        return static_cast<uint16_t>(static_cast<uint8_t>(Out[0]) << 8 | static_cast<uint8_t>(Out[1]));
    return 0;
}

TCP932Tables::TCP932Tables() {
    iconv_t Dec = iconv_open("UTF-32LE", "CP932");
    iconv_t Enc = iconv_open("CP932", "UTF-32LE");
    if (Dec == reinterpret_cast<iconv_t>(-1) || Enc == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("The CP932 converter is missing from this system");
    for (int B = 1; B < 0x100; ++B) {
        if (IsDBCSLeadByte(static_cast<uint8_t>(B))) continue;
        const char In = static_cast<char>(B);
        Decode[static_cast<size_t>(B)] = IconvDecode(Dec, &In, 1);
    }
    for (int L = 0x81; L <= 0xFC; ++L) {
        if (!IsDBCSLeadByte(static_cast<uint8_t>(L))) continue;
        for (int T = 0x40; T <= 0xFC; ++T) {
            if (T == 0x7F) continue;
            const char In[2] = {static_cast<char>(L), static_cast<char>(T)};
            Decode[static_cast<size_t>(L << 8 | T)] = IconvDecode(Dec, In, 2);
        }
    }
    // Encode every decoded code point through the converter, which picks
    // the form Windows writes for the duplicates.
    for (size_t Code = 1; Code < Decode.size(); ++Code) {
        const char32_t C = Decode[Code];
        if (C == 0 || C >= 0x10000 || Encode[C] != 0) continue;
        const uint16_t E = IconvEncode(Enc, C);
        Encode[C] = E ? E : static_cast<uint16_t>(Code);
    }
    // Code points no code decodes to that the converter still writes:
    // WAVE DASH, MINUS SIGN, EM DASH, YEN SIGN and the like, as Linux
    // programs and input methods give them.
    for (char32_t C = 1; C < 0x10000; ++C)
        if (Encode[C] == 0 && (C < 0xD800 || C > 0xDFFF)) Encode[C] = IconvEncode(Enc, C);
    iconv_close(Dec);
    iconv_close(Enc);
    // Undecodable bytes travel as private-use code points.
    for (int B = 0x80; B < 0x100; ++B)
        Encode[kRawByteBase + static_cast<char32_t>(B)] = static_cast<uint16_t>(B);
}

const TCP932Tables& Tables() {
    static const TCP932Tables T;
    return T;
}

template <typename Sink>
void DecodeEach(const std::string& S, Sink&& Put) {
    const auto& D = Tables().Decode;
    const size_t N = S.size();
    for (size_t i = 0; i < N; ++i) {
        const auto B = static_cast<uint8_t>(S[i]);
        if (B < 0x80) {
            Put(static_cast<char32_t>(B));
            continue;
        }
        if (IsDBCSLeadByte(B) && i + 1 < N) {
            const char32_t C = D[static_cast<size_t>(B) << 8 | static_cast<uint8_t>(S[i + 1])];
            if (C) {
                Put(C);
                ++i;
                continue;
            }
        }
        const char32_t C = IsDBCSLeadByte(B) ? 0 : D[B];
        Put(C ? C : kRawByteBase + B);
    }
}

void EncodeOne(char32_t C, std::string& Out) {
    const uint16_t E = C < 0x10000 ? Tables().Encode[C] : 0;
    if (C == 0) {
        Out += '\0';
    } else if (E == 0) {
        Out += '?';
    } else if (E < 0x100) {
        Out += static_cast<char>(E);
    } else {
        Out += static_cast<char>(E >> 8);
        Out += static_cast<char>(E & 0xFF);
    }
}

void PutUtf8(char32_t C, std::string& Out) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | C >> 6);
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | C >> 12);
        Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | C >> 18);
        Out += static_cast<char>(0x80 | (C >> 12 & 0x3F));
        Out += static_cast<char>(0x80 | (C >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// Reads one UTF-8 sequence at U[i]; returns its code point and advances i,
// or returns kRawByteBase + byte for a byte that starts no valid sequence.
char32_t ReadUtf8(const std::string& U, size_t& i) {
    const auto B = static_cast<uint8_t>(U[i]);
    int Len = 0;
    char32_t C = 0;
    if (B < 0x80) {
        ++i;
        return B;
    } else if (B >= 0xC2 && B <= 0xDF) {
        Len = 2;
        C = B & 0x1F;
    } else if (B >= 0xE0 && B <= 0xEF) {
        Len = 3;
        C = B & 0x0F;
    } else if (B >= 0xF0 && B <= 0xF4) {
        Len = 4;
        C = B & 0x07;
    }
    if (Len && i + static_cast<size_t>(Len) <= U.size()) {
        bool Ok = true;
        for (int k = 1; k < Len && Ok; ++k) {
            const auto T = static_cast<uint8_t>(U[i + static_cast<size_t>(k)]);
            Ok = (T & 0xC0) == 0x80;
            C = C << 6 | (T & 0x3F);
        }
        const bool Overlong = (Len == 3 && C < 0x800) || (Len == 4 && C < 0x10000);
        if (Ok && !Overlong && C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF)) {
            i += static_cast<size_t>(Len);
            return C;
        }
    }
    ++i;
    return kRawByteBase + B;
}

}  // namespace

bool IsCP932Char(char32_t C) {
    return C == 0 || (C < 0x10000 && Tables().Encode[C] != 0);
}

std::u32string SjisToUnicode(const std::string& S) {
    std::u32string Out;
    Out.reserve(S.size());
    DecodeEach(S, [&](char32_t C) { Out += C; });
    return Out;
}

std::string UnicodeToSjis(const std::u32string& U) {
    std::string Out;
    Out.reserve(U.size() * 2);
    for (char32_t C : U) EncodeOne(C, Out);
    return Out;
}

// Both directions write through a pointer into a string sized for the
// longest result and cut it back at the end: a text of many megabytes
// (the clipboard, a document) converts in tens of milliseconds, not
// hundreds.
std::u16string SjisToUtf16(const std::string& S) {
    // Every code page character is in the BMP, so each byte or byte pair
    // gives at most one unit; the growth below is for safety only.
    std::u16string Out(S.size(), u'\0');
    char16_t* W = Out.data();
    DecodeEach(S, [&](char32_t C) {
        if (C < 0x10000) {
            *W++ = static_cast<char16_t>(C);
            return;
        }
        const size_t At = static_cast<size_t>(W - Out.data());
        if (Out.size() - At < 2) Out.resize(Out.size() + S.size() / 2 + 2);
        W = Out.data() + At;
        *W++ = static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
        *W++ = static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
    });
    Out.resize(static_cast<size_t>(W - Out.data()));
    return Out;
}

namespace {

// Utf16ToSjis, with each unit for which IsBreak holds written as CR LF (a
// CR LF pair as one).
template <typename BreakTest>
std::string EncodeUtf16(std::u16string_view U, BreakTest&& IsBreak) {
    const uint16_t* E = Tables().Encode.data();
    const size_t N = U.size();
    std::string Out(N * 2, '\0');  // at most two bytes a unit (a break too)
    char* W = Out.data();
    for (size_t i = 0; i < N; ++i) {
        const char16_t C = U[i];
        if (IsBreak(C)) {
            *W++ = '\r';
            *W++ = '\n';
            if (C == u'\r' && i + 1 < N && U[i + 1] == u'\n') ++i;
            continue;
        }
        uint16_t Code = 0;  // a surrogate pair is beyond the code page, a lone one too
        if (C >= 0xD800 && C <= 0xDFFF) {
            if (C <= 0xDBFF && i + 1 < N && U[i + 1] >= 0xDC00 && U[i + 1] <= 0xDFFF) ++i;
        } else {
            Code = E[C];
        }
        if (C == 0) {
            *W++ = '\0';
        } else if (Code == 0) {
            *W++ = '?';
        } else if (Code < 0x100) {
            *W++ = static_cast<char>(Code);
        } else {
            *W++ = static_cast<char>(Code >> 8);
            *W++ = static_cast<char>(Code & 0xFF);
        }
    }
    Out.resize(static_cast<size_t>(W - Out.data()));
    if (Out.size() < Out.capacity() / 2) Out.shrink_to_fit();
    return Out;
}

}  // namespace

std::string Utf16ToSjis(std::u16string_view U) {
    return EncodeUtf16(U, [](char16_t) { return false; });
}

std::string Utf16ToSjisCrLf(std::u16string_view U) {
    return EncodeUtf16(
        U, [](char16_t C) { return C == u'\n' || C == u'\r' || C == u'\u2028' || C == u'\u2029'; });
}

std::string SjisToUtf8(const std::string& S) {
    std::string Out;
    Out.reserve(S.size() * 3 / 2);
    DecodeEach(S, [&](char32_t C) {
        if (C >= kRawByteBase + 0x80 && C <= kRawByteBase + 0xFF)
            Out += static_cast<char>(C - kRawByteBase);
        else
            PutUtf8(C, Out);
    });
    return Out;
}

std::string Utf8ToSjis(const std::string& U) {
    std::string Out;
    Out.reserve(U.size());
    for (size_t i = 0; i < U.size();) EncodeOne(ReadUtf8(U, i), Out);
    return Out;
}
