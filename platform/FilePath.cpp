/*
 * Splits Shift-JIS path strings into folder, name and extension parts, tells what a path names on
 * disk, and finds the running program's own files. The parts are cut at the last "/" and, for the
 * extension, at the last "." after it. FileKindOf turns the name into its native form before
 * calling stat, so names remembered by FromNativeFileName are found too. ProgramFileWithExt and
 * ProgramDir use ProgramPathOverride when it is set, else the target of /proc/self/exe.
 */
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
    // A dot inside a folder name is no extension: for "a.b/c" the dot at 1 lies before the name
    // start 4, so npos, ExtractFileExt gives "" and ChangeFileExt appends Ext to the whole name.
    if (Dot == std::string::npos || Dot < NamePartStart(FileName)) return std::string::npos;
    return Dot;
}

}  // namespace

std::string ExtractFilePath(const std::string& FileName) {
    // Keeps the trailing "/": "/x/y.txt" gives "/x/", a name without a slash gives "".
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

TFileKind FileKindOfMode(unsigned Mode) {
    switch (Mode & S_IFMT) {
        case S_IFREG:
            return fkFile;
        case S_IFDIR:
            return fkFolder;
        case S_IFIFO:
            return fkPipe;
        case S_IFSOCK:
            return fkSocket;
        default:
            return fkDevice;  // character and block devices
    }
}

TFileKind FileKindOf(const std::string& FileName) {
    struct stat St {};
    // An empty name or a failed stat (missing file, no permission) counts as fkNone; stat follows
    // symbolic links, so a link reports its target's kind.
    if (FileName.empty() || ::stat(ToNativeFileName(FileName).c_str(), &St) != 0) return fkNone;
    return FileKindOfMode(St.st_mode);
}

std::string NotAFileReason(TFileKind Kind) {
    const char* What = nullptr;
    switch (Kind) {
        case fkFolder:
            What = "\xCC\xAB\xD9\xC0\xDE";  // ﾌｫﾙﾀﾞ
            break;
        case fkPipe:
            What = "\x96\xBC\x91O\x95t\x82\xAB\xCA\xDF\xB2\xCC\xDF";  // 名前付きﾊﾟｲﾌﾟ
            break;
        case fkDevice:
            What = "\xC3\xDE\xCA\xDE\xB2\xBD";  // ﾃﾞﾊﾞｲｽ
            break;
        case fkSocket:
            What = "\xBF\xB9\xAF\xC4";  // ｿｹｯﾄ
            break;
        // fkFile, fkNone and any other kind give an empty text.
        default:
            return std::string();
    }
    // で、ﾌｧｲﾙではありません。
    return std::string(What) +
           "\x82\xC5\x81"
           "A\xCC\xA7\xB2\xD9\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
           "B";
}

bool FileExists(const std::string& FileName) {
    return FileKindOf(FileName) == fkFile;
}

bool DirectoryExists(const std::string& DirName) {
    return FileKindOf(DirName) == fkFolder;
}

std::string ProgramFileName() {
    std::vector<char> Buf(4096);
    for (;;) {
        const ssize_t N = ::readlink("/proc/self/exe", Buf.data(), Buf.size());
        if (N < 0) return std::string();
        // readlink adds no NUL and cuts silently, so a result that fills the buffer may be cut;
        // the buffer then doubles and the call repeats.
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
    // With no path known the empty text comes back rather than a bare extension.
    return Self.empty() ? Self : ChangeFileExt(Self, Ext);
}

std::string ProgramDir() {
    return ExtractFilePath(ProgramPath());
}
