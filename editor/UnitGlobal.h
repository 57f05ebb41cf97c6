// Quillet's program-wide settings, shared by the main window and the
// dialogs: the main window fills them from the settings file at start and
// writes them back at close; the dialogs read and change them directly.
//
// Entry points: the variables below, recProxy, TFixedTexts, the paths of
// the program's own files, and the directory lookups FindFileName,
// GetLongFileName and ExtensionSpelling. Every variable starts empty, zero
// or false; the settings load gives the real defaults. UserData is not
// owned here: the main window owns the bridge and points UserData at it.
// Covered by tests/editor/UnitGlobalTest.cpp; the lookups by
// tests/editor/DocumentTest.cpp and DocumentFilesTest.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "palmout/MakeDoc.h"
#include "platform/FilePath.h"

class TUserData;

namespace Quillet {

// The proxy settings record, fields in their stored order.
struct recProxy {
    std::string Server;  // host name or address
    int32_t Port = 0;
    std::string User;
    std::string Pass;  // in the clear here; the settings file protects it
    bool Enable = false;
};

// The eight fixed texts of Ctrl+1 to Ctrl+8, numbered 1 to 8 as the
// commands and the settings keys (Text1..Text8) number them.
class TFixedTexts {
public:
    static constexpr int Count = 8;
    // N from 1 to 8; raises ERangeError otherwise.
    std::string& operator[](int N);
    const std::string& operator[](int N) const;

private:
    std::array<std::string, Count> FTexts;
};

extern std::string BookmarkMark;  // Shift-JIS; "(BM)" after the settings load
extern std::string InitDir;       // a folder ending in "/", or empty
// The one Palm Desktop bridge, or nullptr before the main window's creation
// and in a run whose bridge could not be created. Owned by the main window.
extern TUserData* UserData;
extern recProxy ProxySettings;
extern bool CompressDoc;    // compress the text records of a DOC database
extern bool IncludeBinary;  // keep control bytes and CR LF in a DOC database
// CompressDoc and IncludeBinary as the DOC writer takes them.
TDocOptions DocOptions();
extern TFixedTexts FixedTexts;
// The program's command-line arguments after its own name, Shift-JIS; the
// program entry fills it before the forms are created.
extern std::vector<std::string> CommandLine;

// Puts every variable back to its start value (empty, zero, false). The
// program starts that way; tests that build the window twice call it.
void ResetGlobals();

// The program's own files (".INI", ".HLP", ".DFF") are found with
// ProgramFileWithExt and ProgramDir of platform/FilePath.h.

// Attribute bits of a directory search (FindFileName's Attr).
// Here a name that starts with "." is hidden; there are no system files
// other than devices, pipes and sockets.
enum : int { faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faDirectory = 0x10, faArchive = 0x20 };

// The name (no folder) under which the folder of Path lists Path's last
// component, when a search with the attribute mask Attr finds it: ordinary
// files always, folders with faDirectory, hidden entries with faHidden,
// other kinds with faSysFile. Where the listing differs from Path only in
// ASCII letter case (a case-blind file system) the listed spelling is
// given. Empty when nothing is found, and for a Path that ends in "/".
std::string FindFileName(const std::string& Path, int Attr);

// Path with each component spelt as its folder lists it; empty when Path
// names no ordinary, visible file, or when a folder on its way is not
// listed (a hidden one, say): the caller then falls back to the name it
// had. An absolute path stays absolute, a relative one relative.
std::string GetLongFileName(const std::string& Path);

// Path as its folder lists it when the listing differs from Path only in
// the ASCII letter case of the extension (memo.TXT gives memo.txt): Path
// itself when it is listed so or nothing such is, else the first such
// entry the folder lists. Path's folder part is kept as given; an
// unreadable folder gives Path.
std::string ExtensionSpelling(const std::string& Path);

}  // namespace Quillet
