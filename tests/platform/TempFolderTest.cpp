#include "platform/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Classes.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "platform/SysUtils.h"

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
        if (HadOld) ::setenv("TMPDIR", OldTmp.c_str(), 1); else ::unsetenv("TMPDIR");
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
    struct stat St{};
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

TEST_F(TempFolder, RaisesWhenNoFolderCanBeMade) {
    // A temporary "folder" that is a plain file fails whatever the rights.
    SaveBytesToFile(Root + "/file", "");
    ::setenv("TMPDIR", (Root + "/file").c_str(), 1);
    EXPECT_THROW(TTempFolder T, EFCreateError);
}

}  // namespace
