// Instaide.DLL: the user count and the install queue.
#include "palmdesktop/Exports.h"
#include "palmdesktop/PalmDesktop.h"
#include "palmdesktop/PalmDesktopApi.h"

using namespace PalmDesktop;

// Rereads the registry and the users file on each call; a raise counts as no users.
PALMDESKTOP_API int32_t PltGetUserCount(void) {
    return Guarded(0, [] { return static_cast<int32_t>(LoadUsers(CorePath()).size()); });
}

PALMDESKTOP_API int32_t PltInstallFile(const char* UserName, const char* FileName) {
    if (UserName == nullptr || FileName == nullptr) return qrBadArgument;
    // QueueFile's result passes through as its integer value; a raise gives qrCannotWrite.
    return Guarded(qrCannotWrite, [&] { return static_cast<int32_t>(QueueFile(UserName, FileName)); });
}
