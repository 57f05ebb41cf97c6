// The six C functions our Palm Desktop stand-in exports, as the programs
// bind them by name at run time: CondMgr.DLL exports CmGetCorePath,
// Instaide.DLL PltGetUserCount and PltInstallFile, UserData.DLL
// UmGetUserID, UmGetUserName and UmGetUserDirectory.
//
// Arguments and results are 32-bit integers and pointers; texts are
// NUL-terminated Shift-JIS. A "size" argument points to the buffer's size
// in bytes: nothing is written beyond it, a text too long for it is cut at
// a character boundary and NUL-terminated, and the size is then set to the
// bytes the whole text needs, NUL included. On 64-bit Linux there is one
// calling convention, so the Win32 standard one needs no mark here. No
// function raises. Covered by tests/palmdesktop/PalmDesktopTest.cpp.
#pragma once

#include <cstdint>

#define PALMDESKTOP_API extern "C" __attribute__((visibility("default")))

// Fills Buffer with the core folder. Returns 0, or -1 when no core folder
// is registered (Buffer then holds empty text) or an argument is null.
PALMDESKTOP_API int32_t CmGetCorePath(char* Buffer, int32_t* Size);

// The number of users.
PALMDESKTOP_API int32_t PltGetUserCount(void);

// Queues FileName (a full path) for the user named UserName: a copy is in
// the user's install folder when this returns 0. Any other result is a
// failure (see PalmDesktop::TQueueResult) and leaves no copy behind.
PALMDESKTOP_API int32_t PltInstallFile(const char* UserName, const char* FileName);

// Stores the id of user Index (from 0) in *UserId and returns 0; returns
// -1 and leaves *UserId alone for an unknown index or a null pointer.
PALMDESKTOP_API int32_t UmGetUserID(int32_t Index, uint32_t* UserId);

// Fill Buffer with the name or the folder name (relative to the core
// folder) of the user UserId. Return the bytes of text stored (above 0),
// or 0 for an unknown id or a null argument.
PALMDESKTOP_API int32_t UmGetUserName(uint32_t UserId, char* Buffer, int32_t* Size);
PALMDESKTOP_API int32_t UmGetUserDirectory(uint32_t UserId, char* Buffer, int32_t* Size);
