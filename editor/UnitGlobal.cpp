#include "editor/UnitGlobal.h"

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

const std::string& TFixedTexts::operator[](int N) const { return const_cast<TFixedTexts&>(*this)[N]; }

void ResetGlobals() {
    BookmarkMark.clear();
    InitDir.clear();
    UserData = nullptr;
    ProxySettings = recProxy{};
    CompressDoc = false;
    IncludeBinary = false;
    FixedTexts = TFixedTexts{};
}

}  // namespace Quillet
