#include "platform/Classes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

std::string TempDir() {
    char Templ[] = "/tmp/quillet-classes-XXXXXX";
    return mkdtemp(Templ);
}

TEST(TStream, ReadBufferRaisesWhenFewerBytesCome) {
    TMemoryStream S;
    S.WriteBuffer(std::string("abc"));
    S.SetPosition(1);
    char Buf[4];
    EXPECT_THROW(S.ReadBuffer(Buf, 3), EReadError);
    S.SetPosition(1);
    S.ReadBuffer(Buf, 2);
    EXPECT_EQ(std::string(Buf, 2), "bc");
    EXPECT_EQ(S.Position(), 3);
}

TEST(TStream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
    TMemoryStream A, B;
    A.WriteBuffer(std::string("hello"));
    B.CopyFrom(A, 0);
    EXPECT_EQ(B.Bytes(), "hello");
    A.SetPosition(1);
    TMemoryStream C;
    C.CopyFrom(A, 3);
    EXPECT_EQ(C.Bytes(), "ell");
    A.SetPosition(4);
    EXPECT_THROW(C.CopyFrom(A, 3), EReadError);
}

TEST(TMemoryStream, SeekBeyondTheEndThenWriteFillsWithZeros) {
    TMemoryStream S;
    S.Seek(3, soBeginning);
    S.WriteBuffer(std::string("x"));
    EXPECT_EQ(S.Bytes(), std::string("\0\0\0x", 4));
    EXPECT_EQ(S.Seek(-2, soEnd), 2);
    S.SetSize(1);
    EXPECT_EQ(S.Position(), 1);
}

// A write overwrites what lies at the position and appends the rest; every
// byte lands once, wherever the write starts against the end.
TEST(TMemoryStream, WriteOverwritesThenAppendsFromAnyPosition) {
    struct TCase {
        const char* Name;
        int64_t At;
        const char* Bytes;
        std::string Want;
    };
    const TCase Cases[] = {
        {"at the end", 6, "xy", "hellonxy"},
        {"inside", 1, "EL", "hELlon"},
        {"over the end", 4, "XYZ", "hellXYZ"},
        {"at the start, whole", 0, "abcdef", "abcdef"},
        {"beyond the end", 8, "z", std::string("hellon\0\0z", 9)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMemoryStream S;
        S.WriteBuffer(std::string("hellon"));
        S.Seek(C.At, soBeginning);
        S.WriteBuffer(std::string(C.Bytes));
        EXPECT_EQ(S.Bytes(), C.Want);
        EXPECT_EQ(S.Position(), C.At + static_cast<int64_t>(std::string(C.Bytes).size()));
    }
    // Many small appends keep every byte in order (the capacity grows by
    // itself, not by the count asked).
    TMemoryStream Big;
    std::string Want;
    for (int I = 0; I < 100000; ++I) {
        const std::string Piece = std::to_string(I);
        Big.WriteBuffer(Piece);
        Want += Piece;
    }
    EXPECT_EQ(Big.Bytes(), Want);
    EXPECT_GE(Big.Bytes().capacity(), Want.size());
    EXPECT_LE(Big.Bytes().capacity(), 2 * Want.size() + 64);
}

TEST(TMemoryStream, TakeBytesMovesTheContentOutAndEmptiesTheStream) {
    TMemoryStream S;
    S.WriteBuffer(std::string("content"));
    EXPECT_EQ(S.TakeBytes(), "content");
    EXPECT_EQ(S.Size(), 0);
    EXPECT_EQ(S.Position(), 0);
    S.WriteBuffer(std::string("new"));
    EXPECT_EQ(S.Bytes(), "new");
}

TEST(TMemoryStream, SaveToFileReplacesTheFileWhole) {
    const std::string Dir = TempDir();
    const std::string F = Dir + "/a.txt";
    TMemoryStream S;
    S.WriteBuffer(std::string("first"));
    S.SaveToFile(F);
    TMemoryStream T;
    T.WriteBuffer(std::string("2nd"));
    T.SaveToFile(F);
    TMemoryStream R;
    R.LoadFromFile(F);
    EXPECT_EQ(R.Bytes(), "2nd");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "no temporary left";
    std::filesystem::remove_all(Dir);
}

TEST(TMemoryStream, FailedSaveLeavesTheOldFileAsItWas) {
    if (geteuid() == 0) {
        // Root writes into read-only folders; make the save fail by naming
        // a folder as the target instead.
        const std::string Dir = TempDir();
        std::filesystem::create_directory(Dir + "/target");
        TMemoryStream S;
        S.WriteBuffer(std::string("new"));
        EXPECT_THROW(S.SaveToFile(Dir + "/target"), EFCreateError);
        EXPECT_TRUE(std::filesystem::is_directory(Dir + "/target"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1);
        std::filesystem::remove_all(Dir);
        return;
    }
    const std::string Dir = TempDir();
    const std::string F = Dir + "/keep.txt";
    SaveBytesToFile(F, "old bytes");
    chmod(Dir.c_str(), 0500);
    TMemoryStream S;
    S.WriteBuffer(std::string("new"));
    EXPECT_THROW(S.SaveToFile(F), EFCreateError);
    chmod(Dir.c_str(), 0700);
    EXPECT_EQ(LoadBytesFromFile(F), "old bytes");
    std::filesystem::remove_all(Dir);
}

TEST(TMemoryStream, SaveIntoAMissingFolderRaisesAndLoadOfAMissingFileToo) {
    TMemoryStream S;
    EXPECT_THROW(S.SaveToFile("/nonexistent-quillet-dir/x"), EFCreateError);
    EXPECT_THROW(S.LoadFromFile("/nonexistent-quillet-dir/x"), EFOpenError);
}

TEST(TFileStream, WritesAndReadsBack) {
    const std::string Dir = TempDir();
    {
        TFileStream F(Dir + "/f", fmCreate);
        F.WriteBuffer(std::string("0123456789"));
    }
    TFileStream F(Dir + "/f", fmOpenRead);
    EXPECT_EQ(F.Size(), 10);
    F.Seek(-3, soEnd);
    char B[3];
    F.ReadBuffer(B, 3);
    EXPECT_EQ(std::string(B, 3), "789");
    EXPECT_THROW(F.ReadBuffer(B, 1), EReadError);
    std::filesystem::remove_all(Dir);
}

struct SplitCase {
    std::string Text;
    std::vector<std::string> Lines;
};

TEST(TStringList, SetTextSplitsAtEveryLineEndAndStopsAtNul) {
    const SplitCase Cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {std::string("ab\0cd\r\n", 7), {"ab"}},
        {"x\n\n", {"x", ""}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        TStringList L;
        L.SetText(C.Text);
        ASSERT_EQ(L.Count(), static_cast<int>(C.Lines.size()));
        for (int i = 0; i < L.Count(); ++i) EXPECT_EQ(L[i], C.Lines[static_cast<size_t>(i)]);
    }
}

TEST(TStringList, TextEndsEveryLineWithCrLf) {
    TStringList L;
    L.Add("a");
    L.Add("");
    L.Insert(0, "z");
    EXPECT_EQ(L.Text(), "z\r\na\r\n\r\n");
    EXPECT_EQ(L.IndexOf("a"), 1);
    EXPECT_EQ(L.IndexOf("q"), -1);
    L.Delete(0);
    EXPECT_EQ(L.Text(), "a\r\n\r\n");
    EXPECT_THROW(L.Delete(2), ERangeError);
    EXPECT_THROW((void)L[-1], ERangeError);
}

TEST(TStringList, LoadFromStreamReadsFromThePosition) {
    TMemoryStream S;
    S.WriteBuffer(std::string("skip\r\nx\ry"));
    S.SetPosition(6);
    TStringList L;
    L.LoadFromStream(S);
    EXPECT_EQ(L.Text(), "x\r\ny\r\n");
}

struct CommaCase {
    std::string Comma;
    std::vector<std::string> Items;
};

TEST(TStringList, SetCommaTextReadsQuotedAndPlainItems) {
    const CommaCase Cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\x81\x5B,\x81\x60,\xB0,", {"\x81\x5B", "\x81\x60", "\xB0"}},  // a trailing comma adds nothing
        {"\"\x81\x40\",\" \"", {"\x81\x40", " "}},
        {"\"\"\"\",\x81\x68", {"\"", "\x81\x68"}},
        {"\",\",\xA4", {",", "\xA4"}},
        {"a b", {"a", "b"}},  // a blank outside quotes separates
        {"a,,b", {"a", "", "b"}},
        {"  a , b ", {"a", "b"}},
        {"\"unterminated", {"unterminated"}},
        {"", {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Comma);
        TStringList L;
        L.SetCommaText(C.Comma);
        ASSERT_EQ(L.Count(), static_cast<int>(C.Items.size()));
        for (int i = 0; i < L.Count(); ++i) EXPECT_EQ(L[i], C.Items[static_cast<size_t>(i)]);
    }
}

TEST(TStringList, CommaTextQuotesWhatNeedsItAndRoundTrips) {
    TStringList L;
    for (const char* S : {"a", "b c", "\"", ",", "", "\x83\x5C"}) L.Add(S);
    EXPECT_EQ(L.CommaText(), "a,\"b c\",\"\"\"\",\",\",\"\",\x83\x5C");
    TStringList M;
    M.SetCommaText(L.CommaText());
    EXPECT_EQ(M.Text(), L.Text());
}

}  // namespace
