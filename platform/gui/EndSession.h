// The desktop's request that the program end: SIGTERM (logout, `kill`),
// SIGINT (Ctrl+C in a terminal), SIGHUP (the terminal gone) and the session
// manager's quit at logout. Without a handler a signal ends the process at
// once and the session's quit leaves the event loop, so nothing the
// program does at its close (settings written, temporary files removed)
// would run.
//
// Entry points: SetEndSessionHandler. A signal is taken by a handler that
// only writes its number into a pipe; the main loop reads the pipe and
// calls the program's handler, so the handler may do anything the program
// does in an event.
//
// Failure: when the pipe cannot be made the signals keep their default
// action. The handler runs inside the exception guard. Covered by
// tests/tray/TarnwellMainTest.cpp and tests/gui/TrayPlatformTest.cpp.
#pragma once

#include <functional>

// Handler runs in the main thread, from the event loop, when one of the
// requests above arrives while the application's loop runs and the
// program is not already ending (TApplication::Terminated). It is to end
// the program as its own exit command does; when it does not, a session's
// quit is refused and the program goes on. An empty Handler gives the
// signals back their default action. Needs the application object.
void SetEndSessionHandler(std::function<void()> Handler);
