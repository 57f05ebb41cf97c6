#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/CP932.h"
#include "platform/Classes.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "platform/SysUtils.h"
#include "platform/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Points TMPDIR at a folder of the test's own for the fixture's lifetime.
class TTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Tmpl[] = "/tmp/quillet-tempfolder-XXXXXX";
        ASSERT_NE(::mkdtemp(Tmpl), nullptr);
        Root = Tmpl;
        const char* Old = ::getenv("TMPDIR");
        HadOld = Old != nullptr;
        if (Old) OldTmp = Old;
        ::setenv("TMPDIR", (Root + "/").c_str(), 1);
    }
    void TearDown() override {
        if (HadOld)
            ::setenv("TMPDIR", OldTmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code Ec;
        fs::remove_all(Root, Ec);
    }
    std::string Root, OldTmp;
    bool HadOld = false;
};

using TempFolder = TTempFolderTest;

TEST_F(TempFolder, MakesAPrivateFolderUnderTheSystemTempFolder) {
    TTempFolder A("tarnwell"), B("tarnwell");
    EXPECT_NE(A.Path(), B.Path());
    ASSERT_EQ(A.Path().back(), '/');
    EXPECT_EQ(A.Path().rfind(Root + "/tarnwell-", 0), 0u) << A.Path();
    struct stat St {};
    ASSERT_EQ(::stat(A.Path().c_str(), &St), 0);
    EXPECT_TRUE(S_ISDIR(St.st_mode));
    EXPECT_EQ(St.st_mode & 0777, 0700u);
    EXPECT_EQ(A.FileName("X.PDB"), A.Path() + "X.PDB");
}

TEST_F(TempFolder, RemovesItselfWithItsFilesButNeverFollowsALinkOut) {
    const std::string Outside = Root + "/keep.txt";
    SaveBytesToFile(Outside, "keep");
    std::string Path;
    {
        TTempFolder T;
        Path = T.Path();
        // 表.PDB: a name with a trail byte 0x5C goes through the native form.
        SaveBytesToFile(T.FileName("\x95\x5C.PDB"), "db");
        fs::create_directory(ToNativeFileName(T.FileName("sub")));
        SaveBytesToFile(T.FileName("sub/inner"), "x");
        fs::create_symlink(Outside, ToNativeFileName(T.FileName("link")));
        fs::create_directory_symlink(Root, ToNativeFileName(T.FileName("dirlink")));
        EXPECT_EQ(LoadBytesFromFile(T.FileName("\x95\x5C.PDB")), "db");
    }
    EXPECT_FALSE(fs::exists(ToNativeFileName(Path)));
    EXPECT_EQ(LoadBytesFromFile(Outside), "keep");
}

TEST_F(TempFolder, NameCarriesTheProcessId) {
    TTempFolder T("quillet");
    const std::string Want = Root + "/quillet-" + std::to_string(::getpid()) + "-";
    EXPECT_EQ(T.Path().rfind(Want, 0), 0u) << T.Path();
    EXPECT_EQ(T.Path().size(), Want.size() + 7);  // XXXXXX and the "/"
}

// The id of a process that has ended (and been reaped).
pid_t DeadPid() {
    const pid_t Child = ::fork();
    if (Child == 0) ::_exit(0);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return Child;
}

// Regression: the private folders of a killed run stayed in /tmp for good.
TEST_F(TempFolder, SweepRemovesOnlyOurOwnStaleFolders) {
    const std::string Dead = std::to_string(DeadPid());
    const std::string Me = std::to_string(::getpid());
    const std::string Keep = Root + "/keep.txt";
    SaveBytesToFile(Keep, "keep");
    struct Case {
        std::string Name;
        bool Removed;
    };
    const Case Cases[] = {
        {"quillet-" + Dead + "-a1B2c3", true},    // killed: stale
        {"quillet-" + Me + "-a1B2c3", false},     // this process holds it
        {"quillet-1-a1B2c3", false},              // a live process (init)
        {"tarnwell-" + Dead + "-a1B2c3", false},  // another prefix
        {"quillet-protect-a1B2c3", false},        // not our shape
        {"quillet-a1B2c3", false},                // from before the id was in the name
        {"quillet-" + Dead + "-a1B2", false},     // not our shape
        {"quillet-" + Dead + "-link00", false},   // a link, made below
        {"quillet-" + Dead + "-file00", false},   // a plain file
    };
    for (const Case& C : Cases) {
        if (C.Name.find("-link00") != std::string::npos) {
            fs::create_directory_symlink(Root + "/quillet-1-a1B2c3", Root + "/" + C.Name);
        } else if (C.Name.find("-file00") != std::string::npos) {
            SaveBytesToFile(Root + "/" + C.Name, "");
        } else {
            fs::create_directories(Root + "/" + C.Name + "/sub");
            fs::create_symlink(Keep, Root + "/" + C.Name + "/sub/out");
        }
    }
    EXPECT_EQ(SweepStaleTempFolders("quillet"), 1);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(fs::exists(fs::symlink_status(Root + "/" + C.Name)), !C.Removed);
    }
    EXPECT_TRUE(fs::exists(Root + "/quillet-1-a1B2c3/sub/out")) << "a link out is never followed";
    EXPECT_EQ(LoadBytesFromFile(Keep), "keep");
    EXPECT_EQ(SweepStaleTempFolders("quillet"), 0);
}

TEST_F(TempFolder, SweepLeavesAnotherUsersFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a folder to another user";
    const std::string Name = Root + "/quillet-" + std::to_string(DeadPid()) + "-a1B2c3";
    fs::create_directory(Name);
    ASSERT_EQ(::chown(Name.c_str(), 65534, 65534), 0);
    EXPECT_EQ(SweepStaleTempFolders("quillet"), 0);
    EXPECT_TRUE(fs::is_directory(Name));
}

TEST_F(TempFolder, RaisesWhenNoFolderCanBeMade) {
    // A temporary "folder" that is a plain file fails whatever the rights.
    SaveBytesToFile(Root + "/file", "");
    ::setenv("TMPDIR", (Root + "/file").c_str(), 1);
    EXPECT_THROW(TTempFolder T, EFCreateError);
}

// Regression: Tarnwell with a TMPDIR that does not exist showed "Cannot
// create a temporary folder in …: No such file or directory".
TEST_F(TempFolder, AFolderThatCannotBeMadeIsToldInJapaneseByTheSystemsFolder) {
    SaveBytesToFile(Root + "/file", "");
    const struct {
        const char* Name;
        std::string TmpDir;  // native
        std::string Shown;   // Shift-JIS, as the message names it
    } Cases[] = {
        {"missing", Root + "/gone/", Root + "/gone"},
        {"a file", Root + "/file", Root + "/file"},
        {"missing, Japanese name", Root + "/\xE8\xA1\xA8", Root + "/\x95\x5C"},  // 表
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        ::setenv("TMPDIR", C.TmpDir.c_str(), 1);
        try {
            TTempFolder T;
            ADD_FAILURE() << "made " << T.Path();
        } catch (const EFCreateError& E) {
            // "一時ﾌｫﾙﾀﾞを <folder> に作成できません。\r\nフォルダが見つかりません。"
            EXPECT_EQ(E.Message(), Utf8ToSjis("一時ﾌｫﾙﾀﾞを ") + C.Shown +
                                       Utf8ToSjis(" に作成できません。\r\n") +
                                       Utf8ToSjis("フォルダが見つかりません。"));
        }
    }
    ::setenv("TMPDIR", (Root + "//").c_str(), 1);
    TTempFolder T;
    EXPECT_EQ(T.Base(), Root);
}

}  // namespace
