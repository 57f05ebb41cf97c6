// The tray tool's start-up, settings file, hot key and tray menu, each
// test running the whole program offscreen (TTarnwellRun).
#include <signal.h>
#include <sys/stat.h>

#include <QMenu>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "palmout/AutoInst.h"
#include "platform/CP932.h"
#include "platform/FilePath.h"
#include "platform/gui/BorderIcons.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Shell.h"
#include "platform/gui/SingleInstance.h"
#include "tests/common/PalmStandIn.h"
#include "tests/common/PipeGuard.h"
#include "tests/common/ProgramProcess.h"
#include "tests/tray/TarnwellTestEnv.h"
#include "tray/UnitGlobal.h"
#include "tray/UnitMain.h"
#include "tray/UnitName.h"
#include "tray/UnitPref.h"
#include "tray/UnitView.h"

using namespace Tarnwell;

namespace {

// "PalmDesktopが正しくインストールされていません！"
constexpr char kNoPalmDesktop[] =
    "PalmDesktop\x82\xaa\x90\xb3\x82\xb5\x82\xad\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xb3\x82"
    "\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x49";

// "Section/Key=Value" for every key line of an INI text, in file order.
std::vector<std::string> IniKeys(const std::string& Text) {
    // Each line loses a trailing CR, and blank lines are skipped. A line starting with '[' drops
    // its first and last characters to become the section, so "[DB]" gives "DB" and then "Name=2"
    // gives "DB/Name=2". A key line before any header gets an empty section: "/Name=2".
    std::vector<std::string> Out;
    std::istringstream In(Text);
    std::string Line, Section;
    while (std::getline(In, Line)) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (Line.empty()) continue;
        if (Line.front() == '[')
            Section = Line.substr(1, Line.size() - 2);
        else
            Out.push_back(Section + "/" + Line);
    }
    return Out;
}

// Builds the exact text the program writes: five sections in fixed order, CRLF line ends and a
// blank line between sections. Tests use it both to seed the file and to compare the file byte for
// byte after exit.
std::string Settings(int Top, int Left, int Width, int Height, const std::string& User, int DBName,
                     int Compress, int Binary, const std::string& HotKey) {
    std::ostringstream S;
    S << "[Window]\r\nTop=" << Top << "\r\nLeft=" << Left << "\r\nWidth=" << Width << "\r\nHeight=" << Height
      << "\r\n\r\n[User]\r\nName=" << User << "\r\n\r\n[DB]\r\nName=" << DBName
      << "\r\n\r\n[DOC]\r\nCompress=" << Compress << "\r\nBinary=" << Binary
      << "\r\n\r\n[Global]\r\nHotKey=" << HotKey << "\r\n";
    return S.str();
}

using TarnwellMain = TTarnwellRun;

TEST_F(TarnwellMain, WithoutAPalmDesktopKeyShowsTheErrorAndEnds) {
    WriteSettings("[DB]\r\nName=2\r\n");
    const std::string Stored = ReadFileOrEmpty(SettingsFile);
    // Run returns 1 and the form is never started. Exactly one system-error box is shown, the
    // settings file keeps its bytes, and the tray is never touched.
    EXPECT_EQ(Run([](TFormTarnwellMain&) {}), 1);
    EXPECT_FALSE(Started);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Kind, mkSystemError);
    EXPECT_EQ(Boxes[0].Text, kNoPalmDesktop);
    // The byte count checks the message is kept in its multibyte encoding rather than recoded.
    EXPECT_EQ(Boxes[0].Text.size(), 47u);
    EXPECT_EQ(Boxes[0].Caption, "Tarnwell");
    EXPECT_EQ(ReadFileOrEmpty(SettingsFile), Stored);
    EXPECT_TRUE(TrayCalls.empty());
    // No mutex was made: the next start is not taken for a second one.
    EXPECT_EQ(OpenMutexA(kInstanceMutexName), nullptr);
}

TEST_F(TarnwellMain, StartsHiddenInTheTrayWithTheBridgeAndDefaults) {
    InstallStandIn("Software\\U.S. Robotics", true, {"Taro"});
    bool Checked = false;
    EXPECT_EQ(Run([&](TFormTarnwellMain& F) {
                  Checked = true;
                  EXPECT_FALSE(F.Window()->isVisible());
                  EXPECT_EQ(Application->Title(), "Tarnwell");
                  EXPECT_EQ(F.Caption(), "Tarnwell");
                  ASSERT_NE(UserData, nullptr);
                  EXPECT_EQ(UserData->GetUserCount(), 1);
                  // A non-empty OnIdle shows the idle hook that updates the menu items is
                  // installed.
                  EXPECT_TRUE(static_cast<bool>(Application->OnIdle));
                  EXPECT_EQ(DBNameType, 1);
                  EXPECT_TRUE(CompressDoc);
                  EXPECT_FALSE(IncludeBinary);
                  EXPECT_EQ(InstallUserName, "");
                  EXPECT_EQ(HotKeyText, "");
                  // An empty HotKeyText registers no hot key at all.
                  EXPECT_TRUE(RegisteredHotKeys().empty());
                  EXPECT_TRUE(F.TrayIconMain.Visible());
                  EXPECT_TRUE(F.TrayIconMain.Added());
                  EXPECT_EQ(F.TrayIconMain.RBPopupMenu(), &F.PopupMenuMain);
                  EXPECT_EQ(F.PopupMenuMain.Items.Count(), 5);
                  // The instance mutex is held while the program runs.
                  HANDLE Other = OpenMutexA(kInstanceMutexName);
                  EXPECT_NE(Other, nullptr);
                  CloseHandle(Other);
              }),
              0);
    EXPECT_TRUE(Checked);
    EXPECT_TRUE(Boxes.empty());
    // The tray saw the form's tip first, then the version's, then the end.
    ASSERT_EQ(TrayCalls.size(), 3u);
    EXPECT_EQ(TrayCalls[0].Message, NIM_ADD);
    EXPECT_EQ(TrayCalls[0].Tip(), "Tarnwell");
    EXPECT_EQ(TrayCalls[1].Message, NIM_MODIFY);
    EXPECT_EQ(TrayCalls[1].Tip(), kTipText);
    EXPECT_EQ(TrayCalls[2].Message, NIM_DELETE);
    // After the run ends, the bridge is released and the mutex can no longer be opened.
    EXPECT_EQ(UserData, nullptr);
    EXPECT_EQ(OpenMutexA(kInstanceMutexName), nullptr);
}

TEST_F(TarnwellMain, TheFirstExitWritesAllNineKeysInOrder) {
    InstallStandIn();
    Run([](TFormTarnwellMain&) {});
    // With no settings file, exit writes all nine keys with their defaults in this fixed order.
    EXPECT_EQ(IniKeys(ReadFileOrEmpty(SettingsFile)),
              (std::vector<std::string>{"Window/Top=135", "Window/Left=190", "Window/Width=171",
                                        "Window/Height=88", "User/Name=", "DB/Name=1", "DOC/Compress=1",
                                        "DOC/Binary=0", "Global/HotKey="}));
}

TEST_F(TarnwellMain, WritesBackWhatItReadAlsoOddValues) {
    struct Case {
        int DBName;
        int Compress;
    };
    // A naming scheme outside 1 to 3 stays as it was; Booleans come back
    // as 1 and 0.
    for (const Case C : {Case{0, 5}, Case{7, 0}, Case{-2, 1}, Case{3, -1}}) {
        SCOPED_TRACE(C.DBName);
        InstallStandIn();
        WriteSettings(Settings(10, 20, 300, 200, "\x91\xbe\x98\x59", C.DBName, C.Compress, 1, "Ctrl+Alt+D"));
        Run([&](TFormTarnwellMain& F) {
            EXPECT_FALSE(F.Window()->isVisible());
            EXPECT_EQ(F.Top(), 10);
            EXPECT_EQ(DBNameType, C.DBName);
            EXPECT_EQ(CompressDoc, C.Compress != 0);
            EXPECT_TRUE(IncludeBinary);
            EXPECT_EQ(InstallUserName, "\x91\xbe\x98\x59");  // 太郎
        });
        EXPECT_EQ(ReadFileOrEmpty(SettingsFile),
                  Settings(10, 20, 300, 200, "\x91\xbe\x98\x59", C.DBName, C.Compress != 0, 1, "Ctrl+Alt+D"));
        ::unlink((Dir + "registry").c_str());
        for (const char* Lib : {"CondMgr.DLL", "Instaide.DLL", "UserData.DLL"}) ::unlink((Dir + Lib).c_str());
        ResetGlobals();
    }
}

TEST_F(TarnwellMain, RegistersTheHotKeyAtStartAndRemovesItAtTheEnd) {
    InstallStandIn();
    WriteSettings("[Global]\r\nHotKey=Ctrl+Alt+D\r\n");
    Run([&](TFormTarnwellMain& F) {
        const auto Keys = RegisteredHotKeys();
        ASSERT_EQ(Keys.size(), 1u);
        EXPECT_EQ(Keys[0].Window, F.Handle());
        // The hot key is registered on the main form's window with id 101, and it takes one grab.
        EXPECT_EQ(Keys[0].Id, 101);
        EXPECT_EQ(Keys[0].Modifiers, MOD_CONTROL | MOD_ALT);
        EXPECT_EQ(Keys[0].Vk, static_cast<uint32_t>('D'));
        EXPECT_EQ(Grabs.size(), 1u);
    });
    EXPECT_TRUE(RegisteredHotKeys().empty());
    EXPECT_TRUE(Grabs.empty());
}

// The grab and the tray add both fail here. Neither failure shows a box, start-up carries on, and
// the hot key text is still saved among the nine keys.
TEST_F(TarnwellMain, ARefusedHotKeyOrTrayEntryIsNotReported) {
    InstallStandIn();
    WriteSettings("[Global]\r\nHotKey=Shift+F5\r\n");
    GrabAccepts = false;
    TrayAccepts = false;
    bool Ran = false;
    Run([&](TFormTarnwellMain& F) {
        Ran = true;
        EXPECT_TRUE(RegisteredHotKeys().empty());
        EXPECT_FALSE(F.TrayIconMain.Added());
        EXPECT_NE(UserData, nullptr);  // the creation went on past both
    });
    EXPECT_TRUE(Ran);
    EXPECT_TRUE(Boxes.empty());
    const auto Keys = IniKeys(ReadFileOrEmpty(SettingsFile));
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "Global/HotKey=Shift+F5"), Keys.end());
    EXPECT_EQ(Keys.size(), 9u);
}

TEST_F(TarnwellMain, OnlyItsOwnHotKeyRunsTheCommand) {
    InstallStandIn();
    WriteSettings("[Global]\r\nHotKey=Ctrl+Alt+D\r\n");
    Run([&](TFormTarnwellMain& F) {
        // The command's only trace here: with no text on the clipboard it
        // says so in one box.
        Clipboard().Clear();
        // A WM_HOTKEY with id 102 is not the program's id, and Ctrl+D was never registered, so
        // neither may run the command. Messages are processed before boxes are counted because the
        // command runs from the message loop.
        SendMessageToWindow(F.Handle(), WM_HOTKEY, 102, 0);
        EXPECT_FALSE(PressRegisteredHotKey(MOD_CONTROL, 'D'));
        Application->ProcessMessages();
        EXPECT_TRUE(Boxes.empty());
        EXPECT_TRUE(PressRegisteredHotKey(MOD_CONTROL | MOD_ALT, 'D'));
        Application->ProcessMessages();
        EXPECT_EQ(Boxes.size(), 1u);
    });
}

TEST_F(TarnwellMain, TheIconRunsTheCommandOnADoubleClickAndOpensTheMenuOnTheRightButton) {
    InstallStandIn();
    Run([&](TFormTarnwellMain& F) {
        Clipboard().Clear();
        const auto Id = static_cast<uintptr_t>(F.TrayIconMain.IconID());
        // These four messages are down, up, double click and up. Only the double click runs the
        // command, giving one box for the empty clipboard.
        for (uint32_t M : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            SendMessageToWindow(TrayCallbackWindow, WM_TRAYNOTIFY, Id, M);
        EXPECT_EQ(Boxes.size(), 1u);
        // The item is turned on by hand so the popup's opening must turn it off itself.
        F.MenuView.SetEnabled(true);
        SendMessageToWindow(TrayCallbackWindow, WM_TRAYNOTIFY, Id, WM_RBUTTONDOWN);
        EXPECT_TRUE(F.PopupMenuMain.Menu()->isVisible());
        EXPECT_FALSE(F.MenuView.Enabled());  // no text to look at
        F.PopupMenuMain.Menu()->hide();
        // Waiting past the single-click delay lets a pending single click fire. The box count must
        // still be 1.
        QTest::qWait(static_cast<int>(TSingleClick::DelayMs()) + 50);
        EXPECT_EQ(Boxes.size(), 1u);  // the click after the double click was not counted
    });
}

// The viewer really modal: the icon's double click still runs the command
// (its message nested in the viewer's loop), the menu item of the open
// dialog is off and the other one on.
TEST_F(TarnwellMain, WhileTheViewerIsOpenTheIconStillRunsTheCommand) {
    InstallStandIn();
    Run([&](TFormTarnwellMain& F) {
        Clipboard().SetAsText("abc");
        bool ViewOff = false, PrefOn = false;
        size_t BoxesInside = 0;
        // MenuView.Click blocks in the viewer's modal loop, so this delayed action runs inside
        // that loop. Closing the viewer at its end lets Click return.
        RunAfter(20, [&] {
            ViewOff = !F.MenuView.Enabled();
            PrefOn = F.MenuPref.Enabled();
            const auto Id = static_cast<uintptr_t>(F.TrayIconMain.IconID());
            SendMessageToWindow(TrayCallbackWindow, WM_TRAYNOTIFY, Id, WM_LBUTTONDBLCLK);
            BoxesInside = Boxes.size();
            FormView->ButtonClose.Click();
        });
        F.MenuView.Click();
        EXPECT_TRUE(ViewOff);
        EXPECT_TRUE(PrefOn);
        EXPECT_EQ(BoxesInside, 1u);  // "no user" told from inside the viewer's loop
        EXPECT_FALSE(FormView->Visible());
    });
}

TEST_F(TarnwellMain, AFailedBridgeKeepsTheSettingsFileAndRefusesTheInstallFolder) {
    InstallStandIn("Software\\U.S. Robotics", false);  // no libraries
    const std::string Stored = Settings(1, 2, 3, 4, "x", 2, 0, 0, "Ctrl+Q");
    WriteSettings(Stored);
    bool Ran = false;
    Run([&](TFormTarnwellMain& F) {
        Ran = true;
        // Without the libraries the bridge fails during FormCreate. Settings count as not loaded,
        // so nothing is registered and the file is not rewritten at exit, but the icon still goes
        // into the tray.
        ASSERT_EQ(Boxes.size(), 1u);  // the bridge's error, from FormCreate
        EXPECT_EQ(Boxes[0].Caption, "Tarnwell");
        EXPECT_EQ(UserData, nullptr);
        EXPECT_FALSE(F.SettingsLoaded());
        EXPECT_TRUE(RegisteredHotKeys().empty());
        EXPECT_TRUE(F.TrayIconMain.Added());  // still in the tray
        // The install folder command needs the bridge, so it answers with kMsgNoBridge as a second
        // box.
        F.MenuInstDir.Click();
        ASSERT_EQ(Boxes.size(), 2u);
        EXPECT_EQ(Boxes[1].Text, kMsgNoBridge);
    });
    EXPECT_TRUE(Ran);
    EXPECT_EQ(ReadFileOrEmpty(SettingsFile), Stored);
}

// A read-only settings file, a folder in the settings file's place (which
// stops root too), and a named pipe there from the start (which blocked
// the start in its open for good): the error is told once with its
// reason, and Exit ends the program all the same.
TEST_F(TarnwellMain, AnUnwritableSettingsFileIsToldOnceAndExitStillEnds) {
    InstallStandIn();
    enum TKind { kReadOnly, kFolder, kPipe };
    const struct {
        const char* Name;
        TKind Kind;
        const char* Reason;
    } Cases[] = {
        {"read-only file", kReadOnly, "読み取り専用のファイルです。"},
        {"a folder in its place", kFolder, "ファイルではなくフォルダです。"},
        {"a named pipe in its place", kPipe, "名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Boxes.clear();
        // Each case starts from a file holding DB/Name=2. For the pipe case, that file is replaced
        // by a FIFO before start-up.
        WriteSettings("[DB]\r\nName=2\r\n");
        if (C.Kind == kPipe) {
            ::unlink(SettingsFile.c_str());
            ASSERT_EQ(::mkfifo(SettingsFile.c_str(), 0644), 0);
        }
        const TPipeGuard Guard(SettingsFile);
        bool Ended = false;
        Run([&](TFormTarnwellMain& F) {
            // The folder and read-only cases are set up only after start-up, so the read gives 2.
            // The pipe is there from the start, so its read yields nothing and the default 1
            // applies.
            EXPECT_EQ(DBNameType, C.Kind == kPipe ? 1 : 2);
            if (C.Kind == kFolder) {
                ::unlink(SettingsFile.c_str());
                ::mkdir(SettingsFile.c_str(), 0700);
            } else if (C.Kind == kReadOnly) {
                ::chmod(SettingsFile.c_str(), 0444);
            }
            // Exit must set Terminated even though the save fails.
            F.MenuExit.Click();
            Ended = Application->Terminated();
        });
        EXPECT_TRUE(Ended);
        EXPECT_FALSE(Guard.Released()) << "a read waited for a writer";
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkError);
        // The box text is multibyte, so it is converted to UTF-8 before being compared with the
        // path, the fixed phrase and the case's reason.
        EXPECT_EQ(SjisToUtf8(Boxes[0].Text), SettingsFile + " に書き込めません。\r\n" + C.Reason);
        if (C.Kind == kFolder) {
            ::rmdir(SettingsFile.c_str());
        } else if (C.Kind == kPipe) {
            EXPECT_EQ(FileKindOf(SettingsFile), fkPipe);
            ::unlink(SettingsFile.c_str());
        } else {
            ::chmod(SettingsFile.c_str(), 0644);
            // The read-only file keeps the bytes written before the run.
            EXPECT_EQ(ReadFileOrEmpty(SettingsFile), "[DB]\r\nName=2\r\n");
        }
    }
}

TEST_F(TarnwellMain, ReadsTheCoreFolderFromEitherRoot) {
    InstallStandIn("Software\\Palm Computing");
    Run([&](TFormTarnwellMain& F) { EXPECT_EQ(F.GetDesktopCorePath(), Dir + "core"); });
    ::unlink((Dir + "registry").c_str());
    InstallPalmStandIn(Dir + "other-", "Software\\U.S. Robotics", false);
    Run([&](TFormTarnwellMain& F) { EXPECT_EQ(F.GetDesktopCorePath(), Dir + "other-core"); });
}

TEST_F(TarnwellMain, ASecondStartCallsTheFirstForwardAndEndsSilently) {
    InstallStandIn();
    const std::string Program = ExtractFilePath(ProgramFileName()) + "Tarnwell";
    ASSERT_TRUE(FileExists(Program));
    int Code = -1;
    QString Output;
    int Answered = -1;
    Run([&](TFormTarnwellMain&) {
        // The answered-request counter is sampled before the second start, so only that start's
        // request is counted.
        const int Before = ForegroundRequestsAnswered();
        QProcess Second;
        StartOffscreen(Second, Program);
        ASSERT_TRUE(Second.waitForFinished(20000));
        Code = Second.exitCode();
        Output = QString::fromUtf8(Second.readAll());
        // The first instance answers from its message loop.
        for (int i = 0; i < 50 && ForegroundRequestsAnswered() == Before; ++i) QTest::qWait(20);
        Answered = ForegroundRequestsAnswered() - Before;
    });
    EXPECT_EQ(Code, 0);
    // A second start must end with code 0 and print nothing about Palm. This shows it stopped at
    // the instance check before reading the Palm Desktop setup.
    EXPECT_FALSE(Output.contains("Palm")) << Output.toStdString();
    EXPECT_EQ(Answered, 1);
    EXPECT_TRUE(Boxes.empty());
}

// The program itself, started from a copy beside the test's settings
// file and stand-in: `kill` (SIGTERM) ends it as Exit does.
TEST_F(TarnwellMain, SigtermEndsTheRunningProgramAsExitDoes) {
    InstallStandIn();
    const std::string Built = ExtractFilePath(ProgramFileName()) + "Tarnwell";
    const std::string Program = Dir + "Tarnwell";
    std::filesystem::copy_file(Built, Program);
    WriteSettings("[DB]\r\nName=2\r\n");
    QProcess P;
    StartOffscreen(P, Program);
    ASSERT_TRUE(P.waitForStarted(20000));
    // Running once its instance lock file is there (its signal handling
    // is in place before that). The test only looks for the file: probing
    // the lock would race with the program taking it. A loaded machine may
    // take a while to start a Qt program.
    const auto LockThere = [&] {
        std::error_code Ec;
        for (const auto& E : std::filesystem::directory_iterator(Dir, Ec)) {
            const std::string N = E.path().filename().string();
            if (N.find(kInstanceMutexName) != std::string::npos && N.ends_with(".lock")) return true;
        }
        return false;
    };
    bool Locked = false;
    // Polls every 20 ms, up to 2000 times (about 40 seconds), and stops early if the process is no
    // longer running or the lock file appears.
    for (int i = 0; i < 2000 && P.state() == QProcess::Running && !(Locked = LockThere()); ++i)
        QTest::qWait(20);
    ASSERT_TRUE(Locked) << "state " << P.state() << ": " << P.readAll().toStdString();
    // SIGTERM must give a normal exit with code 0 and a full save of nine keys that keeps
    // DB/Name=2, as Exit would.
    ASSERT_EQ(::kill(static_cast<pid_t>(P.processId()), SIGTERM), 0);
    ASSERT_TRUE(P.waitForFinished(15000));
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode(), 0) << P.readAll().toStdString();
    const std::vector<std::string> Keys = IniKeys(ReadFileOrEmpty(SettingsFile));
    EXPECT_EQ(Keys.size(), 9u);
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "DB/Name=2"), Keys.end());
}

// Started with SIGHUP ignored (`nohup`) or SIGINT ignored (a background
// job of a shell script), the program leaves it ignored and runs on;
// SIGTERM still ends it as Exit does.
TEST_F(TarnwellMain, ASignalIgnoredAtStartStaysIgnoredAndSigtermStillEnds) {
    InstallStandIn();
    const std::string Program = Dir + "Tarnwell";
    std::filesystem::copy_file(ExtractFilePath(ProgramFileName()) + "Tarnwell", Program);
    for (const TIgnoredAtStart& C : kIgnoredAtStart) {
        SCOPED_TRACE(C.Name);
        // The settings are rewritten for each case, so each run's save of nine keys is checked on
        // its own.
        WriteSettings("[DB]\r\nName=2\r\n");
        QProcess P;
        StartOffscreen(P, Program, {}, C.Signal);
        ExpectIgnoredSignalLeavesItRunning(P, C.Signal);
        EXPECT_EQ(IniKeys(ReadFileOrEmpty(SettingsFile)).size(), 9u);
    }
}

// A tray that appears after the program (a panel that starts late): the
// icon goes in at the next retry, and the retries stop then.
TEST_F(TarnwellMain, TheIconGoesIntoATrayThatAppearsLater) {
    InstallStandIn();
    // The tray refuses at start, so the first add fails. Accepting is then turned on inside the
    // run so a later retry can succeed.
    TrayAccepts = false;
    bool AddedAtFirst = true, AddedLater = false;
    size_t CallsAfter = 0;
    Run([&](TFormTarnwellMain& F) {
        AddedAtFirst = F.TrayIconMain.Added();
        TrayAccepts = true;
        // Waits up to three retry periods for the icon to go in. It then waits one more period
        // plus 200 ms and expects no new tray calls.
        AddedLater = QTest::qWaitFor([&] { return F.TrayIconMain.Added(); }, kTrayRetryMs * 3);
        const size_t Calls = TrayCalls.size();
        QTest::qWait(kTrayRetryMs + 200);
        CallsAfter = TrayCalls.size() - Calls;
    });
    EXPECT_FALSE(AddedAtFirst);
    EXPECT_TRUE(AddedLater);
    EXPECT_EQ(CallsAfter, 0u) << "no more retries once the icon is in";
    ASSERT_FALSE(TrayCalls.empty());
    EXPECT_EQ(TrayCalls.back().Message, NIM_DELETE);  // removed at the end
}

// The dialogs have a dialog's border: a close box, no minimise or
// maximise button, hidden and shown alike; the program's modal windows
// leave the tray active.
TEST_F(TarnwellMain, TheDialogsHaveOnlyACloseBoxAndLeaveTheTrayActive) {
    InstallStandIn();
    Run([&](TFormTarnwellMain&) {
        EXPECT_TRUE(Application->ModalLeavesTrayActive);
        for (TForm* Form : std::initializer_list<TForm*>{FormPref, FormName, FormView}) {
            ASSERT_NE(Form, nullptr);
            SCOPED_TRACE(Form->Name());
            // Only the system menu, which is the close box, is set, both while the form is hidden
            // and after it is shown.
            EXPECT_EQ(BorderIconsOf(*Form), biSystemMenu);
            Form->Show();
            EXPECT_EQ(BorderIconsOf(*Form), biSystemMenu);
            Form->Hide();
        }
    });
}

TEST_F(TarnwellMain, AHeldMutexEndsTheStartBeforeAnyForm) {
    InstallStandIn();
    HANDLE Held = CreateMutexA(kInstanceMutexName);
    ASSERT_NE(Held, nullptr);
    // A held mutex makes Run return 0 before any form is built. There are no boxes and no tray
    // calls, and no settings file is written.
    EXPECT_EQ(Run([](TFormTarnwellMain&) {}), 0);
    CloseHandle(Held);
    EXPECT_FALSE(Started);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(TrayCalls.empty());
    EXPECT_FALSE(NativeFileExists(SettingsFile));
}

}  // namespace

namespace {

// Answers the preferences dialog: Edit changes its controls, then OK or
// Cancel as its buttons do.
void AnswerPreferences(const std::function<void(TFormPref&)>& Edit, int Answer) {
    // Edit and Answer are captured by copy, so the seam stays usable after this function returns.
    // Forms other than the preferences dialog get mrCancel. The click handlers are called
    // directly, and the chosen answer is returned as the modal result.
    TForm::ModalSeam = [Edit, Answer](TForm& Form) {
        auto* Pref = dynamic_cast<TFormPref*>(&Form);
        if (!Pref) return static_cast<int>(mrCancel);
        if (Edit) Edit(*Pref);
        if (Answer == mrOk)
            Pref->ButtonOKClick(Pref);
        else
            Pref->ButtonCancelClick(Pref);
        return Answer;
    };
}

TEST_F(TarnwellMain, ConfirmedPreferencesReplaceOrRemoveTheHotKeyAtOnce) {
    struct Case {
        const char* Name;
        const char* NewKey;  // nullptr: the control cleared
        int Answer;
        std::vector<std::pair<uint32_t, uint32_t>> Grabbed;
    };
    // Grabbed lists (modifiers, key) pairs held after the dialog closes. OK replaces the key or
    // removes it at once. Cancel leaves Ctrl+Alt+D grabbed.
    const std::vector<Case> Cases = {
        {"replaced", "Shift+Ctrl+F5", mrOk, {{MOD_SHIFT | MOD_CONTROL, VK_F5}}},
        {"removed", nullptr, mrOk, {}},
        {"cancelled", "Alt+Q", mrCancel, {{MOD_CONTROL | MOD_ALT, 'D'}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        InstallStandIn();
        WriteSettings("[Global]\r\nHotKey=Ctrl+Alt+D\r\n");
        AnswerPreferences(
            [&](TFormPref& P) { P.HotKeyPref.SetHotKey(C.NewKey ? TextToShortCut(C.NewKey) : 0); }, C.Answer);
        Run([&](TFormTarnwellMain& F) {
            F.MenuPref.Click();
            EXPECT_EQ(Grabs, C.Grabbed);
            EXPECT_EQ(RegisteredHotKeys().size(), C.Grabbed.size());
        });
        // Every grab is released when the program ends, whatever the case.
        EXPECT_TRUE(Grabs.empty());
        ::unlink((Dir + "registry").c_str());
        for (const char* Lib : {"CondMgr.DLL", "Instaide.DLL", "UserData.DLL"}) ::unlink((Dir + Lib).c_str());
        ResetGlobals();
    }
}

TEST_F(TarnwellMain, ExitWhileThePreferencesAreOpenSavesTheSettingsAsTheyStand) {
    InstallStandIn();
    WriteSettings("[DB]\r\nName=2\r\n[Global]\r\nHotKey=Ctrl+Alt+D\r\n");
    // Exit is chosen while the dialog is open with changed controls, and the dialog then closes
    // with Cancel. The saved file must keep DB/Name=2 and Ctrl+Alt+D, not the unconfirmed Alt+Q or
    // scheme 3.
    AnswerPreferences(
        [&](TFormPref& P) {
            P.HotKeyPref.SetHotKey(TextToShortCut("Alt+Q"));
            P.RadioButtonNameType3.SetChecked(true);
            FormTarnwellMain->MenuExit.Click();
        },
        mrCancel);
    Run([&](TFormTarnwellMain& F) { F.MenuPref.Click(); });
    const auto Keys = IniKeys(ReadFileOrEmpty(SettingsFile));
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "DB/Name=2"), Keys.end());
    EXPECT_NE(std::find(Keys.begin(), Keys.end(), "Global/HotKey=Ctrl+Alt+D"), Keys.end());
}

TEST_F(TarnwellMain, OpensTheInstallFolderOfTheChosenUser) {
    InstallStandIn("Software\\U.S. Robotics", true, {"Taro", "Hanako"});
    WriteSettings("[User]\r\nName=Hanako\r\n");
    std::vector<std::string> Opened;
    OpenFolderSeam() = [&](const std::string& Native) {
        Opened.push_back(Native);
        return true;
    };
    // Hanako is the second user, so the folder opened is under user1, given with a trailing slash.
    // After the rename, the capitalised INSTALL folder must be found and opened the same way.
    Run([&](TFormTarnwellMain& F) {
        F.MenuInstDir.Click();
        // A Palm Desktop that spells the folder in capitals.
        std::filesystem::rename(StandInInstallFolder(Core, 1), Core + "/user1/INSTALL");
        F.MenuInstDir.Click();
    });
    OpenFolderSeam() = nullptr;
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Opened, (std::vector<std::string>{Core + "/user1/Install/", Core + "/user1/INSTALL/"}));
}

TEST_F(TarnwellMain, TheInstallFolderCommandWithoutAChosenUserTellsSo) {
    InstallStandIn("Software\\U.S. Robotics", true, {"Taro"});
    // "nobody" matches no user and no last HotSync user is set, so the combo has index -1.
    WriteSettings("[User]\r\nName=nobody\r\n");  // and no last HotSync user
    int Opened = 0;
    OpenFolderSeam() = [&](const std::string&) { return ++Opened > 0; };
    Run([&](TFormTarnwellMain& F) {
        ASSERT_NE(FormPref, nullptr);
        EXPECT_EQ(FormPref->AutoInstallComboBox.ItemIndex(), -1);
        F.MenuInstDir.Click();
    });
    OpenFolderSeam() = nullptr;
    // The folder seam is never called. One box of 36 bytes tells that no user is chosen.
    EXPECT_EQ(Opened, 0);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, kMsgNoInstallUser);
    EXPECT_EQ(Boxes[0].Text.size(), 36u);
}

TEST_F(TarnwellMain, IdleAndMenuOpeningFollowTheClipboardTheViewerAndTheDialogs) {
    InstallStandIn();
    Run([&](TFormTarnwellMain& F) {
        ASSERT_NE(FormView, nullptr);
        Clipboard().Clear();
        // The popup's opening handler is called directly: MenuView is enabled only when the
        // clipboard holds text.
        F.PopupMenuMainPopup(&F.PopupMenuMain);
        EXPECT_FALSE(F.MenuView.Enabled());
        Clipboard().SetAsText("abc");
        F.PopupMenuMainPopup(&F.PopupMenuMain);
        EXPECT_TRUE(F.MenuView.Enabled());

        TFormView& V = *FormView;
        V.Show();
        V.RichEditView.SetText("hello");
        V.RichEditView.SetSelStart(0);
        V.RichEditView.SetSelLength(0);
        // With the viewer shown, idle turns MenuView off but keeps MenuPref on. Paste follows the
        // clipboard, while Cut and Copy follow the selection length, which is 0 here.
        Application->DoIdle();
        EXPECT_FALSE(F.MenuView.Enabled());  // the viewer shows
        EXPECT_TRUE(F.MenuPref.Enabled());
        EXPECT_TRUE(V.ToolButtonPaste.Enabled());
        EXPECT_TRUE(V.PopupPaste.Enabled());
        EXPECT_FALSE(V.ToolButtonCut.Enabled());
        EXPECT_FALSE(V.PopupCopy.Enabled());
        V.RichEditView.SetSelLength(3);
        Clipboard().Clear();
        Application->DoIdle();
        EXPECT_TRUE(V.ToolButtonCut.Enabled());
        EXPECT_TRUE(V.PopupCopy.Enabled());
        EXPECT_FALSE(V.ToolButtonPaste.Enabled());
        EXPECT_FALSE(V.PopupPaste.Enabled());
        // Undo has the same state in the popup and on the toolbar.
        EXPECT_EQ(V.PopupUndo.Enabled(), V.ToolButtonUndo.Enabled());
        V.Hide();
        FormPref->Show();
        // While the preferences dialog shows, its menu item is off. MenuView follows only the
        // clipboard, so it turns on once text is set.
        Application->DoIdle();
        EXPECT_FALSE(F.MenuView.Enabled()) << "no text on the clipboard";
        EXPECT_FALSE(F.MenuPref.Enabled());
        Clipboard().SetAsText("abc");
        Application->DoIdle();
        EXPECT_TRUE(F.MenuView.Enabled());
        FormPref->Hide();
        // The idle hook runs again while the menu shows: it keeps the
        // state the opening gave.
        Clipboard().Clear();
        F.PopupMenuMainPopup(&F.PopupMenuMain);
        Application->DoIdle();
        EXPECT_FALSE(F.MenuView.Enabled());
        EXPECT_TRUE(F.MenuPref.Enabled());
    });
}

}  // namespace
