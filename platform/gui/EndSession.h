// The desktop's request that the program end: SIGTERM (logout, `kill`),
// SIGINT (Ctrl+C in a terminal), SIGHUP (the terminal gone) and the session
// manager's quit at logout, with the session manager's "save your work"
// question before it. Without a handler a signal ends the process at once
// and the session's quit leaves the event loop, so nothing the program does
// at its close (settings written, temporary files removed) would run.
//
// Entry points: TEndSessionGuard (what both programs use: the requests end
// the program as its own exit command does), EndingUnattended,
// TSessionCommit and CommitSessionData (the session's question), and
// beneath them SetEndSessionHandler and SetSessionCommitHandler. A signal is
// taken by a handler that only writes its number into a pipe; the main
// loop reads the pipe and calls the program's handler, so the handler may
// do anything the program does in an event. SIGINT and SIGHUP ignored
// when the process started (`nohup`, a background job) stay ignored.
//
// Failure: when the pipe cannot be made the signals keep their default
// action. The handlers run inside the exception guard. Covered by
// tests/gui/TrayPlatformTest.cpp, tests/tray/ClipboardDocTest.cpp,
// tests/tray/TarnwellMainTest.cpp and tests/editor/EndSessionTest.cpp.
#pragma once

#include <functional>

// Handler runs in the main thread, from the event loop, when one of the
// requests above arrives while the application's loop runs and the
// program is not already ending (TApplication::Terminated). It is to end
// the program as its own exit command does; when it does not, a session's
// quit is refused and the program goes on. An empty Handler gives the
// signals back their default action. SIGINT and SIGHUP that were ignored
// before the first call are left ignored by every call. Needs the
// application object.
void SetEndSessionHandler(std::function<void()> Handler);

// The session manager's question before the desktop session ends: the
// program saves what it must, asking the user only when the session lets
// it, and may call the end off.
class TSessionCommit {
public:
    virtual ~TSessionCommit() = default;
    // True when the user may be asked now (the session manager may first
    // let other programs ask); false when nobody is to be asked.
    virtual bool AllowsInteraction() = 0;
    // Calls the end of the session off (the logout does not take place).
    virtual void Cancel() = 0;
};

// Handler answers the session manager's question (in the main thread,
// inside the exception guard); empty: the question is answered at once.
void SetSessionCommitHandler(std::function<void(TSessionCommit& Request)> Handler);
// Runs the commit handler for Request, as the session manager's question
// does; nothing without a handler.
void CommitSessionData(TSessionCommit& Request);

// True from the moment a signal or the session's quit asked a guarded
// program to end until its TEndSessionGuard goes. Nobody is there to
// answer: the program asks nothing, and a message box is not shown (its
// text goes to standard error, and it answers as a box the end closed:
// mrNo for Yes/No, mrCancel for Yes/No/Cancel, mrOk otherwise).
bool EndingUnattended();

// From construction to destruction, a signal or the session's quit ends
// the program as its own exit command does: with EndingUnattended set, the
// application's main form is closed (its close query writes the
// settings); then, when the program has not ended by that (no main form
// yet, or its close already under way behind an open question), the loop
// is ended, so that every open dialog, message box and nested loop
// returns, the commands under way unwind (their temporary folders go) and
// a close under way finishes. OnCommit, when given, answers the session's
// question. Make one, right after the application object, per run.
class TEndSessionGuard {
public:
    explicit TEndSessionGuard(std::function<void(TSessionCommit& Request)> OnCommit = nullptr);
    ~TEndSessionGuard();
    TEndSessionGuard(const TEndSessionGuard&) = delete;
    TEndSessionGuard& operator=(const TEndSessionGuard&) = delete;
};
