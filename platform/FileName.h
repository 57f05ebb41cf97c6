// The file-system edge: inside the programs file names are Shift-JIS
// byte strings; on disk they are the platform's UTF-8 names.
//
// Entry points: ToNativeFileName, FromNativeFileName, RegisterNativeFileName.
//
// A native name the code page cannot hold (a character code page 932
// lacks turns into "?") would not lead back to its file. Names that come
// into the programs from the desktop (a dialog, a drop, the command line)
// therefore pass FromNativeFileName, which remembers the exact native name
// for such a lossy Shift-JIS form in a process-wide map; ToNativeFileName
// looks the name, or its longest remembered folder, up there first. The
// map is guarded by a mutex. Covered by tests/platform/CP932Test.cpp.
#pragma once

#include <string>

// The on-disk (UTF-8) form of a Shift-JIS file name. A byte the code page
// cannot decode is kept so that the name stays usable and comes back
// unchanged through FromNativeFileName. A name (or a name inside a folder)
// that FromNativeFileName saw as lossy gives back the exact native name.
std::string ToNativeFileName(const std::string& SjisName);

// The Shift-JIS form of an on-disk name; the inverse of ToNativeFileName.
// When the Shift-JIS form cannot lead back to NativeName, the pair is
// remembered (see above).
std::string FromNativeFileName(const std::string& NativeName);

// Remembers that SjisName stands for NativeName (for lossy forms).
void RegisterNativeFileName(const std::string& SjisName, const std::string& NativeName);

// True when the file systems take Name (Shift-JIS, one name without a
// folder) as a file name: its on-disk form has at most 255 bytes and no
// NUL. "/" is not looked at: callers refuse folders in a name themselves.
bool FileNameFits(const std::string& Name);
