// TUserData against our real Palm Desktop stand-in (palmdesktop/), set up
// by palmdesktop-setup in a temporary registry and data folder: the road a
// program takes on a fresh machine.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "palmout/AutoInst.h"
#include "platform/FileName.h"
#include "tests/palmout/AutoInstTestEnv.h"

#ifdef PALMDESKTOP_SETUP

extern char** environ;

namespace {

// Runs palmdesktop-setup with Args (the environment is this process's);
// returns its exit status, or -1.
int RunSetup(const std::vector<std::string>& Args) {
    std::vector<char*> Argv;
    std::string Program = PALMDESKTOP_SETUP;
    Argv.push_back(Program.data());
    std::vector<std::string> Copy = Args;
    for (std::string& A : Copy) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t Pid;
    const int E = ::posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (E != 0) return -1;
    int Status = 0;
    if (::waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status)) return -1;
    return WEXITSTATUS(Status);
}

using TUserDataStandIn = TPalmEnv;

TEST_F(TUserDataStandIn, SetupThenInstallQueuesTheFileInTheUsersInstallFolder) {
    EXPECT_EQ(RunSetup({"--check"}), 1);
    // "ソフト" (software) in the terminal's UTF-8.
    ASSERT_EQ(RunSetup({"--init", "--add-user", "Taro", "--add-user", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"}), 0);
    EXPECT_EQ(RunSetup({"--check"}), 0);
    const std::string Core = Dir + "/data/palmdesktop";
    ASSERT_TRUE(std::filesystem::exists(Core + "/Instaide.DLL"));

    const TUserData U;  // this test program's folder holds the stand-in
    EXPECT_EQ(U.GetCorePath(), Core);
    ASSERT_EQ(U.GetUserCount(), 2);
    EXPECT_EQ(U.GetUserName(0), "Taro");
    EXPECT_EQ(U.GetUserName(1), "\x83\x5C\x83\x74\x83\x67");
    EXPECT_EQ(U.GetLastUserIndex(), 0);  // the first user added

    const std::string Book = Dir + "/BOOK.PDB";
    WriteFile(Book, std::string("BOOKTEXtREAd\0\x01", 14));
    ASSERT_TRUE(U.InstallFile(1, Book));
    // The caller deletes its file at once; the queued copy stays.
    std::filesystem::remove(Book);
    EXPECT_EQ(U.GetUserDirectory(1), "\x83\x5C\x83\x74\x83\x67");
    const std::string Queued = Core + "/" + ToNativeFileName(U.GetUserDirectory(1)) + "/Install/BOOK.PDB";
    EXPECT_EQ(ReadFile(Queued), std::string("BOOKTEXtREAd\0\x01", 14));
    EXPECT_FALSE(U.InstallFile(1, Book));  // gone: nothing to copy
}

TEST_F(TUserDataStandIn, SetupKeepsExistingUsersAndFolders) {
    ASSERT_EQ(RunSetup({"--init", "--add-user", "Taro"}), 0);
    ASSERT_EQ(RunSetup({"--init", "--add-user", "Taro", "--add-user", "Hanako", "--folder", "HanakoF"}), 0);
    EXPECT_EQ(RunSetup({"--add-user", "Jiro", "--folder", "../out"}), 2);
    EXPECT_EQ(RunSetup({"--add-user", "Jiro", "--folder", "HanakoF"}), 2);
    EXPECT_EQ(RunSetup({"--last-user", "Hanako"}), 0);
    EXPECT_EQ(RunSetup({"--last-user", "nobody"}), 2);
    const TUserData U;
    ASSERT_EQ(U.GetUserCount(), 2);
    EXPECT_EQ(U.GetUserDirectory(1), "HanakoF");
    EXPECT_EQ(U.GetLastUserIndex(), 1);
}

}  // namespace

#endif
