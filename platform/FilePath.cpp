#include "platform/FilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/FileName.h"

namespace {

size_t NamePartStart(const std::string& FileName) {
    const size_t Slash = FileName.rfind('/');
    return Slash == std::string::npos ? 0 : Slash + 1;
}

// Position of the extension's dot, or npos.
size_t ExtDot(const std::string& FileName) {
    const size_t Dot = FileName.rfind('.');
    if (Dot == std::string::npos || Dot < NamePartStart(FileName)) return std::string::npos;
    return Dot;
}

bool StatMode(const std::string& Name, mode_t Kind) {
    struct stat St {};
    return !Name.empty() && ::stat(ToNativeFileName(Name).c_str(), &St) == 0 && (St.st_mode & S_IFMT) == Kind;
}

}  // namespace

std::string ExtractFilePath(const std::string& FileName) {
    return FileName.substr(0, NamePartStart(FileName));
}

std::string ExtractFileName(const std::string& FileName) {
    return FileName.substr(NamePartStart(FileName));
}

std::string ExtractFileExt(const std::string& FileName) {
    const size_t Dot = ExtDot(FileName);
    return Dot == std::string::npos ? std::string() : FileName.substr(Dot);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Ext) {
    const size_t Dot = ExtDot(FileName);
    return (Dot == std::string::npos ? FileName : FileName.substr(0, Dot)) + Ext;
}

bool FileExists(const std::string& FileName) {
    return StatMode(FileName, S_IFREG);
}

bool DirectoryExists(const std::string& DirName) {
    return StatMode(DirName, S_IFDIR);
}

std::string ProgramFileName() {
    std::vector<char> Buf(4096);
    for (;;) {
        const ssize_t N = ::readlink("/proc/self/exe", Buf.data(), Buf.size());
        if (N < 0) return std::string();
        if (static_cast<size_t>(N) < Buf.size())
            return FromNativeFileName(std::string(Buf.data(), static_cast<size_t>(N)));
        Buf.resize(Buf.size() * 2);
    }
}

std::string ProgramPathOverride;

namespace {
std::string ProgramPath() {
    return ProgramPathOverride.empty() ? ProgramFileName() : ProgramPathOverride;
}
}  // namespace

std::string ProgramFileWithExt(const std::string& Ext) {
    const std::string Self = ProgramPath();
    return Self.empty() ? Self : ChangeFileExt(Self, Ext);
}

std::string ProgramDir() {
    return ExtractFilePath(ProgramPath());
}
