// AutoInst: the bridge to the Palm Desktop's users and install queue.
//
// How to use it (one object per program, made with the main window):
//     std::unique_ptr<TUserData> UserData;
//     UserData = std::make_unique<TUserData>();   // may raise DllError: let
//                                                 // it reach the default handler
//     for (int i = 0; i < UserData->GetUserCount(); ++i)
//         List.Add(UserData->GetUserName(i));
//     int Sel = UserData->GetLastUserIndex();     // -1: nobody to preselect
//     std::string Inbox = InstallFolderOf(*UserData, Sel);  // DocDelivery.h
//     if (!UserData->InstallFile(Sel, "/full/path/NAME.PDB")) ...failed...
//     UserData.reset();                           // with the main window
// Every text is Shift-JIS; an index outside 0..GetUserCount()-1 (such as
// -1 for "no user selected") answers empty text or false.
//
// Creation loads "CondMgr.DLL" by its plain name (the program's folder,
// then the system's search), takes the core folder from the registry
// (HKEY_CURRENT_USER "Software\U.S. Robotics", else "Software\Palm
// Computing", key "Pilot Desktop\Core", value "Path"), and loads
// "Instaide.DLL" and "UserData.DLL" from the core folder when they are
// there, else from the program's folder. The libraries stay loaded until
// the process ends; destroying the object only frees it. The user count
// and the core folder are taken once; names, folders and the last user are
// read afresh on every call. Not thread-safe: the user-interface thread
// alone uses it.
//
// Failure: DllError, whose message names the library that is missing (or
// the library and the function it lacks). Covered by
// tests/palmout/AutoInstTest.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

// Both programs refuse their install commands with this text when their
// bridge could not be created, instead of reaching the missing bridge:
// "Palm Desktopのライブラリが読み込めなかったため、この起動ではインストール機能は使えません。"
// (機 能: 8B 40 94 5C, a trail byte 0x5C).
inline constexpr char kMsgNoBridge[] =
    "Palm Desktop\x82\xCC\x83\x89\x83"
    "C\x83u\x83\x89\x83\x8A\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xC8\x82\xA9"
    "\x82\xC1\x82\xBD\x82\xBD\x82\xDF\x81"
    "A\x82\xB1\x82\xCC\x8BN\x93\xAE\x82\xC5\x82\xCD\x83"
    "C\x83\x93\x83X\x83g"
    "\x81[\x83\x8B\x8B@\x94\x5C\x82\xCD\x8Eg\x82\xA6\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

// A Palm Desktop library could not be loaded or lacks a function.
class DllError : public Exception {
public:
    using Exception::Exception;
};

class TUserData : public TObject {
public:
    // Loads and binds everything; raises DllError.
    TUserData();
    // As above with ProgramFolder (ending in "/") searched in place of the
    // running program's folder: the seam through which tests and tools pick
    // the libraries.
    explicit TUserData(const std::string& ProgramFolder);
    TUserData(const TUserData&) = delete;
    TUserData& operator=(const TUserData&) = delete;

    // The core folder taken at creation (at most 255 bytes; empty when
    // CondMgr.DLL lacks CmGetCorePath or nothing is registered).
    std::string GetCorePath() const;
    // The number of users, 0 to 255 (the low 8 bits of what Instaide.DLL
    // answered at creation).
    int GetUserCount() const;
    // The name of user Index (from 0), or empty text.
    std::string GetUserName(int Index) const;
    // The folder name of user Index, relative to the core folder, or empty.
    std::string GetUserDirectory(int Index) const;
    // The index of the first user whose name equals the registry's last
    // HotSync user byte for byte (case counts), or -1.
    int GetLastUserIndex() const;
    // Queues the file at the full path FileName for user Index; true when
    // the Palm Desktop took it (its copy is in the user's install folder,
    // so the caller may delete its file).
    bool InstallFile(int Index, const std::string& FileName) const;

    // Registry reads: the last HotSync user's name (33-byte buffer) and the
    // registered core folder (256-byte buffer); empty when missing. They
    // need no object.
    static std::string GetLastUserName();
    static std::string GetRegCorePath();

private:
    using TCmGetCorePath = int32_t (*)(char* Buffer, int32_t* Size);
    using TPltGetUserCount = int32_t (*)();
    using TUmGetUserID = int32_t (*)(int32_t Index, uint32_t* UserId);
    using TUmGetUserText = int32_t (*)(uint32_t UserId, char* Buffer, int32_t* Size);
    using TPltInstallFile = int32_t (*)(const char* UserName, const char* FileName);

    // The id of user Index, or false for an index outside the user list
    // (the library is then not asked).
    bool UserId(int Index, uint32_t& Id) const;
    // Name or folder of user Index through Fn; empty when Fn answers 0.
    std::string UserText(TUmGetUserText Fn, int Index) const;

    TCmGetCorePath CmGetCorePath = nullptr;  // may be absent
    TPltGetUserCount PltGetUserCount = nullptr;
    TUmGetUserID UmGetUserID = nullptr;
    TUmGetUserText UmGetUserName = nullptr;
    TUmGetUserText UmGetUserDirectory = nullptr;
    TPltInstallFile PltInstallFile = nullptr;
    uint8_t UserCount = 0;
    char CorePath[256] = {};  // NUL-terminated, at most 255 bytes of text
};
