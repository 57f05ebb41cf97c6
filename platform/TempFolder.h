// TempFolder: a private folder for files that live only while one command
// runs (the DOC database handed to the Palm Desktop's install queue).
//
// Entry points: TTempFolder. The folder is made fresh, mode 0700, under
// the system's temporary folder ($TMPDIR, else /tmp), so no other user
// can read, replace or plant files in it, and a file of the same name
// elsewhere (beside the program, say) is never touched. The object owns
// the folder: its destruction removes it with everything in it (links
// inside are removed, never followed).
//
// The folder's name carries the process id, "<Prefix>-<pid>-XXXXXX", so a
// folder left by a program that was killed is known as stale once that
// process is gone: SweepStaleTempFolders, called at start, removes those.
//
// Failure: the constructor raises EFCreateError when no folder can be
// made, with a Japanese message that names the system's temporary folder;
// the destructor never throws (a folder it cannot remove is left).
// Covered by tests/platform/TempFolderTest.cpp.
#pragma once

#include <string>

// Removes the folders "<temp>/<Prefix>-<pid>-XXXXXX" that this user owns
// and whose process no longer runs (with everything in them; links inside
// are removed, never followed). Folders of other users, of a running
// process, of another shape or links of such a name are left. Returns how
// many were removed. Raises nothing.
int SweepStaleTempFolders(const std::string& Prefix);

class TTempFolder {
public:
    // Makes the folder "<temp>/<Prefix>-<pid>-XXXXXX". Prefix is plain ASCII.
    // Raises EFCreateError.
    explicit TTempFolder(const std::string& Prefix = "quillet");
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder in Shift-JIS, ending in "/".
    const std::string& Path() const { return FPath; }
    // The system's temporary folder it was made in, in Shift-JIS, without
    // a "/" at the end: the folder a user knows of.
    const std::string& Base() const { return FBase; }
    // Path() + Name: where a file called Name (Shift-JIS, no folder) goes.
    std::string FileName(const std::string& Name) const { return FPath + Name; }

private:
    std::string FBase;
    std::string FNative;  // the folder on disk, no trailing "/"
    std::string FPath;
};
