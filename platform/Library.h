// Run-time loading of shared libraries, as Windows' LoadLibraryA and
// GetProcAddress do it, over dlopen/dlsym.
//
// How to use it:
//     HMODULE Lib = LoadLibraryA("CondMgr.DLL");   // null when not found
//     auto* Fn = reinterpret_cast<int32_t (*)(char*, int32_t*)>(
//         GetProcAddress(Lib, "CmGetCorePath"));  // null when not exported
//
// Search: a name without "/" is looked for first in the running program's
// own folder (ExtractFilePath(ProgramFileName()), platform/FilePath.h) and then by the system's library
// search (LD_LIBRARY_PATH, the cache, the system folders); a name with a "/" is a path and loaded as it is.
// Names are Shift-JIS and compared as given, with case ("CondMgr.DLL" is not "condmgr.dll"). The folder
// search is our own: dlopen never looks in the program's folder. Libraries are bound at once (RTLD_NOW) and
// kept local, so two libraries exporting the same names do not mix. Covered by
// tests/platform/LibraryTest.cpp.
#pragma once

#include <string>

using HMODULE = void*;
using FARPROC = void*;

// Loads the library FileName (see above). Returns its handle, or null when
// it is not found or cannot be loaded; never raises. Loading a library
// again gives the same handle and counts one more use.
HMODULE LoadLibraryA(const char* FileName);

// As LoadLibraryA, with Folder (Shift-JIS, ending in "/" or empty for
// none) searched in place of the program's folder.
HMODULE LoadLibraryFromFolder(const std::string& Folder, const char* FileName);

// The address of the function Name exported by Module, or null.
FARPROC GetProcAddress(HMODULE Module, const char* Name);

// Drops one use of Module; true when that succeeded.
bool FreeLibrary(HMODULE Module);

// The text of the last loading failure (dlerror), for messages.
std::string LibraryErrorText();
