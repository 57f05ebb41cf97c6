// The part of the Windows registry the programs read: keys and string
// values below HKEY_CURRENT_USER, kept in one per-user text file.
//
// How to use it:
//   - Start-up test ("is a Palm Desktop there?"):
//         if (!RegKeyOpens("Software\\U.S. Robotics") &&
//             !RegKeyOpens("Software\\Palm Computing")) { ...refuse to start... }
//   - Reading a value, as the Win32 calls go:
//         HKEY Root, Key;
//         if (RegOpenKeyA(HKEY_CURRENT_USER, "Software\\U.S. Robotics", &Root) == ERROR_SUCCESS) {
//             if (RegOpenKeyA(Root, "Pilot Desktop\\Core", &Key) == ERROR_SUCCESS) {
//                 char Buf[256] = {};
//                 uint32_t Size = sizeof Buf;
//                 RegQueryStringValueA(Key, "Path", Buf, &Size);
//                 RegCloseKey(Key);
//             }
//             RegCloseKey(Root);
//         }
//   or all of that in one call:
//         std::string Core = RegReadString("Software\\U.S. Robotics", "Software\\Palm Computing",
//                                          "Pilot Desktop\\Core", "Path", 256);
//   Every handle that RegOpenKeyA hands out must be closed with RegCloseKey.
//
// The file: $QUILLET_REGISTRY when that is set (tests point it at a
// temporary file), else $XDG_CONFIG_HOME/quillet/registry (default
// ~/.config/quillet/registry). It is UTF-8 text in INI form: a line
// "[Software\U.S. Robotics\Pilot Desktop\Core]" starts a key (its full
// path below HKEY_CURRENT_USER), the lines after it are "Name=Value";
// lines starting with ";" or "#" are comments. A key exists when it has a
// section of its own or a section below it. As in Windows, key paths and
// value names compare without ASCII case; value texts are kept as written.
// Texts cross this API in Shift-JIS (the file's UTF-8 is converted).
//
// The file is read afresh each time HKEY_CURRENT_USER is opened; handles
// opened below that keep what was read then. A missing or unreadable file
// is an empty registry. The programs only read; RegSetStringValue is for
// the palmdesktop-setup command. Covered by tests/platform/RegistryTest.cpp.
#pragma once

#include <cstdint>
#include <string>

struct TRegKey;
using HKEY = TRegKey*;

// The root every path starts from. Never closed.
extern HKEY const HKEY_CURRENT_USER;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;  // no such key or value
constexpr long ERROR_INVALID_HANDLE = 6;  // a null handle
constexpr long ERROR_MORE_DATA = 234;     // value cut to fit the buffer

// Opens the key SubKey below Key (an empty SubKey opens Key again).
// Returns ERROR_SUCCESS and stores a new handle in *Result, or
// ERROR_FILE_NOT_FOUND / ERROR_INVALID_HANDLE with *Result set to null.
long RegOpenKeyA(HKEY Key, const char* SubKey, HKEY* Result);

// Closes a handle from RegOpenKeyA; closing HKEY_CURRENT_USER or null is
// harmless. Returns ERROR_SUCCESS.
long RegCloseKey(HKEY Key);

// Reads the string value Name of Key into Buffer, whose size in bytes is
// *Size, always NUL-terminated and never written beyond *Size bytes. A
// value too long for the buffer is cut at a character boundary (a lead
// byte is never left without its trail byte) and ERROR_MORE_DATA is
// returned; *Size then tells the size the whole value needs, NUL
// included. On success *Size is the bytes stored, NUL included. A missing
// value answers ERROR_FILE_NOT_FOUND and leaves Buffer as it was.
long RegQueryStringValueA(HKEY Key, const char* Name, char* Buffer, uint32_t* Size);

// True when HKEY_CURRENT_USER\Path opens (the programs' start-up test).
bool RegKeyOpens(const char* Path);

// The usual read in one call: opens HKEY_CURRENT_USER\Root, or, when that
// does not open and FallbackRoot is not null, HKEY_CURRENT_USER\FallbackRoot;
// opens SubKey below it; reads value Name into a zero-filled buffer of
// BufferSize bytes; closes both keys. Returns the buffer's text up to its
// first NUL (at most BufferSize - 1 bytes, cut as RegQueryStringValueA
// cuts): empty text when a key or the value is missing.
std::string RegReadString(const char* Root, const char* FallbackRoot, const char* SubKey, const char* Name,
                          uint32_t BufferSize);

// The native path of the registry file in use.
std::string RegistryFileName();

// Sets the string value Name of the key at Path below HKEY_CURRENT_USER,
// creating the key; the file is rewritten atomically. Only the setup
// command writes. Raises EFCreateError when the file cannot be written and
// Exception when Path, Name or Value holds a line break, Name a "=" or
// Path a "]".
void RegSetStringValue(const std::string& Path, const std::string& Name, const std::string& Value);
