// TUserData against small fake Palm Desktop libraries (tests/palmout/fake),
// one folder of them per case, with the registry pointed at a temporary
// file.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "palmout/AutoInst.h"
#include "platform/Library.h"
#include "tests/palmout/AutoInstTestEnv.h"
#include "tests/palmout/fake/FakePalm.h"

namespace {

const std::string kFakes = PALM_FAKES_DIR;

std::string Folder(const std::string& Case) {
    return kFakes + "/" + Case + "/";
}

// The call counters of one fake library (loading it again gives the same
// one the bridge loaded).
TFakeCalls& Calls(const std::string& Case, const char* Library) {
    HMODULE H = LoadLibraryA((Folder(Case) + Library).c_str());
    EXPECT_NE(H, nullptr) << Case << "/" << Library;
    auto* Fn = reinterpret_cast<TFakeCalls* (*)()>(GetProcAddress(H, "FakeCalls"));
    return *Fn();
}

// "ソフト" (software): its first trail byte is 0x5C.
const std::string kSoft = "\x83\x5C\x83\x74\x83\x67";
// "が見つかりません" (is not found) and "に" (in)
const std::string kNotFound = "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
const std::string kIn = "\x82\xC9";

class TUserDataTest : public TPalmEnv {
protected:
    // A registry with the core folder Core and the last user LastUser
    // (left out when empty), below Root.
    void Register(const std::string& Core, const std::string& LastUser,
                  const std::string& Root = "Software\\U.S. Robotics") const {
        std::string Text = "[" + Root + "\\Pilot Desktop\\Core]\nPath=" + Core + "\n";
        if (!LastUser.empty())
            Text += "[" + Root + "\\Pilot Desktop\\Preferences]\nLastUserName=" + LastUser + "\n";
        SetRegistry(Text);
    }
    std::string Core() const { return Dir + "/core"; }
};

TEST_F(TUserDataTest, AnswersUsersFromTheProgramFolderLibraries) {
    Register(Core(), "bob");
    const int CorePathCalls = Calls("basic", "CondMgr.DLL").CorePath;
    TUserData U(Folder("basic"));
    EXPECT_EQ(Calls("basic", "CondMgr.DLL").CorePath, CorePathCalls + 1);
    // The registry wins over what CmGetCorePath reported.
    EXPECT_EQ(U.GetCorePath(), Core());
    EXPECT_EQ(U.GetUserCount(), 3);
    EXPECT_EQ(U.GetUserName(0), "Alice");
    EXPECT_EQ(U.GetUserName(2), kSoft);
    EXPECT_EQ(U.GetUserDirectory(1), "BobB");
    EXPECT_EQ(Calls("basic", "UserData.DLL").LastId, 7002u);  // user 1's id, not its index
    EXPECT_EQ(U.GetLastUserIndex(), 1);
}

TEST_F(TUserDataTest, CreationFailsNamingWhatIsMissing) {
    Register(Core(), "");
    struct Case {
        const char* Folder;
        std::string Message;
    };
    const Case Cases[] = {
        {"does-not-exist", "CondMgr.DLL" + kNotFound},
        {"noinstaide", "Instaide.DLL" + kNotFound},
        {"nouserdata", "UserData.DLL" + kNotFound},
        {"noinstallfn", "Instaide.DLL" + kIn + "PltInstallFile" + kNotFound},
        {"nodirectoryfn", "UserData.DLL" + kIn + "UmGetUserDirectory" + kNotFound},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Folder);
        std::unique_ptr<TUserData> U;
        try {
            U = std::make_unique<TUserData>(Folder(C.Folder));
            ADD_FAILURE() << "no DllError";
        } catch (const DllError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        EXPECT_EQ(U, nullptr);
    }
}

TEST_F(TUserDataTest, KeepsTheLowEightBitsOfTheUserCount) {
    Register(Core(), "Alice");
    const TUserData None(Folder("count0"));
    EXPECT_EQ(None.GetUserCount(), 0);
    EXPECT_EQ(None.GetLastUserIndex(), -1);
    const TUserData Wrapped(Folder("count256"));
    EXPECT_EQ(Wrapped.GetUserCount(), 0);
    EXPECT_EQ(Wrapped.GetLastUserIndex(), -1);
    EXPECT_EQ(Wrapped.GetUserName(0), "");
}

TEST_F(TUserDataTest, FindsTheLastUserByExactBytes) {
    struct Case {
        std::string LastUser;
        int Index;
    };
    const Case Cases[] = {
        {"bob", 1},     {"Bob", -1}, {"BOB", -1}, {"Alice", 0},
        {"Alice ", -1}, {kSoft, 2},  {"", -1},    {"carol", -1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.LastUser);
        Register(Core(), C.LastUser);
        EXPECT_EQ(TUserData(Folder("basic")).GetLastUserIndex(), C.Index);
    }
}

TEST_F(TUserDataTest, UserWithoutANameGetsNoInstall) {
    // No LastUserName at all: the nameless user must not count as "last".
    Register(Core(), "");
    const TUserData U(Folder("nameless"));
    TFakeCalls& Inst = Calls("nameless", "Instaide.DLL");
    const int Before = Inst.Install;
    EXPECT_EQ(U.GetUserName(1), "");
    EXPECT_EQ(U.GetUserDirectory(1), "BobB");
    EXPECT_FALSE(U.InstallFile(1, "/tmp/X.PDB"));
    EXPECT_EQ(Inst.Install, Before);
    EXPECT_EQ(U.GetLastUserIndex(), -1);
    EXPECT_EQ(U.GetUserName(0), "Alice");
}

TEST_F(TUserDataTest, InstallIsTrueExactlyWhenTheLibraryAnswersZero) {
    Register(Core(), "");
    const TUserData Good(Folder("basic"));
    EXPECT_TRUE(Good.InstallFile(2, "/tmp/book/NAME.PDB"));
    const TFakeCalls& C = Calls("basic", "Instaide.DLL");
    EXPECT_EQ(C.LastUser, kSoft);
    EXPECT_STREQ(C.LastFile, "/tmp/book/NAME.PDB");

    const TUserData Bad(Folder("installfails"));
    const int Before = Calls("installfails", "Instaide.DLL").Install;
    EXPECT_FALSE(Bad.InstallFile(0, "/tmp/book/NAME.PDB"));
    EXPECT_EQ(Calls("installfails", "Instaide.DLL").Install, Before + 1);
}

TEST_F(TUserDataTest, IndexOutsideTheUserListAsksNothing) {
    Register(Core(), "");
    const TUserData U(Folder("basic"));
    TFakeCalls& UD = Calls("basic", "UserData.DLL");
    TFakeCalls& Inst = Calls("basic", "Instaide.DLL");
    const int IdCalls = UD.UserId, InstallCalls = Inst.Install;
    for (int Index : {-1, 3, 255, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(Index);
        EXPECT_EQ(U.GetUserName(Index), "");
        EXPECT_EQ(U.GetUserDirectory(Index), "");
        EXPECT_FALSE(U.InstallFile(Index, "/tmp/X.PDB"));
    }
    EXPECT_EQ(UD.UserId, IdCalls);
    EXPECT_EQ(Inst.Install, InstallCalls);
}

TEST_F(TUserDataTest, LoadsCoreFolderLibrariesFirst) {
    // The core folder holds Instaide.DLL and UserData.DLL answering 9 users.
    Register(Folder("core"), "");
    EXPECT_EQ(TUserData(Folder("basic")).GetUserCount(), 9);
}

TEST_F(TUserDataTest, WithoutCmGetCorePathTheCoreFolderIsEmpty) {
    // The registered core folder would offer 9 users; it is not used.
    Register(Folder("core"), "");
    const TUserData U(Folder("nocorepath"));
    EXPECT_EQ(U.GetCorePath(), "");
    EXPECT_EQ(U.GetUserCount(), 3);  // from the program's folder
}

TEST_F(TUserDataTest, ReadsBelowPalmComputingWhenUSRoboticsIsMissing) {
    Register(Folder("core"), "bob", "Software\\Palm Computing");
    const TUserData U(Folder("basic"));
    EXPECT_EQ(U.GetRegCorePath(), Folder("core"));
    EXPECT_EQ(U.GetCorePath(), Folder("core"));
    EXPECT_EQ(U.GetLastUserName(), "bob");
    EXPECT_EQ(U.GetUserCount(), 9);

    // With both roots, the first one answers, even where it lacks a value.
    SetRegistry(
        "[Software\\U.S. Robotics\\Pilot Desktop\\Core]\nPath=/first\n"
        "[Software\\Palm Computing\\Pilot Desktop\\Core]\nPath=/second\n"
        "[Software\\Palm Computing\\Pilot Desktop\\Preferences]\nLastUserName=bob\n");
    EXPECT_EQ(U.GetRegCorePath(), "/first");
    EXPECT_EQ(U.GetLastUserName(), "");
}

TEST_F(TUserDataTest, CutsLongTextsInsideTheirBuffers) {
    const std::string LongPath = "/" + std::string(300, 'p');
    const std::string Kanji16 = [] {
        std::string S;
        for (int i = 0; i < 16; ++i) S += "\x8A\xBF";  // "漢"
        return S;
    }();
    Register(LongPath, "a" + Kanji16);  // 33 bytes: the last character cannot fit
    const TUserData U(Folder("overlong"));
    EXPECT_EQ(U.GetCorePath(), LongPath.substr(0, 255));
    EXPECT_EQ(U.GetLastUserName(), "a" + Kanji16.substr(0, 30));
    // A library that fills all 32 bytes without a NUL.
    EXPECT_EQ(U.GetUserName(0), "01234567890123456789012345678901");

    Register(Core(), Kanji16 + "x");
    EXPECT_EQ(U.GetLastUserName(), Kanji16);
}

}  // namespace
