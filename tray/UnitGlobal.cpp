/*
 * Holds the shared settings at null, empty, zero or false start values; DocOptions reads the two
 * DOC flags afresh on each call, so later changes show in its next result.
 */
#include "tray/UnitGlobal.h"

namespace Tarnwell {

TUserData* UserData = nullptr;
std::string InstallUserName;
int32_t DBNameType = 0;
bool CompressDoc = false;
bool IncludeBinary = false;
std::string HotKeyText;

TDocOptions DocOptions() {
    return TDocOptions{CompressDoc, IncludeBinary};
}

void ResetGlobals() {
    UserData = nullptr;
    InstallUserName.clear();
    DBNameType = 0;
    CompressDoc = false;
    IncludeBinary = false;
    HotKeyText.clear();
}

}  // namespace Tarnwell
