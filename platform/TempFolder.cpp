#include "platform/TempFolder.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The process id in a name "<Prefix>-<pid>-XXXXXX", or 0 when the name
// is not of that shape (another program's folder, or one of ours from
// before the id was part of the name: left alone).
pid_t OwnerPid(const std::string& Name, const std::string& Prefix) {
    constexpr size_t kRandomChars = 6;  // mkdtemp's XXXXXX
    if (Name.size() < Prefix.size() + 3 + kRandomChars ||
        Name.compare(0, Prefix.size() + 1, Prefix + "-") != 0)
        return 0;
    const size_t Dash = Name.size() - kRandomChars - 1;
    if (Name[Dash] != '-' || Dash <= Prefix.size() + 1 || Dash - Prefix.size() - 1 > 9) return 0;
    pid_t Pid = 0;
    for (size_t I = Prefix.size() + 1; I < Dash; ++I) {
        if (Name[I] < '0' || Name[I] > '9') return 0;
        Pid = Pid * 10 + (Name[I] - '0');
    }
    return Pid;
}

// True while a process of that id runs (one of another user counts too:
// its id may have been reused, and the folder is then kept).
bool ProcessRuns(pid_t Pid) {
    return ::kill(Pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

int SweepStaleTempFolders(const std::string& Prefix) {
    const std::string Dir = SystemTempDir();
    DIR* D = ::opendir(Dir.c_str());
    if (!D) return 0;
    std::vector<std::string> Stale;
    while (const dirent* E = ::readdir(D)) {
        const std::string Name = E->d_name;
        const pid_t Pid = OwnerPid(Name, Prefix);
        if (Pid <= 0 || Pid == ::getpid()) continue;
        struct stat St {};
        // lstat: a link of that name is not followed, let alone removed.
        if (::lstat((Dir + "/" + Name).c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != ::geteuid())
            continue;
        if (!ProcessRuns(Pid)) Stale.push_back(Dir + "/" + Name);
    }
    ::closedir(D);
    int Removed = 0;
    for (const std::string& Path : Stale) {
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
        if (!Ec) ++Removed;
    }
    return Removed;
}

TTempFolder::TTempFolder(const std::string& Prefix) {
    const std::string Base = SystemTempDir();
    FBase = FromNativeFileName(Base);
    std::string Tmpl = Base + "/" + Prefix + "-" + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> Buf(Tmpl.begin(), Tmpl.end());
    Buf.push_back('\0');
    // mkdtemp makes the folder with mode 0700 and never reuses a name.
    if (!::mkdtemp(Buf.data())) {
        const int E = errno;
        // "一時ﾌｫﾙﾀﾞを <Base> に作成できません。" and the reason.
        throw EFCreateError("\x88\xEA\x8E\x9E\xCC\xAB\xD9\xC0\xDE\x82\xF0 " + FBase +
                                " \x82\xC9\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
                                "B\r\n" +
                                FolderErrorMessage(E),
                            E);
    }
    FNative = Buf.data();
    FPath = FromNativeFileName(FNative) + "/";
}

TTempFolder::~TTempFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(FNative, Ec);
}
