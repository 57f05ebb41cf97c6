// SetBorderIcons: the title-bar buttons a form keeps, on a hidden and on a
// shown window, after the border style has been set.
#include <gtest/gtest.h>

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

}  // namespace
