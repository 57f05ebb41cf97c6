// palmdesktop-setup: sets up and shows our Palm Desktop stand-in.
//
//   palmdesktop-setup --check             exit 0 when it is set up and its
//                                         libraries are current, else 1
//   palmdesktop-setup --init [--core DIR] create the core folder (default
//                                         $XDG_DATA_HOME/palmdesktop), register
//                                         it, copy Instaide.DLL and UserData.DLL
//                                         into it
//   palmdesktop-setup --add-user NAME [--folder DIR]
//   palmdesktop-setup --last-user NAME    the last HotSync user
//   palmdesktop-setup --list              users and their queued files
//
// Options run in the order given, so "--init --add-user me" works on a
// fresh machine; adding a user who exists already changes nothing, and
// adding one keeps every line of the users file, also one it does not
// understand (a users file it cannot read is not rewritten). Names on the
// command line and in the output are the terminal's UTF-8; a value with a
// character that Shift-JIS cannot hold is refused.
// Exit status: 0 done, 1 --check found something missing, 2 failure.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "palmdesktop/PalmDesktop.h"
#include "platform/CP932.h"
#include "platform/Classes.h"
#include "platform/Directories.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "platform/Registry.h"
#include "platform/SjisBuffer.h"

using namespace PalmDesktop;

namespace {

const char* const kRoot = "Software\\U.S. Robotics";
const char* const kCoreKey = "Software\\U.S. Robotics\\Pilot Desktop\\Core";
const char* const kPrefsKey = "Software\\U.S. Robotics\\Pilot Desktop\\Preferences";
// The libraries the programs look for in the core folder first.
const char* const kCoreLibraries[] = {"Instaide.DLL", "UserData.DLL"};

struct ESetup : Exception {
    using Exception::Exception;
};

std::string Shown(const std::string& Sjis) {
    return SjisToUtf8(Sjis);
}

std::string DefaultCore() {
    const char* Data = std::getenv("XDG_DATA_HOME");
    std::string Base;
    if (Data && Data[0] == '/') {
        Base = Data;
    } else {
        const char* Home = std::getenv("HOME");
        Base = std::string(Home && *Home ? Home : "/") + "/.local/share";
    }
    return FromNativeFileName(Base + "/palmdesktop");
}

std::string LastUserName() {
    return RegReadString("Software\\U.S. Robotics", "Software\\Palm Computing", "Pilot Desktop\\Preferences",
                         "LastUserName", 33);
}

std::string RegisteredCore() {
    const std::string Core = CorePath();
    if (Core.empty()) throw ESetup("no core folder is registered: run with --init first");
    return Core;
}

bool SameBytes(const std::string& A, const std::string& B) {
    try {
        return LoadBytesFromFile(A) == LoadBytesFromFile(B);
    } catch (const Exception&) {
        return false;
    }
}

// What --check answers: a key, a core folder with a users file and at
// least one user, and core copies of the libraries that match the ones
// beside this program (a rebuild makes the copies stale).
bool Check() {
    if (!RegKeyOpens("Software\\U.S. Robotics") && !RegKeyOpens("Software\\Palm Computing")) return false;
    const std::string Core = CorePath();
    if (Core.empty() || !DirectoryExists(Core) || LoadUsers(Core).empty()) return false;
    const std::string Here = ExtractFilePath(ProgramFileName());
    for (const char* Lib : kCoreLibraries)
        if (FileExists(Here + Lib) && !SameBytes(Here + Lib, Core + "/" + Lib)) return false;
    return true;
}

void Init(const std::string& CoreArg) {
    std::string Core = CoreArg.empty() ? CorePath() : CoreArg;
    if (Core.empty()) Core = DefaultCore();
    while (Core.size() > 1 && Core.back() == '/') Core.pop_back();
    ForceDirectories(Core);
    RegSetStringValue(kCoreKey, "Path", Core);
    if (!FileExists(Core + "/" + kUsersFileName)) SaveUsers(Core, LoadUsers(Core));
    const std::string Here = ExtractFilePath(ProgramFileName());
    for (const char* Lib : kCoreLibraries) {
        if (!FileExists(Here + Lib)) throw ESetup(std::string(Lib) + " is not beside palmdesktop-setup");
        SaveBytesToFile(Core + "/" + Lib, LoadBytesFromFile(Here + Lib));
    }
    std::printf("core folder: %s\n", Shown(Core).c_str());
}

// A folder name made from a user name: "/" and control bytes become "_",
// cut to the limit, and made unique among the folders Taken.
std::string FolderFor(const std::string& Name, const std::vector<std::string>& Taken) {
    std::string Base;
    for (size_t i = 0; i < Name.size(); ++i) {
        const unsigned char C = static_cast<unsigned char>(Name[i]);
        Base += (C == '/' || C < 0x20 || C == 0x7F) ? '_' : Name[i];
    }
    if (Base == "." || Base == "..") Base = "_";
    Base.resize(SjisFitLength(Base, kMaxNameBytes));
    const auto IsTaken = [&](const std::string& F) {
        return std::find(Taken.begin(), Taken.end(), F) != Taken.end();
    };
    std::string Folder = Base;
    for (int n = 2; IsTaken(Folder); ++n) {
        const std::string Tail = std::to_string(n);
        Folder = Base.substr(0, SjisFitLength(Base, kMaxNameBytes - Tail.size())) + Tail;
    }
    return Folder;
}

// The new user's line goes at the end of the users file; every line there,
// also one this program does not understand, stays as it is. Index and id
// follow the highest of every line, so a line that is mended later does
// not clash with the new one.
void AddUser(const std::string& Name, const std::string& FolderArg) {
    if (Name.empty() || Name.size() > kMaxNameBytes)
        throw ESetup("a user name must have 1 to 31 bytes in Shift-JIS: \"" + Shown(Name) + "\"");
    for (unsigned char C : Name)
        if (C < 0x20 || C == 0x7F) throw ESetup("a user name may not hold control characters");
    const std::string Core = RegisteredCore();
    const std::vector<TUser> Users = LoadUsers(Core);
    TUsersFileClaims Claims;
    try {
        Claims = UsersFileClaims(Core);
    } catch (const Exception& E) {
        throw ESetup("the users file cannot be read, so it is not rewritten: " + Shown(E.Message()));
    }
    if (std::any_of(Users.begin(), Users.end(), [&](const TUser& U) { return U.Name == Name; })) {
        std::printf("user %s is there already\n", Shown(Name).c_str());
    } else {
        TUser U;
        U.Name = Name;
        U.Folder = FolderArg.empty() ? FolderFor(Name, Claims.Folders) : FolderArg;
        if (!ValidFolderName(U.Folder) || U.Folder.size() > kMaxNameBytes)
            throw ESetup("not a usable folder name: \"" + Shown(U.Folder) + "\"");
        if (std::find(Claims.Folders.begin(), Claims.Folders.end(), U.Folder) != Claims.Folders.end())
            throw ESetup("folder \"" + Shown(U.Folder) + "\" belongs to another user");
        if (Claims.MaxIndex >= INT32_MAX || Claims.MaxId >= UINT32_MAX)
            throw ESetup("the users file has no room left");
        U.Index = static_cast<int32_t>(Claims.MaxIndex + 1);
        // Ids are not indexes: a caller that mixes them up finds no user.
        U.Id = static_cast<uint32_t>(std::max<uint64_t>(Claims.MaxId + 1, 1001));
        ForceDirectories(InstallFolder(Core, U));
        AppendUser(Core, U);
        std::printf("added user %s, folder %s\n", Shown(Name).c_str(), Shown(U.Folder).c_str());
    }
    if (LastUserName().empty()) RegSetStringValue(kPrefsKey, "LastUserName", Name);
}

void SetLastUser(const std::string& Name) {
    const std::vector<TUser> Users = LoadUsers(RegisteredCore());
    if (std::none_of(Users.begin(), Users.end(), [&](const TUser& U) { return U.Name == Name; }))
        throw ESetup("no such user: \"" + Shown(Name) + "\"");
    RegSetStringValue(kPrefsKey, "LastUserName", Name);
}

std::vector<std::string> FilesIn(const std::string& Dir) {
    std::vector<std::string> Names;
    if (DIR* D = ::opendir(ToNativeFileName(Dir).c_str())) {
        while (const dirent* E = ::readdir(D)) {
            const std::string N = E->d_name;
            if (N != "." && N != "..") Names.push_back(N);
        }
        ::closedir(D);
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}

void List() {
    const std::string Core = RegisteredCore();
    std::printf("registry: %s\ncore folder: %s\nlast user: %s\n", RegistryFileName().c_str(),
                Shown(Core).c_str(), Shown(LastUserName()).c_str());
    for (const TUser& U : LoadUsers(Core)) {
        std::printf("%d\t%u\t%s\t%s\n", U.Index, U.Id, Shown(U.Name).c_str(), Shown(U.Folder).c_str());
        if (!ValidFolderName(U.Folder)) continue;
        for (const std::string& F : FilesIn(InstallFolder(Core, U))) std::printf("\tqueued: %s\n", F.c_str());
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: palmdesktop-setup [--check] [--init [--core DIR]] [--add-user NAME [--folder DIR]]\n"
                 "                         [--last-user NAME] [--list]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    if (Args.empty()) return Usage();
    try {
        for (size_t i = 0; i < Args.size(); ++i) {
            const std::string& A = Args[i];
            // The value after an option, and a following "--core"/"--folder".
            // A character Shift-JIS lacks ("€") would be stored as "?".
            const auto Value = [&]() -> std::string {
                if (i + 1 >= Args.size()) throw ESetup(A + " needs a value");
                const std::string& Arg = Args[++i];
                std::string Sjis = Utf8ToSjis(Arg);
                if (SjisToUtf8(Sjis) != Arg)
                    throw ESetup("\"" + Arg + "\" holds a character that Shift-JIS cannot hold");
                return Sjis;
            };
            const auto Modifier = [&](const char* Name) -> std::string {
                if (i + 1 < Args.size() && Args[i + 1] == Name) {
                    ++i;
                    return Value();
                }
                return {};
            };
            if (A == "--check") {
                if (!Check()) return 1;
            } else if (A == "--init") {
                Init(Modifier("--core"));
            } else if (A == "--add-user") {
                const std::string Name = Value();
                AddUser(Name, Modifier("--folder"));
            } else if (A == "--last-user") {
                SetLastUser(Value());
            } else if (A == "--list") {
                List();
            } else {
                return Usage();
            }
        }
    } catch (const ESetup& E) {  // written in UTF-8 already
        std::fprintf(stderr, "palmdesktop-setup: %s\n", E.what());
        return 2;
    } catch (const Exception& E) {
        std::fprintf(stderr, "palmdesktop-setup: %s\n", Shown(E.Message()).c_str());
        return 2;
    }
    return 0;
}
