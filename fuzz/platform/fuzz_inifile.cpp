// TIniFile over arbitrary file bytes: reads never fail or read out of
// bounds, and a key just written reads back as written, whatever the rest
// of the file holds. The first input byte picks the section, key and
// value; the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/IniFiles.h"

namespace {

const char* const kSections[] = {"S", "s", "Fonts", "History", "\x83\x41", "\x83\x61"};
const char* const kKeys[] = {"K", "k", "Count", "H0", "\x83\x5C"};
const char* const kValues[] = {"v", "0x10", "-7", "\x95\x5C\x8E\xA6", "a=b"};

const std::string& FileName() {
    static const std::string Name = [] {
        const char* Dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(Dir) + "/quillet-fuzz-ini-" + std::to_string(::getpid()) + ".ini";
    }();
    return Name;
}

template <size_t N>
const char* Pick(const char* const (&A)[N], unsigned V) {
    return A[V % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    const unsigned Sel = Data[0];
    const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
    const std::string& Name = FileName();
    SaveBytesToFile(Name, Bytes);

    const std::string Section = Pick(kSections, Sel);
    const std::string Key = Pick(kKeys, Sel / 6);
    const std::string Value = Pick(kValues, Sel / 30);
    {
        TIniFile Ini(Name);
        (void)Ini.ReadString(Section, Key, "d");
        (void)Ini.ReadInteger(Section, Key, 1);
        (void)Ini.SectionExists(Section);
        Ini.WriteString(Section, Key, Value);
        if (Ini.ReadString(Section, Key, "") != Value) std::abort();
    }
    TIniFile Again(Name);
    if (Again.ReadString(Section, Key, "") != Value) std::abort();
    if (!Again.SectionExists(Section)) std::abort();
    ::unlink(Name.c_str());
    return 0;
}
