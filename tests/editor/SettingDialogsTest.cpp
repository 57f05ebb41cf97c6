// The settings dialog, the title dialog and the about box inside a running
// program: their design, the checks of the settings dialog's OK button,
// what the main window applies (on OK only), and the title dialog's two
// ways out.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitName.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::TFormMainQuillet;

namespace {

using SettingDialogs = TQuilletRun;

// Runs Action once Form's window shows in a real modal loop.
void WhenShown(TForm& Form, std::function<void()> Action) {
    auto Poll = std::make_shared<std::function<void()>>();
    *Poll = [&Form, Action, Poll] {
        if (Form.Window()->isVisible() && Form.Modal()) {
            Action();
            *Poll = nullptr;  // breaks the cycle
        } else {
            QTimer::singleShot(5, [Poll] { if (*Poll) (*Poll)(); });
        }
    };
    QTimer::singleShot(0, [Poll] { if (*Poll) (*Poll)(); });
}

TEST_F(SettingDialogs, TitleDialogAnswersOkFromItsButtonAndCancelFromTheCloseBox) {
    InstallStandIn();
    Run([&](TFormMainQuillet&) {
        ASSERT_NE(Quillet::FormName, nullptr);
        auto& F = *Quillet::FormName;
        EXPECT_EQ(F.Caption(), "\x95\xDB\x91\xB6\x90\xDD\x92\xE8");  // 保存設定
        EXPECT_EQ(F.EditStryName.MaxLength(), 32);
        EXPECT_TRUE(F.CheckBoxCompress.Checked());
        EXPECT_FALSE(F.CheckBoxBinary.Checked());
        EXPECT_EQ(F.DefaultButton, &F.ButtonOK);
        EXPECT_EQ(F.CancelButton, nullptr);  // no cancel button, Esc does nothing

        F.EditStryName.SetText("Title");
        WhenShown(F, [&] { F.ButtonOK.Click(); });
        EXPECT_EQ(F.ShowModal(), mrOk);
        WhenShown(F, [&] { F.Window()->close(); });
        EXPECT_EQ(F.ShowModal(), mrCancel);
        // The controls keep their state for the next showing.
        EXPECT_EQ(F.EditStryName.Text(), "Title");
    });
}

}  // namespace
