// Our Palm Desktop stand-in: its users file, and its three libraries as a
// program loads them (from beside this test program), with the registry
// pointed at a temporary file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "palmdesktop/PalmDesktop.h"
#include "platform/Library.h"
#include "tests/common/PipeGuard.h"
#include "tests/palmout/AutoInstTestEnv.h"

namespace fs = std::filesystem;
using namespace PalmDesktop;

namespace {

// "ソフト" (software), Shift-JIS and UTF-8.
const std::string kSoft = "\x83\x5C\x83\x74\x83\x67";
const std::string kSoftUtf8 = "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88";

using TCmGetCorePath = int32_t (*)(char*, int32_t*);
using TPltGetUserCount = int32_t (*)();
using TPltInstallFile = int32_t (*)(const char*, const char*);
using TUmGetUserID = int32_t (*)(int32_t, uint32_t*);
using TUmGetUserText = int32_t (*)(uint32_t, char*, int32_t*);

template <class Fn>
Fn Bind(const char* Library, const char* Name) {
    HMODULE H = LoadLibraryA(Library);
    EXPECT_NE(H, nullptr) << LibraryErrorText();
    return reinterpret_cast<Fn>(GetProcAddress(H, Name));
}

class PalmDesktopStandIn : public TPalmEnv {
protected:
    void SetUp() override {
        TPalmEnv::SetUp();
        Core = Dir + "/core";
        SetRegistry("[Software\\U.S. Robotics\\Pilot Desktop\\Core]\nPath=" + Core + "\n");
        fs::create_directories(Core);
        WriteFile(Core + "/Users.txt",
                  "# index\tid\tname\tfolder\n"
                  "0\t1001\tTaro\tTaroT\n"
                  "1\t1002\t" +
                      kSoftUtf8 + "\t" + kSoftUtf8 +
                      "\n"
                      "2\t1003\tEscaper\t../escape\n"
                      "3\t1004\tSlash\ta/b\n"
                      "4\t1005\tDot\t.\n");
        ASSERT_NE(Install = Bind<TPltInstallFile>("Instaide.DLL", "PltInstallFile"), nullptr);
    }
    // Every file below the temporary folder, other than the setup's own.
    std::vector<std::string> Files() const {
        std::vector<std::string> Out;
        for (const auto& E : fs::recursive_directory_iterator(Dir)) {
            const std::string P = E.path().string().substr(Dir.size());
            if (P != "/registry" && P != "/core/Users.txt" && P != "/core") Out.push_back(P);
        }
        std::sort(Out.begin(), Out.end());
        return Out;
    }
    std::string Core;
    TPltInstallFile Install = nullptr;
};

TEST_F(PalmDesktopStandIn, UsersFileSkipsDamagedLines) {
    WriteFile(Core + "/Users.txt",
              "0\t1001\tTaro\tTaroT\n"
              "x\t1002\tBadIndex\tF\n"
              "1\t0\tZeroId\tF\n"
              "1\t99999999999\tHugeId\tF\n"
              "1\t1002\t\tNoName\n"
              "1\t1002\tThree fields\n"
              "#1\t1002\tComment\tF\n"
              "\n"
              "1\t1002\t" +
                  kSoftUtf8 + "\t\r\n");
    const std::vector<TUser> Users = LoadUsers(Core);
    ASSERT_EQ(Users.size(), 2u);
    EXPECT_EQ(Users[0].Name, "Taro");
    EXPECT_EQ(Users[1].Index, 1);
    EXPECT_EQ(Users[1].Id, 1002u);
    EXPECT_EQ(Users[1].Name, kSoft);
    EXPECT_EQ(Users[1].Folder, "");
    EXPECT_TRUE(LoadUsers(Dir + "/nowhere").empty());
    EXPECT_TRUE(LoadUsers("").empty());
}

TEST_F(PalmDesktopStandIn, LibrariesAnswerUsersByIndexAndId) {
    auto Count = Bind<TPltGetUserCount>("Instaide.DLL", "PltGetUserCount");
    auto Id = Bind<TUmGetUserID>("UserData.DLL", "UmGetUserID");
    auto Name = Bind<TUmGetUserText>("UserData.DLL", "UmGetUserName");
    auto Folder = Bind<TUmGetUserText>("UserData.DLL", "UmGetUserDirectory");
    auto CorePathFn = Bind<TCmGetCorePath>("CondMgr.DLL", "CmGetCorePath");
    ASSERT_TRUE(Count && Id && Name && Folder && CorePathFn);

    EXPECT_EQ(Count(), 5);
    uint32_t UserId = 0;
    EXPECT_EQ(Id(1, &UserId), 0);
    EXPECT_EQ(UserId, 1002u);
    UserId = 77;
    EXPECT_EQ(Id(5, &UserId), -1);
    EXPECT_EQ(Id(-1, &UserId), -1);
    EXPECT_EQ(UserId, 77u);  // left alone

    char Buf[33] = {};
    int32_t Size = 32;
    EXPECT_EQ(Name(1002, Buf, &Size), 6);
    EXPECT_EQ(Buf, kSoft);
    Size = 32;
    EXPECT_EQ(Folder(1001, Buf, &Size), 5);
    EXPECT_STREQ(Buf, "TaroT");
    Size = 32;
    EXPECT_EQ(Name(1, Buf, &Size), 0);  // an index is no id
    EXPECT_EQ(Name(1002, nullptr, &Size), 0);

    // Too small: cut before the character that does not fit, and told the
    // size needed.
    std::fill(std::begin(Buf), std::end(Buf), '#');
    Size = 4;
    EXPECT_EQ(Name(1002, Buf, &Size), 2);
    EXPECT_EQ(std::string(Buf), "\x83\x5C");
    EXPECT_EQ(Buf[4], '#');
    EXPECT_EQ(Size, 7);

    char Path[256] = {};
    int32_t PathSize = 255;
    EXPECT_EQ(CorePathFn(Path, &PathSize), 0);
    EXPECT_EQ(Path, Core);
    SetRegistry("");
    EXPECT_EQ(CorePathFn(Path, &PathSize), -1);
    EXPECT_STREQ(Path, "");
    EXPECT_EQ(Count(), 0);
}

TEST_F(PalmDesktopStandIn, InstallQueuesACopyInTheUsersInstallFolder) {
    const std::string Src = Dir + "/BOOK.PDB";
    WriteFile(Src, std::string("new\0bytes", 9));
    ASSERT_EQ(Install(kSoft.c_str(), Src.c_str()), qrQueued);
    const std::string Queued = Core + "/" + kSoftUtf8 + "/Install/BOOK.PDB";
    EXPECT_EQ(ReadFile(Queued), std::string("new\0bytes", 9));
    // An older copy is replaced; the source stays where it was.
    WriteFile(Src, "newer");
    ASSERT_EQ(Install(kSoft.c_str(), Src.c_str()), qrQueued);
    EXPECT_EQ(ReadFile(Queued), "newer");
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"/BOOK.PDB", "/core/" + kSoftUtf8, "/core/" + kSoftUtf8 + "/Install",
                                        "/core/" + kSoftUtf8 + "/Install/BOOK.PDB"}));
}

TEST_F(PalmDesktopStandIn, InstallRefusesWithoutLeavingAnything) {
    const std::string Src = Dir + "/BOOK.PDB";
    WriteFile(Src, "text");
    fs::create_directories(Dir + "/AFolder");
    // Regression: a named pipe as the file to queue held the copy in its
    // open for good.
    ASSERT_EQ(::mkfifo((Dir + "/APipe.pdb").c_str(), 0644), 0);
    const TPipeGuard Guard(Dir + "/APipe.pdb");
    struct Case {
        const char* User;
        std::string File;
        int32_t Result;
    };
    const Case Cases[] = {
        {"Nobody", Src, qrUnknownUser},
        {"taro", Src, qrUnknownUser},  // names keep their case
        {"Escaper", Src, qrBadUserFolder},
        {"Slash", Src, qrBadUserFolder},
        {"Dot", Src, qrBadUserFolder},
        {"Taro", Dir + "/", qrBadFileName},
        {"Taro", Dir + "/..", qrBadFileName},
        {"Taro", Dir + "/missing.pdb", qrCannotRead},
        {"Taro", Dir + "/AFolder", qrCannotRead},
        {"Taro", Dir + "/APipe.pdb", qrCannotRead},
        {nullptr, Src, qrBadArgument},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.User ? C.User : "(null)") + " " + C.File);
        EXPECT_EQ(Install(C.User, C.File.c_str()), C.Result);
        EXPECT_EQ(Files(), (std::vector<std::string>{"/AFolder", "/APipe.pdb", "/BOOK.PDB"}));
    }
    EXPECT_FALSE(Guard.Released()) << "the copy waited for a writer";
    EXPECT_EQ(Install("Taro", nullptr), qrBadArgument);
    SetRegistry("");
    EXPECT_EQ(Install("Taro", Src.c_str()), qrNoCoreFolder);
}

std::vector<std::string> Names(const std::string& Folder) {
    std::vector<std::string> Out;
    for (const auto& E : fs::directory_iterator(Folder)) Out.push_back(E.path().filename());
    return Out;
}

TEST_F(PalmDesktopStandIn, FailedCopyLeavesNoPartialFile) {
    const std::string Src = Dir + "/BOOK.PDB";
    const std::string Inbox = Core + "/TaroT/Install";
    WriteFile(Src, std::string(100000, 'x'));
    fs::create_directories(Inbox);

    // The disk "fills up" half-way through the copy: a child process whose
    // file size limit stops the write.
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit Limit{50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        ::_exit(Install("Taro", Src.c_str()));
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), qrCannotWrite);
    EXPECT_EQ(Names(Inbox), std::vector<std::string>{});

    // A folder in the way of the copy's name.
    fs::create_directories(Inbox + "/BOOK.PDB/inside");
    EXPECT_EQ(Install("Taro", Src.c_str()), qrCannotWrite);
    EXPECT_EQ(Names(Inbox), std::vector<std::string>{"BOOK.PDB"});
    EXPECT_TRUE(fs::is_directory(Inbox + "/BOOK.PDB"));
}

}  // namespace
