// A window's place in a settings file: the keys Top, Left, Width and
// Height of one section, as both programs store their windows.
//
// Entry points: ReadControlBounds, WriteControlBounds. Writes raise
// EIniFileException (platform/IniFiles.h). Covered by
// tests/editor/SettingsFileTest.cpp.
#pragma once

#include <string>

#include "platform/IniFiles.h"
#include "platform/gui/Controls.h"

// Reads Top, Left, Width and Height of Section, each defaulting to the
// control's current value and applied at once in that order. Stored values
// are applied as they are, also when they lie off the screen.
void ReadControlBounds(TIniFile& Ini, const std::string& Section, TControl& Control);
// Writes the control's Top, Left, Width and Height (its bounds at this
// moment, maximised ones included) to Section.
void WriteControlBounds(TIniFile& Ini, const std::string& Section, const TControl& Control);
