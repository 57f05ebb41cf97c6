// Our exception family. Every failure the system raises
// derives from Exception, whose message is the text the application's
// default handler shows (Shift-JIS, as every text inside the programs).
//
// Entry points: Exception and the stream, file, range and memory errors.
// Owns nothing. Covered by tests/platform/ClassesTest.cpp.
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

// A file could not be created or replaced.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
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
