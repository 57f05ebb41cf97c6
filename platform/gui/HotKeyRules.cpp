// THotKey's typing rules (ComCtrls.h): which combinations the edit refuses
// and what it puts in their place. Plain logic, no Qt.
#include "platform/gui/ComCtrls.h"

namespace {

// The refusal class of a modifier set.
THKInvalidKey ClassOf(TShortCut Mods) {
    const bool S = Mods & scShift, C = Mods & scCtrl, A = Mods & scAlt;
    if (S && C && A) return hcShiftCtrlAlt;
    if (C && A) return hcCtrlAlt;
    if (S && A) return hcShiftAlt;
    if (S && C) return hcShiftCtrl;
    if (A) return hcAlt;
    if (C) return hcCtrl;
    if (S) return hcShift;
    return hcNone;
}

}  // namespace

TShortCut THotKey::ApplyRules(TShortCut V) const {
    const TShortCut Key = V & 0xFF;
    if (Key == 0) return V;
    if (!(InvalidKeys & ClassOf(V & (scShift | scCtrl | scAlt)))) return V;
    const TShortCut Substitute = (Modifiers & hkShift ? scShift : 0) | (Modifiers & hkCtrl ? scCtrl : 0) |
                                 (Modifiers & hkAlt ? scAlt : 0);
    if (Substitute == 0) return 0;
    return static_cast<TShortCut>(Key | Substitute);
}
