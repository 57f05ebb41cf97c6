/*
 * Implements the editor test fixture. SetUp makes a private temporary folder, points
 * QUILLET_REGISTRY and the program path into it, resets the program's globals, and routes every
 * message box to a recorder that answers with Reply. TearDown undoes each of these and deletes the
 * folder. Run installs a start hook that queues the test's steps on the program's event loop, then
 * builds argv and calls RunQuillet, which owns the loop until the program ends. PressKey sends a
 * key to the focused widget or, failing that, the active window.
 */
#include "tests/editor/QuilletTestEnv.h"

#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/QuilletRun.h"
#include "editor/UnitGlobal.h"
#include "platform/FilePath.h"
#include "platform/Registry.h"
#include "tests/common/BoxText.h"
#include "tests/common/PalmStandIn.h"
#include "tests/common/ProgramProcess.h"

namespace fs = std::filesystem;

namespace {

// Evaluated once during static initialization, before any test runs; only the call's side effect
// matters.
[[maybe_unused]] const bool kEndSignalsAtDefault = EndSignalsAtDefault();

int VisibleTopLevels() {
    // Returns 0 when no QApplication exists yet, such as for boxes shown before the program
    // creates it.
    if (!QApplication::instance()) return 0;
    int N = 0;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W->isVisible()) ++N;
    return N;
}

}  // namespace

void TQuilletRun::SetUp() {
    char Tmpl[] = "/tmp/quillet-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer with the real folder name.
    ASSERT_NE(::mkdtemp(Tmpl), nullptr);
    Dir = std::string(Tmpl) + "/";
    SettingsFile = Dir + "Quillet.INI";
    ::setenv("QUILLET_REGISTRY", (Dir + "registry").c_str(), 1);
    Quillet::ResetGlobals();
    ::ProgramPathOverride = Dir + "Quillet";
    // Each box records the number of windows visible at that moment, and every box returns Reply.
    MessageBoxSeam() = [this](TMsgKind Kind, const std::string& Text, const std::string& Caption) {
        ExpectJapaneseBoxText(Text);
        Boxes.push_back({Kind, Text, Caption, VisibleTopLevels()});
        return Reply;
    };
}

void TQuilletRun::TearDown() {
    // Resetting FTmpEnv first restores TMPDIR before the folder that held the private tmp is
    // removed.
    FTmpEnv.reset();
    MessageBoxSeam() = nullptr;
    Quillet::OnQuilletStarted = nullptr;
    ::ProgramPathOverride.clear();
    ::unsetenv("QUILLET_REGISTRY");
    std::error_code Ec;
    // The error_code overload makes a failed removal silent instead of throwing.
    fs::remove_all(Dir, Ec);
}

std::string TQuilletRun::UsePrivateTmp() {
    const std::string Tmp = Dir + "tmp";
    fs::create_directories(Tmp);
    FTmpEnv = std::make_unique<TScopedEnv>("TMPDIR", Tmp);
    return Tmp;
}

void TQuilletRun::InstallStandIn(const char* Root, bool Libraries) {
    InstallPalmStandIn(Dir, Root, Libraries);
}

int TQuilletRun::Run(const std::function<void(Quillet::TFormMainQuillet&)>& Steps,
                     std::vector<std::string> Args) {
    // Steps is captured by reference, which holds because RunQuillet runs the whole event loop
    // before Run returns. The zero-delay timer runs the steps once the loop is running.
    Quillet::OnQuilletStarted = [this, &Steps] {
        Started = true;
        QTimer::singleShot(0, [&Steps] {
            Quillet::TFormMainQuillet* Form = Quillet::FormMainQuillet;
            if (!Form) return;
            Steps(*Form);
            // Close without a question if the steps left the window open.
            if (Application && !Application->Terminated()) {
                // Clearing the modified flag lets this fallback close end the program without a
                // save question or a recorded box.
                Form->RichEditMain.SetModified(false);
                Form->Close();
            }
        });
    };
    // argv[0] is the program name, ahead of the test's arguments.
    Args.insert(Args.begin(), "Quillet");
    std::vector<char*> Argv;
    // The pointers stay valid while Args lives, that is, until RunQuillet returns.
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    // Argc excludes the trailing nullptr.
    int Argc = static_cast<int>(Args.size());
    return Quillet::RunQuillet(Argc, Argv.data());
}

void PressKey(int QtKey, bool Ctrl) {
    QWidget* Target = QApplication::focusWidget();
    if (!Target) Target = QApplication::activeWindow();
    ASSERT_NE(Target, nullptr) << "no widget has the focus";
    QTest::keyClick(Target, static_cast<Qt::Key>(QtKey), Ctrl ? Qt::ControlModifier : Qt::NoModifier);
}
