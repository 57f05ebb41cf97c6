// The record coding: clean-up, coder, decoder, line-end widening, the plain
// search, and the fast search checked against the plain one over random
// blocks (MAKEDOC_DIFF_BLOCKS blocks, seed MAKEDOC_DIFF_SEED).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "palmout/MakeDoc.h"
#include "tests/palmout/MakeDocTest.h"

namespace {

using MakeDocTest::Compressed;
using MakeDocTest::DataOf;
using MakeDocTest::Decompressed;
using MakeDocTest::Hex;
using MakeDocTest::Load;
using MakeDocTest::ToHex;

struct CoderCase {
    const char* Why;
    std::string Source;
    const char* Coded;
};

const CoderCase kCoderCases[] = {
    {"empty block", "", ""},
    {"one letter", "A", "41"},
    {"one space", " ", "20"},
    {"space pairs with the letter after it", "A B", "41 C2"},
    {"a second space is plain", "  A", "20 20 41"},
    {"no match takes in the last byte", "abcabcabc", "61 62 63 80 18 61 62 63"},
    {"run of one byte", std::string(12, 'a'), "61 61 61 80 18 80 32 61"},
    {"hits of the scan never overlap", "abababababab", "61 62 61 62 80 21 80 20 62"},
    {"space before a back-reference stays plain", "hello world hello world",
     "68 65 6C 6C 6F F7 6F 72 6C 64 20 80 67 64"},
    {"escapes merge", Hex("82 A0 82 A2 82 A0 82 A2"), "04 82 A0 82 A2 80 20 01 A2"},
    {"merged run holds at most 8", Hex("01 02 03 80 81 82 83 84 85 86 87 88 89"),
     "08 01 02 03 80 81 82 83 84 05 85 86 87 88 89"},
    {"space before a two-byte character", Hex("78 20 82 A0"), "78 20 02 82 A0"},
    {"a space pairs with 0x40 to 0x7F only", Hex("20 40 78 20 3F 78 20 7F"), "C0 78 20 3F 78 FF"},
    {"pending space at the block's end", "ab ", "61 62 20"},
    {"zero bytes are plain literals", Hex("00 00 00 00 00"), "00 00 00 00 00"},
};

TEST(TBufCompress, GivesTheFixedOutputForEachExample) {
    for (const auto& C : kCoderCases) {
        SCOPED_TRACE(C.Why);
        EXPECT_EQ(ToHex(Compressed(C.Source)), C.Coded);
        TBuf Slow;
        Load(Slow, C.Source);
        Slow.CompressByScan();
        EXPECT_EQ(ToHex(DataOf(Slow)), C.Coded);
        EXPECT_EQ(Decompressed(Compressed(C.Source)), C.Source);
    }
}

// "abc", a run of x, "abc" again and z: the second "abc" is Gap bytes after
// the first. A back-reference reaches 2047 bytes back at most; at 2048 the
// three bytes stay literals (the token would not hold the distance).
TEST(TBufCompress, ReachesBackAtMost2047Bytes) {
    const struct {
        int Gap;
        const char* Tail;
    } Cases[] = {
        {2046, "BF F0 7A"},     // distance 2046, length 3
        {2047, "BF F8 7A"},     // distance 2047, length 3
        {2048, "61 62 63 7A"},  // too far: literals
        {2049, "61 62 63 7A"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Gap);
        const std::string Source = "abc" + std::string(static_cast<size_t>(C.Gap) - 3, 'x') + "abcz";
        const std::string Tail = Hex(C.Tail);
        for (const bool ByScan : {false, true}) {
            TBuf Buf;
            Load(Buf, Source);
            ByScan ? Buf.CompressByScan() : Buf.Compress();
            const std::string Coded = DataOf(Buf);
            ASSERT_GE(Coded.size(), Tail.size());
            EXPECT_EQ(ToHex(Coded.substr(Coded.size() - Tail.size())), C.Tail)
                << (ByScan ? "by scan" : "fast");
            EXPECT_EQ(Decompressed(Coded), Source);
        }
    }
}

TEST(TBufCompress, LeavesNoPendingSpaceForTheNextBlock) {
    TBuf Buf;
    Load(Buf, "ab ");
    Buf.Compress();
    EXPECT_FALSE(Buf.SpacePending);
    Load(Buf, "Ab");
    Buf.Compress();
    EXPECT_EQ(ToHex(DataOf(Buf)), "41 62");
}

TEST(TBufCompress, RefusesABlockLongerThanARecord) {
    TBuf Buf(4097);
    EXPECT_THROW(Buf.Compress(), ERangeError);
}

TEST(TBufCleanText, DropsControlBytesAndNarrowsLineEnds) {
    struct Case {
        std::string Source;
        int Next;
        const char* Clean;
    };
    const Case Cases[] = {
        {Hex("61 0D 0A 62 0D 63 01 08 09 64 00 65"), -1, "61 0A 62 0A 63 09 64 65"},
        {Hex("61 0D"), 0x0A, "61"},     // the LF opening the next block stands for the pair
        {Hex("61 0D"), 0x62, "61 0A"},  // a lone CR at the cut
        {Hex("61 0D"), -1, "61 0A"},
        {Hex("0D 0D 0A"), -1, "0A 0A"},
        {Hex("7F 80 FF 1B"), -1, "7F 80 FF 1B"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(ToHex(C.Source));
        TBuf Buf;
        Load(Buf, C.Source);
        EXPECT_EQ(Buf.CleanText(C.Next), static_cast<int>(Hex(C.Clean).size()));
        EXPECT_EQ(ToHex(DataOf(Buf)), C.Clean);
    }
}

TEST(TBufDecompress, RepeatsBytesWhenTheDistanceIsBelowTheLength) {
    EXPECT_EQ(Decompressed(Hex("61 80 0A")), "aaaaaa");
    EXPECT_EQ(Decompressed(Hex("C1 02 62 63 80 12")), " Abcbcbcb");
}

// Broken tokens: the decoder stops there, keeps what came before and says so.
TEST(TBufDecompress, StopsAtTheFirstBrokenToken) {
    struct Case {
        const char* Why;
        const char* Record;
        const char* Kept;
    };
    const Case Cases[] = {
        {"distance 0", "61 62 80 00 63", "61 62"},
        {"distance beyond the text", "61 62 80 18 63", "61 62"},
        {"back-reference cut by the record's end", "61 62 80", "61 62"},
        {"literal run cut by the record's end", "61 03 82 A0", "61"},
        {"back-reference first", "80 08", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Why);
        TBuf Buf;
        Load(Buf, Hex(C.Record));
        Buf.Decompress();
        EXPECT_TRUE(Buf.Damaged);
        EXPECT_EQ(ToHex(DataOf(Buf)), C.Kept);
    }
    TBuf Sound;
    Load(Sound, Hex("61 80 0A"));
    Sound.Damaged = true;
    Sound.Decompress();
    EXPECT_FALSE(Sound.Damaged);
}

TEST(TBufLfToCrLf, WidensEveryLf) {
    TBuf Buf;
    Load(Buf, Hex("0A 61 0D 0A 0A"));
    EXPECT_EQ(Buf.LfToCrLf(), 8);
    EXPECT_EQ(ToHex(DataOf(Buf)), "0D 0A 61 0D 0D 0A 0D 0A");
}

TEST(LastPos, FindsTheLastHitOfANonOverlappingScan) {
    struct Case {
        const char* Sub;
        const char* S;
        int Pos;
    };
    const Case Cases[] = {
        {"aba", "ababab", 1},  // the hit at 3 overlaps the first one
        {"aba", "abababa", 5}, {"aa", "aaaaa", 3}, {"ab", "xxabxab", 6}, {"q", "abc", 0}, {"abcd", "abc", 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Sub) + " in " + C.S);
        EXPECT_EQ(LastPos(C.Sub, C.S), C.Pos);
    }
    EXPECT_EQ(LastPosBefore("abababab", "aba", 5), 0);  // "ababab"
    EXPECT_EQ(LastPosBefore("abababab", "aba", 6), 4);  // "abababa"
    EXPECT_EQ(LastPosBefore("abc", "a", -1), -1);
    EXPECT_EQ(SubstrAt("abcdef", 1, 4), "bcd");
    EXPECT_EQ(SubstrAt("abc", 2, 9), "c");
}

// ---- the fast search against the plain one ------------------------------------

// Two-byte characters for the generated texts; 0x95 0x5C and 0x83 0x5C carry
// a trail byte that is a backslash.
const char* const kSentences[] = {
    "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42",  // 吾輩は猫である。
    "\x96\xbc\x91\x4f\x82\xcd\x82\xdc\x82\xbe\x96\xb3\x82\xa2\x81\x42",  // 名前はまだ無い。
    "\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67\x82\xc5\x97\x5c\x92\xe8\x82\xf0\x8a\x6d\x94\x46\x82\xb7\x82\xe9"
    "\x81\x42",  // 表示ソフトで予定を確認する。
    "\x82\xc7\x82\xb1\x82\xc5\x90\xb6\x82\xea\x82\xbd\x82\xa9\x82\xc6\x82\xf1\x82\xc6\x8c\xa9\x93\x96\x82\xaa"
    "\x82\xc2\x82\xa9\x82\xca\x81\x42",  // どこで生れたかとんと見当がつかぬ。
    "\r\n",
    " ",
    "\x83\x65\x83\x4c\x83\x58\x83\x67",  // テキスト
};

std::string RandomBlock(std::mt19937& Rng) {
    // Lengths spread over every size class from 1 to 4096.
    const int Bits = std::uniform_int_distribution<int>(0, 12)(Rng);
    const int Len = std::uniform_int_distribution<int>(1 << Bits >> 1 | 1, 1 << Bits)(Rng);
    std::string B;
    B.reserve(static_cast<size_t>(Len) + 64);
    auto Byte = [&Rng](int Lo, int Hi) {
        return static_cast<char>(std::uniform_int_distribution<int>(Lo, Hi)(Rng));
    };
    switch (std::uniform_int_distribution<int>(0, 5)(Rng)) {
        case 0:  // random bytes
            while (static_cast<int>(B.size()) < Len) B += Byte(0, 255);
            break;
        case 1:  // Japanese sentences, now and then a stray byte
            while (static_cast<int>(B.size()) < Len) {
                B += kSentences[std::uniform_int_distribution<int>(0, std::size(kSentences) - 1)(Rng)];
                if (Rng() % 16 == 0) B += Byte(0, 255);
            }
            break;
        case 2: {  // runs of one byte
            while (static_cast<int>(B.size()) < Len)
                B.append(std::uniform_int_distribution<size_t>(1, 40)(Rng), Rng() % 2 ? 'a' : ' ');
            break;
        }
        case 3: {  // a short period such as "ab", "aab", with rare slips
            static const char* const Periods[] = {"ab", "aab", "abc", "aba", "aabab", "\x95\x5c", " a"};
            const std::string P = Periods[Rng() % std::size(Periods)];
            while (static_cast<int>(B.size()) < Len) {
                B += P;
                if (Rng() % 64 == 0) B += Byte('a', 'c');
            }
            break;
        }
        case 4:  // tiny alphabet: every kind of coincidence
            while (static_cast<int>(B.size()) < Len) {
                static const char* const Pieces[] = {"a", "b", " ", "\x82\xa0", "\x95\x5c", "\x01", "@"};
                B += Pieces[Rng() % std::size(Pieces)];
            }
            break;
        default:  // a repeated random chunk: long matches at every distance
        {
            std::string Chunk;
            const int ChunkLen = std::uniform_int_distribution<int>(1, 3000)(Rng);
            while (static_cast<int>(Chunk.size()) < ChunkLen) Chunk += Byte(0x40, 0x47);
            while (static_cast<int>(B.size()) < Len) B += Chunk;
        } break;
    }
    B.resize(static_cast<size_t>(Len));
    return B;
}

long EnvCount(const char* Name, long Default) {
    const char* V = std::getenv(Name);
    return V && *V ? std::strtol(V, nullptr, 10) : Default;
}

TEST(TBufCompress, MatchesThePlainSearchOnRandomBlocks) {
    const long Blocks = EnvCount("MAKEDOC_DIFF_BLOCKS", 300);
    std::mt19937 Rng(static_cast<unsigned>(EnvCount("MAKEDOC_DIFF_SEED", 1)));
    TBuf Fast;  // reused, as the writer does
    for (long N = 0; N < Blocks; ++N) {
        const std::string B = RandomBlock(Rng);
        Load(Fast, B);
        Fast.Compress();
        TBuf Slow;
        Load(Slow, B);
        Slow.CompressByScan();
        if (Fast.Data != Slow.Data) {
            ADD_FAILURE() << "block " << N << " of " << B.size() << " bytes: " << ToHex(B.substr(0, 64));
            return;
        }
        const std::string Coded = DataOf(Fast);
        Load(Fast, Coded);
        Fast.Decompress();
        if (DataOf(Fast) != B || Fast.Damaged) {
            ADD_FAILURE() << "block " << N << " does not decode to its source";
            return;
        }
    }
}

}  // namespace
