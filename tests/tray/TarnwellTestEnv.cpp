/*
 * Prepares and tears down each tray test. TTraySeams swaps the platform's message-box, tray-notify
 * and hot-key seams for lambdas that record every call into the fixture and answer from its Reply,
 * TrayAccepts and GrabAccepts fields. TTarnwellRun builds on those recorders: it gives each test a
 * fresh temporary folder, points the registry, instance-folder and program-path settings into it,
 * and resets the program's globals. Run then starts the whole program and hands the test's steps
 * to its message loop once the main form exists.
 */
#include "tests/tray/TarnwellTestEnv.h"

#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FilePath.h"
#include "tests/common/BoxText.h"
#include "tests/common/PalmStandIn.h"
#include "tests/common/ProgramProcess.h"
#include "tray/TarnwellRun.h"
#include "tray/UnitGlobal.h"

namespace fs = std::filesystem;

namespace {
// Evaluated during static initialization, before any test runs; the value itself is never read.
[[maybe_unused]] const bool kEndSignalsAtDefault = EndSignalsAtDefault();
}  // namespace

void TTraySeams::SetUp() {
    // Each box's text is checked by ExpectJapaneseBoxText, then recorded. Every box gets the same
    // answer, Reply.
    MessageBoxSeam() = [this](TMsgKind Kind, const std::string& Text, const std::string& Caption) {
        ExpectJapaneseBoxText(Text);
        Boxes.push_back({Kind, Text, Caption});
        return Reply;
    };
    TrayNotifySeam() = [this](uint32_t Message, const NOTIFYICONDATAA& Data) {
        TrayCalls.push_back({Message, Data});
        return TrayAccepts;
    };
    // A refused grab is not recorded, so Grabs lists only the grabs in force.
    HotKeySeam().Grab = [this](uint32_t Mods, uint32_t Vk) {
        if (!GrabAccepts) return false;
        Grabs.emplace_back(Mods, Vk);
        return true;
    };
    HotKeySeam().Ungrab = [this](uint32_t Mods, uint32_t Vk) {
        // Only the first matching pair is removed; releasing a pair that was never grabbed changes
        // nothing.
        const auto It = std::find(Grabs.begin(), Grabs.end(), std::make_pair(Mods, Vk));
        if (It != Grabs.end()) Grabs.erase(It);
    };
}

// The lambdas capture this, so they are cleared before the fixture is destroyed; otherwise a later
// call would reach a dead fixture.
void TTraySeams::TearDown() {
    MessageBoxSeam() = nullptr;
    TrayNotifySeam() = nullptr;
    HotKeySeam() = {};
}

void TTarnwellRun::SetUp() {
    TTraySeams::SetUp();
    // mkdtemp fills in the XXXXXX in place, so Tmpl then holds the created folder's path.
    char Tmpl[] = "/tmp/tarnwell-test-XXXXXX";
    ASSERT_NE(::mkdtemp(Tmpl), nullptr);
    // The trailing "/" lets file names be appended directly, as for SettingsFile.
    Dir = std::string(Tmpl) + "/";
    SettingsFile = Dir + "Tarnwell.INI";
    ::setenv("QUILLET_REGISTRY", (Dir + "registry").c_str(), 1);
    // Runs of this program in parallel must not see each other's instance.
    ::setenv("QUILLET_INSTANCE_DIR", Dir.c_str(), 1);
    // Runs after the environment variables are set, giving each test fresh program state.
    Tarnwell::ResetGlobals();
    ::ProgramPathOverride = Dir + "Tarnwell";
}

void TTarnwellRun::TearDown() {
    Tarnwell::OnTarnwellStarted = nullptr;
    TForm::ModalSeam = nullptr;
    ::ProgramPathOverride.clear();
    ::unsetenv("QUILLET_REGISTRY");
    ::unsetenv("QUILLET_INSTANCE_DIR");
    // The error_code overload reports a failed removal instead of throwing out of TearDown.
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
    // The base seams are reset last, mirroring SetUp.
    TTraySeams::TearDown();
}

void TTarnwellRun::InstallStandIn(const char* Root, bool Libraries, const std::vector<std::string>& Users) {
    Core = InstallPalmStandIn(Dir, Root, Libraries, Users);
}

int TTarnwellRun::Run(const std::function<void(Tarnwell::TFormTarnwellMain&)>& Steps) {
    // The lambdas hold Steps by reference, so they must run before Run returns.
    Tarnwell::OnTarnwellStarted = [this, &Steps] {
        Started = true;
        // A zero-delay single shot runs Steps from the event loop, after the start callback has
        // returned.
        QTimer::singleShot(0, [&Steps] {
            Tarnwell::TFormTarnwellMain* Form = Tarnwell::FormTarnwellMain;
            // Without a main form, Steps are skipped and nothing is closed.
            if (!Form) return;
            Steps(*Form);
            // Steps may have ended the program or removed the main form; the form is closed only
            // if both are still there.
            if (Application && !Application->Terminated() && Tarnwell::FormTarnwellMain) Form->Close();
        });
    };
    char Name[] = "Tarnwell";
    char* Argv[] = {Name, nullptr};
    int Argc = 1;
    return Tarnwell::RunTarnwell(Argc, Argv);
}

void TTarnwellRun::WriteSettings(const std::string& Text) const {
    // Binary mode writes the text byte for byte, so its line ends are not translated. The
    // temporary stream is flushed and closed at the end of the statement.
    std::ofstream(SettingsFile, std::ios::binary) << Text;
}
