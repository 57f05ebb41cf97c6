// The clipboard-to-DOC command: its naming pieces on their own, then the
// whole command inside a running program (TTarnwellRun) with a fixed clock,
// the stand-in's users and a private temporary folder.
#include <sys/stat.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "palmout/MakeDoc.h"
#include "platform/CP932.h"
#include "platform/FilePath.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/FormStyle.h"
#include "tests/common/PalmStandIn.h"
#include "tests/tray/TarnwellTestEnv.h"
#include "tray/UnitGlobal.h"
#include "tray/UnitMainDoc.h"
#include "tray/UnitName.h"

using namespace Tarnwell;
namespace fs = std::filesystem;

namespace {

const TDateTime kFixedTime = EncodeDateTime(2000, 2, 26, 23, 59, 59);

TEST(SchemeDocName, NamesByTheSchemeAtTheGivenTime) {
    struct TCase {
        int Type;
        const char* Name;
    };
    constexpr TCase kCases[] = {
        {1, "20000226235959Tarnwell"}, {2, "20000226235959"}, {3, ""}, {0, ""}, {4, ""}, {-1, ""},
    };
    for (const TCase& C : kCases) {
        SCOPED_TRACE(C.Type);
        EXPECT_EQ(SchemeDocName(C.Type, kFixedTime), C.Name);
    }
    EXPECT_EQ(SchemeDocName(2, EncodeDateTime(2026, 1, 2, 3, 4, 5)), "20260102030405");
}

TEST(DocFileBaseName, KeepsTheNameInItsFolderAndLeavesTrailBytesAlone) {
    struct TCase {
        const char* Why;
        std::string In, Out;
    };
    const TCase kCases[] = {
        {"plain", "Memo 1", "Memo 1"},
        {"separators", "../a/b", ".._a_b"},
        {"a lone slash", "/", "_"},
        {"NUL", std::string("a\0b", 3), "a_b"},
        {"0x5C ends a character", "\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"},  // ソ表
        {"a backslash is a name byte", "a\\b", "a\\b"},
        {"a lead byte before a slash", "\x83/", "__"},
        {"a lead byte at the end", "ab\x83", "ab_"},
        {"dots stay", "..", ".."},
        {"empty", "", ""},
    };
    for (const TCase& C : kCases) {
        SCOPED_TRACE(C.Why);
        EXPECT_EQ(DocFileBaseName(C.In), C.Out);
    }
}

TEST(UniqueDocName, EachNewSuffixReplacesTheLastAndTheTestSeesTheFileName) {
    std::vector<std::string> Asked;
    const auto Taken = [&](const std::string& Base) {
        Asked.push_back(Base);
        return Base == "a_b" || Base == "a_b(1)";
    };
    EXPECT_EQ(UniqueDocName("a/b", Taken), "a/b(2)");
    EXPECT_EQ(Asked, (std::vector<std::string>{"a_b", "a_b(1)", "a_b(2)"}));
    EXPECT_EQ(UniqueDocName("free", Taken), "free");
    EXPECT_THROW(UniqueDocName("x", [](const std::string&) { return true; }), Exception);
}

TEST(DocTextOf, EveryLineEndsWithCrLf) {
    struct TCase {
        const char* Why;
        std::string In, Out;
    };
    const TCase kCases[] = {
        {"mixed breaks", "a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a break at the end adds no line", "a\n", "a\r\n"},
        {"empty lines kept", "\n\r\n\r", "\r\n\r\n\r\n"},
        {"cut at NUL", std::string("ab\0cd", 5), "ab\r\n"},
        {"empty", "", ""},
        {"two-byte text", "\x83\x5C\r\x95\x5C", "\x83\x5C\r\n\x95\x5C\r\n"},
    };
    for (const TCase& C : kCases) {
        SCOPED_TRACE(C.Why);
        EXPECT_EQ(DocTextOf(C.In), C.Out);
    }
}

// The database image the writer makes of Text.
std::string DocImage(const std::string& Text, const std::string& Name, bool Compress, bool Binary) {
    TMemoryStream Src, Dst;
    Src.Write(Text.data(), static_cast<int64_t>(Text.size()));
    Src.Seek(0, soBeginning);
    MakeDocFile(Src, Dst, Name, Compress, Binary);
    return Dst.Bytes();
}

// The names of the files in a folder (none when it is missing).
std::vector<std::string> FilesIn(const std::string& Folder) {
    std::vector<std::string> Out;
    std::error_code Ec;
    for (const auto& E : fs::directory_iterator(Folder, Ec)) Out.push_back(E.path().filename().string());
    std::sort(Out.begin(), Out.end());
    return Out;
}

// A run with the users "Taro" and "Hanako", the clock at 2000-02-26
// 23:59:59 and the temporary folders in a folder of the test's own.
class ClipboardDoc : public TTarnwellRun {
protected:
    void SetUp() override {
        TTarnwellRun::SetUp();
        Tmp = Dir + "tmp";
        ASSERT_EQ(::mkdir(Tmp.c_str(), 0700), 0);
        if (const char* Old = ::getenv("TMPDIR")) OldTmp = Old;
        ::setenv("TMPDIR", Tmp.c_str(), 1);
        DocClock = [] { return kFixedTime; };
        InstallStandIn("Software\\U.S. Robotics", true, {"Taro", "Hanako"});
        Inbox = StandInInstallFolder(Core, 0) + "/";
    }
    void TearDown() override {
        DocClock = nullptr;
        if (OldTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", OldTmp.c_str(), 1);
        TTarnwellRun::TearDown();
    }
    // Runs the program; inside it the settings are set (user Taro, scheme
    // Type, no compression), Clip goes on the clipboard and Command runs.
    void RunWith(int Type, const std::string& Clip, const std::function<void(TFormTarnwellMain&)>& Command) {
        ASSERT_EQ(Run([&](TFormTarnwellMain& F) {
                      InstallUserName = "Taro";
                      DBNameType = Type;
                      CompressDoc = false;
                      IncludeBinary = false;
                      Clipboard().SetAsText(Clip);
                      Command(F);
                  }),
                  0);
        ASSERT_TRUE(Started);
    }
    void RunOnce(int Type, const std::string& Clip) {
        RunWith(Type, Clip, [](TFormTarnwellMain& F) { F.TrayIconMainDblClick(&F); });
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> Out;
        for (const TRecordedBox& B : Boxes) Out.push_back(B.Text);
        return Out;
    }
    // Nothing of the command is left behind: no database beside the
    // program, no temporary folder.
    void ExpectNothingLeft() {
        for (const std::string& F : FilesIn(Dir)) EXPECT_EQ(F.find(".PDB"), std::string::npos) << F;
        // (Qt keeps a runtime folder of its own there.)
        for (const std::string& F : FilesIn(Tmp))
            if (F.rfind("tarnwell", 0) == 0) ADD_FAILURE() << "left in the temporary folder: " << F;
    }

    std::string Tmp, OldTmp, Inbox;
};

TEST_F(ClipboardDoc, QueuesTheTextUnderTheTimeStampNameAndLeavesNothingBehind) {
    const std::string Clip = "first\rsecond\nthird\r\n\x83\x5C\x95\x5C";
    RunOnce(1, Clip);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgInstallReady});
    ASSERT_EQ(FilesIn(Inbox), std::vector<std::string>{"20000226235959Tarnwell.PDB"});
    EXPECT_EQ(
        ReadFileOrEmpty(Inbox + "20000226235959Tarnwell.PDB"),
        DocImage("first\r\nsecond\r\nthird\r\n\x83\x5C\x95\x5C\r\n", "20000226235959Tarnwell", false, false));
    EXPECT_TRUE(FilesIn(StandInInstallFolder(Core, 1)).empty());
    ExpectNothingLeft();
}

TEST_F(ClipboardDoc, TakesUtf8OnlyTextWithTheLinuxFormsOfTheCodePageCharacters) {
    // 〜−—‖¢£¬¥‾ as Linux programs offer them, under the UTF-8 type alone.
    RunWith(2, "", [](TFormTarnwellMain& F) {
        auto* M = new QMimeData;
        M->setData(QStringLiteral("text/plain;charset=utf-8"),
                   QByteArray("\xE3\x80\x9C\xE2\x88\x92\xE2\x80\x94\xE2\x80\x96\xC2\xA2\xC2\xA3\xC2\xAC\xC2"
                              "\xA5\xE2\x80\xBE"));
        QGuiApplication::clipboard()->setMimeData(M);
        F.TrayIconMainDblClick(&F);
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgInstallReady});
    EXPECT_EQ(ReadFileOrEmpty(Inbox + "20000226235959.PDB"),
              DocImage("\x81\x60\x81\x7C\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA\x5C\x7E\r\n",
                       "20000226235959", false, false));
}

TEST_F(ClipboardDoc, ASecondRunAtTheSameMomentGetsASuffixInsteadOfReplacingTheQueuedOne) {
    RunWith(2, "one", [](TFormTarnwellMain& F) {
        F.TrayIconMainDblClick(&F);
        Clipboard().SetAsText("two");
        F.TrayIconMainDblClick(&F);
        F.TrayIconMainDblClick(&F);
    });
    EXPECT_EQ(FilesIn(Inbox), (std::vector<std::string>{"20000226235959(1).PDB", "20000226235959(2).PDB",
                                                        "20000226235959.PDB"}));
    EXPECT_EQ(ReadFileOrEmpty(Inbox + "20000226235959.PDB"),
              DocImage("one\r\n", "20000226235959", false, false));
    EXPECT_EQ(ReadFileOrEmpty(Inbox + "20000226235959(2).PDB"),
              DocImage("two\r\n", "20000226235959(2)", false, false));
}

TEST_F(ClipboardDoc, ATypeOutsideTheSchemesGivesAnEmptyNameAndTheFileDotPdb) {
    RunOnce(7, "text");
    ASSERT_EQ(FilesIn(Inbox), std::vector<std::string>{".PDB"});
    const std::string Image = ReadFileOrEmpty(Inbox + ".PDB");
    EXPECT_EQ(Image, DocImage("text\r\n", "", false, false));
    ASSERT_GE(Image.size(), 32u);
    EXPECT_EQ(Image.substr(0, 32), std::string(32, '\0'));
    ExpectNothingLeft();
}

TEST_F(ClipboardDoc, EmptyClipboardTextGivesADatabaseWithoutTextRecords) {
    RunOnce(2, "");
    ASSERT_EQ(FilesIn(Inbox), std::vector<std::string>{"20000226235959.PDB"});
    const std::string Image = ReadFileOrEmpty(Inbox + "20000226235959.PDB");
    EXPECT_EQ(Image, DocImage("", "20000226235959", false, false));
    // One record, the DOC header record.
    ASSERT_GE(Image.size(), 78u);
    EXPECT_EQ(static_cast<uint8_t>(Image[76]) * 256 + static_cast<uint8_t>(Image[77]), 1);
}

TEST_F(ClipboardDoc, NoTextOnTheClipboardIsToldAndNothingIsBuilt) {
    RunWith(1, "x", [](TFormTarnwellMain& F) {
        Clipboard().Clear();
        F.TrayIconMainDblClick(&F);
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgNoClipText});
    EXPECT_EQ(std::string(kMsgNoClipText).size(), 37u);
    EXPECT_TRUE(FilesIn(Inbox).empty());
    ExpectNothingLeft();
}

TEST_F(ClipboardDoc, AUserDifferingOnlyInLetterCaseIsNotFound) {
    RunWith(1, "x", [](TFormTarnwellMain& F) {
        InstallUserName = "taro";
        F.TrayIconMainDblClick(&F);
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgNoUser});
    EXPECT_EQ(std::string(kMsgNoUser).size(), 36u);
    EXPECT_TRUE(FilesIn(Inbox).empty());
    ExpectNothingLeft();
}

TEST_F(ClipboardDoc, AQueueTheDesktopRefusesIsToldAsAFailure) {
    // The user's install folder is a file: the Palm Desktop cannot queue.
    std::filesystem::remove_all(Inbox);
    { std::ofstream(Inbox.substr(0, Inbox.size() - 1)) << "not a folder"; }
    RunOnce(1, "x");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgInstallFailed});
    ExpectNothingLeft();
}

// Regression: with a TMPDIR that does not exist the box said "Cannot
// create a temporary folder in …: No such file or directory".
TEST_F(ClipboardDoc, ATemporaryFolderThatDoesNotExistIsToldInJapanese) {
    ::setenv("TMPDIR", (Dir + "gone").c_str(), 1);
    RunWith(1, "text", [](TFormTarnwellMain& F) { GuardedCall([&] { F.TrayIconMainDblClick(&F); }); });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Kind, mkError);
    EXPECT_EQ(Boxes[0].Caption, "Tarnwell");
    EXPECT_EQ(SjisToUtf8(Boxes[0].Text),
              "一時ﾌｫﾙﾀﾞを " + Dir + "gone に作成できません。\r\nフォルダが見つかりません。");
    EXPECT_TRUE(FilesIn(Inbox).empty());
    ExpectNothingLeft();
}

// Regression: a named pipe under the database's name in the install
// folder was removed and a plain file queued in its place, told as ready.
// The queue is refused as a save onto it is, and the pipe stays.
TEST_F(ClipboardDoc, APipeUnderTheNameInTheInstallFolderIsRefusedAndStays) {
    const std::string Pipe = Inbox + "20000226235959.PDB";
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0644), 0);
    RunWith(2, "text", [](TFormTarnwellMain& F) { GuardedCall([&] { F.TrayIconMainDblClick(&F); }); });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Kind, mkError);
    EXPECT_EQ(Boxes[0].Caption, "Tarnwell");
    EXPECT_EQ(SjisToUtf8(Boxes[0].Text),
              Pipe + " に保存できません。\r\n名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。");
    EXPECT_EQ(FileKindOf(Pipe), fkPipe);
    EXPECT_EQ(FilesIn(Inbox), std::vector<std::string>{"20000226235959.PDB"});
    ExpectNothingLeft();
}

// The prompt answers through the modal seam with Typed (or, with an empty
// Typed, as the close box does).
void AnswerPrompt(const std::string& Typed) {
    TForm::ModalSeam = [Typed](TForm& Form) {
        if (&Form != FormName || Typed.empty()) return int(mrCancel);
        FormName->EditStryName.SetText(Typed);
        FormName->ButtonOK.Click();
        return Form.ModalResult();
    };
}

TEST_F(ClipboardDoc, ATyped31ByteNameTakesASuffixWhileTheDatabaseKeeps31BytesAndTheFileBesideSurvives) {
    const std::string Name =
        "\x83\x5C"
        "abcdefghijklmnopqrstuvwxyz123";  // 31 bytes
    ASSERT_EQ(Name.size(), 31u);
    const std::string Beside = Dir +
                               "\xE3\x82\xBD"
                               "abcdefghijklmnopqrstuvwxyz123.PDB";  // its native name
    SaveBytesToFile(Dir + Name + ".PDB", "kept by the user");
    ASSERT_TRUE(NativeFileExists(Beside));
    AnswerPrompt(Name);
    RunOnce(3, "text");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgInstallReady});
    const std::string Queued = Inbox +
                               "\xE3\x82\xBD"
                               "abcdefghijklmnopqrstuvwxyz123(1).PDB";
    ASSERT_TRUE(NativeFileExists(Queued));
    const std::string Image = ReadFileOrEmpty(Queued);
    EXPECT_EQ(Image, DocImage("text\r\n", Name + "(1)", false, false));
    EXPECT_EQ(std::string(Image.c_str()), Name);  // cut back to 31 bytes inside
    EXPECT_EQ(ReadFileOrEmpty(Beside), "kept by the user");
}

TEST_F(ClipboardDoc, ATypedNameWithSlashesNeverLeavesTheFolder) {
    AnswerPrompt("../../x/y");
    RunOnce(3, "text");
    EXPECT_EQ(FilesIn(Inbox), std::vector<std::string>{".._.._x_y.PDB"});
    EXPECT_EQ(ReadFileOrEmpty(Inbox + ".._.._x_y.PDB"), DocImage("text\r\n", "../../x/y", false, false));
    EXPECT_FALSE(NativeFileExists(Dir + "x"));
    EXPECT_FALSE(NativeFileExists(Core + "/x"));
    ExpectNothingLeft();
}

// Logout or `kill` while the command's message shows: the program ends as
// its exit command does, the settings written and the command's temporary
// folder removed.
TEST_F(ClipboardDoc, ASignalOrTheSessionsQuitDuringTheCommandEndsAsExitDoes) {
    for (const int Trigger : {SIGTERM, SIGINT, SIGHUP, 0}) {
        SCOPED_TRACE(Trigger == 0 ? std::string("session quit") : std::to_string(Trigger));
        ::unlink(SettingsFile.c_str());
        bool FolderWhileShown = false, Ended = false;
        MessageBoxSeam() = [&](TMsgKind, const std::string& Text, const std::string&) {
            Boxes.push_back({mkPlain, Text, ""});
            for (const std::string& F : FilesIn(Tmp)) FolderWhileShown |= F.rfind("tarnwell-", 0) == 0;
            if (Trigger != 0) {
                ::raise(Trigger);
            } else {
                QEvent Quit(QEvent::Quit);
                QCoreApplication::sendEvent(QCoreApplication::instance(), &Quit);
            }
            // The box's own loop, until the program is told to end.
            Ended = QTest::qWaitFor([] { return Application->Terminated(); }, 5000);
            return int(mrOk);
        };
        Boxes.clear();
        RunOnce(1, "text");
        EXPECT_TRUE(FolderWhileShown);
        EXPECT_TRUE(Ended);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgInstallReady});
        const std::string Ini = ReadFileOrEmpty(SettingsFile);
        EXPECT_NE(Ini.find("[User]\r\nName=Taro\r\n"), std::string::npos) << Ini;
        ExpectNothingLeft();
    }
}

TEST_F(ClipboardDoc, ThePromptCancelledEndsTheCommandSilently) {
    AnswerPrompt("");
    RunOnce(3, "text");
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(FilesIn(Inbox).empty());
    ExpectNothingLeft();
}

TEST_F(ClipboardDoc, ARunWhileThePromptShowsReturnsAtOnce) {
    int Prompts = 0;
    RunWith(3, "text", [&](TFormTarnwellMain& F) {
        TForm::ModalSeam = [&](TForm& Form) {
            ++Prompts;
            // The prompt is up: the hot key pressed again does nothing.
            Form.Show();
            F.TrayIconMainDblClick(&F);
            Form.Hide();
            return int(mrCancel);
        };
        F.TrayIconMainDblClick(&F);
    });
    EXPECT_EQ(Prompts, 1);
    EXPECT_TRUE(Boxes.empty());
}

// The real prompt, in its own modal loop.
TEST_F(ClipboardDoc, ThePromptRefusesAnEmptyNameAndItsCloseBoxCancels) {
    RunWith(1, "text", [&](TFormTarnwellMain&) {
        TFormName& P = *FormName;
        P.EditStryName.SetText("");
        QTimer::singleShot(0, [&] {
            P.ButtonOK.Click();
            EXPECT_TRUE(P.Visible());  // still open after the message
            P.EditStryName.SetText(" ");
            P.ButtonOK.Click();
        });
        EXPECT_EQ(P.ShowModal(), mrOk);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMsgNoName});
        // The text stays for the next use; the close box gives Cancel.
        QTimer::singleShot(0, [&] { P.Window()->close(); });
        EXPECT_EQ(P.ShowModal(), mrCancel);
        EXPECT_EQ(P.EditStryName.Text(), " ");
        EXPECT_EQ(P.EditStryName.MaxLength(), 31);
        // Typing stops at 31 characters, two-byte ones as well.
        P.EditStryName.SetText("");
        for (int i = 0; i < 32; ++i)
            QTest::sendKeyEvent(QTest::Click, P.EditStryName.Widget(), Qt::Key_unknown,
                                QString(QChar(0x30BD)),
                                Qt::NoModifier);  // ソ
        std::string Want;
        for (int i = 0; i < 31; ++i) Want += "\x83\x5C";
        EXPECT_EQ(P.EditStryName.Text(), Want);
        // The design.
        EXPECT_EQ(P.Caption(), "Tarnwell - \x96\xBC\x91O\x82\xCC\x93\xFC\x97\xCD");  // Tarnwell - 名前の入力
        EXPECT_EQ(FormStyleOf(P), fsStayOnTop);
        EXPECT_TRUE(P.ButtonOK.Default());
        P.Show();
        Application->ProcessMessages();
        EXPECT_EQ(P.ClientWidth(), 278);
        EXPECT_EQ(P.ClientHeight(), 93);
        P.Hide();
    });
    EXPECT_EQ(Boxes.size(), 1u);
}

}  // namespace
