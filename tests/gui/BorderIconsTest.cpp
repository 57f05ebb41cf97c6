// SetBorderIcons: the title-bar buttons a form keeps, on a hidden and on a
// shown window, after the border style has been set; and the window states
// a form takes back when its border icons lack the button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/gui/BorderIcons.h"
#include "platform/gui/Forms.h"

namespace {

TEST(BorderIcons, DialogWithoutSystemMenuHasNoCloseBox) {
    for (bool Shown : {false, true}) {
        SCOPED_TRACE(Shown ? "shown" : "hidden");
        TForm F(nullptr);
        F.SetBorderStyle(bsDialog);
        EXPECT_NE(BorderIconsOf(F) & biSystemMenu, 0);
        if (Shown) F.Show();
        SetBorderIcons(F, 0);
        EXPECT_EQ(BorderIconsOf(F), 0);
        EXPECT_FALSE(F.Window()->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(F.Window()->windowFlags() & Qt::WindowTitleHint);
        EXPECT_EQ(F.Window()->isVisible(), Shown);
        SetBorderIcons(F, biSystemMenu | biMinimize);
        EXPECT_EQ(BorderIconsOf(F), biSystemMenu | biMinimize);
        F.Hide();
    }
}

// A dialog's border asks for a dialog window with a close box and no
// minimise or maximise button; a sizeable form keeps all three.
TEST(BorderIcons, TheBorderStyleSetsTheWindowKindAndButtons) {
    TForm Dialog(nullptr), Sizeable(nullptr);
    Dialog.SetBorderStyle(bsDialog);
    Sizeable.SetBorderStyle(bsSizeable);
    EXPECT_EQ(Dialog.Window()->windowType(), Qt::Dialog);
    EXPECT_EQ(BorderIconsOf(Dialog), biSystemMenu);
    EXPECT_EQ(Sizeable.Window()->windowType(), Qt::Window);
    EXPECT_EQ(BorderIconsOf(Sizeable), biSystemMenu | biMinimize | biMaximize);
}

// Some window managers minimise or maximise any window, whatever its
// buttons: a form takes back each state its border icons do not offer.
TEST(BorderIcons, AFormTakesBackTheStatesItsIconsDoNotOffer) {
    struct TCase {
        const char* Name;
        TFormBorderStyle Border;
        int Icons;  // -1: as the border gives them
        Qt::WindowState Asked;
        bool Kept;
    };
    const TCase Cases[] = {
        {"dialog, minimised", bsDialog, -1, Qt::WindowMinimized, false},
        {"dialog, maximised", bsDialog, -1, Qt::WindowMaximized, false},
        {"dialog with minimise, minimised", bsDialog, biSystemMenu | biMinimize, Qt::WindowMinimized, true},
        {"dialog with minimise, maximised", bsDialog, biSystemMenu | biMinimize, Qt::WindowMaximized, false},
        {"no icons at all, minimised", bsDialog, 0, Qt::WindowMinimized, false},
        {"sizeable, minimised", bsSizeable, -1, Qt::WindowMinimized, true},
        {"sizeable, maximised", bsSizeable, -1, Qt::WindowMaximized, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TForm F(nullptr);
        F.SetBorderStyle(C.Border);
        if (C.Icons >= 0) SetBorderIcons(F, C.Icons);
        F.Show();
        QWidget* W = F.Window();
        W->setWindowState(C.Asked);
        for (int I = 0; I < 3; ++I) QApplication::processEvents();
        EXPECT_EQ(W->windowState(), C.Kept ? Qt::WindowStates(C.Asked) : Qt::WindowNoState);
        EXPECT_TRUE(W->isVisible());
        F.Hide();
    }
}

}  // namespace
