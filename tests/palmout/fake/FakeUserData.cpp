#include <cstring>

#include "FakePalm.h"

// Three users with ids unlike their indexes. User 2's name has a trail
// byte 0x5C: "ソフト" (software). FAKE_PARENT_FOLDER gives user 0 the
// folder "..", which would lead out of the core folder.
static const char* const Names[] = {"Alice", "bob", "\x83\x5C\x83\x74\x83\x67"};
#ifdef FAKE_PARENT_FOLDER
static const char* const Folders[] = {"..", "BobB", "Soft"};
#else
static const char* const Folders[] = {"AliceA", "BobB", "Soft"};
#endif
constexpr uint32_t kFirstId = 7001;
constexpr int32_t kUsers = 3;

static TFakeCalls Calls;
FAKE_API TFakeCalls* FakeCalls(void) {
    return &Calls;
}

FAKE_API int32_t UmGetUserID(int32_t Index, uint32_t* UserId) {
    ++Calls.UserId;
    if (Index < 0 || Index >= kUsers) return -1;  // *UserId left alone
    *UserId = kFirstId + static_cast<uint32_t>(Index);
    return 0;
}

// Copies Text into the buffer. FAKE_OVERLONG writes a 40-byte text cut
// to exactly *Size bytes with no NUL, as a careless library might.
static int32_t Answer(uint32_t UserId, const char* const* Texts, char* Buffer, int32_t* Size) {
    Calls.LastId = UserId;
    if (UserId < kFirstId || UserId >= kFirstId + kUsers) return 0;
    const int32_t Index = static_cast<int32_t>(UserId - kFirstId);
#ifdef FAKE_NAMELESS_INDEX
    if (Texts == Names && Index == FAKE_NAMELESS_INDEX) return 0;
#endif
#ifdef FAKE_OVERLONG
    (void)Index;
    (void)Texts;
    const char* Text = "0123456789012345678901234567890123456789";
    std::memcpy(Buffer, Text, static_cast<size_t>(*Size));
    return *Size;
#else
    const size_t N = std::strlen(Texts[Index]);
    if (static_cast<int32_t>(N) >= *Size) return 0;
    std::memcpy(Buffer, Texts[Index], N + 1);
    return static_cast<int32_t>(N);
#endif
}

FAKE_API int32_t UmGetUserName(uint32_t UserId, char* Buffer, int32_t* Size) {
    ++Calls.UserName;
    return Answer(UserId, Names, Buffer, Size);
}

#ifndef FAKE_NO_DIRECTORY
FAKE_API int32_t UmGetUserDirectory(uint32_t UserId, char* Buffer, int32_t* Size) {
    ++Calls.UserDirectory;
    return Answer(UserId, Folders, Buffer, Size);
}
#endif
