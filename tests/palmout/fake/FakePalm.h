// Small stand-ins for the Palm Desktop's libraries, built only for the
// bridge's tests. Each is compiled several times with FAKE_* definitions
// into folders of their own (see tests/palmout/CMakeLists.txt); FakeCalls
// lets a test see what the bridge asked.
#pragma once

#include <cstdint>

#define FAKE_API extern "C" __attribute__((visibility("default")))

// Counters of one library: how often each of its functions was called.
struct TFakeCalls {
    int32_t CorePath = 0;
    int32_t UserCount = 0;
    int32_t Install = 0;
    int32_t UserId = 0;
    int32_t UserName = 0;
    int32_t UserDirectory = 0;
    uint32_t LastId = 0;     // the id last handed to a Um* text call
    char LastUser[64] = {};  // PltInstallFile's last arguments
    char LastFile[512] = {};
};

// Every fake exports this; the test looks it up by name.
FAKE_API TFakeCalls* FakeCalls(void);
