// Tarnwell's start-up, from the program entry to the end of the message
// loop, as a function so that tests can run the whole program.
//
// Entry points: RunTarnwell, OnTarnwellStarted. Covered by
// tests/tray/TarnwellMainTest.cpp.
#pragma once

#include <functional>

namespace Tarnwell {

// Runs the program: makes the application object; when neither of the
// Palm Desktop's registry keys opens, shows the error box "PalmDesktopが
// 正しくインストールされていません！" captioned "Tarnwell" and returns 1.
// When another instance holds the mutex, calls it to the front and returns
// 0 without a message. Otherwise takes the mutex, sets the title
// "Tarnwell", creates the forms (the main form first, never shown), runs
// the message loop until the main form closes and returns 0.
int RunTarnwell(int argc, char** argv);

// Test seam: when set, called once the forms exist, just before the
// message loop starts.
extern std::function<void()> OnTarnwellStarted;

}  // namespace Tarnwell
