/*
 * Fake install library whose user count and install result are fixed at build time by
 * FAKE_USER_COUNT and FAKE_INSTALL_RESULT; each call is counted and installs record their
 * arguments.
 */
#include <cstdio>

#include "FakePalm.h"

#ifndef FAKE_USER_COUNT
#define FAKE_USER_COUNT 3
#endif
#ifndef FAKE_INSTALL_RESULT
#define FAKE_INSTALL_RESULT 0
#endif

static TFakeCalls Calls;
FAKE_API TFakeCalls* FakeCalls(void) {
    return &Calls;
}

FAKE_API int32_t PltGetUserCount(void) {
    ++Calls.UserCount;
    return FAKE_USER_COUNT;
}

#ifndef FAKE_NO_INSTALL
FAKE_API int32_t PltInstallFile(const char* UserName, const char* FileName) {
    ++Calls.Install;
    // Formatting through "%s" cuts an overlong name to the field's size and always ends it with
    // NUL.
    std::snprintf(Calls.LastUser, sizeof Calls.LastUser, "%s", UserName);
    std::snprintf(Calls.LastFile, sizeof Calls.LastFile, "%s", FileName);
    return FAKE_INSTALL_RESULT;
}
#endif
