// Documents where they meet the file system: names that are no regular
// file (a folder, a named pipe, a device), files larger than the editor
// takes, and the letter case of the extension a save adds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "platform/CP932.h"
#include "platform/FilePath.h"
#include "tests/common/PipeGuard.h"
#include "tests/editor/DocumentTestFixture.h"
#include "tests/palmout/MakeDocTest.h"

namespace fs = std::filesystem;

namespace {

// The box a name that is no file gets: what it is, after its name.
std::string NotAFileBox(const std::string& FileName, TFileKind Kind) {
    return std::string(Quillet::MsgNotAFile.Text) + "\r\n" + FileName + Quillet::kNotAFileIs +
           NotAFileReason(Kind);
}

// Regression: a folder (dropped, or named on the command line) was called
// too large with figures from its end at 2^63 - 1, and a named pipe hung
// the editor in its open, waiting for a writer.
TEST_F(UnitMainFile, RefusesAFolderAPipeOrADeviceSayingWhatItIs) {
    fs::create_directory(Dir + "folder");
    ASSERT_EQ(::mkfifo((Dir + "pipe.TXT").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((Dir + "pipe.pdb").c_str(), 0644), 0);  // not even the database test opens it
    fs::create_symlink("pipe.TXT", Dir + "to-pipe.txt");
    fs::create_symlink("/dev/null", Dir + "null.txt");
    const struct {
        const char* Name;
        TFileKind Kind;
    } Cases[] = {
        {"folder", fkFolder},    {"pipe.TXT", fkPipe},   {"pipe.pdb", fkPipe},
        {"to-pipe.txt", fkPipe}, {"null.txt", fkDevice},
    };
    enum { kOpen, kHistory, kDrop };
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            for (int Road : {kOpen, kHistory, kDrop}) {
                SCOPED_TRACE(std::string(C.Name) + " road " + std::to_string(Road));
                Boxes.clear();
                F.RichEditMain.SetText("kept");
                F.RichEditMain.SetModified(false);
                const std::string Caption = F.Caption();
                F.OpenDialog1.FileName = Dir + "proposed.txt";
                F.HistoryMenu1.AddHistory(Dir + "older.txt");
                if (Road == kOpen) Open(F, C.Name, 5);
                if (Road == kHistory) GuardedCall([&] { F.HistoryMenu1HistorySelected(Dir + C.Name); });
                if (Road == kDrop) Drop(F, {C.Name});
                ASSERT_EQ(Boxes.size(), 1u);
                EXPECT_EQ(Boxes[0].Kind, mkError);
                EXPECT_EQ(Boxes[0].Text, NotAFileBox(Dir + C.Name, C.Kind));
                EXPECT_EQ(Boxes[0].Caption, Quillet::MsgNotAFile.Caption);
                EXPECT_EQ(F.RichEditMain.Text(), "kept");
                EXPECT_EQ(F.Caption(), Caption);
                EXPECT_EQ(F.OpenDialog1.FileName, Road == kOpen ? Dir + C.Name : Dir + "proposed.txt");
                EXPECT_EQ(Newest(F), Road == kDrop ? Dir + "older.txt" : Dir + C.Name);
                EXPECT_TRUE(F.Enabled());
                EXPECT_EQ(Screen->Cursor(), crDefault);
                EXPECT_EQ(FileKindOf(Dir + C.Name), C.Kind);
            }
        }
    });
    EXPECT_EQ(SjisToUtf8(NotAFileBox(Dir + "folder", fkFolder)),
              "ﾌｧｲﾙではないため、開けません。\r\n" + Dir + "folder はﾌｫﾙﾀﾞで、ﾌｧｲﾙではありません。");
}

TEST_F(UnitMainFile, CommandLineFolderOrPipeIsRefusedThenANewFile) {
    fs::create_directory(Dir + "folder");
    ASSERT_EQ(::mkfifo((Dir + "pipe.txt").c_str(), 0644), 0);
    for (const auto& [Name, Kind] : {std::pair{"folder", fkFolder}, std::pair{"pipe.txt", fkPipe}}) {
        SCOPED_TRACE(Name);
        Boxes.clear();
        Run(
            [&](TFormMainQuillet& F) {
                ASSERT_EQ(Boxes.size(), 1u);
                EXPECT_EQ(Boxes[0].Text, NotAFileBox(Dir + Name, Kind));
                EXPECT_EQ(F.Caption(), Quillet::kNewFileCaption);
                EXPECT_EQ(F.OpenDialog1.FileName, "");
            },
            {Dir + Name});
    }
}

// Regression: a named pipe renamed over a document after its name was
// looked at hung the drop in the read's open for good (3 of 3 runs). The
// memory is asked for between the size look and the read: the pipe takes
// the file's place there, and what the read opened decides.
TEST_F(UnitMainFile, APipeRenamedOverTheDocumentBeforeItsReadIsRefusedAsAPipe) {
    const auto Saved = TFormMainQuillet::AvailableMemory;
    Run([&](TFormMainQuillet& F) {
        for (const char* Name : {"memo.txt", "book.pdb"}) {
            SCOPED_TRACE(Name);
            const std::string File = Dir + Name;
            const std::string Pipe = Dir + "pipe";
            WriteFile(File,
                      std::string(Name).ends_with(".pdb") ? MakeDocTest::DocImage("doc", "Book") : "text");
            ASSERT_EQ(::mkfifo(Pipe.c_str(), 0644), 0);
            TFormMainQuillet::AvailableMemory = [&] {
                ::rename(Pipe.c_str(), File.c_str());  // once: the pipe is gone after it
                return int64_t{-1};
            };
            const TPipeGuard Guard(File);
            Boxes.clear();
            F.RichEditMain.SetText("kept");
            F.RichEditMain.SetModified(false);
            const std::string Caption = F.Caption();
            Drop(F, {Name});
            EXPECT_FALSE(Guard.Released()) << "the read waited for a writer";
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0].Kind, mkError);
            EXPECT_EQ(Boxes[0].Text, NotAFileBox(File, fkPipe));
            EXPECT_EQ(F.RichEditMain.Text(), "kept");
            EXPECT_EQ(F.Caption(), Caption);
            EXPECT_EQ(FileKindOf(File), fkPipe);
            ::unlink(File.c_str());
        }
    });
    TFormMainQuillet::AvailableMemory = Saved;
}

// Regression: "mkfifo f.TXT" and Save as text onto it left a regular file.
// The text save and the DOC save both refuse; the pipe stays a pipe and
// the text stays modified.
TEST_F(UnitMainFile, SaveOntoAPipeIsRefusedAndThePipeStays) {
    ASSERT_EQ(::mkfifo((Dir + "f.TXT").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((Dir + "f.PDB").c_str(), 0644), 0);
    Run([&](TFormMainQuillet& F) {
        for (int Index : {1, 3}) {
            SCOPED_TRACE(Index);
            Boxes.clear();
            F.RichEditMain.SetText("abc");
            F.RichEditMain.SetModified(true);
            Save(F, "f", Index);
            const std::string Target = Dir + (Index == 1 ? "f.TXT" : "f.PDB");
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0].Kind, mkError);
            EXPECT_EQ(SjisToUtf8(Boxes[0].Text),
                      Target + " に保存できません。\r\n名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。");
            EXPECT_EQ(FileKindOf(Target), fkPipe);
            EXPECT_TRUE(F.RichEditMain.Modified());
            EXPECT_TRUE(F.Enabled());
        }
    });
}

// A DOC database declaring a text of Length bytes in record 0.
std::string DocDeclaring(uint32_t Length) {
    std::string Image = MakeDocTest::DocImage("short", "Declared");
    const auto Byte = [&](size_t At) { return static_cast<uint32_t>(static_cast<unsigned char>(Image[At])); };
    const size_t Record0 = Byte(78) << 24 | Byte(79) << 16 | Byte(80) << 8 | Byte(81);
    for (int i = 0; i < 4; ++i) Image[Record0 + 4 + i] = static_cast<char>(Length >> (24 - 8 * i));
    return Image;
}

// Regression: "truncate -s 2500M huge.txt" was refused with "約20000MBの
// ﾒﾓﾘが要りますが、空きは約23600MBです。", figures that say it fits. The
// editor's positions are the reason, whatever the memory; the memory box
// stays for a file the positions take. Sparse files: nothing is read.
TEST_F(UnitMainFile, TellsTheEditorsLimitForAFileBeyondItsPositions) {
    WriteFile(Dir + "huge.txt", "");
    ASSERT_EQ(::truncate((Dir + "huge.txt").c_str(), int64_t{2500} << 20), 0);
    WriteFile(Dir + "big.txt", "");
    ASSERT_EQ(::truncate((Dir + "big.txt").c_str(), int64_t{1500} << 20), 0);
    WriteFile(Dir + "huge.pdb", DocDeclaring(0xF0000000u));
    const std::string Limit =
        "MBありますが、ｴﾃﾞｨﾀが扱えるのは、ﾒﾓﾘの空きにかかわらず2147483647ﾊﾞｲﾄまでです。";
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    const struct {
        const char* Name;
        int64_t Free;
        std::string Line;  // the box's second line, UTF-8
    } Cases[] = {
        {"huge.txt", int64_t{64} << 30, "このﾌｧｲﾙのﾃｷｽﾄは約2500" + Limit},
        {"huge.txt", kMost, "このﾌｧｲﾙのﾃｷｽﾄは約2500" + Limit},  // no sum overflows
        {"huge.txt", -1, "このﾌｧｲﾙのﾃｷｽﾄは約2500" + Limit},     // memory unknown
        {"huge.pdb", kMost, "このﾌｧｲﾙのﾃｷｽﾄは約3840" + Limit},
        {"big.txt", int64_t{4} << 30, "このﾌｧｲﾙには約12000MBのﾒﾓﾘが要りますが、空きは約4096MBです。"},
    };
    const auto Saved = TFormMainQuillet::AvailableMemory;
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + " with " + std::to_string(C.Free));
        TFormMainQuillet::AvailableMemory = [&C] { return C.Free; };
        Run([&](TFormMainQuillet& F) {
            for (bool Dropped : {false, true}) {
                SCOPED_TRACE(Dropped ? "dropped" : "Open command");
                Boxes.clear();
                F.RichEditMain.SetText("kept");
                if (Dropped) {
                    Drop(F, {C.Name});
                } else {
                    Open(F, C.Name, 1);
                }
                ASSERT_EQ(Boxes.size(), 1u);
                EXPECT_EQ(Boxes[0].Kind, mkError);
                EXPECT_EQ(SjisToUtf8(Boxes[0].Text), "ﾌｧｲﾙが大きすぎるため、開けません。\r\n" + C.Line);
                EXPECT_EQ(Boxes[0].Caption, Quillet::MsgTooLarge.Caption);
                EXPECT_EQ(F.RichEditMain.Text(), "kept");
                EXPECT_TRUE(F.Enabled());
            }
        });
    }
    TFormMainQuillet::AvailableMemory = Saved;
}

// Regression: memo.txt opened, edited and saved as "memo" became a new
// memo.TXT beside it; memo.txt kept the old text under the caption's name.
TEST_F(UnitMainFile, SavedExtensionTakesTheLetterCaseOfTheFileItLandsOn) {
    const struct {
        const char* Why;
        const char* Opened;
        std::vector<const char*> Others;  // files already in the folder
        const char* Typed;
        int Index;
        const char* Written;
        const char* Absent;  // nullptr: none to look for
    } Cases[] = {
        {"the document's own file", "memo.txt", {}, "memo", 1, "memo.txt", "memo.TXT"},
        {"typed with its extension", "memo.txt", {}, "memo.txt", 1, "memo.txt", "memo.TXT"},
        {"before another spelling", "memo.txt", {"memo.TXT"}, "memo", 1, "memo.txt", nullptr},
        {"a file in the folder", "other.txt", {"notes.Txt"}, "notes", 1, "notes.Txt", "notes.TXT"},
        {"a database", "book.pdb", {}, "book", 3, "book.pdb", "book.PDB"},
        {"a new name", "other.txt", {}, "fresh", 1, "fresh.TXT", "fresh.txt"},
        {"a new name beside a text", "other.txt", {"fresh.txt"}, "fresh", 2, "fresh.PRC", nullptr},
    };
    Run([&](TFormMainQuillet& F) {
        int N = 0;
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Why);
            const std::string Sub = "case" + std::to_string(++N) + "/";
            fs::create_directory(Dir + Sub);
            const bool Doc = std::string(C.Opened).ends_with(".pdb");
            WriteFile(Dir + Sub + C.Opened, Doc ? MakeDocTest::DocImage("old", "Book") : "old");
            for (const char* Other : C.Others) WriteFile(Dir + Sub + Other, "other");
            Open(F, Sub + C.Opened, 1);
            F.RichEditMain.SetText("new text");
            F.RichEditMain.SetModified(true);
            Save(F, Sub + C.Typed, C.Index);
            EXPECT_TRUE(Boxes.empty());
            const bool DocSaved = C.Index != 1;
            ASSERT_EQ(Titles.size(), DocSaved ? 1u : 0u);
            EXPECT_EQ(ReadFile(Dir + Sub + C.Written),
                      DocSaved ? MakeDocTest::DocImage("new text", Titles[0], Quillet::CompressDoc,
                                                       Quillet::IncludeBinary)
                               : "new text");
            Titles.clear();
            if (C.Absent) {
                EXPECT_EQ(FileKindOf(Dir + Sub + C.Absent), fkNone) << "a second file " << C.Absent;
            }
            for (const char* Other : C.Others) {
                if (std::string(Other) != C.Written) {
                    EXPECT_EQ(ReadFile(Dir + Sub + Other), "other");
                }
            }
            EXPECT_FALSE(F.RichEditMain.Modified());
            EXPECT_EQ(F.Caption(), CaptionOf(C.Opened));
            EXPECT_EQ(Newest(F), Dir + Sub + C.Written);
        }
    });
}

// Names in Shift-JIS whose trail byte is "\\" (表 is 0x95 0x5C), in a
// folder of such a name: only the extension's letter case is looked past.
TEST(ExtensionSpelling, GivesTheListedSpellingOfTheExtensionOnly) {
    char Tmpl[] = "/tmp/quillet-spelling-XXXXXX";
    ASSERT_NE(::mkdtemp(Tmpl), nullptr);
    const std::string Dir = std::string(Tmpl) + "/\x95\x5C/";  // 表/
    fs::create_directory(ToNativeFileName(Dir));
    for (const char* Name : {"\x95\x5C.Txt", "Memo.txt", "exact.TXT", "exact.txt"})
        WriteFile(Dir + Name, "x");
    const struct {
        const char* Asked;
        const char* Given;
    } Cases[] = {
        {"\x95\x5C.TXT", "\x95\x5C.Txt"}, {"\x95\x5C.PDB", "\x95\x5C.PDB"},
        {"memo.TXT", "memo.TXT"},  // the name's own case counts
        {"exact.TXT", "exact.TXT"},       {"Memo", "Memo"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Asked);
        EXPECT_EQ(Quillet::ExtensionSpelling(Dir + C.Asked), Dir + C.Given);
    }
    fs::remove_all(Tmpl);
}

}  // namespace
