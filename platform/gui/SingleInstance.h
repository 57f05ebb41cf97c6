// A named mutex that keeps one instance of a program per user, and the
// call that brings the running instance's window forward: Win32's
// OpenMutexA/CreateMutexA/CloseHandle and FindWindowA/SetForegroundWindow
// across processes.
//
// The mutex is a lock file (QLockFile, stale when its process died) and a
// local server beside it that the holder runs; both live in
// $QUILLET_INSTANCE_DIR when set (tests), else $XDG_RUNTIME_DIR, else the
// temporary folder, under the mutex's name and the user's id.
//
// Entry points: OpenMutexA, CreateMutexA, CloseHandle, RegisterWindowClass,
// CallInstanceToFront. Covered by tests/tray/TarnwellMainTest.cpp.
#pragma once

#include <memory>
#include <string>

class QWidget;

struct TMutexHandle;
using HANDLE = TMutexHandle*;

// A handle when another live process holds the mutex Name, else null.
HANDLE OpenMutexA(const std::string& Name);
// Takes the mutex Name for this process and starts answering calls to the
// front; null when another process holds it or the lock file cannot be
// made. The mutex is held until CloseHandle (or the process ends).
HANDLE CreateMutexA(const std::string& Name);
// Closes a handle of OpenMutexA or CreateMutexA (releasing a held mutex);
// null is harmless.
void CloseHandle(HANDLE Handle);

// Makes Window findable by the window class ClassName for other
// instances (a form's window class is named after the form's class). Window may be hidden; nullptr removes
// the class.
void RegisterWindowClass(const std::string& ClassName, QWidget* Window);

// Asks the holder of the mutex Name to bring its window of class
// ClassName to the foreground (a minimised window is shown normally; a
// hidden one stays hidden). Returns true when the request was delivered.
bool CallInstanceToFront(const std::string& Name, const std::string& ClassName);

// How many calls to the front this process has answered for a window of
// its own (for tests).
int ForegroundRequestsAnswered();
