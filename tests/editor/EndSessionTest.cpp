// The end of the program from outside: SIGTERM, SIGINT and SIGHUP (logout,
// `kill`, Ctrl+C, a closed terminal) end it as its close does but ask
// nothing and save no text, also while a dialog, a message box, the save
// dialog or a download holds the program in a loop of its own; the desktop
// session's question gets the save-changes question with Cancel where the
// session lets the program ask. Last, the program itself ended by `kill`.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "editor/Messages.h"
#include "editor/UnitDL.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitURL.h"
#include "platform/CP932.h"
#include "platform/FilePath.h"
#include "platform/gui/EndSession.h"
#include "tests/common/ProgramProcess.h"
#include "tests/editor/QuilletTestEnv.h"
#include "tests/net/LocalHttpServer.h"

namespace fs = std::filesystem;
using Quillet::FormDL;
using Quillet::FormURL;
using Quillet::TFormMainQuillet;

namespace {

constexpr char kStored[] = "stored text\r\n";
// A bookmark mark set during the run: the settings file holds it only when
// the end wrote the settings.
constexpr char kMarkLine[] = "BM=(ended)\r\n";

class EndSession : public TQuilletRun {
protected:
    void SetUp() override {
        TQuilletRun::SetUp();
        Tmp = UsePrivateTmp();
        Memo = Dir + "memo.txt";
        std::ofstream(Memo, std::ios::binary) << kStored;
        InstallStandIn();
        Reply = mrYes;  // a question asked by mistake would save
    }
    void TearDown() override {
        TForm::ModalSeam = nullptr;
        TQuilletRun::TearDown();
    }
    // Runs the program on memo.txt; Steps find its text loaded, then
    // changed (unsaved) and the bookmark mark changed; the save command
    // only counts. False when the steps failed to run.
    bool RunChanged(const std::function<void(TFormMainQuillet&)>& Steps) {
        ::unlink(SettingsFile.c_str());
        Boxes.clear();
        Saves = 0;
        bool Ran = false;
        EXPECT_EQ(Run(
                      [&](TFormMainQuillet& F) {
                          Ran = true;
                          F.MenuSave.OnClick = [this](TObject*) { ++Saves; };
                          F.RichEditMain.SetText("changed");
                          F.RichEditMain.SetModified(true);
                          Quillet::BookmarkMark = "(ended)";
                          Steps(F);
                      },
                      {Memo}),
                  0);
        return Ran;
    }
    // What every end from outside leaves: the settings written, the text
    // file as it was, no private temporary folder.
    void ExpectEndedCleanly() {
        EXPECT_NE(ReadFileOrEmpty(SettingsFile).find(kMarkLine), std::string::npos)
            << ReadFileOrEmpty(SettingsFile);
        EXPECT_EQ(ReadFileOrEmpty(Memo), kStored);
        for (const auto& E : fs::directory_iterator(Tmp))
            EXPECT_NE(E.path().filename().string().rfind("quillet", 0), 0u) << E.path();
    }
    std::string Tmp, Memo;
    int Saves = 0;
};

bool Ended() {
    return Application && Application->Terminated();
}

// Raises Signal and lets the loop run until the program is told to end.
bool EndsOn(int Signal) {
    if (::raise(Signal) != 0) return false;
    return QTest::qWaitFor(Ended, 5000);
}

TEST_F(EndSession, EachSignalEndsAsTheCloseDoesAskingAndSavingNothing) {
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(Signal);
        bool EndedBySignal = false;
        ASSERT_TRUE(RunChanged([&](TFormMainQuillet&) { EndedBySignal = EndsOn(Signal); }));
        EXPECT_TRUE(EndedBySignal);
        EXPECT_TRUE(Boxes.empty()) << Boxes.front().Text;
        EXPECT_EQ(Saves, 0);
        ExpectEndedCleanly();
        // The run is over: the signal has its default action again.
        struct sigaction Now {};
        ::sigaction(Signal, nullptr, &Now);
        EXPECT_EQ(Now.sa_handler, SIG_DFL);
    }
}

// A settings file that cannot be written (a folder in its place, which
// stops root too): the error is not shown in a box nobody would answer,
// and the program ends all the same.
TEST_F(EndSession, ASettingsFileThatCannotBeWrittenShowsNoBoxAndTheProgramEnds) {
    bool EndedBySignal = false, BoxShown = false;
    ::unlink(SettingsFile.c_str());
    Run([&](TFormMainQuillet&) {
        ASSERT_EQ(::mkdir(SettingsFile.c_str(), 0700), 0);
        MessageBoxSeam() = nullptr;  // a box would be a real window
        QTimer Watch;
        Watch.setInterval(5);
        QObject::connect(&Watch, &QTimer::timeout, [&] {
            if (QWidget* M = QApplication::activeModalWidget()) {
                BoxShown = true;
                M->hide();
                QTest::keyClick(M, Qt::Key_Return);
            }
        });
        Watch.start();
        EndedBySignal = EndsOn(SIGTERM);
    });
    EXPECT_TRUE(EndedBySignal);
    EXPECT_FALSE(BoxShown);
    EXPECT_TRUE(fs::is_directory(SettingsFile));
    ::rmdir(SettingsFile.c_str());
}

// The signal comes while the program runs a loop of its own: a modal
// dialog, a real message box (the close's own question among them), the
// save dialog, a download that never ends. The loop returns, the command
// unwinds and the program ends with the settings written.
TEST_F(EndSession, ASignalDuringADialogABoxOrADownloadEndsFromThatLoop) {
    const auto Receiving = [] {
        return FormDL->Visible() && SjisToUtf8(FormDL->LabelInfo.Caption()) == "ダウンロード中";
    };
    const auto ModalUp = [] { return QApplication::activeModalWidget() != nullptr; };
    const struct {
        const char* Name;
        std::function<void(TFormMainQuillet&)> Start;
        std::function<bool()> Up;  // true once the loop runs
        bool RealBoxes;
    } Cases[] = {
        {"install dialog", [](TFormMainQuillet& F) { F.MenuInstall.Click(); }, ModalUp, false},
        {"settings dialog", [](TFormMainQuillet& F) { F.MenuSetting.Click(); }, ModalUp, false},
        {"save dialog",
         [](TFormMainQuillet& F) {
             F.MenuSave.OnClick = [&F](TObject* S) { F.MenuSaveClick(S); };
             F.MenuSave.Click();
         },
         ModalUp, false},
        {"a command's save-changes question", [](TFormMainQuillet& F) { F.MenuNew.Click(); }, ModalUp, true},
        {"the close's save-changes question", [](TFormMainQuillet& F) { F.MenuQuit.Click(); }, ModalUp, true},
        {"a download",
         [](TFormMainQuillet& F) {
             TLocalHttpServer Server;
             Server.Handler = [](const THttpTestRequest&) {
                 return THttpTestReply{200, "OK", {}, "first piece", true};
             };
             const std::string Url = Server.Url("/endless");
             TForm::ModalSeam = [&Url](TForm& Form) {
                 if (&Form != FormURL) return static_cast<int>(mrCancel);
                 FormURL->EditURL.SetText(Url);
                 FormURL->CheckBoxHTML.SetChecked(false);
                 return static_cast<int>(mrOk);
             };
             F.RichEditMain.SetModified(false);  // the command asks nothing first
             F.URLU1.Click();
         },
         Receiving, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TForm::ModalSeam = nullptr;
        bool Raised = false, EndedThere = false;
        QTimer Poll;
        Poll.setInterval(5);
        QObject::connect(&Poll, &QTimer::timeout, [&] {
            if (!C.Up()) return;
            Poll.stop();
            Raised = ::raise(SIGTERM) == 0;
        });
        ASSERT_TRUE(RunChanged([&](TFormMainQuillet& F) {
            const TMessageBoxSeam Recorder = MessageBoxSeam();
            if (C.RealBoxes) MessageBoxSeam() = nullptr;
            Poll.start();
            C.Start(F);  // returns once its loop has ended
            MessageBoxSeam() = Recorder;
            EndedThere = Ended();
        }));
        Poll.stop();
        EXPECT_TRUE(Raised) << "the loop never ran";
        EXPECT_TRUE(EndedThere);
        EXPECT_EQ(Saves, 0);
        ExpectEndedCleanly();
    }
}

// A box shown while the program starts, before its loop runs (a folder
// named on the command line): a signal then ends the box's loop and the
// program, with the settings written. The box here is a loop of its own
// that only the end can stop.
TEST_F(EndSession, ASignalWhileAStartUpBoxIsOpenEndsTheProgram) {
    const std::string Folder = Dir + "folder";
    fs::create_directories(Folder);
    ::unlink(SettingsFile.c_str());
    bool BoxUp = false, TimedOut = false, StepsRan = false;
    MessageBoxSeam() = [&](TMsgKind, const std::string&, const std::string&) {
        BoxUp = true;
        QEventLoop BoxLoop;
        QTimer::singleShot(5000, &BoxLoop, [&] {  // the fault: nothing else would end it
            TimedOut = true;
            BoxLoop.quit();
        });
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        BoxLoop.exec();
        return static_cast<int>(mrOk);
    };
    EXPECT_EQ(Run([&](TFormMainQuillet&) { StepsRan = true; }, {Folder}), 0);
    EXPECT_TRUE(BoxUp);
    EXPECT_FALSE(TimedOut) << "the signal left the box open";
    EXPECT_FALSE(StepsRan) << "the program's loop ran after the signal";
    EXPECT_NE(ReadFileOrEmpty(SettingsFile).find("[Setting]"), std::string::npos)
        << ReadFileOrEmpty(SettingsFile);
}

// The session manager's question, as the desktop session puts it.
struct TFakeCommit : TSessionCommit {
    bool Allow = true;
    int Asked = 0;
    bool Cancelled = false;
    bool AllowsInteraction() override {
        ++Asked;
        return Allow;
    }
    void Cancel() override { Cancelled = true; }
};

// Where the session lets the program ask, a changed text gets the
// save-changes question with Cancel: Yes saves, No lets the session end
// with the text unsaved, Cancel (or a Yes whose save did not take place)
// calls the end off. The session's quit that follows asks nothing more.
TEST_F(EndSession, TheSessionsQuestionAsksAboutAChangedTextWhereItMay) {
    const struct {
        const char* Name;
        bool Changed, Allow;
        int Answer;
        bool SaveDone;  // what the save command achieves
        bool Asked, Cancelled;
        int Saves;
    } Cases[] = {
        {"unchanged", false, true, mrYes, true, false, false, 0},
        {"changed, nobody may be asked", true, false, mrYes, true, false, false, 0},
        {"changed, Yes, saved", true, true, mrYes, true, true, false, 1},
        {"changed, Yes, save dialog cancelled", true, true, mrYes, false, true, true, 1},
        {"changed, No", true, true, mrNo, true, true, false, 0},
        {"changed, Cancel", true, true, mrCancel, true, true, true, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reply = C.Answer;
        TFakeCommit Request;
        Request.Allow = C.Allow;
        size_t BoxesAfterQuestion = 0;
        bool EndedByQuit = false;
        ASSERT_TRUE(RunChanged([&](TFormMainQuillet& F) {
            F.RichEditMain.SetModified(C.Changed);
            F.MenuSave.OnClick = [&](TObject*) {
                ++Saves;
                if (C.SaveDone) F.RichEditMain.SetModified(false);
            };
            CommitSessionData(Request);
            BoxesAfterQuestion = Boxes.size();
            EXPECT_FALSE(Ended()) << "the question alone ends nothing";
            if (Request.Cancelled) return;
            // The session manager's "die", once nobody called the end off.
            QEvent Quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &Quit);
            EndedByQuit = Ended();
        }));
        EXPECT_EQ(Request.Cancelled, C.Cancelled);
        EXPECT_EQ(Request.Asked, C.Changed ? 1 : 0) << "leave to ask is sought only for a changed text";
        EXPECT_EQ(Saves, C.Saves);
        ASSERT_EQ(BoxesAfterQuestion, C.Asked ? 1u : 0u);
        if (C.Asked) {
            EXPECT_EQ(Boxes[0].Kind, mkYesNoCancel);
            EXPECT_EQ(Boxes[0].Text, Quillet::MsgSaveChanges.Text);
            EXPECT_EQ(Boxes[0].Caption, Quillet::MsgSaveChanges.Caption);
        }
        EXPECT_EQ(Boxes.size(), BoxesAfterQuestion) << "the quit asked again";
        EXPECT_EQ(EndedByQuit, !C.Cancelled);
        if (!C.Cancelled) ExpectEndedCleanly();
    }
}

// The program itself, copied beside the test's stand-in: each signal ends
// it with status 0 and its settings written.
TEST_F(EndSession, TheProgramEndsOnEachSignalWithItsSettingsWritten) {
    const std::string Program = Dir + "Quillet";
    fs::copy_file(ExtractFilePath(ProgramFileName()) + "Quillet", Program);
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(Signal);
        ::unlink(SettingsFile.c_str());
        QProcess P;
        StartOffscreen(P, Program, {QString::fromStdString(Memo)});
        ASSERT_TRUE(WaitUntilItCatches(P, {SIGTERM, SIGINT, SIGHUP})) << P.readAll().toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(P.processId()), Signal), 0);
        ASSERT_TRUE(P.waitForFinished(15000));
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), 0) << P.readAll().toStdString();
        const std::string Ini = ReadFileOrEmpty(SettingsFile);
        for (const char* Section : {"[Fonts]", "[Setting]", "[Proxy]", "[Window]", "[Quillet]", "[Strings]"})
            EXPECT_NE(Ini.find(Section), std::string::npos) << Section << "\n" << Ini;
        EXPECT_EQ(ReadFileOrEmpty(Memo), kStored);
    }
}

// Started with SIGHUP ignored (`nohup`) or SIGINT ignored (a background
// job of a shell script), the program leaves it ignored: a closed terminal
// or Ctrl+C does not end it and drop the text. SIGTERM still ends it with
// its settings written.
TEST_F(EndSession, ASignalIgnoredAtStartStaysIgnoredAndSigtermStillEnds) {
    const std::string Program = Dir + "Quillet";
    fs::copy_file(ExtractFilePath(ProgramFileName()) + "Quillet", Program);
    for (const TIgnoredAtStart& C : kIgnoredAtStart) {
        SCOPED_TRACE(C.Name);
        ::unlink(SettingsFile.c_str());
        QProcess P;
        StartOffscreen(P, Program, {QString::fromStdString(Memo)}, C.Signal);
        ExpectIgnoredSignalLeavesItRunning(P, C.Signal);
        EXPECT_NE(ReadFileOrEmpty(SettingsFile).find("[Setting]"), std::string::npos)
            << ReadFileOrEmpty(SettingsFile);
        EXPECT_EQ(ReadFileOrEmpty(Memo), kStored);
    }
}

}  // namespace
