// The file layout, the whole-file writer and reader, damaged images and
// IsDocFile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "palmout/MakeDoc.h"
#include "tests/palmout/MakeDocTest.h"

namespace {

using MakeDocTest::Hex;
using MakeDocTest::ToHex;

// Reads four bytes of S from At as one big-endian number. Each byte goes through unsigned char
// first so that bytes from 0x80 up do not sign-extend. For example, 06 D1 44 AE gives 0x06D144AE.
// The caller must keep At + 3 inside S.
uint32_t BE32(const std::string& S, size_t At) {
    return static_cast<uint32_t>(static_cast<unsigned char>(S[At])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(S[At + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(S[At + 2])) << 8 |
           static_cast<unsigned char>(S[At + 3]);
}

// Reads two bytes of S from At as one big-endian number, in the same way as BE32. For example, 00
// 03 gives 3.
uint16_t BE16(const std::string& S, size_t At) {
    return static_cast<uint16_t>(static_cast<unsigned char>(S[At]) << 8 |
                                 static_cast<unsigned char>(S[At + 1]));
}

// Runs the writer on Text and returns the whole image. Result, when it is given, receives the
// writer's return code.
std::string Write(const std::string& Text, bool Compress, bool IncludeBinary,
                  const std::string& Name = "Test", int* Result = nullptr) {
    TMemoryStream Src, Dst;
    Src.WriteBuffer(Text);
    const int R = MakeDocFile(Src, Dst, Name, Compress, IncludeBinary);
    if (Result) *Result = R;
    // The writer must leave the destination positioned at its own end.
    EXPECT_EQ(Dst.Position(), Dst.Size());
    return Dst.Bytes();
}

// Rewinds the source so that the reader starts at the header. With Raw, line ends come back as LF;
// without it, they are widened to CR LF (see WidensLineEndsUnlessRaw).
std::string Read(const std::string& Image, bool Raw = true, int* Result = nullptr) {
    TMemoryStream Src, Dst;
    Src.WriteBuffer(Image);
    Src.SetPosition(0);
    const int R = ReadDocFile(Src, Dst, Raw);
    if (Result) *Result = R;
    return Dst.Bytes();
}

// Record-list offsets of an image.
std::vector<uint32_t> Offsets(const std::string& Image) {
    std::vector<uint32_t> Out;
    // The record count is the 16-bit field at bytes 76..77. Each entry is 8 bytes from 78 on, and
    // its offset is the first 4 of them: entry 1, for example, is read from bytes 86..89.
    for (int K = 0; K < BE16(Image, 76); ++K) Out.push_back(BE32(Image, 78 + 8 * K));
    return Out;
}

// A text with every hazard for the record cut: 0x00 bytes, control bytes,
// a CR LF split by the 4096-byte cut, a block ending in a space, Japanese.
std::string HazardText() {
    std::string T;
    while (T.size() < 4095) T += "\x8c\xe1\x94\x79 ab\r\n";  // 吾輩 ab CR LF
    // Cuts the text to 4095 bytes so that the next CR LF straddles the first 4096-byte record
    // edge.
    T.resize(4095);
    T += "\r\n";  // CR is byte 4095, LF opens block 2
    // Block 2 is the LF, then 4094 x's, then the space: exactly 4096 bytes, bytes 4096..8191. The
    // ten hex bytes after it make a third, short text record, so the image has four entries.
    T += std::string(4094, 'x');
    T += " ";  // block 2 ends in a space
    T += Hex("00 01 08 09 0D 41 00 20 0D 0A");
    return T;
}

// ---- layout ----------------------------------------------------------------------

TEST(Swap, ReversesTheBytes) {
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap32(0x11223344u), 0x44332211u);
    // 0x06D144AE is the value whose bytes the header test expects for kDocFixedDate.
    EXPECT_EQ(Swap32(Swap32(0x06D144AEu)), 0x06D144AEu);
}

// The header is 78 bytes: the name in 0..31, AttrVersion at 32, CreationDate at 36, type and
// creator at 60..67, and NumRecords at 76.
TEST(TDocHeader, WritesBigEndianFieldsAndReadsThemBack) {
    TDocHeader H;
    H.SetName("Book");
    H.AttrVersion = 0x00010002;
    H.CreationDate = kDocFixedDate;
    H.Type = kDocTypeText;
    H.Creator = kDocCreatorReader;
    H.NumRecords = 3;
    TMemoryStream S;
    H.WriteTo(S);
    const std::string B = S.Bytes();
    ASSERT_EQ(B.size(), 78u);
    EXPECT_EQ(B.substr(0, 5), std::string("Book\0", 5));
    EXPECT_EQ(ToHex(B.substr(32, 8)), "00 01 00 02 06 D1 44 AE");
    EXPECT_EQ(B.substr(60, 8), "TEXtREAd");
    EXPECT_EQ(ToHex(B.substr(76, 2)), "00 03");

    S.SetPosition(0);
    TDocHeader R;
    R.ReadFrom(S);
    EXPECT_EQ(R.AttrVersion, 0x00010002u);
    EXPECT_EQ(R.CreationDate, kDocFixedDate);
    EXPECT_EQ(R.Type, kDocTypeText);
    EXPECT_EQ(R.NumRecords, 3);
    EXPECT_EQ(std::memcmp(R.Name, H.Name, 32), 0);

    // One byte short of the 78 bytes makes ReadFrom throw, so it needs the whole header.
    TMemoryStream Short;
    Short.WriteBuffer(B.substr(0, 77));
    Short.SetPosition(0);
    EXPECT_THROW(R.ReadFrom(Short), EReadError);
}

// At most 31 name bytes are kept, followed by zeros up to 32. The cut is by bytes: in the last
// case the lead byte 0x82 stays as byte 31 and its trail byte is lost.
TEST(TDocHeader, CutsTheNameAt31Bytes) {
    struct Case {
        const char* Why;
        std::string Name;
        std::string Field;  // the 32 bytes
    };
    const std::string L40(40, 'n'), L31(31, 'm');
    const std::string Lead = std::string(30, 'a') + "\x82\xa0";  // 31st byte a lead byte
    const Case Cases[] = {
        {"40 bytes", L40, std::string(31, 'n') + '\0'},
        {"exactly 31", L31, L31 + '\0'},
        {"short", "ab", "ab" + std::string(30, '\0')},
        {"stops at a zero byte", std::string("ab\0cd", 5), "ab" + std::string(30, '\0')},
        {"lone lead byte", Lead, std::string(30, 'a') + "\x82" + '\0'},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Why);
        TDocHeader H;
        H.SetName(C.Name);
        EXPECT_EQ(std::string(H.Name, 32), C.Field);
    }
}

// The entry is a 4-byte offset (0x68 = 104), one attribute byte (0x40) and a 3-byte id (0x6F8001).
// The second read finds only 2 bytes left, so it throws.
TEST(TRecIndex, ReadsOffsetAttributesAndThe24BitId) {
    TMemoryStream S;
    S.WriteBuffer(Hex("00 00 00 68 40 6F 80 01 00 00"));
    S.SetPosition(0);
    TRecIndex E(S);
    EXPECT_EQ(E.Offset, 104u);
    EXPECT_EQ(E.Attributes, 0x40);
    EXPECT_EQ(E.UniqueID, 0x6F8001u);
    EXPECT_THROW(TRecIndex Short(S), EReadError);
}

// Record 0 is 16 bytes: the version, two zero bytes, TextLength (5000 = 0x1388), RecordCount,
// RecordSize (4096 = 0x1000) and four zero bytes.
TEST(TDocRecord0, RoundTripsTheSixFields) {
    TDocRecord0 R;
    R.Version = 2;
    R.TextLength = 5000;
    R.RecordCount = 2;
    R.RecordSize = 4096;
    TMemoryStream S;
    R.WriteTo(S);
    EXPECT_EQ(ToHex(S.Bytes()), "00 02 00 00 00 00 13 88 00 02 10 00 00 00 00 00");
    S.SetPosition(0);
    TDocRecord0 B;
    B.ReadFrom(S);
    EXPECT_EQ(B.Version, 2);
    EXPECT_EQ(B.TextLength, 5000u);
    EXPECT_EQ(B.RecordCount, 2);
    EXPECT_EQ(B.RecordSize, 4096);
}

// ---- writer ----------------------------------------------------------------------

TEST(MakeDocFile, WritesThe104ByteFileForAnEmptyText) {
    // Starts at -2 so that a return code that was never stored cannot pass as 0.
    int R = -2;
    const std::string Image = Write("", true, false, "Empty", &R);
    EXPECT_EQ(R, 0);
    // The name is padded with zeros to 32 bytes. CreationDate and the 4 bytes after it hold the
    // fixed date, and TEXtREAd sits at 60. There is one entry, at 78 + 8 + 2 = 88 = 0x58, with
    // attribute 0x40 and id 0x6F8000. Two zero bytes follow the list. Record 0 holds version 2 and
    // a record size of 0x1000, which brings the file to 88 + 16 = 104 bytes.
    const std::string Expected = std::string("Empty") + std::string(27, '\0') +
                                 Hex("0000 0000 06D144AE 06D144AE 00000000 00000000 00000000 00000000") +
                                 "TEXtREAd" +
                                 Hex("00000000 00000000 0001"
                                     "00000058 406F8000"
                                     "0000"
                                     "0002 0000 00000000 0000 1000 00000000");
    EXPECT_EQ(ToHex(Image), ToHex(Expected));
    EXPECT_EQ(Read(Image), "");
}

// For 4096 bytes there are two entries: the list ends at 94 and the padding at 96, record 0 fills
// 96..111, and the text starts at 112. For 4097 and 5000 bytes there are three entries, so record
// 0 sits at 104 and the text records at 120 and 4216. For 5000 bytes the image is 4216 + 904 =
// 5120 bytes long.
TEST(MakeDocFile, SplitsTextInto4096ByteRecords) {
    struct Case {
        int Size;
        std::vector<uint32_t> Offsets;
        size_t FileSize;
    };
    const Case Cases[] = {
        {4096, {96, 112}, 112 + 4096},
        {4097, {104, 120, 4216}, 4217},
        {5000, {104, 120, 4216}, 5120},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Size);
        // Bytes of 0x01 pass through unchanged only because binary bytes are kept and nothing is
        // compressed.
        const std::string Text(static_cast<size_t>(C.Size), '\x01');  // plain, binary kept
        const std::string Image = Write(Text, false, true);
        EXPECT_EQ(Offsets(Image), C.Offsets);
        EXPECT_EQ(Image.size(), C.FileSize);
        // Record 0 starts at 78 + 8n + 2 for n entries. Its version is there, and its RecordCount
        // is 8 bytes further on; the text records number one fewer than the entries.
        EXPECT_EQ(BE16(Image, 80 + 8 * C.Offsets.size()), 1);  // version: plain
        EXPECT_EQ(BE16(Image, 88 + 8 * C.Offsets.size()), C.Offsets.size() - 1);
        // Bytes 82 + 8K read the attribute byte and the id together, so entry K must hold 0x40
        // followed by id 0x6F8000 + K.
        for (size_t K = 0; K < C.Offsets.size(); ++K) EXPECT_EQ(BE32(Image, 82 + 8 * K), 0x406F8000u + K);
        EXPECT_EQ(Read(Image), Text);
    }
}

TEST(MakeDocFile, RoundTripsInEveryMode) {
    const std::string Text = HazardText();
    // The clean-up's view of the text: control bytes gone, line ends LF.
    std::string Clean;
    // This mirrors the clean-up. Bytes 0x00..0x08 are dropped, a CR followed by LF is dropped so
    // the LF stands alone, and a lone CR becomes LF. For example, "0D 41" gives "0A 41", and the
    // final "0D 0A" gives "0A".
    for (size_t I = 0; I < Text.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(Text[I]);
        if (C <= 8) continue;
        if (C == 0x0D) {
            if (I + 1 < Text.size() && Text[I + 1] == '\n') continue;
            Clean += '\n';
            continue;
        }
        Clean += Text[I];
    }
    for (bool Compress : {true, false}) {
        for (bool Binary : {true, false}) {
            SCOPED_TRACE(std::string(Compress ? "compressed" : "plain") +
                         (Binary ? ", binary" : ", cleaned"));
            const std::string Image = Write(Text, Compress, Binary);
            // TextLength keeps the source size, 8202, even when the clean-up shortens the stored
            // text.
            EXPECT_EQ(BE32(Image, 80 + 8 * 4 + 4), Text.size());  // TextLength before the clean-up
            EXPECT_EQ(BE16(Image, 80 + 8 * 4), Compress ? 2 : 1);
            const std::string Back = Read(Image);
            EXPECT_EQ(Back, Binary ? Text : Clean);
            // The entries point at their records, in order, the last one
            // running to the end of the file.
            const std::vector<uint32_t> O = Offsets(Image);
            ASSERT_EQ(O.size(), 4u);
            // With four entries the list ends at 110, and two padding bytes put record 0 at 112.
            EXPECT_EQ(O[0], 78u + 8 * 4 + 2);
            EXPECT_EQ(O[1], O[0] + 16);
            for (size_t K = 1; K + 1 < O.size(); ++K) EXPECT_LE(O[K], O[K + 1]);
        }
    }
}

// This is 300 copies of an 18-byte Shift-JIS line, compressed and cleaned, under a two-byte name.
// The images are compared as hex so that a mismatch shows readable bytes.
TEST(MakeDocFile, MatchesTheGoldenImage) {
    std::string Text;
    for (int I = 0; I < 300; ++I)
        Text += "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42\r\n";  // 吾輩は猫である。
    const std::string Image = Write(Text, true, false, "\x94\x4c");                      // 猫
    const std::string Golden = LoadBytesFromFile(QUILLET_TEST_DATA "/palmout/neko.pdb");
    EXPECT_EQ(ToHex(Image), ToHex(Golden));
}

// A source that claims a size and delivers at most Limit zero bytes.
class TClaimingStream : public TStream {
public:
    // Seek from the end counts from Claimed, so the stream's size appears to be Claimed. Read,
    // however, yields only Limit bytes in all, each set to 'z'.
    TClaimingStream(int64_t Claimed, int64_t Limit) : FClaimed(Claimed), FLimit(Limit) {}
    int64_t Read(void* Buffer, int64_t Count) override {
        // Clamped at 0 once FPos passes Limit. For example, with Limit 4106, FPos 4096 and Count
        // 4096, N is 10.
        const int64_t N = std::max<int64_t>(0, std::min(Count, FLimit - FPos));
        std::memset(Buffer, 'z', static_cast<size_t>(N));
        FPos += N;
        return N;
    }
    // Writes are dropped and report 0 bytes written.
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
        FPos = (Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : FClaimed) + Offset;
        return FPos;
    }

private:
    int64_t FClaimed, FLimit, FPos = 0;
};

// A destination that takes only Room bytes.
class TFullStream : public TMemoryStream {
public:
    explicit TFullStream(int64_t Room) : FRoom(Room) {}
    // A write that would pass Room is refused whole and returns 0, so nothing beyond Room is ever
    // stored.
    int64_t Write(const void* Buffer, int64_t Count) override {
        if (Position() + Count > FRoom) return 0;
        return TMemoryStream::Write(Buffer, Count);
    }

private:
    int64_t FRoom;
};

TEST(MakeDocFile, RefusesMoreThan65534RecordsBeforeWriting) {
    TMemoryStream Dst;
    // 65534 * 4096 + 1 bytes would need 65535 text records. With Limit 0 no byte can be read, and
    // the destination stays empty, so the count must be refused before anything is written.
    TClaimingStream Huge(int64_t{65534} * 4096 + 1, 0);
    EXPECT_EQ(MakeDocFile(Huge, Dst, "Big", true, false), -1);
    EXPECT_EQ(Dst.Size(), 0);
}

TEST(MakeDocFile, ReturnsMinusOneWhenTheDestinationIsFull) {
    const std::string Text(10000, 'q');
    // In the image expected for this text (4 entries, record 0 at 112..127), Room 0 stops the
    // header, 50 falls inside it, 120 falls inside record 0 and 200 falls inside the first text
    // record.
    for (int64_t Room : {0, 50, 120, 200}) {
        SCOPED_TRACE(Room);
        TMemoryStream Src;
        Src.WriteBuffer(Text);
        TFullStream Dst(Room);
        EXPECT_EQ(MakeDocFile(Src, Dst, "Full", true, true), -1);
        EXPECT_LE(Dst.Size(), Room);
    }
}

TEST(MakeDocFile, StopsAtASourceThatEndsBeforeItsSize) {
    // The claimed 12288 bytes give four entries, with record 0 at 112 and text at 128. Only 4106
    // bytes come, so the last entry points at the end of the file and the third record is empty.
    TClaimingStream Src(3 * 4096, 4096 + 10);  // claims three blocks, gives 1 + a bit
    TMemoryStream Dst;
    EXPECT_EQ(MakeDocFile(Src, Dst, "Short", false, true), 0);
    const std::string Image = Dst.Bytes();
    const std::vector<uint32_t> O = Offsets(Image);
    ASSERT_EQ(O.size(), 4u);
    EXPECT_EQ(Image.size(), O[1] + 4096u + 10u);
    EXPECT_EQ(O[2], O[1] + 4096);
    EXPECT_EQ(O[3], O[1] + 4096 + 10);  // the stopping block's entry was patched to the end
    // TextLength still holds the claimed size, not the 4106 bytes delivered.
    EXPECT_EQ(BE32(Image, 112 + 4), 3u * 4096);
}

// ---- reader ----------------------------------------------------------------------

TEST(ReadDocFile, WidensLineEndsUnlessRaw) {
    // Cleaning turns both the CR LF and the lone CR into LF. Raw reading returns the LFs, and
    // widened reading turns each LF into CR LF.
    const std::string Image = Write("a\r\nb\rc\n", true, false);
    EXPECT_EQ(Read(Image, true), "a\nb\nc\n");
    EXPECT_EQ(Read(Image, false), "a\r\nb\r\nc\r\n");
}

TEST(ReadDocFile, AnswersThreeForAnotherTypeOrCreator) {
    std::string Image = Write("text", false, true);
    // XOR with 0x20 flips the case of byte 61 ('E' of TEXt) or byte 67 ('d' of REAd). Either
    // change makes the reader return 3 and write nothing.
    for (size_t At : {61u, 67u}) {  // "TeXt", "READ"
        SCOPED_TRACE(At);
        std::string Bad = Image;
        Bad[At] ^= 0x20;
        int R = -1;
        EXPECT_EQ(Read(Bad, true, &R), "");
        EXPECT_EQ(R, 3);
    }
}

TEST(ReadDocFile, TakesOnlyVersionTwoAsCompressed) {
    std::string Image = Write("abcabcabcabc", true, true);
    // The version is the 16-bit field at the start of record 0, so byte + 1 is its low byte.
    const size_t Version = Offsets(Image)[0];
    const std::string Coded = Image.substr(Offsets(Image)[1]);
    for (int V : {0, 1, 3, 2}) {
        SCOPED_TRACE(V);
        Image[Version + 1] = static_cast<char>(V);
        // Any version other than 2 makes the reader copy the record as stored, which gives back
        // the coded bytes.
        EXPECT_EQ(Read(Image), V == 2 ? "abcabcabcabc" : Coded);
    }
}

TEST(ReadDocFile, DecodesARecordAddedBehindTheText) {
    std::string Image = Write("abc", false, true);
    // Append a fourth entry's worth: rebuild with two text records by hand.
    const std::vector<uint32_t> O = Offsets(Image);
    // Keeps the header up to the count, sets the count to 3, keeps both old entries and adds a
    // third with id 0x406F8002. Record 0 still says one record and 3 bytes, yet the reader decodes
    // all three entries.
    std::string Two = Image.substr(0, 76) + Hex("0003");
    Two += Image.substr(78, 16);
    Two += Hex("00000000 406F8002");
    Two += Hex("0000");
    Two += Image.substr(O[0], 16) + "abc" + "EXTRA";
    // Fix the offsets: record 0 at 104, record 1 at 120, record 2 at 123.
    auto Put = [&Two](size_t At, uint32_t V) {
        for (int B = 0; B < 4; ++B) Two[At + B] = static_cast<char>(V >> (24 - 8 * B));
    };
    // Entries sit at 78, 86 and 94. With three entries, the list and its padding end at 104, the
    // 16-byte record 0 ends at 120, and "abc" ends at 123.
    Put(78, 104);
    Put(86, 120);
    Put(94, 123);
    EXPECT_EQ(Read(Two), "abcEXTRA");
}

// Damaged images: each gives its error, and the text of the sound records
// before the damage stays appended.
TEST(ReadDocFile, ReportsDamageWithoutLeavingTheImage) {
    // 5004 bytes make two text records, so the list has three entries.
    const std::string Good = Write(std::string(5000, 'a') + "tail", true, true);  // 2 records
    auto Patch32 = [](std::string S, size_t At, uint32_t V) {
        for (int B = 0; B < 4; ++B) S[At + B] = static_cast<char>(V >> (24 - 8 * B));
        return S;
    };
    const std::vector<uint32_t> O = Offsets(Good);
    std::string NoRecords = Good;
    NoRecords[76] = NoRecords[77] = 0;
    std::string OneRecord = Good;
    OneRecord[77] = 2;
    std::string BrokenToken = Good;
    // In the reference coder's terms, 0x80 0x08 is a copy at distance 1 of length 3. At the start
    // of a record nothing lies behind it.
    BrokenToken[O[2]] = '\x80';  // a back-reference at the start of record 2
    BrokenToken[O[2] + 1] = '\x08';
    // Damage in record 2 must leave record 1's decoded 4096 bytes in the destination.
    const std::string Decoded1 = Read(Good).substr(0, 4096);

    enum Kind { kRead, kRange, kDamaged };
    struct Case {
        const char* Why;
        std::string Image;
        Kind Raises;
        std::string Kept;
    };
    // Each damage found before any text is decoded leaves the destination empty. The three-entry
    // list ends at 102, so an image cut at 90 lacks part of it.
    const Case Cases[] = {
        {"header cut short", Good.substr(0, 60), kRead, ""},
        {"record list cut short", Good.substr(0, 90), kRead, ""},
        {"no record 0", NoRecords, kDamaged, ""},
        {"record 0 beyond the end", Patch32(Good, 78, 0x7FFFFFF0), kRead, ""},
        {"offsets going backwards", Patch32(Good, 94, O[1] - 1), kRange, ""},
        {"last entry beyond the end", Patch32(OneRecord, 86, static_cast<uint32_t>(Good.size() + 1)), kRange,
         ""},
        {"record running past the end", Patch32(Good, 94, 0xFFFFFFFF), kRead, ""},
        {"record far beyond the end", Patch32(Patch32(Good, 94, 0xFFFFFF00), 86, 0xFFFFF000), kRead, ""},
        {"broken token", BrokenToken, kDamaged, Decoded1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Why);
        TMemoryStream Src, Dst;
        Src.WriteBuffer(C.Image);
        Src.SetPosition(0);
        switch (C.Raises) {
            case kRead:
                EXPECT_THROW(ReadDocFile(Src, Dst, true), EReadError);
                break;
            case kRange:
                EXPECT_THROW(ReadDocFile(Src, Dst, true), ERangeError);
                break;
            case kDamaged:
                EXPECT_THROW(ReadDocFile(Src, Dst, true), EDocDamaged);
                break;
        }
        // Whatever the error, the destination holds exactly the text decoded before it.
        EXPECT_EQ(Dst.Bytes(), C.Kept);
    }
}

// A stream that is no memory stream, as a file is: the reader reads its
// records through Read instead of decoding them where they lie, and
// writes to it in pieces of many records.
class TPlainStream : public TStream {
public:
    // This stream is not a memory stream, which makes the reader use its Read and Write.
    explicit TPlainStream(std::string Bytes = {}) : FBytes(std::move(Bytes)) {}
    const std::string& Bytes() const { return FBytes; }
    int64_t Read(void* Buffer, int64_t Count) override {
        // Clamped so that a read at or past the end copies nothing and returns 0.
        const int64_t N =
            std::max<int64_t>(0, std::min<int64_t>(Count, static_cast<int64_t>(FBytes.size()) - FPos));
        if (N > 0) std::memcpy(Buffer, FBytes.data() + FPos, static_cast<size_t>(N));
        FPos += N;
        return N;
    }
    int64_t Write(const void* Buffer, int64_t Count) override {
        // A write past the end grows FBytes first. A gap left by an earlier seek is filled with
        // zeros by resize.
        const size_t End = static_cast<size_t>(FPos + Count);
        if (FBytes.size() < End) FBytes.resize(End);
        std::memcpy(FBytes.data() + FPos, Buffer, static_cast<size_t>(Count));
        FPos += Count;
        return Count;
    }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
        // The position is never allowed below 0.
        FPos = std::max<int64_t>(0, (Origin == soBeginning ? 0
                                     : Origin == soCurrent ? FPos
                                                           : static_cast<int64_t>(FBytes.size())) +
                                        Offset);
        return FPos;
    }

private:
    std::string FBytes;
    int64_t FPos = 0;
};

// Both roads in and both kinds of destination, every coding and line-end
// choice, a short text and one of many records: the same text, and the
// same kept text and error for a broken token (in the last record).
TEST(ReadDocFile, ReadsAStreamAsItReadsAMemoryImage) {
    std::string Long;
    // Each HazardText is 8202 bytes. Adding copies until the text reaches 300000 bytes makes an
    // image of many records.
    for (int K = 0; Long.size() < 300000; ++K) Long += HazardText() + std::to_string(K);
    for (const std::string& Text : {HazardText() + HazardText() + "tail\r\n", Long})
        for (bool Compress : {true, false})
            for (bool Raw : {true, false}) {
                SCOPED_TRACE(std::to_string(Text.size()) + (Compress ? " compressed" : " stored") +
                             (Raw ? ", raw" : ", widened"));
                std::string Image = Write(Text, Compress, true);
                if (Compress) {
                    // Puts the broken copy of length 3 at distance 1 at the start of the last
                    // record, after all the other records have decoded.
                    Image[Offsets(Image).back()] = '\x80';  // a broken back-reference
                    Image[Offsets(Image).back() + 1] = '\x08';
                }
                TMemoryStream Mem, MemOut, PlainOut;
                Mem.WriteBuffer(Image);
                Mem.SetPosition(0);
                // Plain feeds a memory destination and PlainIn feeds a plain one. Together with
                // Mem this covers every source and destination pairing tested here.
                TPlainStream Plain(Image), PlainIn(Image), FileOut;
                if (Compress) {
                    EXPECT_THROW(ReadDocFile(Mem, MemOut, Raw), EDocDamaged);
                    EXPECT_THROW(ReadDocFile(Plain, PlainOut, Raw), EDocDamaged);
                    EXPECT_THROW(ReadDocFile(PlainIn, FileOut, Raw), EDocDamaged);
                } else {
                    EXPECT_EQ(ReadDocFile(Mem, MemOut, Raw), 0);
                    EXPECT_EQ(ReadDocFile(Plain, PlainOut, Raw), 0);
                    EXPECT_EQ(ReadDocFile(PlainIn, FileOut, Raw), 0);
                    // A memory source must be read to its end.
                    EXPECT_EQ(Mem.Position(), Mem.Size());
                }
                // Not empty even on damage, because the records before the last one stay decoded.
                EXPECT_FALSE(MemOut.Bytes().empty());
                EXPECT_EQ(MemOut.Bytes(), PlainOut.Bytes());
                EXPECT_EQ(MemOut.Bytes(), FileOut.Bytes());
            }
}

// ---- IsDocFile -------------------------------------------------------------------

class IsDocFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Templ[] = "/tmp/quillet-makedoc-XXXXXX";
        // mkdtemp fills in the XXXXXX of Templ in place and creates a fresh directory, which
        // TearDown removes.
        FDir = mkdtemp(Templ);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    std::string Put(const std::string& Name, const std::string& Bytes) {
        const std::string Path = FDir + "/" + Name;
        SaveBytesToFile(Path, Bytes);
        return Path;
    }
    std::string FDir;
};

// Only bytes 60..67 matter. A 68-byte file passes and a 67-byte one fails, the extension plays no
// part, and lowering one letter of the type fails. A file that cannot be opened throws instead of
// answering false.
TEST_F(IsDocFileTest, LooksAtTypeAndCreatorOnly) {
    const std::string Image = Write("hello", true, false);
    std::string Lower = Image;
    Lower[60] = 't';
    EXPECT_TRUE(IsDocFile(Put("a.pdb", Image)));
    EXPECT_TRUE(IsDocFile(Put("b.prc", Image.substr(0, 68))));
    EXPECT_FALSE(IsDocFile(Put("c.pdb", Image.substr(0, 67))));
    EXPECT_FALSE(IsDocFile(Put("d.pdb", Lower)));
    EXPECT_FALSE(IsDocFile(Put("e.txt", "just text")));
    EXPECT_THROW(IsDocFile(FDir + "/missing.pdb"), EFOpenError);
}

}  // namespace
