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
