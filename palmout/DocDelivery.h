// DocDelivery: handing a DOC database to a Palm Desktop user, the one way
// both programs do it: the user's install folder, the database built with
// the DOC options, and its queueing through the bridge (palmout/AutoInst.h).
//
// How to use it (the install command of either program):
//     TDocDelivery Delivery("BOOK.PDB", "quillet");     // a private folder
//     if (!Delivery.Build(Text, Title, Options)) ...the writer failed...
//     if (!Delivery.QueueFor(*UserData, Index)) ...the Palm Desktop refused...
//     // the folder and the file in it go with Delivery
// and, to open or look into the install folder, InstallFolderOf(*UserData,
// Index) or InstallFolder(Core, UserFolder).
//
// The database is written under its chosen file name into a private
// temporary folder (platform/TempFolder.h), so a file of that name beside
// the program is never touched; the bridge puts its own copy into the
// user's install folder. An older file of that name waiting there is
// removed first, and only when the folder is one folder below the core
// folder; anything else under that name is refused. Texts and paths are
// Shift-JIS.
//
// Failure: the writer's failure and the Palm Desktop's refusal are answered
// with false; a temporary folder or file that cannot be written raises
// EFCreateError with a Japanese message that names the system's temporary
// folder and the database's file name, never the private folder; an older
// copy that is no file raises EFCreateError as a save onto it would. Covered
// by tests/palmout/DocDeliveryTest.cpp.
#pragma once

#include <string>

#include "palmout/MakeDoc.h"
#include "platform/TempFolder.h"

class TUserData;

// The install folder of a user whose folder below the core folder Core is
// UserFolder: Core, "/", UserFolder, "/" and the install folder's name,
// with no "/" at the end (a "/" that ends Core is not doubled). The Palm
// Desktop spells the name "Install" or "INSTALL"; on a case-sensitive file
// system the one that exists is taken, "Install" when neither does or both
// do. Empty when UserFolder would not name one folder below Core (empty,
// ".", "..", or holding a "/"), so that nothing outside the core folder is
// opened or removed in a user's name.
std::string InstallFolder(const std::string& Core, const std::string& UserFolder);

// InstallFolder of user Index of the bridge: its core folder and that
// user's folder name. Empty for an Index that names no user.
std::string InstallFolderOf(const TUserData& UserData, int Index);

// Builds the database image of Text (read from its start) named Name with
// Options into Image. Returns true when the writer succeeded; false leaves
// Image empty.
bool BuildDocImage(const std::string& Text, const std::string& Name, const TDocOptions& Options,
                   std::string& Image);

// One database on its way to a user's install queue. The object owns a
// private temporary folder holding the database file; both go when it is
// destroyed (the bridge has its own copy by then).
class TDocDelivery {
public:
    // Makes the private folder "<temp>/<TempPrefix>-XXXXXX" for the file
    // FileName (Shift-JIS, no folder). Raises EFCreateError.
    TDocDelivery(const std::string& FileName, const std::string& TempPrefix);
    TDocDelivery(const TDocDelivery&) = delete;
    TDocDelivery& operator=(const TDocDelivery&) = delete;

    // Builds the database of Text named Name with Options and writes it to
    // FilePath(). Returns false, writing nothing, when the writer failed.
    // Raises EFCreateError ("<FileName> を一時ﾌｫﾙﾀﾞ <temp> に保存できない
    // ため、ｲﾝｽﾄｰﾙできません。" and the reason) when the file cannot be
    // written; nothing is then queued.
    bool Build(const std::string& Text, const std::string& Name, const TDocOptions& Options);
    // Removes an older file of this file name from user Index's install
    // folder (InstallFolderOf; nothing when it gives none), then queues
    // FilePath() for the user. Returns true when the Palm Desktop took it;
    // false, asking nobody, when nothing was built. Raises EFCreateError as
    // a save does (RefuseSaveOntoNoFile: "<install folder>/<FileName> に保存
    // できません。" and the reason), removing and queueing nothing, when
    // that name is no regular file: a named pipe, a device, a socket, a
    // folder, or a link to one of them.
    bool QueueFor(const TUserData& UserData, int Index) const;

    // Where the database file is (or goes): the private folder + FileName.
    const std::string& FilePath() const { return FPath; }

private:
    TTempFolder FFolder;
    std::string FFileName;
    std::string FPath;
    bool FBuilt = false;
};
