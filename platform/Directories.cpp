#include "platform/Directories.h"

#include <sys/stat.h>

#include <cerrno>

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
        // "ﾌｫﾙﾀﾞ <Part> を作成できません。" and the reason (for a file in the
        // way, that one of the same name exists).
        throw EFCreateError("\xCC\xAB\xD9\xC0\xDE " + FromNativeFileName(Part) +
                                " \x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
                                "B\r\n" +
                                FolderErrorMessage(E),
                            E);
    }
}
