// The Palm Desktop stand-in as the program tests set it up: a core folder
// registered in the test's private registry, the three stand-in libraries
// linked into the test's program folder, and a users file with install
// folders. Shared by the editor's and the tray tool's test fixtures.
#pragma once

#include <string>
#include <vector>

// Registers Dir + "core" under Root ("Software\U.S. Robotics" or
// "Software\Palm Computing") as the Palm Desktop folder (the registry file
// is whatever $QUILLET_REGISTRY names). With Libraries, the stand-in's
// libraries built beside the running test program are linked into Dir.
// Users become the users file, user i with the folder "user<i>" and its
// install folder. Dir ends in "/". Returns the core folder.
std::string InstallPalmStandIn(const std::string& Dir, const char* Root, bool Libraries,
                               const std::vector<std::string>& Users = {});

// The install folder of user Index of the core folder Core.
std::string StandInInstallFolder(const std::string& Core, int Index);

// Sets the last HotSync user of the registered Palm Desktop.
void SetLastHotSyncUser(const char* Root, const std::string& Name);
