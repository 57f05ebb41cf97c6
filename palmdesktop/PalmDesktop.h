// The inner working of our Palm Desktop stand-in, shared by its three
// libraries (CondMgr.DLL, Instaide.DLL, UserData.DLL) and by the
// palmdesktop-setup command.
//
// Data: the core folder is the registry value HKEY_CURRENT_USER
// "Software\U.S. Robotics\Pilot Desktop\Core" "Path" (or the same below
// "Software\Palm Computing"). It holds the users file "Users.txt" (UTF-8,
// one user a line: index, id, name and folder name separated by tabs;
// lines starting with "#" are comments) and one folder per user with its
// install folder "Install". Queuing a file for a user's next HotSync puts
// a copy of it into that install folder.
//
// Entry points: CorePath, LoadUsers, SaveUsers, FindUserById,
// FindUserByIndex, ValidFolderName, InstallFolder, QueueFile. Texts are
// Shift-JIS. A damaged users file line is skipped, never fatal.
// Covered by tests/palmdesktop/PalmDesktopTest.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace PalmDesktop {

struct TUser {
    int32_t Index = 0;    // position in the user list, from 0
    uint32_t Id = 0;      // stable id, never 0
    std::string Name;     // HotSync user name, Shift-JIS
    std::string Folder;   // folder name relative to the core folder
};

// Longest user or folder name the setup command accepts: the bridge reads
// both into 32-byte buffers with their NUL.
constexpr size_t kMaxNameBytes = 31;

constexpr const char* kUsersFileName = "Users.txt";
constexpr const char* kInstallFolderName = "Install";

// The core folder from the registry; empty when none is registered.
std::string CorePath();

// The users of the core folder Core, in file order; empty when the file is
// missing or unreadable.
std::vector<TUser> LoadUsers(const std::string& Core);

// Rewrites Core's users file atomically. Raises EFCreateError.
void SaveUsers(const std::string& Core, const std::vector<TUser>& Users);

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
    qrBadArgument = 1,     // a null text
    qrNoCoreFolder = 2,    // nothing registered
    qrUnknownUser = 3,
    qrBadUserFolder = 4,   // the users file names a folder outside the core
    qrBadFileName = 5,     // no file name part, or "." / ".."
    qrCannotRead = 6,      // the file is missing, a folder or unreadable
    qrCannotWrite = 7,     // the copy could not be made
};

// Puts a copy of the file FileName into the install folder of the user
// named UserName (byte for byte, case counts), under the same file name,
// replacing an older copy. The copy is written under a temporary name and
// renamed, so a failure leaves no partial file. Never raises.
TQueueResult QueueFile(const std::string& UserName, const std::string& FileName);

}  // namespace PalmDesktop
