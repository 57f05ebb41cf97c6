#include "palmdesktop/PalmDesktop.h"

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
    return RegReadString("Software\\U.S. Robotics", "Software\\Palm Computing", "Pilot Desktop\\Core", "Path", 4096);
}

static std::string UsersFile(const std::string& Core) { return Core + "/" + kUsersFileName; }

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

std::vector<TUser> LoadUsers(const std::string& Core) {
    std::vector<TUser> Users;
    if (Core.empty()) return Users;
    TStringList Lines;
    try {
        Lines.SetText(Utf8ToSjis(LoadBytesFromFile(UsersFile(Core))));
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
    return Users;
}

void SaveUsers(const std::string& Core, const std::vector<TUser>& Users) {
    std::string Text = "# index\tid\tname\tfolder\n";
    for (const TUser& U : Users)
        Text += std::to_string(U.Index) + "\t" + std::to_string(U.Id) + "\t" + U.Name + "\t" + U.Folder + "\n";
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
