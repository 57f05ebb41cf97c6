#include "platform/FileName.h"

#include <map>
#include <mutex>

#include "platform/CP932.h"

namespace {

struct TNameMap {
    std::mutex Lock;
    // Lossy Shift-JIS form -> exact native name. A later registration of
    // the same lossy form wins: it is the name the user touched last.
    std::map<std::string, std::string> Names;
};

TNameMap& NameMap() {
    static TNameMap M;
    return M;
}

}  // namespace

void RegisterNativeFileName(const std::string& SjisName, const std::string& NativeName) {
    auto& M = NameMap();
    std::lock_guard<std::mutex> G(M.Lock);
    M.Names[SjisName] = NativeName;
}

std::string ToNativeFileName(const std::string& SjisName) {
    auto& M = NameMap();
    {
        std::lock_guard<std::mutex> G(M.Lock);
        if (!M.Names.empty()) {
            // The name itself, else the longest remembered folder it lies in.
            // "/" is never a trail byte of code page 932, so cutting at it is safe.
            for (size_t Cut = SjisName.size();;) {
                const auto It = M.Names.find(SjisName.substr(0, Cut));
                if (It != M.Names.end()) return It->second + SjisToUtf8(SjisName.substr(Cut));
                if (Cut == 0) break;
                const size_t Slash = SjisName.rfind('/', Cut - 1);
                if (Slash == std::string::npos || Slash == 0) break;
                Cut = Slash;
            }
        }
    }
    return SjisToUtf8(SjisName);
}

std::string FromNativeFileName(const std::string& NativeName) {
    std::string Sjis = Utf8ToSjis(NativeName);
    if (SjisToUtf8(Sjis) == NativeName) return Sjis;
    // Remember the lossy folders too, so a name the program builds inside
    // one of them (folder + another file name) still finds its way back.
    for (size_t Slash = NativeName.find('/', 1); Slash != std::string::npos;
         Slash = NativeName.find('/', Slash + 1)) {
        const std::string Folder = NativeName.substr(0, Slash);
        const std::string SjisFolder = Utf8ToSjis(Folder);
        if (SjisToUtf8(SjisFolder) != Folder) RegisterNativeFileName(SjisFolder, Folder);
    }
    RegisterNativeFileName(Sjis, NativeName);
    return Sjis;
}

bool FileNameFits(const std::string& Name) {
    constexpr size_t kNameMax = 255;  // NAME_MAX of the desktop's file systems
    const std::string Native = ToNativeFileName(Name);
    return Native.size() <= kNameMax && Native.find('\0') == std::string::npos;
}
