// The DOC delivery both programs use, against the fake Palm Desktop
// libraries (tests/palmout/fake): the install folder of a user, the
// database built with the DOC options, and its queueing with the removal
// of an older copy, which never reaches outside the core folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "palmout/AutoInst.h"
#include "palmout/DocDelivery.h"
#include "platform/CP932.h"
#include "platform/Classes.h"
#include "platform/FilePath.h"
#include "platform/Library.h"
#include "tests/common/ScopedFileSizeLimit.h"
#include "tests/palmout/AutoInstTestEnv.h"
#include "tests/palmout/MakeDocTest.h"
#include "tests/palmout/fake/FakePalm.h"

namespace fs = std::filesystem;

namespace {

const std::string kFakes = PALM_FAKES_DIR;

// A fresh core folder and a private temporary folder ($TMPDIR) per case.
class DocDelivery : public TPalmEnv {
protected:
    void SetUp() override {
        TPalmEnv::SetUp();
        fs::create_directories(Core());
        fs::create_directories(Tmp());
        if (const char* Old = ::getenv("TMPDIR")) OldTmp = Old;
        ::setenv("TMPDIR", Tmp().c_str(), 1);
        SetRegistry("[Software\\U.S. Robotics\\Pilot Desktop\\Core]\nPath=" + Core() + "\n");
    }
    void TearDown() override {
        if (OldTmp)
            ::setenv("TMPDIR", OldTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        TPalmEnv::TearDown();
    }
    std::string Core() const { return Dir + "/core"; }
    std::string Tmp() const { return Dir + "/tmp"; }
    // The bridge over the fake libraries of case Case.
    static TUserData Bridge(const std::string& Case) { return TUserData(kFakes + "/" + Case + "/"); }
    // Instaide.DLL's call counters of case Case.
    static TFakeCalls& Instaide(const std::string& Case) {
        HMODULE H = LoadLibraryA((kFakes + "/" + Case + "/Instaide.DLL").c_str());
        EXPECT_NE(H, nullptr);
        return *reinterpret_cast<TFakeCalls* (*)()>(GetProcAddress(H, "FakeCalls"))();
    }
    size_t FilesInTmp() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(Tmp()), fs::directory_iterator()));
    }
    std::optional<std::string> OldTmp;
};

TEST_F(DocDelivery, InstallFolderJoinsTheCoreTheUserAndTheSpellingThatExists) {
    struct TCase {
        const char* Why;
        std::string Core, User;
        std::vector<std::string> Made;  // folders below Dir made first
        std::string Folder;             // "" when there is none
    };
    const std::string C = Dir + "/c";
    const TCase kCases[] = {
        {"neither spelling exists", C, "taro", {}, C + "/taro/Install"},
        {"a core ending in a slash", C + "/", "taro", {}, C + "/taro/Install"},
        {"capitals only", C, "jiro", {"/c/jiro/INSTALL"}, C + "/jiro/INSTALL"},
        {"both spellings", C, "ken", {"/c/ken/INSTALL", "/c/ken/Install"}, C + "/ken/Install"},
        {"no core folder", "", "taro", {}, "/taro/Install"},
        {"trail byte 0x5C", C, "\x83\x5C", {}, C + "/\x83\x5C/Install"},  // ソ
        {"empty folder name", C, "", {}, ""},
        {"dot", C, ".", {}, ""},
        {"dot dot", C, "..", {}, ""},
        {"a slash", C, "a/b", {}, ""},
        {"a leading slash", C, "/etc", {}, ""},
    };
    for (const TCase& K : kCases) {
        SCOPED_TRACE(K.Why);
        for (const std::string& M : K.Made) fs::create_directories(Dir + M);
        const std::string Folder = InstallFolder(K.Core, K.User);
        EXPECT_EQ(Folder, K.Folder);
        if (!Folder.empty()) {
            EXPECT_NE(Folder.back(), '/');
        }
    }
}

TEST_F(DocDelivery, InstallFolderOfAUserOfTheBridge) {
    const TUserData U = Bridge("basic");
    EXPECT_EQ(InstallFolderOf(U, 1), Core() + "/BobB/Install");
    fs::create_directories(Core() + "/Soft/INSTALL");
    EXPECT_EQ(InstallFolderOf(U, 2), Core() + "/Soft/INSTALL");
    for (int Index : {-1, 3}) {
        SCOPED_TRACE(Index);
        EXPECT_EQ(InstallFolderOf(U, Index), "");
    }
    EXPECT_EQ(InstallFolderOf(Bridge("parentfolder"), 0), "");
}

TEST_F(DocDelivery, BuildsWhatTheWriterMakesWithEachOption) {
    // A control byte, CR LF and a block boundary: every option shows.
    const std::string Text =
        "a\x01"
        "b\r\n" +
        std::string(5000, 'x') + "\r\n";
    for (bool Compress : {false, true})
        for (bool Binary : {false, true}) {
            SCOPED_TRACE(std::to_string(Compress) + std::to_string(Binary));
            std::string Image = "stale";
            ASSERT_TRUE(BuildDocImage(Text, "Title", TDocOptions{Compress, Binary}, Image));
            EXPECT_EQ(Image, MakeDocTest::DocImage(Text, "Title", Compress, Binary));
        }
    const TDocOptions Defaults;
    EXPECT_TRUE(Defaults.Compress);
    EXPECT_FALSE(Defaults.IncludeBinary);
}

TEST_F(DocDelivery, QueuesTheBuiltFileAfterRemovingTheOlderCopyAndLeavesNothing) {
    const TUserData U = Bridge("basic");
    const std::string Inbox = Core() + "/BobB/Install";
    fs::create_directories(Inbox);
    WriteFile(Inbox + "/BOOK.PDB", "older");
    WriteFile(Inbox + "/OTHER.PDB", "other");
    TFakeCalls& Calls = Instaide("basic");
    const int Before = Calls.Install;
    {
        TDocDelivery D("BOOK.PDB", "quillet");
        EXPECT_EQ(fs::path(D.FilePath()).filename().string(), "BOOK.PDB");
        EXPECT_EQ(D.FilePath().rfind(Tmp() + "/quillet-", 0), 0u) << D.FilePath();
        ASSERT_TRUE(D.Build("text\r\n", "Book", TDocOptions{false, true}));
        EXPECT_EQ(ReadFile(D.FilePath()), MakeDocTest::DocImage("text\r\n", "Book", false, true));
        EXPECT_TRUE(D.QueueFor(U, 1));
        EXPECT_EQ(Calls.Install, Before + 1);
        EXPECT_STREQ(Calls.LastUser, "bob");
        EXPECT_EQ(Calls.LastFile, D.FilePath());
        EXPECT_FALSE(fs::exists(Inbox + "/BOOK.PDB"));
        EXPECT_EQ(ReadFile(Inbox + "/OTHER.PDB"), "other");
    }
    EXPECT_EQ(FilesInTmp(), 0u);
}

// Regression: a named pipe, a device node or an empty folder under the
// older copy's name was removed and a plain file queued in its place,
// reported as success. It is refused as a save onto it is, and stays; a
// link counts by what it names (a link to a file goes as an older copy).
TEST_F(DocDelivery, AnOlderCopyThatIsNoFileIsRefusedAsASaveAndStays) {
    const TUserData U = Bridge("basic");
    const std::string Inbox = Core() + "/BobB/Install";
    const std::string Older = Inbox + "/BOOK.PDB";
    TFakeCalls& Calls = Instaide("basic");
    const bool Root = ::geteuid() == 0;  // only root makes a device node of its own
    const struct {
        const char* Name;
        std::function<void()> Make;
        TFileKind Kind;  // what the name leads to; fkFile: queued as today
        const char* Reason;
    } Cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(Older.c_str(), 0644), 0); }, fkPipe,
         "名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。"},
        {"a device node", [&] { ASSERT_EQ(::mknod(Older.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0); },
         fkDevice, "ﾃﾞﾊﾞｲｽで、ﾌｧｲﾙではありません。"},
        {"a link to a pipe",
         [&] {
             ASSERT_EQ(::mkfifo((Inbox + "/pipe").c_str(), 0644), 0);
             fs::create_symlink("pipe", Older);
         },
         fkPipe, "名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。"},
        {"an empty folder", [&] { fs::create_directory(Older); }, fkFolder, "フォルダと同じ名前です。"},
        {"a link to a file",
         [&] {
             WriteFile(Inbox + "/file", "kept");
             fs::create_symlink("file", Older);
         },
         fkFile, nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Kind == fkDevice && !Root) continue;
        fs::remove_all(Inbox);
        fs::create_directories(Inbox);
        C.Make();
        const bool Link = fs::is_symlink(Older);
        const int Before = Calls.Install;
        TDocDelivery D("BOOK.PDB", "quillet");
        ASSERT_TRUE(D.Build("text\r\n", "Book", TDocOptions{}));
        if (C.Kind == fkFile) {
            EXPECT_TRUE(D.QueueFor(U, 1));
            EXPECT_EQ(Calls.Install, Before + 1);
            EXPECT_FALSE(fs::exists(fs::symlink_status(Older))) << "the older copy stayed";
            EXPECT_EQ(ReadFile(Inbox + "/file"), "kept");
            continue;
        }
        try {
            D.QueueFor(U, 1);
            ADD_FAILURE() << "queued";
        } catch (const EFCreateError& E) {
            EXPECT_EQ(SjisToUtf8(E.Message()), Older + " に保存できません。\r\n" + C.Reason);
        }
        EXPECT_EQ(Calls.Install, Before) << "queued";
        EXPECT_EQ(FileKindOf(Older), C.Kind);
        EXPECT_EQ(fs::is_symlink(Older), Link);
    }
}

TEST_F(DocDelivery, NothingBuiltOrARefusedQueueAnswersFalse) {
    {
        const TUserData U = Bridge("basic");
        TFakeCalls& Calls = Instaide("basic");
        const int Before = Calls.Install;
        TDocDelivery D("BOOK.PDB", "tarnwell");
        EXPECT_FALSE(D.QueueFor(U, 0));  // not built: the Palm Desktop is not asked
        EXPECT_EQ(Calls.Install, Before);
    }
    {
        const TUserData U = Bridge("installfails");
        TDocDelivery D("BOOK.PDB", "tarnwell");
        ASSERT_TRUE(D.Build("", "", TDocOptions{}));
        EXPECT_FALSE(D.QueueFor(U, 0));
    }
    EXPECT_EQ(FilesInTmp(), 0u);
}

// Regression: with a full temporary folder the message named the private
// folder's file ("…/quillet-PID-xxxx/BOOK.PDB に保存できません。").
TEST_F(DocDelivery, AFileThatCannotBeWrittenIsToldByItsNameAndTheSystemsFolder) {
    const TUserData U = Bridge("basic");
    TFakeCalls& Calls = Instaide("basic");
    const int Before = Calls.Install;
    {
        TDocDelivery D("BOOK.PDB", "quillet");
        try {
            const TScopedFileSizeLimit Full(64);
            D.Build(std::string(1000, 'x'), "Book", TDocOptions{false, true});
            ADD_FAILURE() << "built";
        } catch (const EFCreateError& E) {
            EXPECT_EQ(SjisToUtf8(E.Message()), "BOOK.PDB を一時ﾌｫﾙﾀﾞ " + Tmp() +
                                                   " に保存できないため、ｲﾝｽﾄｰﾙできません。\r\n" +
                                                   "ファイルが大きすぎます。");
            EXPECT_EQ(E.ErrorCode(), EFBIG);
        }
        EXPECT_FALSE(D.QueueFor(U, 1)) << "a file that was not written is not queued";
        EXPECT_EQ(Calls.Install, Before);
    }
    EXPECT_EQ(FilesInTmp(), 0u);
}

TEST_F(DocDelivery, AUserFolderLeadingOutOfTheCoreRemovesNothing) {
    // User 0's folder is "..": <core>/../Install is this test's own folder.
    const TUserData U = Bridge("parentfolder");
    fs::create_directories(Dir + "/Install");
    WriteFile(Dir + "/Install/BOOK.PDB", "keep");
    TDocDelivery D("BOOK.PDB", "quillet");
    ASSERT_TRUE(D.Build("text", "Book", TDocOptions{}));
    EXPECT_TRUE(D.QueueFor(U, 0));  // the fake takes anything
    EXPECT_EQ(ReadFile(Dir + "/Install/BOOK.PDB"), "keep");
}

}  // namespace
