#include "tests/common/PalmStandIn.h"

#include <filesystem>

#include "palmdesktop/PalmDesktop.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;

std::string InstallPalmStandIn(const std::string& Dir, const char* Root, bool Libraries,
                               const std::vector<std::string>& Users) {
    const std::string Core = Dir + "core";
    fs::create_directories(Core);
    RegSetStringValue(std::string(Root) + "\\Pilot Desktop\\Core", "Path", Core);
    if (Libraries) {
        // The stand-in's libraries are built beside the test program.
        const std::string Built = ExtractFilePath(ProgramFileName());
        // Dir must not hold these links yet, because create_symlink throws when one already
        // exists.
        for (const char* Lib : {"CondMgr.DLL", "Instaide.DLL", "UserData.DLL"})
            fs::create_symlink(Built + Lib, Dir + Lib);
    }
    if (!Users.empty()) {
        std::vector<PalmDesktop::TUser> List;
        for (size_t i = 0; i < Users.size(); ++i) {
            PalmDesktop::TUser U;
            U.Index = static_cast<int32_t>(i);
            // Ids follow the list order: user 0 is 1000, user 2 is 1002.
            U.Id = static_cast<uint32_t>(1000 + i);
            U.Name = Users[i];
            U.Folder = "user" + std::to_string(i);
            fs::create_directories(PalmDesktop::InstallFolder(Core, U));
            List.push_back(U);
        }
        PalmDesktop::SaveUsers(Core, List);
    }
    return Core;
}

std::string StandInInstallFolder(const std::string& Core, int Index) {
    return Core + "/user" + std::to_string(Index) + "/" + PalmDesktop::kInstallFolderName;
}

void SetLastHotSyncUser(const char* Root, const std::string& Name) {
    RegSetStringValue(std::string(Root) + "\\Pilot Desktop\\Preferences", "LastUserName", Name);
}
