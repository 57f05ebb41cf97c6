/*
 * Checks how the static text control maps its border style, caption, font and colour onto a
 * QLabel. No border gives no frame, sunken gives a sunken panel and single gives a box; the access
 * mark is dropped from the shown text but kept in Caption.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/gui/Forms.h"
#include "platform/gui/StaticText.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

TEST(TStaticText, ShowsItsCaptionInTheChosenFontOnTheChosenColourInsideASunkenBorder) {
    TForm Form(Application);
    TStaticText Sample(&Form);
    auto* L = static_cast<QLabel*>(Sample.Widget());
    EXPECT_EQ(L->frameStyle(), static_cast<int>(QFrame::NoFrame));
    Sample.SetBorderStyle(sbsSunken);
    EXPECT_EQ(L->frameShape(), QFrame::Panel);
    EXPECT_EQ(L->frameShadow(), QFrame::Sunken);
    Sample.SetBorderStyle(sbsSingle);
    EXPECT_EQ(L->frameShape(), QFrame::Box);
    EXPECT_EQ(Sample.BorderStyle(), sbsSingle);

    // テキスト(&S): the access mark is not shown.
    Sample.SetCaption(
        "\x83"
        "e\x83L\x83X\x83g(&S)");
    // The label shows the caption without its &, while Caption still returns the original bytes
    // with the mark.
    EXPECT_EQ(L->text(), QString::fromUtf16(u"\u30C6\u30AD\u30B9\u30C8(S)"));
    EXPECT_EQ(Sample.Caption(),
              "\x83"
              "e\x83L\x83X\x83g(&S)");

    TFont F = DefaultFormFont();
    F.SetPixelHeight(20);
    F.Style = fsBold | fsItalic;
    F.Color = clRed;
    Sample.SetFont(F);
    Sample.SetColor(clNavy);
    EXPECT_EQ(Sample.Font(), F);
    EXPECT_EQ(Sample.Color(), clNavy);
    EXPECT_TRUE(L->font().bold());
    EXPECT_TRUE(L->font().italic());
    EXPECT_EQ(L->font().pixelSize(), 20);
    // SetColor sets the label's background role and the font's Color sets its foreground role; the
    // background only paints because autoFillBackground is on.
    EXPECT_EQ(L->palette().color(L->backgroundRole()), QColor(0, 0, 0x80));
    EXPECT_EQ(L->palette().color(L->foregroundRole()), QColor(0xFF, 0, 0));
    EXPECT_TRUE(L->autoFillBackground());
}

}  // namespace
