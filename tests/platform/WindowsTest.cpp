/*
 * Checks the code page 932 helpers: which bytes lead a two-byte character, and byte-wise compares
 * with and without ASCII case.
 */
#include <gtest/gtest.h>

#include "platform/Windows.h"

TEST(IsDBCSLeadByte, MatchesCodePage932Ranges) {
    for (int B = 0; B < 256; ++B) {
        SCOPED_TRACE(B);
        const bool Lead = (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<uint8_t>(B)), Lead);
    }
}

TEST(lstrcmpA, ComparesBytesWithCase) {
    EXPECT_EQ(lstrcmpA("abc", "abc"), 0);
    EXPECT_LT(lstrcmpA("ABC", "abc"), 0);
    EXPECT_LT(lstrcmpA("ab", "abc"), 0);
    EXPECT_GT(lstrcmpA("\x82\xA0", "a"), 0);  // bytes compare unsigned
    EXPECT_EQ(lstrcmpiA("Install", "INSTALL"), 0);
}

TEST(lstrcmpiA, FoldsAsciiLettersButNotTrailBytes) {
    EXPECT_EQ(lstrcmpiA("\x83\x41x", "\x83\x41X"), 0);  // アx, アX
    // The bytes 0x41 and 0x61 differ only by ASCII case, yet after a lead byte they are not
    // folded.
    EXPECT_NE(lstrcmpiA("\x83\x41", "\x83\x61"), 0);    // ア, ツ
    EXPECT_LT(lstrcmpiA("ab", "ABC"), 0);
}
