#include "palmout/DocDelivery.h"

#include <cstdio>

#include "palmout/AutoInst.h"
#include "platform/Classes.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"

namespace {

// The install folder's names, the stand-in's spelling first.
constexpr const char* kInstallFolderNames[] = {"Install", "INSTALL"};

// A folder name that stays one folder below the folder it is joined to.
bool IsOneFolder(const std::string& Name) {
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos;
}

}  // namespace

std::string InstallFolder(const std::string& Core, const std::string& UserFolder) {
    if (!IsOneFolder(UserFolder)) return std::string();
    // "/" is never the second byte of a two-byte character.
    const bool Ends = !Core.empty() && Core.back() == '/';
    const std::string Base = Core + (Ends ? "" : "/") + UserFolder + "/";
    for (const char* Name : kInstallFolderNames)
        if (DirectoryExists(Base + Name)) return Base + Name;
    return Base + kInstallFolderNames[0];
}

std::string InstallFolderOf(const TUserData& UserData, int Index) {
    return InstallFolder(UserData.GetCorePath(), UserData.GetUserDirectory(Index));
}

bool BuildDocImage(const std::string& Text, const std::string& Name, const TDocOptions& Options,
                   std::string& Image) {
    TMemoryStream Src, Dst;
    Src.WriteBuffer(Text);
    Src.SetPosition(0);
    Image.clear();
    if (MakeDocFile(Src, Dst, Name, Options.Compress, Options.IncludeBinary) != 0) return false;
    Image = Dst.Bytes();
    return true;
}

TDocDelivery::TDocDelivery(const std::string& FileName, const std::string& TempPrefix)
    : FFolder(TempPrefix), FFileName(FileName), FPath(FFolder.FileName(FileName)) {}

// The private folder means nothing to the user: a file that cannot be
// written there is told by its own name and the system's temporary folder
// (which is full, say), with the reason.
bool TDocDelivery::Build(const std::string& Text, const std::string& Name, const TDocOptions& Options) {
    std::string Image;
    FBuilt = BuildDocImage(Text, Name, Options, Image);
    if (!FBuilt) return false;
    try {
        SaveBytesToFile(FPath, Image);
    } catch (const EFCreateError& E) {
        FBuilt = false;
        // "<FileName> を一時ﾌｫﾙﾀﾞ <Base> に保存できないため、ｲﾝｽﾄｰﾙできません。"
        std::string Message = FFileName + " \x82\xF0\x88\xEA\x8E\x9E\xCC\xAB\xD9\xC0\xDE " + FFolder.Base() +
                              " \x82\xC9\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x82\xBD\x82\xDF\x81"
                              "A\xB2\xDD\xBD\xC4\xB0\xD9\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
                              "B";
        if (E.ErrorCode() != 0) Message += "\r\n" + FolderErrorMessage(E.ErrorCode());
        throw EFCreateError(Message, E.ErrorCode());
    }
    return true;
}

bool TDocDelivery::QueueFor(const TUserData& UserData, int Index) const {
    if (!FBuilt) return false;
    const std::string Folder = InstallFolderOf(UserData, Index);
    // An older copy waiting for the next HotSync; a missing one is no
    // failure. What is no file (a pipe, a device, a folder, also behind a
    // link) is refused as a save onto it is, and stays as it is.
    if (!Folder.empty()) {
        const std::string Older = Folder + "/" + FFileName;
        RefuseSaveOntoNoFile(Older);
        std::remove(ToNativeFileName(Older).c_str());
    }
    return UserData.InstallFile(Index, FPath);
}
