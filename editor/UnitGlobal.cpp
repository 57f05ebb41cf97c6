#include "editor/UnitGlobal.h"

#include <dirent.h>
#include <sys/stat.h>

#include <utility>

#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "platform/SysUtils.h"

namespace Quillet {

std::string BookmarkMark;
std::string InitDir;
TUserData* UserData = nullptr;
recProxy ProxySettings;
bool CompressDoc = false;
bool IncludeBinary = false;
TFixedTexts FixedTexts;
std::vector<std::string> CommandLine;

std::string& TFixedTexts::operator[](int N) {
    if (N < 1 || N > Count) throw ERangeError("fixed text number out of range: " + std::to_string(N));
    return FTexts[static_cast<size_t>(N - 1)];
}

const std::string& TFixedTexts::operator[](int N) const {
    return const_cast<TFixedTexts&>(*this)[N];
}

TDocOptions DocOptions() {
    return TDocOptions{CompressDoc, IncludeBinary};
}

void ResetGlobals() {
    BookmarkMark.clear();
    InitDir.clear();
    UserData = nullptr;
    ProxySettings = recProxy{};
    CompressDoc = false;
    IncludeBinary = false;
    FixedTexts = TFixedTexts{};
}

namespace {

bool SameIgnoringAsciiCase(const std::string& A, const std::string& B) {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i) {
        unsigned char X = static_cast<unsigned char>(A[i]), Y = static_cast<unsigned char>(B[i]);
        if (X >= 'a' && X <= 'z') X = static_cast<unsigned char>(X - 32);
        if (Y >= 'a' && Y <= 'z') Y = static_cast<unsigned char>(Y - 32);
        if (X != Y) return false;
    }
    return true;
}

// The spelling under which Folder (native, "" for the current one) lists
// the native entry Name: Name itself when listed so, else the first entry
// that Alike(entry, Name) takes for it, else Name (an unreadable folder).
template <class TAlike>
std::string ListedSpelling(const std::string& Folder, const std::string& Name, TAlike Alike) {
    DIR* D = ::opendir(Folder.empty() ? "." : Folder.c_str());
    if (!D) return Name;
    std::string Found;
    while (const dirent* E = ::readdir(D)) {
        const std::string Entry = E->d_name;
        if (Entry == Name) {
            Found = Entry;
            break;
        }
        if (Found.empty() && Alike(Entry, Name)) Found = Entry;
    }
    ::closedir(D);
    return Found.empty() ? Name : Found;
}

// Native names equal but for the ASCII letter case of their extensions
// (UTF-8 has no ASCII byte inside a longer character).
bool NativeSameButExtensionCase(const std::string& A, const std::string& B) {
    return ChangeFileExt(A, "") == ChangeFileExt(B, "") &&
           SameIgnoringAsciiCase(ExtractFileExt(A), ExtractFileExt(B));
}

// A native path split after its last "/" (the folder keeps the "/").
std::pair<std::string, std::string> SplitNative(const std::string& Native) {
    const size_t Slash = Native.rfind('/');
    const size_t Cut = Slash == std::string::npos ? 0 : Slash + 1;
    return {Native.substr(0, Cut), Native.substr(Cut)};
}

// The folder a path lies in, without the "/" that ends it (repeated ones
// included) unless it is the root: "/a/b" gives "/a", "/a" gives "/",
// "/" stays "/", a name without "/" gives "".
std::string FolderOf(const std::string& Path) {
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) return std::string();
    size_t End = Slash;
    while (End > 0 && Path[End - 1] == '/') --End;
    return End == 0 ? std::string("/") : Path.substr(0, End);
}

}  // namespace

std::string FindFileName(const std::string& Path, int Attr) {
    const std::string Name = ExtractFileName(Path);
    if (Name.empty() || Name == "." || Name == "..") return std::string();
    if (Name[0] == '.' && !(Attr & faHidden)) return std::string();
    const std::string Native = ToNativeFileName(Path);
    struct stat St {};
    if (::stat(Native.c_str(), &St) != 0) return std::string();
    const bool Wanted =
        S_ISREG(St.st_mode) || (S_ISDIR(St.st_mode) ? (Attr & faDirectory) : (Attr & faSysFile));
    if (!Wanted) return std::string();
    const auto [Folder, Entry] = SplitNative(Native);
    return FromNativeFileName(ListedSpelling(Folder, Entry, SameIgnoringAsciiCase));
}

// The walk goes from the file up to the root (or to the start of a
// relative path). A folder on the way that the search does not report
// (a hidden one) ends it with no result: joining the rest would name
// another file, which might even exist.
std::string GetLongFileName(const std::string& Path) {
    std::string Result = FindFileName(Path, faArchive);
    if (Result.empty()) return Result;
    std::string Folder = Path;
    for (;;) {
        Folder = FolderOf(Folder);
        if (Folder.empty()) return Result;
        if (Folder == "/") return "/" + Result;
        const std::string Listed = FindFileName(Folder, faDirectory);
        if (Listed.empty()) return std::string();
        Result = Listed + "/" + Result;
    }
}

std::string ExtensionSpelling(const std::string& Path) {
    const auto [Folder, Entry] = SplitNative(ToNativeFileName(Path));
    if (ExtractFileExt(Entry).empty()) return Path;
    const std::string Listed = ListedSpelling(Folder, Entry, NativeSameButExtensionCase);
    return Listed == Entry ? Path
                           : ExtractFilePath(Path) + ExtractFileName(FromNativeFileName(Folder + Listed));
}

}  // namespace Quillet
