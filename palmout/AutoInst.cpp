#include "palmout/AutoInst.h"

#include <cstring>

#include "platform/FilePath.h"
#include "platform/Library.h"
#include "platform/Registry.h"
#include "platform/SjisBuffer.h"

namespace {

const char* const kRoot = "Software\\U.S. Robotics";
const char* const kOtherRoot = "Software\\Palm Computing";

// "が見つかりません" (is not found)
const char* const kNotFound = "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "に" (in), between a library's and a function's name
const char* const kIn = "\x82\xC9";

// The buffers the Palm Desktop fills with a user's name or folder: 32
// bytes as its size, one more so that a text filling all 32 still ends.
constexpr int32_t kUserTextSize = 32;

// Loads a library or raises "<Name>が見つかりません".
HMODULE Load(const std::string& Folder, const std::string& Path, const char* Name) {
    HMODULE H = LoadLibraryFromFolder(Folder, Path.c_str());
    if (H == nullptr) throw DllError(std::string(Name) + kNotFound);
    return H;
}

// Binds a function the object cannot do without, or raises
// "<Library>に<Function>が見つかりません"; the object never calls an address
// it did not find.
template <class Fn>
void Bind(HMODULE H, const char* Library, const char* Function, Fn& Out) {
    Out = reinterpret_cast<Fn>(GetProcAddress(H, Function));
    if (Out == nullptr) throw DllError(std::string(Library) + kIn + Function + kNotFound);
}

}  // namespace

TUserData::TUserData() : TUserData(ExtractFilePath(ProgramFileName())) {}

TUserData::TUserData(const std::string& ProgramFolder) {
    HMODULE CondMgr = Load(ProgramFolder, "CondMgr.DLL", "CondMgr.DLL");
    CmGetCorePath = reinterpret_cast<TCmGetCorePath>(GetProcAddress(CondMgr, "CmGetCorePath"));
    if (CmGetCorePath != nullptr) {
        // The library is asked as the Palm Desktop's own tools ask it, but
        // the registered folder wins: the users' folders lie below it.
        char Reported[256] = {};
        int32_t Size = 255;
        CmGetCorePath(Reported, &Size);
        CopySjisToBuffer(GetRegCorePath(), CorePath, sizeof CorePath);
    }

    // From the core folder when the file is there, else from the program's
    // folder; an empty core folder makes the first try "/Instaide.DLL".
    const std::string Core = CorePath;
    const auto LoadPalm = [&](const char* Name) {
        const std::string InCore = Core + "/" + Name;
        return Load(std::string(), FileExists(InCore) ? InCore : ProgramFolder + Name, Name);
    };
    HMODULE Instaide = LoadPalm("Instaide.DLL");
    Bind(Instaide, "Instaide.DLL", "PltGetUserCount", PltGetUserCount);
    Bind(Instaide, "Instaide.DLL", "PltInstallFile", PltInstallFile);
    HMODULE UserData = LoadPalm("UserData.DLL");
    Bind(UserData, "UserData.DLL", "UmGetUserID", UmGetUserID);
    Bind(UserData, "UserData.DLL", "UmGetUserName", UmGetUserName);
    Bind(UserData, "UserData.DLL", "UmGetUserDirectory", UmGetUserDirectory);

    UserCount = static_cast<uint8_t>(PltGetUserCount() & 0xFF);
}

std::string TUserData::GetCorePath() const {
    return CorePath;
}

int TUserData::GetUserCount() const {
    return UserCount;
}

bool TUserData::UserId(int Index, uint32_t& Id) const {
    if (Index < 0 || Index >= UserCount) return false;
    Id = 0;
    UmGetUserID(Index, &Id);  // its result tells nothing the callers use
    return true;
}

std::string TUserData::UserText(TUmGetUserText Fn, int Index) const {
    uint32_t Id;
    if (!UserId(Index, Id)) return {};
    char Buffer[kUserTextSize + 1] = {};
    int32_t Size = kUserTextSize;
    if (Fn(Id, Buffer, &Size) <= 0) return {};
    return std::string(Buffer, ::strnlen(Buffer, kUserTextSize));
}

std::string TUserData::GetUserName(int Index) const {
    return UserText(UmGetUserName, Index);
}

std::string TUserData::GetUserDirectory(int Index) const {
    return UserText(UmGetUserDirectory, Index);
}

int TUserData::GetLastUserIndex() const {
    const std::string Name = GetLastUserName();
    // No last user is nobody, not a user whose name could not be read.
    if (Name.empty()) return -1;
    for (int i = 0; i < UserCount; ++i)
        if (GetUserName(i) == Name) return i;
    return -1;
}

bool TUserData::InstallFile(int Index, const std::string& FileName) const {
    const std::string Name = GetUserName(Index);
    if (Name.empty()) return false;
    return PltInstallFile(Name.c_str(), FileName.c_str()) == 0;
}

std::string TUserData::GetLastUserName() {
    return RegReadString(kRoot, kOtherRoot, "Pilot Desktop\\Preferences", "LastUserName", 33);
}

std::string TUserData::GetRegCorePath() {
    return RegReadString(kRoot, kOtherRoot, "Pilot Desktop\\Core", "Path", 256);
}
