// TUserData against our real Palm Desktop stand-in (palmdesktop/), set up
// by palmdesktop-setup in a temporary registry and data folder: the road a
// program takes on a fresh machine.
#include <fcntl.h>
#include <gtest/gtest.h>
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
    ASSERT_EQ(
        RunSetup({"--init", "--add-user", "Taro", "--add-user", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"}), 0);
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

// Regression: --add-user rewrote Users.txt from the lines it could parse,
// dropping comments and lines it did not understand (and so orphaning
// their users' Install folders).
TEST_F(TUserDataStandIn, AddUserKeepsEveryLineItDoesNotUnderstand) {
    ASSERT_EQ(RunSetup({"--init"}), 0);
    const std::string Users = Dir + "/data/palmdesktop/Users.txt";
    const std::string Before =
        "# my users\n"
        "0\t1001\tAlice\talice\n"
        "1\t1002\tCarol\tcarol\textra field\n"
        "2\t0\tZero\tzero\n"
        "\n"
        "not a user line\r\n"
        "5\t1007\tBob\tbob";  // no line end
    WriteFile(Users, Before);
    ASSERT_EQ(RunSetup({"--add-user", "Dave"}), 0);
    const std::string After = ReadFile(Users);
    EXPECT_EQ(After.substr(0, Before.size()), Before);
    EXPECT_EQ(After.substr(Before.size()), "\n6\t1008\tDave\tDave\n") << "after the highest index and id";
    // A folder that a line not understood names stays that user's.
    EXPECT_EQ(RunSetup({"--add-user", "Eve", "--folder", "carol"}), 2);
    EXPECT_EQ(RunSetup({"--add-user", "zero"}), 0);
    EXPECT_NE(ReadFile(Users).find("\tzero\tzero2\n"), std::string::npos) << ReadFile(Users);
}

// Regression: a users file that could not be read counted as empty and
// was replaced by one holding the new user alone.
TEST_F(TUserDataStandIn, AddUserLeavesAUsersFileItCannotReadAlone) {
    ASSERT_EQ(RunSetup({"--init"}), 0);
    const std::string Users = Dir + "/data/palmdesktop/Users.txt";
    std::filesystem::remove(Users);
    // There, but every read fails (EIO), also for root.
    std::filesystem::create_symlink("/proc/self/mem", Users);
    EXPECT_EQ(RunSetup({"--add-user", "Dave"}), 2);
    EXPECT_TRUE(std::filesystem::is_symlink(Users));
    std::filesystem::remove(Users);
    std::filesystem::create_directory(Users);  // no file to read at all
    EXPECT_EQ(RunSetup({"--add-user", "Dave"}), 2);
    EXPECT_TRUE(std::filesystem::is_directory(Users));
}

// Regression: with lines "0 Alice" and "5 Bob" the count was 2 but index
// 1 found nobody, so the editor listed an empty item and Bob could not be
// reached.
TEST_F(TUserDataStandIn, UserCountAndIndexLookupAgreeWhateverTheStoredIndexes) {
    ASSERT_EQ(RunSetup({"--init"}), 0);
    const std::string Users = Dir + "/data/palmdesktop/Users.txt";
    const struct {
        const char* Lines;
        std::vector<std::string> Names;  // by index, as the bridge lists them
    } Cases[] = {
        {"0\t1001\tAlice\ta\n5\t1002\tBob\tb\n", {"Alice", "Bob"}},
        {"5\t1002\tBob\tb\n0\t1001\tAlice\ta\n", {"Alice", "Bob"}},
        {"3\t1001\tAlice\ta\n3\t1002\tBob\tb\n", {"Alice", "Bob"}},
        {"1\t1001\tAlice\ta\n", {"Alice"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Lines);
        WriteFile(Users, C.Lines);
        const TUserData U;
        ASSERT_EQ(U.GetUserCount(), static_cast<int>(C.Names.size()));
        for (size_t I = 0; I < C.Names.size(); ++I) EXPECT_EQ(U.GetUserName(static_cast<int>(I)), C.Names[I]);
        EXPECT_EQ(U.GetUserName(static_cast<int>(C.Names.size())), "");
    }
}

// Regression: "€uro" was stored as "?uro".
TEST_F(TUserDataStandIn, SetupRefusesANameShiftJisCannotHold) {
    ASSERT_EQ(RunSetup({"--init", "--add-user", "Taro"}), 0);
    const std::string Users = Dir + "/data/palmdesktop/Users.txt";
    const std::string Before = ReadFile(Users);
    for (const std::vector<std::string>& Args : std::vector<std::vector<std::string>>{
             {"--add-user", "\xE2\x82\xACuro"},                      // €uro
             {"--add-user", "Euro", "--folder", "\xE2\x82\xACuro"},  // as a folder too
             {"--add-user", "\xF0\x9F\x98\x80"},                     // an emoji
         }) {
        SCOPED_TRACE(Args[1]);
        EXPECT_EQ(RunSetup(Args), 2);
        EXPECT_EQ(ReadFile(Users), Before);
    }
    // ソフト is fine.
    EXPECT_EQ(RunSetup({"--add-user", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"}), 0);
    EXPECT_NE(ReadFile(Users), Before);
}

}  // namespace

#endif
