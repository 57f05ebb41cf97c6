// UserData.DLL: user ids, names and folders.
#include "palmdesktop/Exports.h"
#include "palmdesktop/PalmDesktop.h"
#include "palmdesktop/PalmDesktopApi.h"

using namespace PalmDesktop;

// Index means position in LoadUsers' renumbered list, so 0 to PltGetUserCount - 1 each find a
// user.
PALMDESKTOP_API int32_t UmGetUserID(int32_t Index, uint32_t* UserId) {
    if (UserId == nullptr) return -1;
    return Guarded(-1, [&] {
        const auto User = FindUserByIndex(LoadUsers(CorePath()), Index);
        if (!User) return -1;
        *UserId = User->Id;
        return 0;
    });
}

// Name and folder answer alike; Part picks the field.
static int32_t UserText(uint32_t UserId, char* Buffer, int32_t* Size, std::string TUser::*Part) {
    if (Buffer == nullptr || Size == nullptr) return 0;
    return Guarded(0, [&] {
        const auto User = FindUserById(LoadUsers(CorePath()), UserId);
        // Part is a member pointer to Name or Folder; an unknown id stores nothing and answers 0.
        return User ? PutText((*User).*Part, Buffer, Size) : 0;
    });
}

PALMDESKTOP_API int32_t UmGetUserName(uint32_t UserId, char* Buffer, int32_t* Size) {
    return UserText(UserId, Buffer, Size, &TUser::Name);
}

// Answers the folder name relative to the core folder.
PALMDESKTOP_API int32_t UmGetUserDirectory(uint32_t UserId, char* Buffer, int32_t* Size) {
    return UserText(UserId, Buffer, Size, &TUser::Folder);
}
