// The inner working of our Palm Desktop stand-in, shared by its three
// libraries (CondMgr.DLL, Instaide.DLL, UserData.DLL) and by the
// palmdesktop-setup command.
//
// Data: the core folder is the registry value HKEY_CURRENT_USER
// "Software\U.S. Robotics\Pilot Desktop\Core" "Path" (or the same below
// "Software\Palm Computing"). It holds the users file "Users.txt" (UTF-8,
// one user a line: index, id, name and folder name separated by tabs;
// lines starting with "#" are comments; the index orders the users) and
// one folder per user with its install folder "Install". Queuing a file
// for a user's next HotSync puts a copy of it into that install folder.
//
// Entry points: CorePath, LoadUsers, SaveUsers, UsersFileClaims,
// AppendUser, FindUserById, FindUserByIndex, ValidFolderName,
// InstallFolder, QueueFile. Texts are Shift-JIS. A damaged users file line is skipped, never fatal, and never
// dropped from the file by adding a user.
// Covered by tests/palmdesktop/PalmDesktopTest.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace PalmDesktop {

struct TUser {
    int32_t Index = 0;   // position in the user list, from 0
    uint32_t Id = 0;     // stable id, never 0
    std::string Name;    // HotSync user name, Shift-JIS
    std::string Folder;  // folder name relative to the core folder
};

// Longest user or folder name the setup command accepts: the bridge reads
// both into 32-byte buffers with their NUL.
constexpr size_t kMaxNameBytes = 31;

constexpr const char* kUsersFileName = "Users.txt";
constexpr const char* kInstallFolderName = "Install";

// The core folder from the registry; empty when none is registered.
std::string CorePath();

// The users of the core folder Core, ordered by their stored index (equal
// ones in file order) and numbered 0 to count - 1 in that order, which is
// what Index then holds: the user count and the lookup by index always
// agree. Empty when the file is missing or unreadable.
std::vector<TUser> LoadUsers(const std::string& Core);

// Rewrites Core's users file atomically from Users alone (a fresh file:
// lines of an older one are not kept). Raises EFCreateError.
void SaveUsers(const std::string& Core, const std::vector<TUser>& Users);

// What the lines of Core's users file lay claim to, every line that is no
// comment counted, also one LoadUsers skips (its user's folder stays
// taken): the highest stored index (-1 for none) and id, and the folders.
struct TUsersFileClaims {
    int64_t MaxIndex = -1;
    uint64_t MaxId = 0;
    std::vector<std::string> Folders;
};
// Raises EFOpenError when the file is there but cannot be read.
TUsersFileClaims UsersFileClaims(const std::string& Core);

// Adds User's line (its Index stored as given) at the end of Core's users
// file, keeping every line already there byte for byte; a missing or empty
// file gets the header comment first. Written atomically. Raises
// EFOpenError when the file is there but cannot be read (nothing is
// written then) and EFCreateError when it cannot be written.
void AppendUser(const std::string& Core, const TUser& User);

std::optional<TUser> FindUserById(const std::vector<TUser>& Users, uint32_t Id);
std::optional<TUser> FindUserByIndex(const std::vector<TUser>& Users, int32_t Index);

// True for a name that stays one folder below the core folder: not empty,
// no "/", not "." or "..", no control bytes.
bool ValidFolderName(const std::string& Folder);

// Core + "/" + User.Folder + "/Install".
std::string InstallFolder(const std::string& Core, const TUser& User);

// Results of QueueFile (PltInstallFile passes them on).
enum TQueueResult : int32_t {
    qrQueued = 0,
    qrBadArgument = 1,   // a null text
    qrNoCoreFolder = 2,  // nothing registered
    qrUnknownUser = 3,
    qrBadUserFolder = 4,  // the users file names a folder outside the core
    qrBadFileName = 5,    // no file name part, or "." / ".."
    qrCannotRead = 6,     // the file is missing, a folder or unreadable
    qrCannotWrite = 7,    // the copy could not be made
};

// Puts a copy of the file FileName into the install folder of the user
// named UserName (byte for byte, case counts), under the same file name,
// replacing an older copy. The copy is written under a temporary name and
// renamed, so a failure leaves no partial file. Never raises.
TQueueResult QueueFile(const std::string& UserName, const std::string& FileName);

}  // namespace PalmDesktop
