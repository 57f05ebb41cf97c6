// TStaticText: a static text, a one-caption control
// that, unlike TLabel, has a window of its own and so can carry a border
// (single or sunken) around its caption. Font and background colour come
// from TControl (SetFont, SetColor), which makes it fit for a sample of a
// chosen font on a chosen colour.
//
// Covered by tests/gui/StaticTextTest.cpp.
#pragma once

#include <string>

#include "platform/gui/Controls.h"

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

class TStaticText : public TControl {
public:
    explicit TStaticText(TComponent* AOwner);
    const std::string& Caption() const { return FCaption; }
    // "&" marks the access key as in the other captions.
    void SetCaption(const std::string& V);
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle V);

private:
    std::string FCaption;
    TStaticBorderStyle FBorderStyle = sbsNone;
};
