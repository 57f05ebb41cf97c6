// The program entry and the main window's life: the registry test, the
// start-up caption, closing by every road with the save-changes question,
// and a run whose Palm Desktop bridge could not be created.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "editor/Messages.h"
#include "editor/QuilletRun.h"
#include "editor/UnitGlobal.h"
#include "palmout/AutoInst.h"
#include "platform/FilePath.h"
#include "tests/common/PipeGuard.h"
#include "tests/common/ProgramProcess.h"
#include "tests/editor/QuilletTestEnv.h"

namespace fs = std::filesystem;
using Quillet::TFormMainQuillet;

namespace {

using RunQuillet = TQuilletRun;

// A registry file that is a named pipe blocked the start in its open for
// good, before any window; it is no Palm Desktop.
TEST_F(RunQuillet, WithoutAPalmDesktopKeyShowsMessage1AndNothingElse) {
    // Each case is a start with no desktop key registered: the settings file may or may not exist,
    // and the registry path is either absent or a FIFO.
    const struct {
        const char* Name;
        bool SettingsExist;
        bool RegistryPipe;
    } Cases[] = {{"no settings file", false, false},
                 {"a settings file", true, false},
                 {"a registry that is a named pipe", false, true}};
    // This is the same path SetUp exports as QUILLET_REGISTRY, so unlinking or replacing it
    // changes what the program reads as its registry.
    const std::string Registry = Dir + "registry";
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Boxes and Started belong to the fixture and survive from one case to the next, so both
        // are cleared before every case.
        Boxes.clear();
        Started = false;
        // The stored text has CRLF line ends and is written in binary mode, so the byte-for-byte
        // comparison at the end shows the program did not rewrite it.
        const std::string Stored = "[Setting]\r\nBM=(stored)\r\n";
        ::unlink(SettingsFile.c_str());
        // The temporary stream is flushed and closed at the end of the full expression, before the
        // program starts.
        if (C.SettingsExist) std::ofstream(SettingsFile, std::ios::binary) << Stored;
        ::unlink(Registry.c_str());
        if (C.RegistryPipe) {
            // If the FIFO cannot be made, the ASSERT ends the whole test rather than just this
            // case.
            ASSERT_EQ(::mkfifo(Registry.c_str(), 0644), 0);
        }
        // The guard is only read after Run returns. Going by the expectation's message, a released
        // guard means the program's read of the registry waited for a writer.
        const TPipeGuard Guard(Registry);

        // The steps are empty because they must never run here. Exit code 1 is the result for a
        // start without a key.
        EXPECT_EQ(Run([](TFormMainQuillet&) {}), 1);

        EXPECT_FALSE(Guard.Released()) << "the registry's read waited for a writer";
        if (C.RegistryPipe) {
            EXPECT_EQ(FileKindOf(Registry), fkPipe);
        }
        // Started is set only by the OnQuilletStarted hook that Run installs, so false means the
        // program returned before creating its forms.
        EXPECT_FALSE(Started) << "forms were created";
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkSystemError);
        EXPECT_EQ(Boxes[0].Text, Quillet::MsgNoPalmDesktop.Text);
        EXPECT_EQ(Boxes[0].Caption, "Quillet");
        // TopLevelWindows counts the windows visible when the box was recorded, so zero shows the
        // message came before any window.
        EXPECT_EQ(Boxes[0].TopLevelWindows, 0);
        // The settings file is neither created nor removed by the refused start.
        EXPECT_EQ(NativeFileExists(SettingsFile), C.SettingsExist);
        if (C.SettingsExist) {
            EXPECT_EQ(ReadFileOrEmpty(SettingsFile), Stored);
        }
    }
}

// Either registry root is accepted. The registry is unlinked first so the previous root's key is
// not carried into the next iteration.
TEST_F(RunQuillet, EitherPalmDesktopKeyLetsTheProgramStart) {
    for (const char* Root : {"Software\\U.S. Robotics", "Software\\Palm Computing"}) {
        SCOPED_TRACE(Root);
        ::unlink((Dir + "registry").c_str());
        InstallStandIn(Root, false);
        Started = false;
        Boxes.clear();
        // The exit code is not checked; only that the forms were created.
        Run([](TFormMainQuillet&) {});
        EXPECT_TRUE(Started);
    }
}

// The default InstallStandIn links the libraries, so the bridge is created and the full start
// runs.
TEST_F(RunQuillet, StartsAsANewFileWithTheBridge) {
    InstallStandIn();
    bool Checked = false;
    EXPECT_EQ(Run([&](TFormMainQuillet& F) {
                  Checked = true;
                  EXPECT_EQ(F.Caption(), "NewFile - Quillet Ver1.22");
                  EXPECT_EQ(Application->Title(), "NewFile - Quillet Ver1.22");
                  EXPECT_TRUE(F.Window()->isVisible());
                  // 513 by 427 is the main window's start-up size.
                  EXPECT_EQ(F.Width(), 513);
                  EXPECT_EQ(F.Height(), 427);
                  ASSERT_NE(Quillet::UserData, nullptr);
                  // The bridge reports the core folder that InstallPalmStandIn registered inside
                  // Dir.
                  EXPECT_EQ(Quillet::UserData->GetCorePath(), Dir + "core");
                  EXPECT_TRUE(F.AcceptsFiles());
                  EXPECT_TRUE(static_cast<bool>(Application->OnIdle));
                  EXPECT_TRUE(F.SettingsRead());
                  // A fresh document starts unmodified.
                  EXPECT_FALSE(F.RichEditMain.Modified());
              }),
              0);
    EXPECT_TRUE(Checked);
    EXPECT_TRUE(Boxes.empty());
    // Once Run returns, the UserData global is back to nullptr, so the bridge is torn down
    // together with the main window.
    EXPECT_EQ(Quillet::UserData, nullptr) << "the bridge outlived the window";
}

// The three user actions that end the program, each driven by CloseBy.
enum TCloseRoad { crMenu, crCtrlQ, crCloseBox };

// For Ctrl+Q, the window must be active and the editor focused, because PressKey sends to the
// focus widget. An ASSERT failure in here returns only from CloseBy, and the test's later
// expectations then report the failure.
void CloseBy(TFormMainQuillet& F, TCloseRoad Road) {
    switch (Road) {
        case crMenu:
            F.MenuQuit.Click();
            break;
        case crCtrlQ:
            F.Window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(F.Window()));
            F.RichEditMain.SetFocus();
            PressKey(Qt::Key_Q, true);
            break;
        case crCloseBox:
            F.Window()->close();  // what the desktop's close box sends
            break;
    }
}

// Answer is what Reply gives every box, and Saves is how many times Save should run. The unchanged
// cases answer Yes to show that no question is asked even when the answer would save.
TEST_F(RunQuillet, EveryWayOfClosingAsksTheSameSaveQuestion) {
    InstallStandIn();
    const struct {
        const char* Name;
        TCloseRoad Road;
        bool Changed;
        int Answer;
        int Saves;
    } Cases[] = {
        {"menu, changed, Yes", crMenu, true, mrYes, 1},
        {"menu, changed, No", crMenu, true, mrNo, 0},
        {"Ctrl+Q, changed, Yes", crCtrlQ, true, mrYes, 1},
        {"Ctrl+Q, changed, No", crCtrlQ, true, mrNo, 0},
        {"close box, changed, Yes", crCloseBox, true, mrYes, 1},
        {"close box, changed, No", crCloseBox, true, mrNo, 0},
        {"menu, unchanged", crMenu, false, mrYes, 0},
        {"close box, unchanged", crCloseBox, false, mrYes, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Boxes.clear();
        // The message-box seam installed in SetUp returns Reply for every box.
        Reply = C.Answer;
        int Saves = 0;
        bool ClosedByRoad = false;
        EXPECT_EQ(Run([&](TFormMainQuillet& F) {
                      // Replacing Save's handler counts a Yes answer without writing any file.
                      F.MenuSave.OnClick = [&](TObject*) { ++Saves; };
                      F.RichEditMain.SetText("abc");
                      // The flag is set after SetText, so the case's value is the one in force
                      // when the close begins.
                      F.RichEditMain.SetModified(C.Changed);
                      CloseBy(F, C.Road);
                      // This is read right after the close action and before Run's own fallback
                      // close, so it reflects only this action.
                      ClosedByRoad = Application->Terminated();
                  }),
                  0);
        EXPECT_TRUE(ClosedByRoad) << "the window did not close";
        EXPECT_EQ(Saves, C.Saves);
        if (C.Changed) {
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0].Kind, mkYesNo);
            EXPECT_EQ(Boxes[0].Text, Quillet::MsgSaveChanges.Text);
            EXPECT_EQ(Boxes[0].Caption, Quillet::MsgSaveChanges.Caption);
        } else {
            EXPECT_TRUE(Boxes.empty());
        }
    }
}

TEST_F(RunQuillet, ClosingTakesTheFolderOfTheOpenedFile) {
    InstallStandIn();
    // The value is set both before the run and inside it, as the settings read at start-up may
    // change it. With no opened file, quitting keeps it.
    Quillet::InitDir = "/kept/";
    Run([](TFormMainQuillet& F) {
        Quillet::InitDir = "/kept/";  // as the settings would have set it
        F.MenuQuit.Click();
    });
    EXPECT_EQ(Quillet::InitDir, "/kept/");
    Run([](TFormMainQuillet& F) {
        // On quit, InitDir becomes the opened file's folder, cut after the last '/'. The 0x5C byte
        // inside the name must stay in the folder, so "/home/\x95\x5C/memo.txt" gives
        // "/home/\x95\x5C/".
        F.OpenDialog1.FileName = "/home/\x95\x5C/memo.txt";  // 表: trail byte 0x5C
        F.MenuQuit.Click();
    });
    EXPECT_EQ(Quillet::InitDir, "/home/\x95\x5C/");
}

// The bridge cannot be made: its message is shown with the caption
// "Quillet", the rest of the creation is skipped, the window still opens,
// the install commands refuse, and the close leaves the settings file alone.
TEST_F(RunQuillet, AFailedBridgeKeepsTheSettingsAndRefusesToInstall) {
    InstallStandIn("Software\\U.S. Robotics", false);
    // The stored text includes InitDir, so any settings write on close would change the bytes
    // compared at the end.
    const std::string Stored = "[Setting]\r\nBM=(stored)\r\nInitDir=/stored/\r\n";
    std::ofstream(SettingsFile, std::ios::binary) << Stored;
    bool ReadSettings = true;
    EXPECT_EQ(Run([&](TFormMainQuillet& F) {
                  // The bridge failure is the only box shown before the steps run.
                  ASSERT_EQ(Boxes.size(), 1u);
                  EXPECT_EQ(Boxes[0].Kind, mkError);
                  EXPECT_NE(Boxes[0].Text.find("CondMgr.DLL"), std::string::npos) << Boxes[0].Text;
                  EXPECT_EQ(Boxes[0].Caption, "Quillet");
                  EXPECT_TRUE(F.Window()->isVisible());
                  // A plain "Quillet" caption, rather than the new-file caption, shows that the
                  // rest of the creation was skipped.
                  EXPECT_EQ(F.Caption(), "Quillet");
                  EXPECT_EQ(Quillet::UserData, nullptr);
                  EXPECT_FALSE(F.AcceptsFiles());
                  EXPECT_FALSE(static_cast<bool>(Application->OnIdle));

                  // Both install commands refuse with the same no-bridge message.
                  for (TMenuItem* Item : {&F.MenuInstall, &F.MenuOpenInstDir}) {
                      SCOPED_TRACE(Item->Name());
                      Boxes.clear();
                      Item->Click();
                      ASSERT_EQ(Boxes.size(), 1u);
                      EXPECT_EQ(Boxes[0].Kind, mkError);
                      EXPECT_EQ(Boxes[0].Text, Quillet::MsgNoBridge.Text);
                      EXPECT_EQ(Boxes[0].Caption, Quillet::MsgNoBridge.Caption);
                  }
                  // Still an editor.
                  F.RichEditMain.SetText("x");
                  EXPECT_EQ(F.RichEditMain.Text(), "x");
                  // An opened file name gives the close a new folder to store, so the unchanged
                  // file proves no settings were written.
                  F.OpenDialog1.FileName = "/elsewhere/a.txt";
                  ReadSettings = F.SettingsRead();
                  F.MenuQuit.Click();
              }),
              0);
    // SettingsRead was false inside the run: the failed start did not read the stored settings.
    EXPECT_FALSE(ReadSettings);
    EXPECT_EQ(ReadFileOrEmpty(SettingsFile), Stored);
}

// HelpFile becomes Quillet.HLP in the program folder, which SetUp points at Dir through
// ProgramPathOverride.
TEST_F(RunQuillet, HelpContentsAsksForThePageBesideTheProgram) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        Boxes.clear();
        F.MenuHelpContents.Click();
        EXPECT_EQ(Application->HelpFile, Dir + "Quillet.HLP");
        // No "Quillet.html" in the temporary program folder: reported.
        EXPECT_EQ(Boxes.size(), 1u);
    });
}

// The program itself, copied beside the test's stand-in, with a named
// pipe as its settings file or as the registry: the start blocked in the
// pipe's open for good, and SIGTERM did nothing (the open was restarted).
// The start now goes on (the registry's to its start-up box), SIGTERM
// ends it, and the pipe stays a pipe.
TEST_F(RunQuillet, TheProgramWithAPipeAsSettingsOrRegistryEndsOnSigterm) {
    InstallStandIn();
    const std::string Program = Dir + "Quillet";
    fs::copy_file(ExtractFilePath(ProgramFileName()) + "Quillet", Program);
    const struct {
        const char* Name;
        std::string Pipe;
        int ExitCode;
    } Cases[] = {{"settings", SettingsFile, 0}, {"registry", Dir + "registry", 1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        ::unlink(C.Pipe.c_str());
        ASSERT_EQ(::mkfifo(C.Pipe.c_str(), 0644), 0);
        QProcess P;
        StartOffscreen(P, Program);  // with QUILLET_REGISTRY
        // SIGTERM is sent only after this wait succeeds; on failure, the program's output is
        // shown.
        ASSERT_TRUE(WaitUntilItCatches(P, {SIGTERM, SIGINT, SIGHUP})) << P.readAll().toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(P.processId()), SIGTERM), 0);
        // After five seconds, the process is killed so it does not outlive the test, and Ended
        // stays false to fail the check below.
        const bool Ended = P.waitForFinished(5000);
        if (!Ended) {
            P.kill();
            P.waitForFinished(5000);
        }
        EXPECT_TRUE(Ended) << "SIGTERM left the start waiting";
        // NormalExit means the program returned an exit code rather than being ended by the signal
        // itself.
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), C.ExitCode) << P.readAll().toStdString();
        // The pipe has not been replaced by a regular file.
        EXPECT_EQ(FileKindOf(C.Pipe), fkPipe);
    }
}

}  // namespace
