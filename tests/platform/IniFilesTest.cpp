#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/CP932.h"
#include "platform/FilePath.h"
#include "platform/IniFiles.h"
#include "platform/SjisCompare.h"
#include "tests/common/PipeGuard.h"

namespace {

class TIniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Templ[] = "/tmp/quillet-ini-XXXXXX";
        FDir = mkdtemp(Templ);
        FFile = FDir + "/TEST.INI";
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    void Put(const std::string& Bytes) { SaveBytesToFile(FFile, Bytes); }
    std::string Disk() { return LoadBytesFromFile(FFile); }

    std::string FDir, FFile;
};

struct ReadCase {
    const char* Value;   // the line's text after "Key="
    const char* String;  // ReadString with the default "dflt"
    int32_t Integer;     // ReadInteger with the default -7
    bool Bool;           // ReadBool with the default true
};
constexpr ReadCase kReads[] = {
    {"abc", "abc", -7, true},
    {"  padded\t ", "padded", -7, true},
    {"", "", -7, true},  // empty: strings empty, numbers default
    {"0", "0", 0, false},
    {"1", "1", 1, true},
    {"-15", "-15", -15, true},
    {" 42 ", "42", 42, true},
    {"0x10", "0x10", 16, true},
    {"0xFFFFFFFF", "0xFFFFFFFF", -1, true},
    {"0x0", "0x0", 0, false},
    {"12abc", "12abc", -7, true},  // not a number as a whole
    {"yes", "yes", -7, true},
    {"2147483648", "2147483648", -7, true},  // beyond 32 bits
    {"a=b", "a=b", -7, true},                // only the first "=" splits
    {"\x83\x5C", "\x83\x5C", -7, true},      // ソ: trail byte 0x5C kept
};

TEST_F(TIniFileTest, ReadsValuesTrimmedAndNumbersByTheIntegerRules) {
    for (const ReadCase& C : kReads) {
        SCOPED_TRACE(C.Value);
        Put(std::string("[S]\r\nKey=") + C.Value + "\r\n");
        TIniFile Ini(FFile);
        EXPECT_EQ(Ini.ReadString("S", "Key", "dflt"), C.String);
        EXPECT_EQ(Ini.ReadInteger("S", "Key", -7), C.Integer);
        EXPECT_EQ(Ini.ReadBool("S", "Key", true), C.Bool);
    }
}

TEST_F(TIniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    TIniFile None(FFile);
    EXPECT_EQ(None.ReadString("S", "K", "d"), "d");
    EXPECT_EQ(None.ReadInteger("S", "K", 5), 5);
    EXPECT_FALSE(None.ReadBool("S", "K", false));
    EXPECT_FALSE(None.SectionExists("S"));
    EXPECT_FALSE(std::filesystem::exists(FFile)) << "reading creates nothing";

    Put("K=outside\r\n[Other]\r\nK=other\r\n[S]\r\nNoEquals\r\n");
    TIniFile Ini(FFile);
    EXPECT_EQ(Ini.ReadString("S", "K", "d"), "d") << "keys of other sections do not count";
    EXPECT_EQ(Ini.ReadString("Missing", "K", "d"), "d");
    EXPECT_TRUE(Ini.SectionExists("s"));
}

TEST_F(TIniFileTest, NamesMatchWithoutAsciiCaseButTwoByteCharactersExactly) {
    Put(" [ Fonts ] \r\nRichEditMainFontName = X\r\n[\x83\x41]\r\nk=a\r\n[\x83\x61]\r\nk=tsu\r\n");
    TIniFile Ini(FFile);
    EXPECT_EQ(Ini.ReadString("FONTS", "richeditmainfontname", ""), "X");
    // ア (83 41) and ツ (83 61) differ only in a trail byte that looks like
    // a letter's case.
    EXPECT_EQ(Ini.ReadString("\x83\x61", "K", ""), "tsu");
    EXPECT_EQ(Ini.ReadString("\x83\x41", "K", ""), "a");
}

TEST_F(TIniFileTest, WritesReplaceInPlaceAppendToTheSectionOrAddTheSection) {
    // LF-only lines, a comment, blank lines and a last line without a line
    // end: every line the writes do not touch keeps its bytes.
    Put("; comment\n[A]\r\nx=1\r\nKeep=me\n\n[B]\r\ny=2");
    TIniFile Ini(FFile);
    Ini.WriteString("a", "X", "new");  // replaced in place, with the name as written
    Ini.WriteInteger("A", "n", -3);    // after A's last line that is not blank
    Ini.WriteBool("B", "flag", true);  // B's last line gains its line end
    Ini.WriteString("C", "z", "");     // a new section at the end
    EXPECT_EQ(Disk(), "; comment\n[A]\r\nX=new\r\nKeep=me\nn=-3\r\n\n[B]\r\ny=2\r\nflag=1\r\n[C]\r\nz=\r\n");
    EXPECT_EQ(Ini.ReadString("A", "x", ""), "new") << "cache in step with the disk";
    EXPECT_EQ(TIniFile(FFile).ReadInteger("A", "N", 0), -3);
}

TEST_F(TIniFileTest, AFileWrittenFromNothingHoldsItsSectionsInWriteOrder) {
    TIniFile Ini(FFile);
    Ini.WriteString("One", "a", "1");
    Ini.WriteString("Two", "b", "2");
    Ini.WriteString("One", "c", "3");
    EXPECT_EQ(Disk(), "[One]\r\na=1\r\nc=3\r\n[Two]\r\nb=2\r\n");
}

TEST_F(TIniFileTest, WritesKeepWhatAnotherWriterPutThereMeanwhile) {
    TIniFile Ini(FFile);
    EXPECT_FALSE(Ini.SectionExists("S"));  // the cache now holds an empty file
    Put("[Other]\r\nk=v\r\n");
    Ini.WriteString("S", "a", "1");
    EXPECT_EQ(Disk(), "[Other]\r\nk=v\r\n[S]\r\na=1\r\n");
}

TEST_F(TIniFileTest, LineBreaksInAValueCannotPlantOtherKeys) {
    TIniFile Ini(FFile);
    Ini.WriteString("S", "a", "x\r\n[History]\r\nCount=99");
    TIniFile Back(FFile);
    EXPECT_FALSE(Back.SectionExists("History"));
    EXPECT_EQ(Back.ReadString("S", "a", ""), "x  [History]  Count=99");
}

// "<path> に書き込めません。" and a line that says why, as every other
// failure message.
std::string WriteFailure(const std::string& File, const char* Reason) {
    return File + Utf8ToSjis(" に書き込めません。\r\n") + Utf8ToSjis(Reason);
}

TEST_F(TIniFileTest, AReadOnlyFileRaisesTheErrorAndStaysAsItWas) {
    Put("[S]\r\na=1\r\n");
    ASSERT_EQ(::chmod(FFile.c_str(), 0444), 0);
    TIniFile Ini(FFile);
    try {
        Ini.WriteString("S", "a", "2");
        FAIL() << "no error";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Message(), WriteFailure(FFile, "読み取り専用のファイルです。"))
            << SjisToUtf8(E.Message());
    }
    EXPECT_EQ(Disk(), "[S]\r\na=1\r\n");
    EXPECT_EQ(Ini.ReadString("S", "a", ""), "1");
}

// Regression: a named pipe as the settings file blocked the start in its
// open for good. It reads as a missing file, and a write is refused with
// the pipe left as it is; the message gives the reason as the other
// failures do.
TEST_F(TIniFileTest, APipeOrAFolderReadsAsMissingAndItsWriteIsRefusedWithTheReason) {
    ASSERT_EQ(::mkfifo((FDir + "/pipe.INI").c_str(), 0644), 0);
    std::filesystem::create_directory(FDir + "/folder.INI");
    const struct {
        const char* Name;
        const char* Reason;
    } Cases[] = {
        {"pipe.INI", "名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。"},
        {"folder.INI", "ファイルではなくフォルダです。"},
        {"no/such/folder.INI", "フォルダが見つかりません。"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string File = FDir + "/" + C.Name;
        const TPipeGuard Guard(FDir + "/pipe.INI");
        TIniFile Ini(File);
        EXPECT_EQ(Ini.ReadString("S", "a", "default"), "default");
        try {
            Ini.WriteString("S", "a", "1");
            ADD_FAILURE() << "written";
        } catch (const EIniFileException& E) {
            EXPECT_EQ(E.Message(), WriteFailure(File, C.Reason)) << SjisToUtf8(E.Message());
        }
        EXPECT_FALSE(Guard.Released()) << "a read waited for a writer";
    }
    EXPECT_EQ(FileKindOf(FDir + "/pipe.INI"), fkPipe);
    EXPECT_TRUE(std::filesystem::is_directory(FDir + "/folder.INI"));
}

TEST_F(TIniFileTest, KeysWrittenBeforeAFailureStayWritten) {
    TIniFile Ini(FFile);
    Ini.WriteString("S", "a", "1");
    ASSERT_EQ(::chmod(FFile.c_str(), 0444), 0);
    EXPECT_THROW(Ini.WriteString("S", "b", "2"), EIniFileException);
    EXPECT_EQ(Disk(), "[S]\r\na=1\r\n");
}

TEST_F(TIniFileTest, AFolderOrAMissingFolderCannotBeWritten) {
    std::filesystem::create_directory(FFile);
    EXPECT_THROW(TIniFile(FFile).WriteString("S", "a", "1"), EIniFileException);
    EXPECT_THROW(TIniFile(FDir + "/no/such/dir.ini").WriteString("S", "a", "1"), EIniFileException);
    EXPECT_EQ(TIniFile(FFile).ReadString("S", "a", "d"), "d");
}

TEST_F(TIniFileTest, AShiftJisFileNameReachesItsUtf8NameOnDisk) {
    const std::string Name = FDir + "/\x90\xDD\x92\xE8.INI";  // 設定.INI
    TIniFile(Name).WriteInteger("S", "a", 7);
    EXPECT_TRUE(std::filesystem::exists(FDir + "/\xE8\xA8\xAD\xE5\xAE\x9A.INI"));
    EXPECT_EQ(TIniFile(Name).ReadInteger("S", "a", 0), 7);
}

TEST(SjisCompareText, FoldsAsciiLettersOnlyOutsideTwoByteCharacters) {
    EXPECT_EQ(SjisCompareText("abc", "ABC"), 0);
    EXPECT_LT(SjisCompareText("ab", "abc"), 0);
    EXPECT_GT(SjisCompareText("b", "A"), 0);
    EXPECT_NE(SjisCompareText("\x83\x41", "\x83\x61"), 0);
    EXPECT_EQ(SjisCompareText("/a/\x83\x41z", "/A/\x83\x41Z"), 0);
    EXPECT_FALSE(SjisSameText("a", "ab"));
}

}  // namespace
