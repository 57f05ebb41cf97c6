// CondMgr.DLL: the conduit manager's one function the programs use.
#include "palmdesktop/Exports.h"
#include "palmdesktop/PalmDesktop.h"
#include "palmdesktop/PalmDesktopApi.h"

using namespace PalmDesktop;

PALMDESKTOP_API int32_t CmGetCorePath(char* Buffer, int32_t* Size) {
    if (Buffer == nullptr || Size == nullptr) return -1;
    return Guarded(-1, [&] {
        const std::string Core = CorePath();
        PutText(Core, Buffer, Size);
        return Core.empty() ? -1 : 0;
    });
}
