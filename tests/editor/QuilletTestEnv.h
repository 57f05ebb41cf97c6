// Shared set-up of the editor's tests: each test runs the whole program
// through RunQuillet against its own temporary registry, Palm Desktop
// stand-in and program folder, with every message box answered by a
// recorder instead of a window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/UnitMain.h"
#include "platform/gui/Dialogs.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestFiles.h"

struct TRecordedBox {
    TMsgKind Kind;
    std::string Text, Caption;
    int TopLevelWindows;  // visible top-level windows when the box came
};

class TQuilletRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the stand-in's core folder under Root ("Software\U.S.
    // Robotics" or "Software\Palm Computing"); with Libraries, the three
    // stand-in libraries are linked into the temporary program folder.
    void InstallStandIn(const char* Root = "Software\\U.S. Robotics", bool Libraries = true);
    // Runs the program; Steps run inside its message loop once the forms
    // exist, and the main window is closed after them if still open.
    // Returns the program's exit code.
    int Run(const std::function<void(Quillet::TFormMainQuillet& Form)>& Steps,
            std::vector<std::string> Args = {});
    // Makes the folder "tmp" in Dir and points TMPDIR at it until the test
    // ends, so that the program's private folders land there. Returns it.
    std::string UsePrivateTmp();

    std::string Dir;           // the temporary program folder, ending in "/"
    std::string SettingsFile;  // where the program's settings file would lie
    std::vector<TRecordedBox> Boxes;
    int Reply = mrOk;  // the answer every box gets
    bool Started = false;

private:
    std::unique_ptr<TScopedEnv> FTmpEnv;
};

// Sends a key with modifiers to the widget that has the focus.
void PressKey(int QtKey, bool Ctrl);
