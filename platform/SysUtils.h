// Our exception family. Every failure the system raises
// derives from Exception, whose message is the text the application's
// default handler shows (Shift-JIS, as every text inside the programs),
// and the Japanese reasons for the system's error numbers that those
// messages end with.
//
// Entry points: Exception and the stream, file, range and memory errors;
// SysErrorMessage and FolderErrorMessage. Owns nothing. Covered by
// tests/platform/ClassesTest.cpp and tests/platform/SysUtilsTest.cpp.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
    // The message as it was raised.
    std::string Message() const { return what(); }
};

// A stream delivered fewer bytes than a read-exactly asked for.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A stream took fewer bytes than a write-exactly gave it.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file or folder could not be created or replaced.
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& Msg, int Code = 0) : Exception(Msg), FErrorCode(Code) {}
    // The system's error number (errno) behind the failure; 0 when the
    // refusal was our own (a read-only file, say).
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// An index outside a list's bounds.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// Memory could not be had for a buffer.
class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

// "ﾒﾓﾘが足りません。": the message of an EOutOfMemory.
inline constexpr char kMsgOutOfMemory[] =
    "\xD2\xD3\xD8\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

// The reason for the system's error number Errno as the programs tell it:
// one Japanese sentence in Shift-JIS ending in "。", such as
// "ファイルまたはフォルダがありません。" for ENOENT. A number without a
// sentence of its own gets one that says it is a system error and gives
// the number. Raises nothing.
std::string SysErrorMessage(int Errno);

// As SysErrorMessage, for a failure to make a file or folder in a folder
// (a save, a new folder): a missing path is a missing folder, a refusal
// is a folder this user may not write, and a folder in the way is one of
// the same name. Raises nothing.
std::string FolderErrorMessage(int Errno);
