/*
 * Tests the code page 932 codec and the file-name mapping. Decoding must match Windows, and bytes
 * that form no character must survive each round trip. Every two-byte code must come back as
 * itself or as an equivalent form, and every code point must encode as glibc does or as '?'. File
 * names the code page can't hold must find their way back to the native name.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

#include "platform/CP932.h"
#include "platform/FileName.h"
#include "platform/Windows.h"

TEST(CP932, DecodesAsWindowsDoes) {
    EXPECT_EQ(SjisToUnicode("\x5C\x7E"), U"\\~");
    EXPECT_EQ(SjisToUnicode("\x81\x60"), U"\uFF5E");  // wave dash as Windows maps it
    EXPECT_EQ(SjisToUnicode("\x83\x5C\xB1"), U"\u30BD\uFF71");
    EXPECT_EQ(SjisToUnicode("\xF0\x40"), U"\uE000");  // user-defined area
    EXPECT_EQ(SjisToUnicode("\x87\x40"), U"\u2460");
}

TEST(CP932, KeepsBytesThatAreNoCharacter) {
    // Each case holds bytes that decode to no character, such as a lone lead byte or a bad trail;
    // the UTF-32, UTF-16 and UTF-8 round trips must all return them byte for byte.
    const std::string Cases[] = {"\x80", "\xA0", "\xFD\xFE\xFF", "\x82", "a\x82", "\x85\x40", "\x82\x20x"};
    for (const auto& S : Cases) {
        SCOPED_TRACE(S);
        EXPECT_EQ(UnicodeToSjis(SjisToUnicode(S)), S);
        EXPECT_EQ(Utf16ToSjis(SjisToUtf16(S)), S);
        EXPECT_EQ(Utf8ToSjis(SjisToUtf8(S)), S);
    }
}

TEST(CP932, EveryTwoByteCodeRoundTripsOrComesBackInWindowsForm) {
    int Decoded = 0, Same = 0;
    for (int L = 0x81; L <= 0xFC; ++L) {
        if (!IsDBCSLeadByte(static_cast<uint8_t>(L))) continue;
        for (int T = 0x40; T <= 0xFC; ++T) {
            // 0x7F is never a trail byte, so it is skipped.
            if (T == 0x7F) continue;
            const std::string S{static_cast<char>(L), static_cast<char>(T)};
            const std::u32string U = SjisToUnicode(S);
            // Pairs that don't decode to exactly one code point are not counted.
            if (U.size() != 1) continue;
            ++Decoded;
            const std::string Back = UnicodeToSjis(U);
            // A code that comes back as other bytes must still decode to the same character; 9604
            // - 9206 = 398 codes take that path.
            if (Back == S)
                ++Same;
            else
                EXPECT_EQ(SjisToUnicode(Back), U);
        }
    }
    EXPECT_EQ(Decoded, 9604);
    EXPECT_EQ(Same, 9206);
    EXPECT_EQ(UnicodeToSjis(U"\u2170"), "\xFA\x40");  // NEC-selected IBM form becomes IBM
}

namespace {

// glibc's CP932 bytes for one code point; empty where it writes nothing
// (it fails, or drops the character, as it does the tag characters).
std::string IconvCP932(iconv_t Cd, char32_t C) {
    char In[4];
    std::memcpy(In, &C, 4);
    char Out[8];
    char* InP = In;
    char* OutP = Out;
    size_t InLeft = 4, OutLeft = sizeof Out;
    // Resets the converter's state so nothing from the previous character carries over.
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    // Any failure gives an empty string, which the caller reads as "must become ?".
    if (iconv(Cd, &InP, &InLeft, &OutP, &OutLeft) == static_cast<size_t>(-1)) return {};
    return std::string(Out, sizeof Out - OutLeft);
}

}  // namespace

TEST(CP932, EncodesEveryCodePointAsGlibcDoes) {
    iconv_t Cd = iconv_open("CP932", "UTF-32LE");
    ASSERT_NE(Cd, reinterpret_cast<iconv_t>(-1));
    int Mapped = 0;
    for (char32_t C = 1; C <= 0x10FFFF; ++C) {
        // Surrogates are no scalar values and can't be encoded on their own.
        if (C >= 0xD800 && C <= 0xDFFF) continue;
        // This range stands for raw bytes 0x80-0xFF and is checked after the loop instead.
        if (C >= kRawByteBase + 0x80 && C <= kRawByteBase + 0xFF) continue;  // raw bytes, below
        const std::string Want = IconvCP932(Cd, C);
        const std::string Got = UnicodeToSjis(std::u32string(1, C));
        if (Want.empty()) {
            if (Got != "?") ADD_FAILURE() << std::hex << "U+" << uint32_t(C) << " should be ?";
            continue;
        }
        ++Mapped;
        if (Got != Want) ADD_FAILURE() << std::hex << "U+" << uint32_t(C) << " encodes unlike glibc";
        // Every character glibc maps must also be reported by IsCP932Char.
        if (!IsCP932Char(C)) ADD_FAILURE() << std::hex << "U+" << uint32_t(C) << " not a code page character";
    }
    iconv_close(Cd);
    EXPECT_EQ(Mapped, 9405);
    // Each raw-byte code point must encode back to its single byte.
    for (int B = 0x80; B <= 0xFF; ++B)
        EXPECT_EQ(UnicodeToSjis(std::u32string(1, kRawByteBase + char32_t(B))), std::string(1, char(B)));
}

TEST(CP932, LinuxFormsOfTheCodePageCharactersKeepTheirBytes) {
    // What Linux programs, EUC-JP text and input methods give for these.
    const std::u16string Linux = u"\u301C\u2212\u2014\u2016\u00A2\u00A3\u00AC\u00A5\u203E";
    const std::string Bytes = "\x81\x60\x81\x7C\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA\x5C\x7E";
    EXPECT_EQ(Utf16ToSjis(Linux), Bytes);
    // UTF-8 input takes the same mapping as UTF-16.
    EXPECT_EQ(Utf8ToSjis("\xE3\x80\x9C\xC2\xA5"), "\x81\x60\x5C");
    // Read back, they are the Windows forms, and write the same bytes.
    EXPECT_EQ(SjisToUnicode("\x81\x60\x81\x7C"), U"\uFF5E\uFF0D");
    EXPECT_EQ(Utf16ToSjis(SjisToUtf16(Bytes)), Bytes);
}

TEST(CP932, CharactersTheCodePageLacksBecomeQuestionMarks) {
    EXPECT_EQ(UnicodeToSjis(U"a\u00E9b"), "a?b");
    EXPECT_EQ(Utf16ToSjis(u"\U0001F600"), "?");
    // A lone surrogate can't be encoded and becomes "?".
    EXPECT_EQ(Utf16ToSjis(std::u16string(1, char16_t(0xD800))), "?");
}

TEST(FileName, JapaneseNamesBecomeUtf8AndBack) {
    const std::string Sjis = "\x83\x5C\x83\x74\x83\x67.txt";  // ソフト.txt
    EXPECT_EQ(ToNativeFileName(Sjis), "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.txt");
    EXPECT_EQ(FromNativeFileName(ToNativeFileName(Sjis)), Sjis);
    // A name that is not valid UTF-8 comes back unchanged.
    EXPECT_EQ(FromNativeFileName(std::string("bad\xFF", 4)), std::string("bad\xFF", 4));
}

TEST(FileName, NamesTheCodePageCannotHoldFindTheirWayBack) {
    // "é" has no code page 932 form: the Shift-JIS name is lossy.
    const std::string Native = "/tmp/caf\xC3\xA9/r\xC3\xA9sum\xC3\xA9.txt";
    const std::string Sjis = FromNativeFileName(Native);
    // Each "é" becomes "?", so the Shift-JIS name alone can't rebuild the native one.
    EXPECT_EQ(Sjis, "/tmp/caf?/r?sum?.txt");
    EXPECT_EQ(ToNativeFileName(Sjis), Native);
    // A name the program builds inside the lossy folder.
    EXPECT_EQ(ToNativeFileName("/tmp/caf?/new.txt"), "/tmp/caf\xC3\xA9/new.txt");
    // Names the codec holds are untouched by the map.
    EXPECT_EQ(ToNativeFileName("/tmp/\x83\x5C.txt"), "/tmp/\xE3\x82\xBD.txt");
    EXPECT_EQ(FromNativeFileName("/tmp/\xE3\x82\xBD.txt"), "/tmp/\x83\x5C.txt");
    // A "?" in a name the map has no entry for stays a plain "?".
    EXPECT_EQ(ToNativeFileName("/tmp/other?.txt"), "/tmp/other?.txt");
}
