/*
 * Loads shared libraries by name over dlopen, trying a given folder (the program's own for
 * LoadLibraryA) before the system search, and keeps each thread's last loading failure text for
 * LibraryErrorText; lookups and unloads pass straight to dlsym and dlclose.
 */
#include "platform/Library.h"

#include <dlfcn.h>

#include <string>

#include "platform/FileName.h"
#include "platform/FilePath.h"

namespace {

// Per thread, as dlerror's own state.
thread_local std::string LastError;

HMODULE Open(const std::string& Native) {
    // Clears old dlerror text so that the text read after a failed dlopen belongs to this call.
    dlerror();
    HMODULE H = ::dlopen(Native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (H == nullptr) {
        const char* E = dlerror();
        LastError = E ? E : "cannot load " + Native;
    }
    return H;
}

}  // namespace

HMODULE LoadLibraryFromFolder(const std::string& Folder, const char* FileName) {
    if (FileName == nullptr || *FileName == '\0') {
        LastError = "no library name";
        return nullptr;
    }
    const std::string Name = ToNativeFileName(FileName);
    // A "/" makes the name a path, so the folder search is skipped.
    if (Name.find('/') != std::string::npos) return Open(Name);
    if (!Folder.empty()) {
        // dlopen needs a "/" in the name to take it as a path.
        std::string Path = Folder;
        if (Path.back() != '/') Path += '/';
        Path += FileName;
        // For example, Folder "/opt/app" and "CondMgr.DLL" try "/opt/app/CondMgr.DLL" only when
        // that file exists; otherwise the bare name goes to the system search.
        if (FileExists(Path)) return Open(ToNativeFileName(Path));
    }
    return Open(Name);
}

HMODULE LoadLibraryA(const char* FileName) {
    return LoadLibraryFromFolder(ExtractFilePath(ProgramFileName()), FileName);
}

FARPROC GetProcAddress(HMODULE Module, const char* Name) {
    if (Module == nullptr || Name == nullptr) return nullptr;
    dlerror();
    return ::dlsym(Module, Name);
}

bool FreeLibrary(HMODULE Module) {
    return Module != nullptr && ::dlclose(Module) == 0;
}

std::string LibraryErrorText() {
    return LastError;
}
