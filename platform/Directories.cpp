#include "platform/Directories.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/FileName.h"
#include "platform/SysUtils.h"

void ForceDirectories(const std::string& Dir) {
    const std::string Native = ToNativeFileName(Dir);
    for (size_t Pos = 1; Pos <= Native.size(); ++Pos) {
        if (Pos != Native.size() && Native[Pos] != '/') continue;
        if (Native[Pos - 1] == '/') continue;  // doubled or trailing "/"
        const std::string Part = Native.substr(0, Pos);
        if (::mkdir(Part.c_str(), 0777) == 0) continue;
        const int E = errno;
        struct stat St {};
        if (E == EEXIST && ::stat(Part.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) continue;
        throw EFCreateError("Cannot create folder \"" + FromNativeFileName(Part) + "\". " +
                            std::strerror(E == EEXIST ? ENOTDIR : E));
    }
}
