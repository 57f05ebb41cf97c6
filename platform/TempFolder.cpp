#include "platform/TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/FileName.h"
#include "platform/SysUtils.h"

namespace {

std::string SystemTempDir() {
    const char* Env = ::getenv("TMPDIR");
    std::string Dir = (Env && *Env) ? Env : "/tmp";
    while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
    return Dir;
}

}  // namespace

TTempFolder::TTempFolder(const std::string& Prefix) {
    std::string Tmpl = SystemTempDir() + "/" + Prefix + "-XXXXXX";
    std::vector<char> Buf(Tmpl.begin(), Tmpl.end());
    Buf.push_back('\0');
    // mkdtemp makes the folder with mode 0700 and never reuses a name.
    if (!::mkdtemp(Buf.data()))
        throw EFCreateError("Cannot create a temporary folder in " + SystemTempDir() + ": " + std::strerror(errno));
    FNative = Buf.data();
    FPath = FromNativeFileName(FNative) + "/";
}

TTempFolder::~TTempFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(FNative, Ec);
}
