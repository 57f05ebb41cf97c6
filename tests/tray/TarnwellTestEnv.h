// Shared set-up of the tray tool's tests: each test runs the whole program
// through RunTarnwell against its own temporary registry, Palm Desktop
// stand-in, program folder and single-instance folder. Message boxes, the
// tray and the desktop's hot-key grabs are answered by recorders instead of
// the desktop, so the tests run offscreen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Dialogs.h"
#include "platform/gui/HotKey.h"
#include "platform/gui/TrayNotify.h"
#include "tests/common/TestFiles.h"
#include "tray/UnitMain.h"

struct TRecordedBox {
    TMsgKind Kind;
    std::string Text, Caption;
};

// One call of Shell_NotifyIconA as the tray saw it.
struct TRecordedTrayCall {
    uint32_t Message;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
    NOTIFYICONDATAA Data;
    std::string Tip() const { return Data.szTip; }
};

// The recorders, usable without running the program (the tray icon tests).
class TTraySeams : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<TRecordedBox> Boxes;
    int Reply = mrOk;  // the answer every box gets
    std::vector<TRecordedTrayCall> TrayCalls;
    bool TrayAccepts = true;  // the tray's answer to every call
    // The desktop's grabs in force, as (modifiers, key) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> Grabs;
    bool GrabAccepts = true;  // false: another client holds every key
};

class TTarnwellRun : public TTraySeams {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the stand-in's core folder under Root; with Libraries, the
    // stand-in's libraries are linked into the program folder; Users
    // become its users (user i's folder "user<i>").
    void InstallStandIn(const char* Root = "Software\\U.S. Robotics", bool Libraries = true,
                        const std::vector<std::string>& Users = {});
    // Runs the program; Steps run inside its message loop once the forms
    // exist, and the main form is closed after them if the program still
    // runs. Returns the program's exit code.
    int Run(const std::function<void(Tarnwell::TFormTarnwellMain& Form)>& Steps);
    // Writes the settings file before a run (Shift-JIS, CR LF).
    void WriteSettings(const std::string& Text) const;

    std::string Dir;           // the temporary program folder, ending in "/"
    std::string SettingsFile;  // where the program's settings file lies
    std::string Core;          // the stand-in's core folder, once installed
    bool Started = false;      // the forms were made and the loop began
};
