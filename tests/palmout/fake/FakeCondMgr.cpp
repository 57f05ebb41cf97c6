#include <cstring>

#include "FakePalm.h"

static TFakeCalls Calls;
FAKE_API TFakeCalls* FakeCalls(void) {
    return &Calls;
}

#ifndef FAKE_NO_CORE_PATH
// Reports a folder of its own, which the registry's value must override.
FAKE_API int32_t CmGetCorePath(char* Buffer, int32_t* Size) {
    ++Calls.CorePath;
    const char Reported[] = "/reported/by/condmgr";
    if (*Size < static_cast<int32_t>(sizeof Reported)) return -1;
    std::memcpy(Buffer, Reported, sizeof Reported);
    return 0;
}
#endif
