// The desktop's shell: opening a folder in the file manager and showing
// the program's help.
//
// Entry points: OpenFolder, ShowHelpFile. Covered by the Shell cases of
// tests/gui/ClipbrdTest.cpp.
#pragma once

#include <functional>
#include <string>

// Asks the desktop's own opener to show Folder (Shift-JIS) in the file
// manager. Only an existing folder is opened; returns false (and opens
// nothing) for anything else or when the desktop refuses.
bool OpenFolder(const std::string& Folder);

// The help file to show for the help file name HelpFile (Shift-JIS): the
// same path with its extension replaced by ".html".
std::string HtmlHelpFileOf(const std::string& HelpFile);

// Shows the contents page of the HTML help file (Shift-JIS) in the help
// window. A missing file is reported in an error box; returns false then.
bool ShowHelpFile(const std::string& HtmlFile);

// Test seam: when set, OpenFolder calls it with the native folder path
// instead of the desktop's opener; its answer is the result.
std::function<bool(const std::string& NativeFolder)>& OpenFolderSeam();
