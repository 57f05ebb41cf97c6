// Character-code detection and conversion: the scan's decisions byte by byte,
// each converter's byte examples, cut-off pairs, round trips over every
// JIS X 0208 code and every half-width katakana, and the fast paths checked
// against plain one-character-at-a-time versions of the scan and converters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/CP932.h"
#include "tests/textprep/HexDump.h"
#include "tests/textprep/JconvertOracle.h"
#include "textprep/jconvert.h"

using namespace std::string_literals;

namespace {

using JconvertOracle::PlainDetectCode;
using JconvertOracle::PlainEucToJis;
using JconvertOracle::PlainEucToSjis;
using JconvertOracle::PlainJisToEuc;
using JconvertOracle::PlainJisToSjis;
using JconvertOracle::PlainSjisToEuc;
using JconvertOracle::PlainSjisToJis;

// The writer expectations below put this kanji-mode escape before the first pair or converted
// kana.
const std::string EscKanji = "\x1B$B";
// Single-byte mode escape: the writers emit it only when a single byte follows a pair, as 'no
// switch back at the end' shows.
const std::string EscRoman = "\x1B(J";

// ---- DetectCode ------------------------------------------------------------------

struct DetectCase {
    const char* Name;
    std::string Text;
    // The code DetectCode must return for Text.
    TJapaneseCode Code;
};

// The last byte is never read as a first byte, so a high byte only at the end leaves jcAscii. The
// binary check over the first 512 bytes runs before the scan. A 0x00 at index 511 gives jcBinary
// even after a Shift-JIS pair, while at index 512 the pair decides first. Past 512 bytes, 0x00
// counts only where the scan reads it as a first byte.
const std::vector<DetectCase> kDetectCases = {
    {"empty", ""s, jcAscii},
    {"one byte", "\x82"s, jcAscii},
    {"only high byte is the last", "abc\x82"s, jcAscii},
    {"plain ASCII", "Hello\r\n"s, jcAscii},
    // escapes
    {"ESC $ B alone", "\x1B$B"s, jcJis},
    {"ESC $ @", "\x1B$@abc"s, jcJisOld},
    {"ESC ( B decides nothing", "\x1B(Babc"s, jcAscii},
    {"ESC $ cut off", "\x1B$"s, jcAscii},
    {"ESC $ other", "\x1B$Aabc"s, jcAscii},
    // binary: a byte below 0x08 or 0xFF in the first 512 bytes, or first after them
    {"0x00 first",
     "\x00"
     "a"s,
     jcBinary},
    {"0x07 first",
     "\x07"
     "ab"s,
     jcBinary},
    {"0x08 is no control",
     "\x08"
     "ab"s,
     jcAscii},
    {"0xFF first",
     "\xFF"
     "a"s,
     jcBinary},
    {"0x00 as last byte", "a\x00"s, jcAscii},
    {"0xFF as last byte", "ab\xFF"s, jcAscii},
    {"0x00 at byte 512",
     std::string(511, 'a') + "\x00"
                             "b"s,
     jcBinary},
    {"0x00 after 512 as first byte",
     std::string(600, 'a') + "\x00"
                             "b"s,
     jcBinary},
    {"0x00 as byte 512 seen before the scan",
     "\x82\xA0" + std::string(509, 'a') +
         "\x00"
         "b"s,
     jcBinary},
    {"0x00 as byte 513 left to the scan",
     "\x82\xA0" + std::string(510, 'a') +
         "\x00"
         "b"s,
     jcSjis},
    {"0x00 after 512 as second byte",
     std::string(600, 'a') + "\x8E\x00"
                             "b"s,
     jcAscii},
    {"0x00 after 512 once decided",
     std::string(600, 'a') + "\x82\xA0\x00"
                             "b"s,
     jcSjis},
    // a lead byte only Shift-JIS has
    {"Shift-JIS lead 0x82", "\x82\xA0"s, jcSjis},
    {"Shift-JIS lead 0x8F", "\x8F\xA1"s, jcSjis},
    // 0x8E: a Shift-JIS lead byte or EUC-JP's kana prefix, by the next byte
    {"0x8E then 0x40", "\x8E\x40"s, jcSjis},
    {"0x8E then 0xE0", "\x8E\xE0"s, jcSjis},
    {"0x8E then kana", "\x8E\xB6"s, jcEucOrSjis},
    {"0x8E then 0xFD", "\x8E\xFDz"s, jcAscii},
    {"0x8E then 0x30", "\x8E\x30z"s, jcAscii},
    // 0xA1-0xDF first: an EUC-JP pair or half-width kana, with the look-ahead
    {"EUC pair A4 A2", "\xA4\xA2"s, jcEucOrSjis},
    {"EUC pair A4 F0", "\xA4\xF0"s, jcEuc},
    {"kana then ASCII",
     "\xB6"
     "a"s,
     jcSjis},
    {"kana then 0xA0", "\xB6\xA0z"s, jcAscii},
    {"kana then 0xFF", "\xB6\xFF"s, jcAscii},
    {"look-ahead finds 0x82", "\xA4\xE0\xA4\x82"s, jcSjis},
    {"look-ahead finds 0xFD", "\xA4\xE0\xA4\xFD"s, jcEuc},
    {"look-ahead runs to the end", "\xA4\xE0\xA4\xA2\xA4"s, jcEucOrSjis},
    {"look-ahead stops below 0x40", "\xA4\xE0\r\x82\xA0"s, jcSjis},
    {"look-ahead's stop byte is skipped", "\xA4\xE0\x1B$B"s, jcEucOrSjis},
    {"same ESC seen without look-ahead", "\xA4\xA2\x1B$B"s, jcJis},
    {"look-ahead reads single bytes", "\xA4\xE0\xA1\x8E\xA1"s, jcEucOrSjis},
    // 0xF0-0xFE first: EUC-JP only
    {"0xF0 first", "\xF0\xA1"s, jcEuc},
    // 0xE0-0xEF first: decided by the next byte
    {"0xE0 then 0x40", "\xE0\x40"s, jcSjis},
    {"0xE0 then 0xFD", "\xE0\xFD"s, jcEuc},
    {"0xE0 then 0xA1", "\xE0\xA1"s, jcEucOrSjis},
    {"0xE0 then 0xFF", "\xE0\xFF"s, jcAscii},
    // bytes that decide nothing
    {"0x80 decides nothing", "\x80\x82\xA0"s, jcSjis},
    {"0xA0 decides nothing", "\xA0z"s, jcAscii},
    // order
    {"first decisive byte wins", "\x82\xA0\xA4\xF0"s, jcSjis},
    {"undecided then decisive", "\xA4\xA2\xF0\xA1"s, jcEuc},
};

// Hex shows the input bytes on failure, since most texts are not printable.
TEST(DetectCode, FollowsEachRuleOfTheScan) {
    for (const auto& C : kDetectCases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(DetectCode(C.Text), C.Code) << Hex(C.Text);
    }
}

// The run is 3000 pairs, every third "\xE5\xFC" and the rest "\xA4\xA2", broken by CR LF after
// every 41st pair. Both pair kinds are valid as EUC-JP or Shift-JIS, so no byte decides, however
// long the run.
TEST(DetectCode, StaysUndecidedOverLongRunsOfSharedPairs) {
    std::string T;
    for (int K = 0; K < 3000; ++K) {
        T += (K % 3 == 0) ? "\xE5\xFC" : "\xA4\xA2";
        if (K % 41 == 40) T += "\r\n";
    }
    EXPECT_EQ(DetectCode(T), jcEucOrSjis);
    EXPECT_EQ(DetectCode(T + "\x82\xA0"), jcSjis);
    EXPECT_EQ(DetectCode(T + "\xA4\xF0"), jcEuc);
    // 0xF0 is the last byte here, so its EUC-only rule never applies and the text stays undecided.
    EXPECT_EQ(DetectCode(T + "\xA4\xA2\xF0"), jcEucOrSjis) << "the last byte is never a first byte";
}

// ---- converters ------------------------------------------------------------------

struct ConvCase {
    const char* Name;
    // The converter under test, so one table covers every direction.
    std::string (*Fn)(std::string_view);
    std::string In, Out;
};

// JIS readers: in kanji mode any two bytes, even CR LF or ESC as a second byte, form a pair. A
// half pair at the end is kept, while a lone or cut-off escape is dropped. JisToEuc instead works
// byte by byte in kanji mode: 0x24 becomes 0xA4, while CR and 0x7F are copied. The writers merge a
// voiced or semi-voiced mark only onto kana that take it. Lone lead bytes are kept and still
// switch the mode first.
const std::vector<ConvCase> kConvCases = {
    // reading JIS
    {"JisToSjis simple", JisToSjis, "\x1B$B\x24\x22\x1B(B"s, "\x82\xA0"s},
    {"JisToSjis escapes in a row", JisToSjis, "\x1B(B\x1B$B\x24\x22"s, "\x82\xA0"s},
    {"JisToSjis old kanji escape", JisToSjis, "a\x1B$@\x30\x21\x1B(Jb"s,
     "a\x88\x9F"
     "b"s},
    {"JisToSjis ESC ( I copies bytes", JisToSjis, "\x1B(I\x31\x32"s, "\x31\x32"s},
    {"JisToSjis pairs take line ends", JisToSjis, "\x1B$B\r\n"s, "\x77\x29"s},
    {"JisToSjis ESC as second byte pairs", JisToSjis, "\x1B$B\x24\x1B"s, "\x82\x99"s},
    {"JisToSjis cut-off escape", JisToSjis, "a\x1B$"s, "a"s},
    {"JisToSjis lone ESC", JisToSjis, "a\x1B"s, "a"s},
    {"JisToSjis half pair at end kept", JisToSjis, "\x1B$B\x24\x22\x24"s, "\x82\xA0\x24"s},
    {"JisToSjis keeps 0 bytes", JisToSjis,
     "a\x00"
     "b"s,
     "a\x00"
     "b"s},
    {"JisToEuc", JisToEuc, "\x1B$B\x24\x22\x1B(Bz"s, "\xA4\xA2z"s},
    {"JisToEuc copies other bytes in kanji mode", JisToEuc, "\x1B$B\x24\r\x7F"s, "\xA4\r\x7F"s},
    // reading EUC-JP
    {"EucToSjis pair", EucToSjis, "\xA4\xA2"s, "\x82\xA0"s},
    {"EucToSjis kana stays half-width", EucToSjis, "\x8E\xB6\x8E\xDE"s, "\xB6\xDE"s},
    {"EucToSjis 0x8F pairs", EucToSjis, "\x8F\xA1"s, "\x78\x40"s},
    {"EucToSjis copies 0x80 and 0xFF", EucToSjis,
     "\x80\xFF"
     "a"s,
     "\x80\xFF"
     "a"s},
    {"EucToSjis lone first byte kept", EucToSjis, "a\xA4"s, "a\xA4"s},
    {"EucToSjis lone 0x8E kept", EucToSjis, "a\x8E"s, "a\x8E"s},
    // reading Shift-JIS
    {"SjisToEuc pair", SjisToEuc, "\x82\xA0"s, "\xA4\xA2"s},
    {"SjisToEuc kana", SjisToEuc, "\xB6\xDE"s, "\x8E\xB6\x8E\xDE"s},
    {"SjisToEuc keeps 0 bytes", SjisToEuc,
     "a\x00"
     "b"s,
     "a\x00"
     "b"s},
    {"SjisToEuc lone lead kept", SjisToEuc, "a\x82"s, "a\x82"s},
    // writing JIS
    {"SjisToJis vu", SjisToJis, "\xB3\xDE"s, EscKanji + "\x25\x74"},
    {"SjisToJis pa", SjisToJis, "\xCA\xDF"s, EscKanji + "\x25\x51"},
    {"SjisToJis lone voiced mark", SjisToJis, "\xDE"s, EscKanji + "\x21\x2B"},
    {"SjisToJis ga", SjisToJis, "\xB6\xDE"s, EscKanji + "\x25\x2C"},
    {"SjisToJis a takes no mark", SjisToJis, "\xB1\xDE"s, EscKanji + "\x25\x22\x21\x2B"},
    {"SjisToJis ka takes no semi-voiced mark", SjisToJis, "\xB6\xDF"s, EscKanji + "\x25\x2B\x21\x2C"},
    {"SjisToJis switches back with ESC ( J", SjisToJis, "\x82\xA0\r\nb"s,
     EscKanji + "\x24\x22" + EscRoman + "\r\nb"},
    {"SjisToJis no switch back at the end", SjisToJis, "\x82\xA0"s, EscKanji + "\x24\x22"},
    {"SjisToJis lone lead kept", SjisToJis, "a\x82"s, "a" + EscKanji + "\x82"},
    {"SjisToJis ESC byte is copied", SjisToJis, "\x1B$B"s, "\x1B$B"s},
    {"EucToJis kana with voiced mark", EucToJis, "\x8E\xB6\x8E\xDE"s, EscKanji + "\x25\x2C"},
    {"EucToJis ha with semi-voiced mark", EucToJis, "\x8E\xCA\x8E\xDF"s, EscKanji + "\x25\x51"},
    {"EucToJis pair", EucToJis,
     "a\xA4\xA2"
     "b"s,
     "a" + EscKanji + "\x24\x22" + EscRoman + "b"},
    {"EucToJis mark cut off", EucToJis, "\x8E\xB6\x8E"s, EscKanji + "\x25\x2B\x8E"},
    {"EucToJis lone 0x8E kept", EucToJis, "\x8E"s, EscKanji + "\x8E"},
    {"EucToJis 0x8E before non-kana kept", EucToJis,
     "\x8E"
     "A"s,
     EscKanji + "\x8E" + EscRoman + "A"},
    {"EucToJis 0x8E before 0xA0 kept", EucToJis, "\x8E\xA0\xA4"s, EscKanji + "\x8E\x20\x24"},
    {"EucToJis lone first byte kept", EucToJis, "\xA4"s, EscKanji + "\xA4"},
};

TEST(Converters, GiveTheExpectedBytes) {
    for (const auto& C : kConvCases) {
        SCOPED_TRACE(C.Name);
        // Both sides go through Hex so a mismatch prints bytes.
        EXPECT_EQ(Hex(C.Fn(C.In)), Hex(C.Out));
    }
}

// Worked values both ways: JIS 0x24 0x22 gives Shift-JIS 0x82 0xA0 and back. Shift-JIS trail bytes
// 0x40-0x7E map to JIS 0x21-0x5F, and the next trail byte, 0x80, maps to 0x60.
TEST(PairRoutines, FollowTheArithmetic) {
    EXPECT_EQ(JisPairToSjis(0x24, 0x22), "\x82\xA0"s);
    EXPECT_EQ(JisPairToSjis(0x30, 0x21), "\x88\x9F"s);
    EXPECT_EQ(JisPairToSjis(0x5F, 0x7E), "\xE0\x9E"s);
    EXPECT_EQ(SjisPairToJis(0x82, 0xA0), "\x24\x22"s);
    EXPECT_EQ(SjisPairToJis(0x88, 0x9F), "\x30\x21"s);
    EXPECT_EQ(SjisPairToJis(0xE0, 0x9E), "\x5F\x7E"s);
    EXPECT_EQ(SjisPairToJis(0x81, 0x80), "\x21\x60"s) << "0x80 is past the 0x7F gap";
}

// The kana routines read at Pos and advance it past everything they use. Here the mark after the
// kana is merged, so Pos goes from 1 to 3.
TEST(KanaRoutines, ConsumeTheMarkAndMoveThePosition) {
    size_t Pos = 1;
    EXPECT_EQ(SjisKanaToJis("a\xB6\xDE"
                            "b"s,
                            Pos),
              "\x25\x2C"s);
    EXPECT_EQ(Pos, 3u);
    Pos = 0;
    EXPECT_EQ(SjisKanaToJis("\xB6"s, Pos), "\x25\x2B"s) << "no mark beyond the end";
    EXPECT_EQ(Pos, 1u);
    Pos = 0;
    // A byte that is not kana comes back as itself and Pos moves by one.
    EXPECT_EQ(SjisKanaToJis("A"s, Pos), "A"s) << "no kana: the byte itself";
    EXPECT_EQ(Pos, 1u);
    Pos = 0;
    // EUC-JP needs the 0x8E prefix before both the kana and the mark, so four bytes are used.
    EXPECT_EQ(EucKanaToJis("\x8E\xCA\x8E\xDF"s, Pos), "\x25\x51"s);
    EXPECT_EQ(Pos, 4u);
    Pos = 0;
    // With the mark's 0x8E last, the mark is left alone and only the kana's two bytes are used.
    EXPECT_EQ(EucKanaToJis("\x8E\xCA\x8E"s, Pos), "\x25\x4F"s) << "mark's second byte beyond the end";
    EXPECT_EQ(Pos, 2u);
    Pos = 0;
    EXPECT_EQ(EucKanaToJis("\x8E\x41"s, Pos), "\x8E"s);
    EXPECT_EQ(Pos, 1u);
    // With Pos past the end, the result is empty and Pos is unchanged.
    Pos = 5;
    EXPECT_EQ(EucKanaToJis("\x8E"s, Pos), ""s) << "position past the text";
    EXPECT_EQ(Pos, 5u);
}

TEST(PairRoutines, AgreeWithTheOracleForEveryTwoBytes) {
    // The library's kana table must equal the oracle's, element by element.
    EXPECT_TRUE(std::equal(std::begin(HalfWidthKanaTable), std::end(HalfWidthKanaTable),
                           std::begin(JconvertOracle::kKanaSecond)));
    // All 65536 byte pairs, including ones outside any valid range, so output for bad input is
    // pinned too. ASSERT stops at the first mismatch instead of printing thousands.
    for (unsigned A = 0; A < 256; ++A)
        for (unsigned B = 0; B < 256; ++B) {
            const uint8_t X = static_cast<uint8_t>(A), Y = static_cast<uint8_t>(B);
            ASSERT_EQ(Hex(JisPairToSjis(X, Y)), Hex(JconvertOracle::JisPair(A, B))) << A << " " << B;
            ASSERT_EQ(Hex(SjisPairToJis(X, Y)), Hex(JconvertOracle::SjisPair(A, B))) << A << " " << B;
        }
}

// Every half-width katakana before every byte, before none, and (EUC-JP)
// before 0x8E and every byte.
TEST(KanaRoutines, AgreeWithTheOracleForEveryKanaAndFollower) {
    for (unsigned K = 0xA1; K <= 0xDF; ++K) {
        SCOPED_TRACE(K);
        bool Took = false;
        // -1 asks the oracle for the kana with nothing after it. Took reports whether the oracle
        // used the following byte.
        const std::string Alone = JconvertOracle::Kana(K, -1, Took);
        const std::string Kana(1, static_cast<char>(K));
        size_t Pos = 0;
        EXPECT_EQ(Hex(SjisKanaToJis(Kana, Pos)), Hex(Alone));
        EXPECT_EQ(Pos, 1u);
        Pos = 0;
        EXPECT_EQ(Hex(EucKanaToJis("\x8E" + Kana, Pos)), Hex(Alone));
        EXPECT_EQ(Pos, 2u);
        for (unsigned M = 0; M < 256; ++M) {
            const std::string Mark(1, static_cast<char>(M));
            const std::string Want = JconvertOracle::Kana(K, static_cast<int>(M), Took);
            Pos = 0;
            ASSERT_EQ(Hex(SjisKanaToJis(Kana + Mark, Pos)), Hex(Want)) << M;
            // The oracle's Took sets how far Pos must move: 2 when the mark was merged, 1 when
            // not.
            ASSERT_EQ(Pos, Took ? 2u : 1u) << M;
            Pos = 0;
            // The EUC-JP form puts 0x8E before both bytes, so the lengths double.
            ASSERT_EQ(Hex(EucKanaToJis("\x8E" + Kana + "\x8E" + Mark, Pos)), Hex(Want)) << M;
            ASSERT_EQ(Pos, Took ? 4u : 2u) << M;
            Pos = 0;
            // A following byte without its own 0x8E prefix is never merged, whatever its value, so
            // the kana alone comes out.
            ASSERT_EQ(Hex(EucKanaToJis("\x8E" + Kana + Mark + Mark, Pos)), Hex(Alone))
                << "mark without 0x8E " << M;
            ASSERT_EQ(Pos, 2u);
        }
    }
}

// ---- ConvertCode -----------------------------------------------------------------

TEST(ConvertCode, PicksTheConverterByDetectedCodeAndTarget) {
    // ConvertCode detects the input's code and converts to Target. Undecided, binary, ASCII and
    // one-byte texts come back as they were. So do targets other than jcSjis, jcEuc and jcJis, and
    // inputs already in the target code. The JIS reader drops the final ESC ( B.
    const std::string Jis = "\x1B$B\x24\x22\x1B(B"s, Euc = "\xA4\xA2\xA4\xF3"s, Sjis = "\x82\xA0\x82\xF1"s;
    struct Case {
        const char* Name;
        std::string In;
        TJapaneseCode Target;
        std::string Out;
    };
    const Case Cases[] = {
        {"JIS to Shift-JIS", Jis, jcSjis, "\x82\xA0"s},
        {"JIS to EUC-JP", Jis, jcEuc, "\xA4\xA2"s},
        {"JIS to JIS unchanged", Jis, jcJis, Jis},
        {"EUC-JP to Shift-JIS", Euc, jcSjis, Sjis},
        {"EUC-JP to JIS", Euc, jcJis, EscKanji + "\x24\x22\x24\x73"},
        {"Shift-JIS to EUC-JP", Sjis, jcEuc, Euc},
        {"Shift-JIS to JIS", Sjis, jcJis, EscKanji + "\x24\x22\x24\x73"},
        {"Shift-JIS to Shift-JIS", Sjis, jcSjis, Sjis},
        {"undecided left alone", "\xA4\xA2\xA4\xA2"s, jcSjis, "\xA4\xA2\xA4\xA2"s},
        {"undecided kana left alone", "\x8E\xB6\x8E\xDE"s, jcSjis, "\x8E\xB6\x8E\xDE"s},
        {"binary left alone", "\x00\x82\xA0"s, jcEuc, "\x00\x82\xA0"s},
        {"ASCII left alone", "abc"s, jcEuc, "abc"s},
        {"one byte left alone", "\x82"s, jcEuc, "\x82"s},
        {"target 0", Sjis, jcAscii, Sjis},
        {"target 1", Sjis, jcBinary, Sjis},
        {"target 3", Sjis, jcJisOld, Sjis},
        {"target 6", Sjis, jcEucOrSjis, Sjis},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Hex keeps escapes and high bytes readable in the failure output.
        EXPECT_EQ(Hex(ConvertCode(C.In, C.Target)), Hex(C.Out));
    }
}

// ---- round trips -------------------------------------------------------------------

// Every JIS X 0208 code of rows 1 to 94, as Shift-JIS; with CR LF after
// each row so that both the per-character rules and the long-run paths
// see them, at every alignment.
std::string AllSjisPairs() {
    std::string T;
    // 94 rows of 94 codes each. An odd row ends with CR LF (two bytes) and an even row with "x"
    // (one byte), so each later row starts one byte further along.
    for (int J1 = 0x21; J1 <= 0x7E; ++J1) {
        for (int J2 = 0x21; J2 <= 0x7E; ++J2)
            T += JisPairToSjis(static_cast<uint8_t>(J1), static_cast<uint8_t>(J2));
        T += (J1 % 2) ? "\r\n" : "x";
    }
    return T;
}

TEST(RoundTrip, EveryJisX0208CodeSurvivesEucAndJis) {
    const std::string All = AllSjisPairs();
    // The whole text is checked in each direction and through mixed chains; the loop below then
    // names any single code that fails.
    EXPECT_EQ(EucToSjis(SjisToEuc(All)), All);
    EXPECT_EQ(JisToSjis(SjisToJis(All)), All);
    EXPECT_EQ(JisToSjis(EucToJis(SjisToEuc(All))), All);
    EXPECT_EQ(EucToSjis(JisToEuc(SjisToJis(All))), All);
    for (int J1 = 0x21; J1 <= 0x7E; ++J1)
        for (int J2 = 0x21; J2 <= 0x7E; ++J2) {
            const std::string C = JisPairToSjis(static_cast<uint8_t>(J1), static_cast<uint8_t>(J2));
            // SjisPairToJis must invert JisPairToSjis exactly for every code.
            ASSERT_EQ(SjisPairToJis(static_cast<uint8_t>(C[0]), static_cast<uint8_t>(C[1])),
                      std::string({static_cast<char>(J1), static_cast<char>(J2)}));
            ASSERT_EQ(EucToSjis(SjisToEuc(C)), C) << Hex(C);
            ASSERT_EQ(JisToSjis(SjisToJis(C)), C) << Hex(C);
        }
}

TEST(RoundTrip, HalfWidthKanaStayInEucAndComeBackFullWidthFromJis) {
    // The full-width forms, in the order of the half-width katakana 0xA1-0xDF.
    const std::u32string Full =
        U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミム"
        U"メモヤユヨラリルレロワン゛゜";
    // 0xA1-0xDF is 63 codes, so Full[K - 0xA1] stays in range only if the list has exactly 63
    // entries.
    ASSERT_EQ(Full.size(), 63u);
    for (int K = 0xA1; K <= 0xDF; ++K) {
        const std::string Kana(1, static_cast<char>(K));
        SCOPED_TRACE(Hex(Kana));
        // EUC-JP keeps half-width kana behind its 0x8E prefix, so they return unchanged. The JIS
        // paths come back full-width.
        EXPECT_EQ(EucToSjis(SjisToEuc(Kana)), Kana);
        EXPECT_EQ(JisToSjis(SjisToJis(Kana)), UnicodeToSjis(std::u32string(1, Full[K - 0xA1])));
        EXPECT_EQ(JisToSjis(EucToJis(SjisToEuc(Kana))), UnicodeToSjis(std::u32string(1, Full[K - 0xA1])));
    }
    // Each kana-plus-mark pair merges into one character, so eight bytes give four characters.
    EXPECT_EQ(JisToSjis(SjisToJis("\xB6\xDE\xCA\xDF\xB3\xDE\xCA\xDE"s)), UnicodeToSjis(U"ガパヴバ"));
}

// ---- fast paths against plain rules --------------------------------------------------

// The plain versions, one character at a time, come from
// tests/textprep/JconvertOracle.h, which owes nothing to the library.

// Random texts made of runs (1 to 40 repeats) of a few telling pieces, so
// that long pair runs, their ends and every alignment occur.
std::string RandomText(std::mt19937& Rng) {
    // The pieces mix whole pairs, lone lead and kana bytes, marks, full and partial escapes, and
    // bytes that are never lead bytes.
    static const std::vector<std::string> Pieces = {
        "a"s,        "\r\n"s,     "\x82\xA0"s, "\x83\x5C"s, "\xB6"s, "\xDE"s, "\xDF"s,   "\xE0\x40"s,
        "\xE5\xFC"s, "\xA4\xA2"s, "\xA4\xE0"s, "\x8E\xB6"s, "\x8E"s, "\xF0"s, "\x1B$B"s, "\x1B(J"s,
        "\x1B"s,     "\x80"s,     "\xA0"s,     "\xFF"s,     "\x00"s, "\xFD"s, "\x9D"s,   "$"s,
    };
    std::string T;
    // Zero runs is possible, giving an empty text.
    const int Runs = std::uniform_int_distribution<int>(0, 12)(Rng);
    for (int R = 0; R < Runs; ++R) {
        const std::string& P = Pieces[std::uniform_int_distribution<size_t>(0, Pieces.size() - 1)(Rng)];
        const int N = std::uniform_int_distribution<int>(1, 40)(Rng);
        for (int K = 0; K < N; ++K) T += P;
    }
    return T;
}

int RandomCount() {
    const char* E = std::getenv("QUILLET_RANDOM_COUNT");
    // atoi gives 0 for text that is not a number, so no random texts are checked then.
    return E ? std::atoi(E) : 3000;
}

// Each fast path (plain code, sixteen-byte SSE2 and SSSE3 windows, 64-byte
// AVX-512 windows) in turn, as far as this processor has them.
class FastPaths : public testing::TestWithParam<TJconvertPath> {
protected:
    // A path wider than this processor supports is skipped. Otherwise the library is capped at the
    // parameter's path and the old limit is saved. TearDown restores it so later tests see the
    // widest path again.
    void SetUp() override {
        if (GetParam() > JconvertWidestPath()) GTEST_SKIP() << "this processor lacks the path";
        FOld = SetJconvertPathLimit(GetParam());
    }
    void TearDown() override { SetJconvertPathLimit(FOld); }

private:
    // Starts at the widest path, so TearDown restores that if SetUp skips before saving.
    TJconvertPath FOld = JconvertWidestPath();
};

}  // namespace

// Lets gtest print a path as its integer in messages and parameter lists.
void PrintTo(TJconvertPath P, std::ostream* Os) {
    *Os << static_cast<int>(P);
}

namespace {

std::string PathName(const testing::TestParamInfo<TJconvertPath>& P) {
    static const char* const Names[] = {"Scalar", "Sse2", "Ssse3", "Avx512"};
    // Indexed by the enumerator's integer, so the names must follow the enum's order, Scalar at 0
    // to Avx512 at 3.
    return Names[static_cast<int>(P.param)];
}

// Each FastPaths test runs once per path, named by PathName, for example
// EveryPath/FastPaths.X/Sse2.
INSTANTIATE_TEST_SUITE_P(EveryPath, FastPaths,
                         testing::Values(TJconvertPath::Scalar, TJconvertPath::Sse2, TJconvertPath::Ssse3,
                                         TJconvertPath::Avx512),
                         PathName);

// The FastPaths cases skip the paths this processor lacks; this one says
// which ran and which did not, in the test's output and its XML report.
TEST(JconvertPaths, TellWhichPathsThisProcessorTests) {
    std::string Ran, Skipped;
    for (const auto P :
         {TJconvertPath::Scalar, TJconvertPath::Sse2, TJconvertPath::Ssse3, TJconvertPath::Avx512}) {
        // Uses the same comparison as FastPaths::SetUp, so this list agrees with which cases were
        // skipped.
        std::string& List = P <= JconvertWidestPath() ? Ran : Skipped;
        List += (List.empty() ? "" : " ") + PathName(testing::TestParamInfo<TJconvertPath>(P, 0));
    }
    // RecordProperty puts both lists into the XML report.
    RecordProperty("paths_tested", Ran);
    RecordProperty("paths_skipped", Skipped);
    std::printf("jconvert paths tested: %s; skipped (not in this processor): %s\n", Ran.c_str(),
                Skipped.empty() ? "none" : Skipped.c_str());
#if defined(__SSE2__)
    // Checked only when the build enables SSE2.
    EXPECT_GE(JconvertWidestPath(), TJconvertPath::Sse2) << "SSE2 is part of every x86-64 processor";
#endif
}

TEST_P(FastPaths, MatchThePlainRulesOnRandomTexts) {
    // A fixed seed makes any failing text repeat from run to run.
    std::mt19937 Rng(20261215);
    const int Count = RandomCount();
    for (int K = 0; K < Count; ++K) {
        std::string T = RandomText(Rng);
        // Odd K gets K % 7 leading 'z' bytes, 0 to 6; K = 3 adds three. Every piece then lands at
        // other window offsets.
        if (K % 2) T = std::string(K % 7, 'z') + T;  // shifts everything by a few bytes
        SCOPED_TRACE(Hex(T));
        ASSERT_EQ(DetectCode(T), PlainDetectCode(T));
        ASSERT_EQ(SjisToEuc(T), PlainSjisToEuc(T));
        ASSERT_EQ(EucToSjis(T), PlainEucToSjis(T));
        ASSERT_EQ(JisToSjis(T), PlainJisToSjis(T));
        // The prefixed form makes the JIS readers treat the random bytes in kanji mode.
        ASSERT_EQ(JisToSjis("\x1B$B" + T), PlainJisToSjis("\x1B$B" + T));
        ASSERT_EQ(SjisToJis(T), PlainSjisToJis(T));
        ASSERT_EQ(EucToJis(T), PlainEucToJis(T));
        ASSERT_EQ(JisToEuc("\x1B$B" + T), PlainJisToEuc("\x1B$B" + T));
        // Well-formed JIS with a mode switch every few characters.
        const std::string Jis = PlainSjisToJis(T);
        ASSERT_EQ(JisToSjis(Jis), PlainJisToSjis(Jis));
        ASSERT_EQ(JisToEuc(Jis), PlainJisToEuc(Jis));
    }
}

// One telling piece at every place around the 16- and 64-byte window
// boundaries, between long stretches that keep the windows busy.
TEST_P(FastPaths, HoldWhereAPieceStraddlesAWindowEnd) {
    const std::string Pieces[] = {
        "\x82\xA0"s, "\xB6\xDE"s, "\xCA\xDF"s,   "\xB3\xDE"s,    "\x8E\xB6"s, "\x8E\xB6\x8E\xDE"s,
        "\x1B$B"s,   "\x1B(J"s,   "\x1B\x1B$B"s, "\x1B$\x1B(B"s, "\x1B$"s,    "\x83\x5C"s,
        "\xE0"s,     "\r\n"s,
    };
    // The fillers are single bytes, pairs, kana, and a kanji-mode run ending in a half pair, so
    // the piece follows each kind of state.
    const std::string Fillers[] = {"a"s, "\x82\xA0"s, "\xA4\xA2"s, "\xB1"s, "\x1B$B\x24\x22\x24"s};
    for (const std::string& Fill : Fillers)
        for (const std::string& Piece : Pieces)
            for (size_t At = 0; At < 140; ++At) {
                std::string T;
                while (T.size() < At) T += Fill;
                // Truncating to At bytes may split a filler pair, so the piece can follow half a
                // character.
                T.resize(At);
                T += Piece;
                while (T.size() < At + 200) T += Fill;
                SCOPED_TRACE(Hex(T));
                ASSERT_EQ(SjisToEuc(T), PlainSjisToEuc(T));
                ASSERT_EQ(EucToSjis(T), PlainEucToSjis(T));
                ASSERT_EQ(JisToSjis(T), PlainJisToSjis(T));
                ASSERT_EQ(JisToSjis("\x1B$B" + T), PlainJisToSjis("\x1B$B" + T));
                ASSERT_EQ(SjisToJis(T), PlainSjisToJis(T));
                ASSERT_EQ(EucToJis(T), PlainEucToJis(T));
                ASSERT_EQ(JisToEuc("\x1B$B" + T), PlainJisToEuc("\x1B$B" + T));
                // The same text cut short inside the piece's neighbourhood.
                const std::string Cut = T.substr(0, At + Piece.size() / 2 + 1);
                ASSERT_EQ(SjisToEuc(Cut), PlainSjisToEuc(Cut));
                ASSERT_EQ(EucToSjis(Cut), PlainEucToSjis(Cut));
                ASSERT_EQ(JisToSjis(Cut), PlainJisToSjis(Cut));
                ASSERT_EQ(SjisToJis(Cut), PlainSjisToJis(Cut));
            }
}

// Every byte after each telling first byte, the two straddling the end of
// a 16- or 64-byte window: as the last window's end (the pair carried out of
// the window loop), inside a longer text (carried into the next window) and
// just before or after the end. Filled with pairs, or with ASCII, so that
// the mode differs across the end for the JIS writer.
struct StraddleCase {
    const char* Name;
    std::string (*Fn)(std::string_view);
    std::string (*Plain)(const std::string&);
    std::string Head, Fill;  // Head: what starts the mode that Fill keeps
    // First bytes at and around the edges of the ranges the reader treats differently.
    std::vector<uint8_t> Firsts;
};

const std::vector<uint8_t> kSjisFirsts = {0x80, 0x81, 0x9F, 0xA0, 0xE0, 0xEF, 0xF0, 0xFC, 0xFF};
const std::vector<uint8_t> kSjisAndKana = {0x80, 0x81, 0x9F, 0xA0, 0xE0, 0xFC, 0xFF, 0xA1,
                                           0xB1, 0xB3, 0xB6, 0xC4, 0xCA, 0xCE, 0xDE, 0xDF};
const std::vector<uint8_t> kEucFirsts = {0x81, 0x8E, 0x8F, 0xA1, 0xDF, 0xFE};
// Control, escape and pair-range bytes for the JIS readers, plus two high bytes.
const std::vector<uint8_t> kJisFirsts = {0x0D, 0x1B, 0x21, 0x24, 0x5E, 0x5F, 0x60, 0x7E, 0x80, 0xFF};

// Head "\x1B$B" starts kanji mode for the JIS readers. An empty Head with an "a" Fill keeps the
// single-byte mode.
const StraddleCase kStraddleCases[] = {
    {"SjisToEuc", SjisToEuc, PlainSjisToEuc, "", "\x82\xA0", kSjisFirsts},
    {"SjisToEuc after ASCII", SjisToEuc, PlainSjisToEuc, "", "a", kSjisFirsts},
    {"EucToSjis", EucToSjis, PlainEucToSjis, "", "\xA4\xA2", kEucFirsts},
    {"EucToSjis after ASCII", EucToSjis, PlainEucToSjis, "", "a", kEucFirsts},
    {"SjisToJis", SjisToJis, PlainSjisToJis, "", "\x82\xA0", kSjisAndKana},
    {"SjisToJis after ASCII", SjisToJis, PlainSjisToJis, "", "a", kSjisAndKana},
    {"EucToJis", EucToJis, PlainEucToJis, "", "\xA4\xA2", kEucFirsts},
    {"JisToSjis", JisToSjis, PlainJisToSjis, "\x1B$B", "\x24\x22", kJisFirsts},
    {"JisToSjis after Roman", JisToSjis, PlainJisToSjis, "", "a", kJisFirsts},
    {"JisToEuc", JisToEuc, PlainJisToEuc, "\x1B$B", "\x24\x22", kJisFirsts},
};

TEST_P(FastPaths, CarryACharacterAcrossEveryWindowEnd) {
    for (const auto& C : kStraddleCases)
        for (const size_t At : {15, 62, 63, 64, 127})
            for (const size_t After : {0, 1, 70}) {
                // Head and Fill placed so that a character starts at At.
                std::string Before((At - C.Head.size()) % C.Fill.size(), 'a');
                Before += C.Head;
                while (Before.size() < At) Before += C.Fill;
                std::string Rest;
                while (Rest.size() < After) Rest += C.Fill;
                for (const uint8_t First : C.Firsts)
                    for (unsigned Second = 0; Second < 256; ++Second) {
                        const std::string T =
                            Before + static_cast<char>(First) + static_cast<char>(Second) + Rest;
                        const std::string Got = C.Fn(T), Want = C.Plain(T);
                        // FAIL returns from the test at the first mismatch, so a broken path
                        // prints one text rather than thousands.
                        if (Got != Want)
                            FAIL() << C.Name << " at " << At << ", " << After << " after: " << Hex(T)
                                   << "\n  gives " << Hex(Got) << "\n  not  " << Hex(Want);
                    }
            }
}

// Every second byte after every first byte of a pair, in one long run of
// pairs, so the sixteen-byte path sees each combination in each lane.
std::string AllPairsAfter(bool (*First)(int)) {
    std::string T;
    // Each chosen first byte is followed by all 256 second bytes: 512 bytes per first byte, each
    // pair at an even offset.
    for (int A = 0; A < 256; ++A)
        if (First(A))
            for (int B = 0; B < 256; ++B) {
                T += static_cast<char>(A);
                T += static_cast<char>(B);
            }
    return T;
}

TEST_P(FastPaths, ConvertEveryPairInLongRunsAsTheRulesDo) {
    // Shift-JIS lead bytes: 0x80 and up, without the half-width kana 0xA1-0xDF.
    const std::string Sjis = AllPairsAfter([](int A) { return A >= 0x80 && !(A >= 0xA1 && A <= 0xDF); });
    EXPECT_EQ(Hex(SjisToEuc(Sjis)), Hex(PlainSjisToEuc(Sjis)));
    EXPECT_EQ(Hex(SjisToJis(Sjis)), Hex(PlainSjisToJis(Sjis)));
    // EUC-JP first bytes 0x81-0xFE without the 0x8E kana prefix.
    const std::string Euc = AllPairsAfter([](int A) { return A >= 0x81 && A <= 0xFE && A != 0x8E; });
    EXPECT_EQ(Hex(EucToSjis(Euc)), Hex(PlainEucToSjis(Euc)));
    // Every byte but ESC, after ESC $ B, so the whole text stays in kanji mode.
    const std::string Jis = "\x1B$B" + AllPairsAfter([](int A) { return A != 0x1B; });
    EXPECT_EQ(Hex(JisToSjis(Jis)), Hex(PlainJisToSjis(Jis)));
}

TEST_P(FastPaths, DetectEveryPairInsideUndecidedRunsAsTheRulesDo) {
    for (int A = 0x80; A < 256; ++A)
        for (int B = 0; B < 256; ++B) {
            std::string T;
            // (A + B) % 8 leading undecided pairs shift the pair under test through different
            // window lanes.
            for (int K = 0; K < (A + B) % 8; ++K) T += "\xA4\xA2";
            T += static_cast<char>(A);
            T += static_cast<char>(B);
            // Eight more undecided pairs and "zz" keep the pair inside an undecided run with text
            // after it.
            for (int K = 0; K < 8; ++K) T += "\xE5\xA2";
            T += "zz";
            ASSERT_EQ(DetectCode(T), PlainDetectCode(T)) << Hex(T);
        }
    for (int B = 0; B < 256; ++B)
        for (int At = 0; At < 18; At += 5) {
            // "\xA4\xE0" starts the look-ahead, as in the DetectCode cases. B then sits 0, 5, 10
            // or 15 bytes into a run of 0xA1, with 20 more after it.
            const std::string T =
                "\xA4\xE0" + std::string(At, '\xA1') + static_cast<char>(B) + std::string(20, '\xA1');
            ASSERT_EQ(DetectCode(T), PlainDetectCode(T)) << Hex(T);
        }
}

TEST_P(FastPaths, HoldAcrossBlockBoundariesOfLongTexts) {
    std::mt19937 Rng(7);
    std::string T;
    while (T.size() < 140000) T += RandomText(Rng);
    // The well-formed JIS form of the same text, for the JIS readers.
    const std::string Jis = PlainSjisToJis(T);
    EXPECT_EQ(JisToSjis(Jis), PlainJisToSjis(Jis));
    EXPECT_EQ(SjisToEuc(T), PlainSjisToEuc(T));
    EXPECT_EQ(EucToSjis(T), PlainEucToSjis(T));
    EXPECT_EQ(JisToSjis(T), PlainJisToSjis(T));
    EXPECT_EQ(SjisToJis(T), PlainSjisToJis(T));
    EXPECT_EQ(EucToJis(T), PlainEucToJis(T));
    EXPECT_EQ(JisToEuc(Jis), PlainJisToEuc(Jis));
    EXPECT_EQ(DetectCode(T), PlainDetectCode(T));
}

}  // namespace
