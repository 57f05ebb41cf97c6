// Quillet's start-up, from the program entry to the end of the message
// loop, as a function so that tests can run the whole program.
//
// Entry points: RunQuillet, OnQuilletStarted. Covered by
// tests/editor/QuilletRunTest.cpp and tests/editor/xvfb_screenshot.sh.
#pragma once

#include <functional>

namespace Quillet {

// Runs the program: makes the application object; tests that the Palm
// Desktop is installed (either of its registry keys opens) and, when it is
// not, shows message 1 and returns 1 with no window made and the settings
// file neither read nor written; otherwise sets the title "Quillet",
// creates the forms (the main window first), runs the message loop until
// the main window closes and returns 0. The first argument after the
// program's name names a file to open.
int RunQuillet(int argc, char** argv);

// Test seam: when set, called once the forms exist, just before the
// message loop starts (a test schedules its steps from here).
extern std::function<void()> OnQuilletStarted;

}  // namespace Quillet
