/*
 * Checks the path helpers. Splitting happens at the last slash and the last dot. The extension
 * swap is checked, and so is the running program's own path. Shift-JIS names are looked up against
 * UTF-8 files on disk, and symbolic links are followed to tell what kind of thing a name is. Each
 * disk test makes a scratch folder in the temp directory, named with the process id, and removes
 * it at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/CP932.h"
#include "platform/FilePath.h"

namespace {

// One row per input name. The fields hold its folder part up to and including the last slash, its
// last component, and its extension from the last dot in that component. The last field is the
// name with that extension replaced by ".INI".
struct PathCase {
    const char* Name;
    const char* Path;
    const char* FileName;
    const char* Ext;
    const char* WithIni;
};

// A trail byte 0x5C ("\" in ASCII) is an ordinary name byte; only "/" and
// "." split, and neither can be a trail byte.
constexpr PathCase kCases[] = {
    {"/usr/bin/Quillet", "/usr/bin/", "Quillet", "", "/usr/bin/Quillet.INI"},
    {"/a.b/notes.old.txt", "/a.b/", "notes.old.txt", ".txt", "/a.b/notes.old.INI"},
    {"/a.b/noext", "/a.b/", "noext", "", "/a.b/noext.INI"},
    {"memo.txt", "", "memo.txt", ".txt", "memo.INI"},
    {"/dir/", "/dir/", "", "", "/dir/.INI"},
    {"/\x83\x5C\x83\x74\x83\x67/\x95\x5C.txt", "/\x83\x5C\x83\x74\x83\x67/", "\x95\x5C.txt", ".txt",
     "/\x83\x5C\x83\x74\x83\x67/\x95\x5C.INI"},  // ソフト/表.txt
    {"/x/.hidden", "/x/", ".hidden", ".hidden", "/x/.INI"},
};

// Only the last component's dots count. For "/a.b/notes.old.txt" the extension is ".txt" and the
// swap keeps "notes.old". For "/x/.hidden" the whole name is the extension, so the swap leaves
// "/x/.INI".
TEST(FilePath, SplitsNamesAtTheLastSlashAndDot) {
    for (const auto& C : kCases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(ExtractFilePath(C.Name), C.Path);
        EXPECT_EQ(ExtractFileName(C.Name), C.FileName);
        EXPECT_EQ(ExtractFileExt(C.Name), C.Ext);
        EXPECT_EQ(ChangeFileExt(C.Name, ".INI"), C.WithIni);
    }
}

// The binary's path must be absolute and must exist as a file. Its folder part must exist as a
// folder and must not pass as a file.
TEST(FilePath, ProgramFileNameIsTheRunningBinary) {
    const std::string Self = ProgramFileName();
    ASSERT_FALSE(Self.empty());
    EXPECT_EQ(Self.front(), '/');
    EXPECT_TRUE(FileExists(Self));
    EXPECT_TRUE(DirectoryExists(ExtractFilePath(Self)));
    EXPECT_FALSE(FileExists(ExtractFilePath(Self)));  // a folder is no file
}

TEST(FilePath, FileTestsTakeShiftJisNames) {
    // Using the process id in the name keeps parallel test runs from sharing a folder.
    const auto Dir = std::filesystem::temp_directory_path() / ("filepath-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    // 表示.txt on disk in UTF-8; asked for in Shift-JIS (表 = 95 5C).
    std::ofstream(Dir / "\xE8\xA1\xA8\xE7\xA4\xBA.txt") << "x";
    // The folder part is plain ASCII, and only the file name is Shift-JIS. FileExists must convert
    // that name to find the UTF-8 file written just above.
    const std::string Sjis = Dir.string() + "/\x95\x5C\x8E\xA6.txt";
    EXPECT_TRUE(FileExists(Sjis));
    EXPECT_FALSE(FileExists(Dir.string() + "/missing.txt"));
    EXPECT_FALSE(FileExists(""));
    std::filesystem::remove_all(Dir);
}

// The kind is told without opening anything: a pipe with no writer would
// block an open for good.
TEST(FilePath, FileKindOfTellsWhatANameIsBehindItsLinks) {
    namespace fs = std::filesystem;
    const auto Dir = fs::temp_directory_path() / ("filekind-" + std::to_string(::getpid()));
    fs::create_directories(Dir / "folder");
    std::ofstream(Dir / "file.txt") << "x";
    // An assert rather than an expect, because every pipe case below depends on this node.
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0600), 0);
    // Relative link targets resolve against Dir. "gone" never exists, so "broken" must report
    // fkNone rather than fail.
    fs::create_symlink("pipe", Dir / "to-pipe");
    fs::create_symlink("folder", Dir / "to-folder");
    fs::create_symlink("gone", Dir / "broken");
    fs::create_symlink("/dev/null", Dir / "to-null");
    const struct {
        const char* Name;
        TFileKind Kind;
        const char* Reason;  // UTF-8
    } Cases[] = {
        {"file.txt", fkFile, ""},
        {"missing", fkNone, ""},
        {"broken", fkNone, ""},
        {"folder", fkFolder, "ﾌｫﾙﾀﾞで、ﾌｧｲﾙではありません。"},
        {"to-folder", fkFolder, "ﾌｫﾙﾀﾞで、ﾌｧｲﾙではありません。"},
        {"pipe", fkPipe, "名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。"},
        {"to-pipe", fkPipe, "名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。"},
        {"to-null", fkDevice, "ﾃﾞﾊﾞｲｽで、ﾌｧｲﾙではありません。"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Name = (Dir / C.Name).string();
        EXPECT_EQ(FileKindOf(Name), C.Kind);
        // For fkFile and fkNone the reason is empty. The other kinds get a Shift-JIS sentence.
        EXPECT_EQ(SjisToUtf8(NotAFileReason(C.Kind)), C.Reason);
        // FileExists holds only for fkFile, and DirectoryExists only for fkFolder. A pipe or a
        // device therefore passes neither test.
        EXPECT_EQ(FileExists(Name), C.Kind == fkFile);
        EXPECT_EQ(DirectoryExists(Name), C.Kind == fkFolder);
    }
    EXPECT_EQ(SjisToUtf8(NotAFileReason(fkSocket)), "ｿｹｯﾄで、ﾌｧｲﾙではありません。");
    EXPECT_EQ(FileKindOf(""), fkNone);
    fs::remove_all(Dir);
}

}  // namespace
