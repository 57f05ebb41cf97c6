// Our general classes: the object and component bases,
// byte streams (memory and file) and the string list.
//
// Entry points: TObject, TComponent, TStream, TMemoryStream, TFileStream,
// TStringList. A TStringList does not own the objects attached to its
// strings. Failures raise the errors of platform/SysUtils.h. Covered by
// tests/platform/ClassesTest.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FilePath.h"
#include "platform/SysUtils.h"

class TObject {
public:
    virtual ~TObject() = default;
};

// A component has an owner (which outlives it) and a name. Ownership of
// the memory is the creator's: the owner is only recorded.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner = nullptr) : FOwner(AOwner) {}
    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& AName) { FName = AName; }

private:
    TComponent* FOwner;
    std::string FName;
};

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
public:
    // Reads up to Count bytes; returns how many were read (0 at the end).
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    // Writes up to Count bytes; returns how many were written.
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    // Moves the position; returns the new position.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    // Read exactly Count bytes, or raise EReadError.
    void ReadBuffer(void* Buffer, int64_t Count);
    // Write exactly Count bytes, or raise EWriteError.
    void WriteBuffer(const void* Buffer, int64_t Count);
    void WriteBuffer(const std::string& Bytes) {
        WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    }

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t NewSize);

    // Copies Count bytes from Source's position into this stream; a Count
    // of 0 copies the whole of Source from its start. Returns the count
    // copied; raises EReadError/EWriteError when fewer bytes move.
    int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
public:
    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    // Grows (with zero bytes) or shrinks; the position stays unless it
    // would lie beyond the new end.
    void SetSize(int64_t NewSize) override;

    void Clear();
    // Replaces the content with Stream's whole content; position 0.
    void LoadFromStream(TStream& Stream);
    // Replaces the content with the file's bytes; position 0. Raises
    // EFOpenError when the file cannot be read. FileName is Shift-JIS.
    void LoadFromFile(const std::string& FileName);
    // Writes the whole content to Stream at its position.
    void SaveToStream(TStream& Stream);
    // Writes the whole content to the file, replacing it only when every
    // byte has been written and flushed; a failure raises EFCreateError
    // and leaves an older file of that name as it was.
    void SaveToFile(const std::string& FileName);

    char* Memory() { return FData.data(); }
    const std::string& Bytes() const { return FData; }
    // Moves the content out, leaving the stream empty (position 0).
    std::string TakeBytes();

private:
    std::string FData;
    int64_t FPosition = 0;
};

enum TFileMode { fmOpenRead, fmCreate };

// A stream over a file. fmOpenRead opens for reading (EFOpenError when it
// cannot, or it is no regular file: OpenFileForReading); fmCreate creates
// or truncates (EFCreateError). The name is Shift-JIS; the messages are
// LoadBytesFromFile's and SaveBytesToFile's. Prefer TMemoryStream::SaveToFile
// for writing whole files: it never leaves a half-written file in place of
// a good one.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, TFileMode Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
    int FHandle = -1;
};

// Writes Bytes to the file atomically: a hidden temporary file
// (".<name>.~XXXXXX") in the same folder is written, flushed and renamed
// over the target. A symbolic link is kept: the file it names is the one
// replaced, in that file's folder. A read-only target (IsReadOnlyFile) is
// refused with ReadOnlyMessage; a target that is no regular file (a
// folder, a named pipe, a device, a socket, also behind a link) is refused
// and stays as it is (NotAFileReason of platform/FilePath.h says why).
// Nothing is opened but the new temporary, so a pipe never blocks. Raises
// EFCreateError with a Japanese message on any failure ("<FileName> に保存
// できません。" and a line that says why, from FolderErrorMessage for a
// system error; its ErrorCode is the errno, 0 for our own refusals), with
// the older file untouched and no temporary left behind.
void SaveBytesToFile(const std::string& FileName, const std::string& Bytes);

// Refuses FileName (Shift-JIS, links followed) as SaveBytesToFile refuses
// a target that is no regular file, for those that replace a file by other
// means: raises EFCreateError ("<FileName> に保存できません。" and the
// reason: FolderErrorMessage(EISDIR) for a folder, NotAFileReason for a
// named pipe, a device or a socket). A regular file, a missing name and a
// broken link pass. Opens nothing.
void RefuseSaveOntoNoFile(const std::string& FileName);

// True when FileName (Shift-JIS, links followed) is an existing file that
// this user may not replace: it has no write bit at all (the read-only
// attribute, which stops root too) or this user lacks write permission.
// A missing file or a folder is not read-only. Raises nothing.
bool IsReadOnlyFile(const std::string& FileName);

// The Japanese message for a refused read-only FileName:
// "<FileName> は読み取り専用のため保存できません。"
std::string ReadOnlyMessage(const std::string& FileName);

// Opens the native (UTF-8) path Native for reading without waiting: a
// named pipe that no program writes would hold a plain open() for good,
// and no signal would end it (the open is restarted). The open does not
// wait (O_NONBLOCK, cleared again once it is open), so the caller can look
// at what was opened. Flags are added to O_RDONLY | O_CLOEXEC (O_NOFOLLOW,
// say). Returns the descriptor, which the caller closes, or -1 with errno.
int OpenNoWait(const std::string& Native, int Flags = 0);

// A name opened for reading was no regular file: a folder, a named pipe,
// a device or a socket. Kind is what the open found, which may not be what
// the name showed a moment before (a pipe renamed over a file).
class ENotAFileError : public EFOpenError {
public:
    ENotAFileError(const std::string& Msg, TFileKind Kind) : EFOpenError(Msg), FKind(Kind) {}
    TFileKind Kind() const { return FKind; }

private:
    TFileKind FKind;
};

// Opens the Shift-JIS FileName for reading: every read of a named file
// (LoadBytesFromFile, TFileStream) goes through here. Only a regular file
// is kept open; the kind is taken from the open descriptor, never from the
// name alone, so nothing renamed into place in between can block a read.
// Returns the descriptor, which the caller closes. Raises ENotAFileError
// ("<FileName> を開けません。" and NotAFileReason of platform/FilePath.h;
// a folder with SysErrorMessage(EISDIR)) for anything but a regular file,
// and EFOpenError ("<FileName> を開けません。" and SysErrorMessage) when
// the open fails.
int OpenFileForReading(const std::string& FileName);

// Reads a whole file. Raises EFOpenError with a Japanese message that
// names the file and the reason ("<FileName> を開けません。" or
// "<FileName> を読み込めません。", then a line from SysErrorMessage);
// anything but a regular file is refused as OpenFileForReading does.
std::string LoadBytesFromFile(const std::string& FileName);

// A list of byte strings, each with an optional attached object that the
// list does not own.
class TStringList : public TObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raise ERangeError for an index outside 0..Count-1.
    const std::string& operator[](int Index) const;
    const std::string& Strings(int Index) const { return (*this)[Index]; }
    void SetStrings(int Index, const std::string& S);
    TObject* Objects(int Index) const;
    void SetObjects(int Index, TObject* Obj);

    // Appends; returns the new index.
    int Add(const std::string& S);
    int AddObject(const std::string& S, TObject* Obj);
    // Index may be Count (append); raises ERangeError beyond that.
    void Insert(int Index, const std::string& S);
    void InsertObject(int Index, const std::string& S, TObject* Obj);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    // Index of the first string equal to S (byte-wise), or -1.
    int IndexOf(const std::string& S) const;

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the lines: the text ends at its first 0 byte; lines end at
    // CR LF, a lone CR or a lone LF; a break at the very end adds no line.
    void SetText(const std::string& S);
    // SetText of the rest of Stream from its position.
    void LoadFromStream(TStream& Stream);
    // Writes Text() at the stream's position.
    void SaveToStream(TStream& Stream) const;
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;

    // Items separated by commas; an item holding a comma, a blank
    // (0x01-0x20) or a double quote, or an empty item, is written in double
    // quotes with inner quotes doubled.
    std::string CommaText() const;
    // Replaces the lines from comma text: items separated by commas (blanks
    // around items are skipped), a quoted item may hold anything with a
    // doubled quote for a quote; a comma at the very end adds nothing.
    void SetCommaText(const std::string& S);

private:
    struct TItem {
        std::string Str;
        TObject* Obj = nullptr;
    };
    void CheckIndex(int Index) const;
    std::vector<TItem> FItems;
};

// The text a TStringList gives for S after SetText(S): S up to its first 0
// byte, every line (ended by CR LF, a lone CR or a lone LF, or by the end)
// followed by CR LF. One pass and one allocation of the exact size, where
// a list would hold every line as its own string (a page of 64 MiB of line
// feeds is 64 million lines).
std::string CrLfLines(std::string_view S);

// The number of lines in S as the editor counts them: a line ends at CR
// LF, a lone CR or a lone LF, a break at the very end begins no further
// line, and an empty S has none. Every byte counts (a 0 byte ends
// nothing). One quick pass, so a caller may count a text of any size
// before it decides to take it.
size_t LineCountOf(std::string_view S);
