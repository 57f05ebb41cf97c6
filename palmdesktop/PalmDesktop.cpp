#include "palmdesktop/PalmDesktop.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/CP932.h"
#include "platform/Classes.h"
#include "platform/Directories.h"
#include "platform/FilePath.h"
#include "platform/Registry.h"

namespace PalmDesktop {

std::string CorePath() {
    // Read as the bridge reads it, with room for any path the file holds.
    return RegReadString("Software\\U.S. Robotics", "Software\\Palm Computing", "Pilot Desktop\\Core", "Path",
                         4096);
}

static std::string UsersFile(const std::string& Core) {
    return Core + "/" + kUsersFileName;
}

// Splits at tabs; the line end is already gone.
static std::vector<std::string> Fields(const std::string& Line) {
    std::vector<std::string> Out;
    size_t Pos = 0;
    for (;;) {
        const size_t Tab = Line.find('\t', Pos);
        Out.push_back(Line.substr(Pos, Tab == std::string::npos ? std::string::npos : Tab - Pos));
        if (Tab == std::string::npos) return Out;
        Pos = Tab + 1;
    }
}

// A whole decimal number within [0, Max], or false.
static bool ParseNumber(const std::string& S, unsigned long long Max, unsigned long long& Out) {
    if (S.empty() || S.size() > 10) return false;
    Out = 0;
    for (char C : S) {
        if (C < '0' || C > '9') return false;
        Out = Out * 10 + static_cast<unsigned>(C - '0');
    }
    return Out <= Max;
}

// The users file's lines as Shift-JIS texts; none when there is no file.
// Raises EFOpenError when the file is there but cannot be read.
static TStringList UsersFileLines(const std::string& Core) {
    TStringList Lines;
    if (FileExists(UsersFile(Core))) Lines.SetText(Utf8ToSjis(LoadBytesFromFile(UsersFile(Core))));
    return Lines;
}

std::vector<TUser> LoadUsers(const std::string& Core) {
    std::vector<TUser> Users;
    if (Core.empty()) return Users;
    TStringList Lines;
    try {
        Lines = UsersFileLines(Core);
    } catch (const Exception&) {
        return Users;
    }
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::string& Line = Lines[i];
        if (Line.empty() || Line[0] == '#') continue;
        const std::vector<std::string> F = Fields(Line);
        unsigned long long Index = 0, Id = 0;
        if (F.size() != 4 || !ParseNumber(F[0], INT32_MAX, Index) || !ParseNumber(F[1], UINT32_MAX, Id) ||
            Id == 0 || F[2].empty())
            continue;
        Users.push_back({static_cast<int32_t>(Index), static_cast<uint32_t>(Id), F[2], F[3]});
    }
    // The bridge asks for users 0 to count - 1: the stored numbers only
    // order the users (equal ones in file order), so that a gap ("0" and
    // "5") or a repeated number leaves no user out of reach.
    std::stable_sort(Users.begin(), Users.end(),
                     [](const TUser& A, const TUser& B) { return A.Index < B.Index; });
    for (size_t i = 0; i < Users.size(); ++i) Users[i].Index = static_cast<int32_t>(i);
    return Users;
}

TUsersFileClaims UsersFileClaims(const std::string& Core) {
    TUsersFileClaims Claims;
    const TStringList Lines = UsersFileLines(Core);
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::string& Line = Lines[i];
        if (Line.empty() || Line[0] == '#') continue;
        const std::vector<std::string> F = Fields(Line);
        unsigned long long N = 0;
        if (ParseNumber(F[0], INT32_MAX, N))
            Claims.MaxIndex = std::max<int64_t>(Claims.MaxIndex, static_cast<int64_t>(N));
        if (F.size() > 1 && ParseNumber(F[1], UINT32_MAX, N))
            Claims.MaxId = std::max<uint64_t>(Claims.MaxId, N);
        if (F.size() > 3) Claims.Folders.push_back(F[3]);
    }
    return Claims;
}

void AppendUser(const std::string& Core, const TUser& User) {
    std::string Bytes;
    if (FileExists(UsersFile(Core))) Bytes = LoadBytesFromFile(UsersFile(Core));
    if (Bytes.empty()) Bytes = "# index\tid\tname\tfolder\n";
    if (Bytes.back() != '\n' && Bytes.back() != '\r') Bytes += '\n';
    Bytes += SjisToUtf8(std::to_string(User.Index) + "\t" + std::to_string(User.Id) + "\t" + User.Name +
                        "\t" + User.Folder + "\n");
    SaveBytesToFile(UsersFile(Core), Bytes);
}

void SaveUsers(const std::string& Core, const std::vector<TUser>& Users) {
    std::string Text = "# index\tid\tname\tfolder\n";
    for (const TUser& U : Users)
        Text +=
            std::to_string(U.Index) + "\t" + std::to_string(U.Id) + "\t" + U.Name + "\t" + U.Folder + "\n";
    SaveBytesToFile(UsersFile(Core), SjisToUtf8(Text));
}

std::optional<TUser> FindUserById(const std::vector<TUser>& Users, uint32_t Id) {
    for (const TUser& U : Users)
        if (U.Id == Id) return U;
    return std::nullopt;
}

std::optional<TUser> FindUserByIndex(const std::vector<TUser>& Users, int32_t Index) {
    for (const TUser& U : Users)
        if (U.Index == Index) return U;
    return std::nullopt;
}

bool ValidFolderName(const std::string& Folder) {
    if (Folder.empty() || Folder == "." || Folder == "..") return false;
    for (unsigned char C : Folder)
        if (C == '/' || C < 0x20 || C == 0x7F) return false;
    return true;
}

std::string InstallFolder(const std::string& Core, const TUser& User) {
    return Core + "/" + User.Folder + "/" + kInstallFolderName;
}

TQueueResult QueueFile(const std::string& UserName, const std::string& FileName) {
    try {
        const std::string Core = CorePath();
        if (Core.empty()) return qrNoCoreFolder;
        const std::vector<TUser> Users = LoadUsers(Core);
        const TUser* User = nullptr;
        for (const TUser& U : Users)
            if (U.Name == UserName) {
                User = &U;
                break;
            }
        if (User == nullptr) return qrUnknownUser;
        if (!ValidFolderName(User->Folder)) return qrBadUserFolder;
        // "/" cannot be the second byte of a two-byte character, so the
        // last one ends the folder part.
        const std::string Name = ExtractFileName(FileName);
        if (Name.empty() || Name == "." || Name == "..") return qrBadFileName;

        std::string Bytes;
        try {
            Bytes = LoadBytesFromFile(FileName);
        } catch (const Exception&) {
            return qrCannotRead;
        }
        const std::string Dir = InstallFolder(Core, *User);
        try {
            ForceDirectories(Dir);
            SaveBytesToFile(Dir + "/" + Name, Bytes);
        } catch (const Exception&) {
            return qrCannotWrite;
        }
        return qrQueued;
    } catch (...) {
        // Out of memory and the like: the C caller gets a result, never an
        // exception.
        return qrCannotWrite;
    }
}

}  // namespace PalmDesktop
