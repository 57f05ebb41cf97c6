// For the tests that start a built program and signal it: the start on the
// offscreen platform, what a process catches or ignores (read from /proc),
// the check of a signal ignored at start, and the test program's own start
// with SIGINT and SIGHUP at their default action.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <fstream>
#include <initializer_list>
#include <string>

inline unsigned long long SignalBit(int Signal) {
    return 1ull << (Signal - 1);
}

// The signal mask Field ("SigCgt", "SigIgn") of process Pid; 0 when it
// cannot be read.
inline unsigned long long ProcSignalMask(long long Pid, const std::string& Field) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind(Field + ":", 0) == 0) return std::stoull(Line.substr(Field.size() + 1), nullptr, 16);
    return 0;
}

// True once process Pid catches each of Signals (its handlers are in
// place); false while it does not, or when the process is gone.
inline bool CatchesSignals(long long Pid, std::initializer_list<int> Signals) {
    unsigned long long Wanted = 0;
    for (const int Signal : Signals) Wanted |= SignalBit(Signal);
    return (ProcSignalMask(Pid, "SigCgt") & Wanted) == Wanted;
}

// Waits until P has started and catches each of Signals (its handlers are
// in place), 20 s at most: a loaded machine may take a while to start a Qt
// program. False when it did not, or ended first.
inline bool WaitUntilItCatches(QProcess& P, std::initializer_list<int> Signals) {
    if (!P.waitForStarted(20000)) return false;
    for (int i = 0; i < 2000 && P.state() == QProcess::Running; ++i) {
        if (CatchesSignals(P.processId(), Signals)) return true;
        QTest::qWait(10);
    }
    return false;
}

// Starts Program with Args on the offscreen platform, its output and
// errors merged; with signal Ignored (when not 0) ignored, as `nohup`
// does for SIGHUP.
inline void StartOffscreen(QProcess& P, const std::string& Program, const QStringList& Args = {},
                           int Ignored = 0) {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    P.setProcessEnvironment(Env);
    P.setProcessChannelMode(QProcess::MergedChannels);
    if (Ignored) P.setChildProcessModifier([Ignored] { ::signal(Ignored, SIG_IGN); });
    P.start(QString::fromStdString(Program), Args);
}

// The signals a program may start with ignored, and who ignores them.
struct TIgnoredAtStart {
    const char* Name;
    int Signal;
};
inline constexpr TIgnoredAtStart kIgnoredAtStart[] = {{"nohup", SIGHUP}, {"background job", SIGINT}};

// For P started with signal Ignored ignored: once its handling is in place
// (SIGTERM caught) the signal is still ignored, and sent, it leaves the
// program running; SIGTERM then ends it with status 0.
inline void ExpectIgnoredSignalLeavesItRunning(QProcess& P, int Ignored) {
    ASSERT_TRUE(WaitUntilItCatches(P, {SIGTERM})) << P.readAll().toStdString();
    EXPECT_TRUE(ProcSignalMask(P.processId(), "SigIgn") & SignalBit(Ignored));
    ASSERT_EQ(::kill(static_cast<pid_t>(P.processId()), Ignored), 0);
    EXPECT_FALSE(P.waitForFinished(1000)) << "the ignored signal ended it";
    if (P.state() != QProcess::NotRunning) {
        ASSERT_EQ(::kill(static_cast<pid_t>(P.processId()), SIGTERM), 0);
        ASSERT_TRUE(P.waitForFinished(15000));
    }
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode(), 0) << P.readAll().toStdString();
}

// The programs leave SIGINT and SIGHUP ignored when they start with them
// ignored (`nohup`, a background job). The tests that raise them expect
// them taken, whatever started the test program: it calls this at static
// initialization, and the programs it starts inherit the default action.
inline bool EndSignalsAtDefault() {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    return true;
}
