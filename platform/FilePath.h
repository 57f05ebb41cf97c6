// File-name parts and the program's own path, for Shift-JIS file names.
//
// A name's folder part ends at its last "/", its extension runs from the
// last "." after that. Neither byte can be the second byte of a code page
// 932 character (trail bytes are 0x40-0x7E and 0x80-0xFC), so a plain byte
// search finds them; a "\" is an ordinary name byte here.
//
// Entry points: ExtractFilePath, ExtractFileName, ExtractFileExt,
// ChangeFileExt, FileKindOf, NotAFileReason, FileExists, DirectoryExists,
// ProgramFileName,
// ProgramFileWithExt, ProgramDir. Pure
// functions apart from the file-system tests. Covered by
// tests/editor/base/FilePathTest.cpp.
#pragma once

#include <string>

// The folder part with its trailing "/", or empty when there is none.
std::string ExtractFilePath(const std::string& FileName);
// The part after the folder.
std::string ExtractFileName(const std::string& FileName);
// The extension with its dot ("" when the name part has no dot).
std::string ExtractFileExt(const std::string& FileName);
// FileName with its extension replaced by Ext (appended when it has none).
std::string ChangeFileExt(const std::string& FileName, const std::string& Ext);

// What a name stands for on disk, links followed: nothing (fkNone, a
// broken link too), a regular file, a folder, a named pipe (FIFO), a
// device (character or block) or a socket.
enum TFileKind { fkNone, fkFile, fkFolder, fkPipe, fkDevice, fkSocket };

// The kind of the Shift-JIS FileName, links followed. Only asks the file
// system about the name (opens nothing), so a named pipe never blocks.
// Raises nothing; a name that cannot be looked up is fkNone.
TFileKind FileKindOf(const std::string& FileName);
// The kind of a stat() mode (st_mode).
TFileKind FileKindOfMode(unsigned Mode);

// Why a name of Kind is no file, in Japanese, for the open and save
// messages: "ﾌｫﾙﾀﾞで、ﾌｧｲﾙではありません。", or the same with
// "名前付きﾊﾟｲﾌﾟ", "ﾃﾞﾊﾞｲｽ" or "ｿｹｯﾄ". Empty for fkNone and fkFile.
std::string NotAFileReason(TFileKind Kind);

// True when the Shift-JIS name is an existing file (not a folder).
bool FileExists(const std::string& FileName);
// True when the Shift-JIS name is an existing folder.
bool DirectoryExists(const std::string& DirName);

// The running program's full path in Shift-JIS, read from /proc/self/exe,
// so it does not depend on the current folder or on argv[0]. Empty when
// the link cannot be read.
std::string ProgramFileName();

// Where a program's own files are looked for: empty (the default) means
// the running program's path; tests point it at a file name in a temporary
// folder so that runs in parallel never share a settings file.
extern std::string ProgramPathOverride;

// The program file's own path (or the override) with its extension
// replaced by Ext (".INI", ".HLP", ".DFF"): a program's files lie beside it
// under its name. Empty when the program's path cannot be read.
std::string ProgramFileWithExt(const std::string& Ext);

// The program's folder with its trailing "/".
std::string ProgramDir();
