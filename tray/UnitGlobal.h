// Tarnwell's program-wide settings, shared by the hidden main form, the
// preferences dialog and the clipboard-to-DOC command. The main form fills
// them from the settings file at start and writes them back at close; the
// preferences dialog changes them in memory only.
//
// Every variable starts empty, zero or false; the settings load gives the
// real defaults. UserData is not owned here: the main form owns the bridge
// and points UserData at it.
#pragma once

#include <cstdint>
#include <string>

#include "palmout/MakeDoc.h"
#include "platform/FilePath.h"

class TUserData;

namespace Tarnwell {

// The one Palm Desktop bridge, or nullptr before the main form's creation
// and in a run whose bridge could not be created.
extern TUserData* UserData;
extern std::string InstallUserName;  // Shift-JIS; the user whose queue gets the databases
// Database naming: 1 time stamp and "Tarnwell", 2 time stamp only, 3 ask.
extern int32_t DBNameType;
extern bool CompressDoc;    // compress the text records
extern bool IncludeBinary;  // keep control bytes in the text
// CompressDoc and IncludeBinary as the DOC writer takes them.
TDocOptions DocOptions();
// The hot key as shortcut text ("Ctrl+Alt+D"); empty means none.
extern std::string HotKeyText;

// Puts every variable back to its start value; tests that build the forms
// twice call it.
void ResetGlobals();

// The program's own files (".INI") are found with ProgramFileWithExt and
// ProgramDir of platform/FilePath.h.

}  // namespace Tarnwell
