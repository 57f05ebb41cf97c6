#include "platform/Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/FileName.h"
#include "platform/FilePath.h"

namespace {

// ﾃﾞｰﾀを最後まで読み込めません。
constexpr char kReadShort[] =
    "\xC3\xDE\xB0\xC0\x82\xF0\x8D\xC5\x8C\xE3\x82\xDC\x82\xC5\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\x81"
    "B";
// ﾃﾞｰﾀを最後まで書き込めません。
constexpr char kWriteShort[] =
    "\xC3\xDE\xB0\xC0\x82\xF0\x8D\xC5\x8C\xE3\x82\xDC\x82\xC5\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\x81"
    "B";

}  // namespace

// ---- TStream ---------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
    if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError(kReadShort);
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
    if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError(kWriteShort);
}

int64_t TStream::Size() {
    const int64_t Pos = Seek(0, soCurrent);
    const int64_t End = Seek(0, soEnd);
    Seek(Pos, soBeginning);
    return End;
}

void TStream::SetSize(int64_t) {
    throw EWriteError("Stream cannot change its size");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    constexpr int64_t kChunk = 1 << 16;
    std::vector<char> Buf(static_cast<size_t>(Count < kChunk ? Count : kChunk));
    int64_t Left = Count;
    while (Left > 0) {
        const int64_t N = Left < kChunk ? Left : kChunk;
        Source.ReadBuffer(Buf.data(), N);
        WriteBuffer(Buf.data(), N);
        Left -= N;
    }
    return Count;
}

// ---- TMemoryStream ---------------------------------------------------------

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
    const int64_t Avail = Size() - FPosition;
    if (Count <= 0 || Avail <= 0) return 0;
    const int64_t N = Count < Avail ? Count : Avail;
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return N;
}

// Bytes are written once: what lies beyond the end is appended (the
// capacity at least doubles when it grows), and only a gap left by a seek
// beyond the end is filled with zero bytes.
int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
    if (Count <= 0) return 0;
    const char* B = static_cast<const char*>(Buffer);
    const int64_t Over = std::min(Count, std::max<int64_t>(0, Size() - FPosition));
    const int64_t End = FPosition + Count;
    try {
        if (static_cast<size_t>(End) > FData.capacity())
            FData.reserve(
                std::max(static_cast<size_t>(End), 2 * FData.capacity()));  // reserve alone grows to End only
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(kMsgOutOfMemory);
    } catch (const std::length_error&) {
        throw EOutOfMemory(kMsgOutOfMemory);
    }
    if (FPosition > Size()) FData.append(static_cast<size_t>(FPosition - Size()), '\0');
    FData.append(B + Over, static_cast<size_t>(Count - Over));
    if (Over > 0) std::memcpy(FData.data() + FPosition, B, static_cast<size_t>(Over));
    FPosition = End;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t Base = 0;
    if (Origin == soCurrent) Base = FPosition;
    if (Origin == soEnd) Base = Size();
    const int64_t P = Base + Offset;
    // A position beyond the end is allowed (a later write fills the gap
    // with zero bytes); a negative one is not.
    FPosition = P < 0 ? 0 : P;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0) NewSize = 0;
    try {
        FData.resize(static_cast<size_t>(NewSize));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(kMsgOutOfMemory);
    } catch (const std::length_error&) {
        throw EOutOfMemory(kMsgOutOfMemory);
    }
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

std::string TMemoryStream::TakeBytes() {
    std::string Out = std::move(FData);
    FData.clear();
    FPosition = 0;
    return Out;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    Stream.SetPosition(0);
    const int64_t N = Stream.Size();
    SetSize(N);
    FPosition = 0;
    if (N > 0) Stream.ReadBuffer(FData.data(), N);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    FData = LoadBytesFromFile(FileName);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) {
    if (!FData.empty()) Stream.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
    SaveBytesToFile(FileName, FData);
}

// ---- whole files -------------------------------------------------------------

namespace {

// " を開けません。" and " を読み込めません。"
constexpr char kCannotOpen[] =
    " \x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
constexpr char kCannotRead[] =
    " \x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

// "<FileName> を開けません。" (or What in its place) and the reason on a
// line of its own.
[[noreturn]] void OpenFailed(const std::string& FileName, int E, const char* What = kCannotOpen) {
    throw EFOpenError(FileName + What + "\r\n" + SysErrorMessage(E));
}

}  // namespace

int OpenNoWait(const std::string& Native, int Flags) {
    const int Fd = ::open(Native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | Flags);
    if (Fd < 0) return -1;
    // Cleared, so that what the caller keeps reads as usual (a regular
    // file's reads never wait anyway).
    const int Status = ::fcntl(Fd, F_GETFL);
    if (Status == -1 || ::fcntl(Fd, F_SETFL, Status & ~O_NONBLOCK) == -1) {
        const int E = errno;
        ::close(Fd);
        errno = E;
        return -1;
    }
    return Fd;
}

int OpenFileForReading(const std::string& FileName) {
    const int Fd = OpenNoWait(ToNativeFileName(FileName));
    if (Fd < 0) OpenFailed(FileName, errno);
    struct stat St {};
    if (::fstat(Fd, &St) != 0) {
        const int E = errno;
        ::close(Fd);
        OpenFailed(FileName, E);
    }
    if (S_ISREG(St.st_mode)) return Fd;
    ::close(Fd);
    const TFileKind Kind = FileKindOfMode(St.st_mode);
    const std::string Reason = Kind == fkFolder ? SysErrorMessage(EISDIR) : NotAFileReason(Kind);
    throw ENotAFileError(FileName + kCannotOpen + "\r\n" + Reason, Kind);
}

std::string LoadBytesFromFile(const std::string& FileName) {
    const int Fd = OpenFileForReading(FileName);
    std::string Out;
    struct stat St {};
    (void)::fstat(Fd, &St);
    if (St.st_size > 0) Out.reserve(static_cast<size_t>(St.st_size));
    char Buf[1 << 16];
    for (;;) {
        const ssize_t N = ::read(Fd, Buf, sizeof Buf);
        if (N < 0) {
            if (errno == EINTR) continue;
            const int E = errno;
            ::close(Fd);
            OpenFailed(FileName, E, kCannotRead);
        }
        if (N == 0) break;
        Out.append(Buf, static_cast<size_t>(N));
    }
    ::close(Fd);
    return Out;
}

static bool WriteAll(int Fd, const char* P, size_t N) {
    while (N > 0) {
        const ssize_t W = ::write(Fd, P, N);
        if (W < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        P += W;
        N -= static_cast<size_t>(W);
    }
    return true;
}

namespace {

// Hops through links before a save gives up (as the kernel's own limit).
constexpr int kMaxLinkHops = 40;

// The file a save replaces: FileName itself, or the file its chain of
// symbolic links ends at (which need not exist yet). The link stays; the
// new bytes go to the file it names, beside that file.
std::string SaveTarget(std::string Path) {
    for (int Hop = 0; Hop < kMaxLinkHops; ++Hop) {
        struct stat St {};
        if (::lstat(Path.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return Path;
        std::vector<char> Buf(static_cast<size_t>(St.st_size > 0 ? St.st_size : 255) + 1);
        const ssize_t N = ::readlink(Path.c_str(), Buf.data(), Buf.size());
        // Changed under us: the save goes on with the link itself.
        if (N < 0 || static_cast<size_t>(N) >= Buf.size()) return Path;
        const std::string Link(Buf.data(), static_cast<size_t>(N));
        const size_t Slash = Path.rfind('/');
        Path = (Link[0] == '/' || Slash == std::string::npos) ? Link : Path.substr(0, Slash + 1) + Link;
    }
    return Path;
}

// The temporary file's template beside Target: hidden (a leading ".") and
// marked ".~", so a save that was killed leaves nothing in plain view and
// the leftover is recognisably ours. A long name is cut (at a UTF-8
// character boundary) so that the template fits the folder's name limit.
std::string TempTemplate(const std::string& Target) {
    constexpr size_t kNameMax = 255;  // NAME_MAX of the desktop's file systems
    constexpr char kTail[] = ".~XXXXXX";
    const size_t Slash = Target.rfind('/');
    const std::string Dir = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
    std::string Name = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
    const size_t Room = kNameMax - 1 - (sizeof kTail - 1);
    if (Name.size() > Room) {
        size_t Cut = Room;
        while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;
        Name.resize(Cut);
    }
    return Dir + "." + Name + kTail;
}

// "<FileName> に保存できません。" and the reason on a line of its own;
// Code is the errno behind it, 0 for a refusal of our own.
[[noreturn]] void SaveRefused(const std::string& FileName, const std::string& Reason, int Code = 0) {
    // " に保存できません。"
    throw EFCreateError(FileName +
                            " \x82\xC9\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
                            "B\r\n" +
                            Reason,
                        Code);
}

[[noreturn]] void SaveFailed(const std::string& FileName, int E) {
    SaveRefused(FileName, FolderErrorMessage(E), E);
}

// No write bit stands for the read-only attribute (root, whom the bits
// alone would not stop, is refused too); a file this user may not write is
// not replaced behind its owner's back either, although the rename over
// it would need only the folder's permission.
bool ReadOnlyNative(const std::string& Native, const struct stat& St) {
    return !S_ISDIR(St.st_mode) && ((St.st_mode & 0222) == 0 || ::access(Native.c_str(), W_OK) != 0);
}

// A named pipe, a device or a folder stays what it is: the rename would
// put a plain file in its place (a device node, for root, of the system).
void RefuseNoFile(const std::string& FileName, const struct stat& St) {
    if (S_ISDIR(St.st_mode)) SaveFailed(FileName, EISDIR);
    if (!S_ISREG(St.st_mode)) SaveRefused(FileName, NotAFileReason(FileKindOfMode(St.st_mode)));
}

}  // namespace

void RefuseSaveOntoNoFile(const std::string& FileName) {
    struct stat St {};
    if (::stat(ToNativeFileName(FileName).c_str(), &St) == 0) RefuseNoFile(FileName, St);
}

bool IsReadOnlyFile(const std::string& FileName) {
    const std::string Native = ToNativeFileName(FileName);
    struct stat St {};
    return ::stat(Native.c_str(), &St) == 0 && ReadOnlyNative(Native, St);
}

std::string ReadOnlyMessage(const std::string& FileName) {
    // " は読み取り専用のため保存できません。"
    return FileName +
           " \x82\xCD\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x90\xEA\x97p\x82\xCC\x82\xBD\x82\xDF\x95\xDB\x91\xB6"
           "\x82\xC5"
           "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
           "B";
}

void SaveBytesToFile(const std::string& FileName, const std::string& Bytes) {
    const std::string Target = SaveTarget(ToNativeFileName(FileName));
    // Keep the mode of a file being replaced; a new file gets the usual
    // 0666 less the umask.
    mode_t Mode;
    struct stat St {};
    if (::stat(Target.c_str(), &St) == 0) {
        RefuseNoFile(FileName, St);
        if (ReadOnlyNative(Target, St)) throw EFCreateError(ReadOnlyMessage(FileName));
        Mode = St.st_mode & 07777;
    } else {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        Mode = 0666 & ~Mask;
    }
    std::string Temp = TempTemplate(Target);
    std::vector<char> Templ(Temp.begin(), Temp.end());
    Templ.push_back('\0');
    const int Fd = ::mkstemp(Templ.data());
    if (Fd < 0) SaveFailed(FileName, errno);
    Temp.assign(Templ.data());
    int E = 0;
    if (!WriteAll(Fd, Bytes.data(), Bytes.size())) E = errno;
    if (!E && ::fchmod(Fd, Mode) != 0) E = errno;
    if (!E && ::fsync(Fd) != 0) E = errno;
    if (::close(Fd) != 0 && !E) E = errno;
    if (!E && ::rename(Temp.c_str(), Target.c_str()) != 0) E = errno;
    if (E) {
        ::unlink(Temp.c_str());
        SaveFailed(FileName, E);
    }
}

// ---- TFileStream -------------------------------------------------------------

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) {
    if (Mode == fmOpenRead) {
        FHandle = OpenFileForReading(FileName);
    } else {
        const std::string Native = ToNativeFileName(FileName);
        FHandle = ::open(Native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0) SaveFailed(FileName, errno);
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
    int64_t Done = 0;
    auto* P = static_cast<char*>(Buffer);
    while (Done < Count) {
        const ssize_t N = ::read(FHandle, P + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) break;
        Done += N;
    }
    return Done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
    int64_t Done = 0;
    const auto* P = static_cast<const char*>(Buffer);
    while (Done < Count) {
        const ssize_t N = ::write(FHandle, P + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) break;
        Done += N;
    }
    return Done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t P = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
    return P < 0 ? ::lseek(FHandle, 0, SEEK_CUR) : P;
}

// ---- TStringList -------------------------------------------------------------

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw ERangeError("List index out of bounds (" + std::to_string(Index) + ")");
}

const std::string& TStringList::operator[](int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].Str;
}

void TStringList::SetStrings(int Index, const std::string& S) {
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)].Str = S;
}

TObject* TStringList::Objects(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].Obj;
}

void TStringList::SetObjects(int Index, TObject* Obj) {
    CheckIndex(Index);
    FItems[static_cast<size_t>(Index)].Obj = Obj;
}

int TStringList::Add(const std::string& S) {
    return AddObject(S, nullptr);
}

int TStringList::AddObject(const std::string& S, TObject* Obj) {
    FItems.push_back({S, Obj});
    return Count() - 1;
}

void TStringList::Insert(int Index, const std::string& S) {
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const std::string& S, TObject* Obj) {
    if (Index < 0 || Index > Count())
        throw ERangeError("List index out of bounds (" + std::to_string(Index) + ")");
    FItems.insert(FItems.begin() + Index, TItem{S, Obj});
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

int TStringList::IndexOf(const std::string& S) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Str == S) return static_cast<int>(i);
    return -1;
}

std::string TStringList::Text() const {
    size_t N = 0;
    for (const auto& I : FItems) N += I.Str.size() + 2;
    std::string Out;
    Out.reserve(N);
    for (const auto& I : FItems) {
        Out += I.Str;
        Out += "\r\n";
    }
    return Out;
}

namespace {

// Calls OnLine with every line of S up to its first 0 byte: lines end at CR
// LF, a lone CR or a lone LF, and a break at the very end adds no line.
template <class F>
void ForEachLine(std::string_view S, F OnLine) {
    const size_t End = std::min(S.size(), S.find('\0'));
    size_t i = 0;
    while (i < End) {
        size_t j = i;
        while (j < End && S[j] != '\r' && S[j] != '\n') ++j;
        OnLine(S.substr(i, j - i));
        if (j < End && S[j] == '\r') {
            ++j;
            if (j < End && S[j] == '\n') ++j;  // CR LF is one break
        } else if (j < End) {
            ++j;  // a lone LF
        }
        i = j;
    }
}

}  // namespace

void TStringList::SetText(const std::string& S) {
    FItems.clear();
    ForEachLine(S, [this](std::string_view Line) { FItems.push_back({std::string(Line), nullptr}); });
}

std::string CrLfLines(std::string_view S) {
    size_t N = 0;
    ForEachLine(S, [&N](std::string_view Line) { N += Line.size() + 2; });
    std::string Out;
    Out.reserve(N);
    ForEachLine(S, [&Out](std::string_view Line) {
        if (!Line.empty()) Out += Line;
        Out.push_back('\r');  // cheaper than an append for each of millions of empty lines
        Out.push_back('\n');
    });
    return Out;
}

namespace {

// 0x80 in every byte of W that is C, 0 in the others.
uint64_t BytesEqual(uint64_t W, unsigned char C) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t T = W ^ (0x0101010101010101ull * C);
    return ~(((T & kLow7) + kLow7) | T) & ~kLow7;
}

// The number of bytes flagged 0x80 in a BytesEqual mask (without the
// processor's popcount, which the baseline x86-64 lacks).
size_t FlagCount(uint64_t Mask) {
    return static_cast<size_t>(((Mask >> 7) * 0x0101010101010101ull) >> 56);
}

}  // namespace

// Eight bytes at a time where the bytes lie in string order in a word
// (every Linux desktop): a text of CRs takes as long as one of letters.
size_t LineCountOf(std::string_view S) {
    const size_t N = S.size();
    if (N == 0) return 0;
    size_t Breaks = 0, i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= N; i += 8) {
            uint64_t W;
            std::memcpy(&W, S.data() + i, 8);
            const uint64_t Lf = BytesEqual(W, '\n');
            // CR LF was counted at its LF; a CR without one is a break of its own.
            const uint64_t LfAfter = (Lf >> 8) | (i + 8 < N && S[i + 8] == '\n' ? uint64_t{0x80} << 56 : 0);
            Breaks += FlagCount(Lf) + FlagCount(BytesEqual(W, '\r') & ~LfAfter);
        }
    }
    for (; i < N; ++i) Breaks += S[i] == '\n' || (S[i] == '\r' && (i + 1 == N || S[i + 1] != '\n'));
    return Breaks + (S.back() == '\n' || S.back() == '\r' ? 0 : 1);
}

void TStringList::LoadFromStream(TStream& Stream) {
    const int64_t N = Stream.Size() - Stream.Position();
    std::string Buf(static_cast<size_t>(N > 0 ? N : 0), '\0');
    if (N > 0) Stream.ReadBuffer(Buf.data(), N);
    SetText(Buf);
}

void TStringList::SaveToStream(TStream& Stream) const {
    Stream.WriteBuffer(Text());
}

void TStringList::LoadFromFile(const std::string& FileName) {
    SetText(LoadBytesFromFile(FileName));
}

void TStringList::SaveToFile(const std::string& FileName) const {
    SaveBytesToFile(FileName, Text());
}

static bool NeedsQuotes(const std::string& S) {
    if (S.empty()) return true;
    for (unsigned char C : S)
        if (C <= ' ' || C == '"' || C == ',') return true;
    return false;
}

std::string TStringList::CommaText() const {
    std::string Out;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i) Out += ',';
        const std::string& S = FItems[i].Str;
        if (!NeedsQuotes(S)) {
            Out += S;
            continue;
        }
        Out += '"';
        for (char C : S) {
            if (C == '"') Out += '"';
            Out += C;
        }
        Out += '"';
    }
    return Out;
}

void TStringList::SetCommaText(const std::string& S) {
    FItems.clear();
    const size_t End = std::min(S.size(), S.find('\0'));
    const auto IsBlank = [&](size_t k) {
        return k < End && static_cast<unsigned char>(S[k]) >= 1 && static_cast<unsigned char>(S[k]) <= ' ';
    };
    size_t p = 0;
    while (IsBlank(p)) ++p;
    while (p < End) {
        std::string Item;
        if (S[p] == '"') {
            // Quoted: up to a quote that is not doubled; "" is one quote.
            ++p;
            while (p < End) {
                if (S[p] == '"') {
                    if (p + 1 < End && S[p + 1] == '"') {
                        Item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                Item += S[p++];
            }
        } else {
            // Unquoted: up to a comma or a blank, so blanks separate items.
            const size_t q = p;
            while (p<End&& static_cast<unsigned char>(S[p])> ' ' && S[p] != ',') ++p;
            Item.assign(S, q, p - q);
        }
        FItems.push_back({Item, nullptr});
        while (IsBlank(p)) ++p;
        if (p < End && S[p] == ',') {
            ++p;
            while (IsBlank(p)) ++p;
        }
    }
}
