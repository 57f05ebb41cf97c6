/*
 * Copies a control's Top, Left, Width and Height to or from one settings section under the same
 * four key names; a missing key on reading leaves that value as it was.
 */
#include "platform/gui/IniBounds.h"

void ReadControlBounds(TIniFile& Ini, const std::string& Section, TControl& Control) {
    Control.SetTop(Ini.ReadInteger(Section, "Top", Control.Top()));
    Control.SetLeft(Ini.ReadInteger(Section, "Left", Control.Left()));
    Control.SetWidth(Ini.ReadInteger(Section, "Width", Control.Width()));
    Control.SetHeight(Ini.ReadInteger(Section, "Height", Control.Height()));
}

void WriteControlBounds(TIniFile& Ini, const std::string& Section, const TControl& Control) {
    Ini.WriteInteger(Section, "Top", Control.Top());
    Ini.WriteInteger(Section, "Left", Control.Left());
    Ini.WriteInteger(Section, "Width", Control.Width());
    Ini.WriteInteger(Section, "Height", Control.Height());
}
