#include "palmout/MakeDoc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "palmout/MatchFinder.h"

namespace {

void PutBE16(uint8_t* P, uint16_t V) {
    P[0] = static_cast<uint8_t>(V >> 8);
    P[1] = static_cast<uint8_t>(V);
}

void PutBE32(uint8_t* P, uint32_t V) {
    P[0] = static_cast<uint8_t>(V >> 24);
    P[1] = static_cast<uint8_t>(V >> 16);
    P[2] = static_cast<uint8_t>(V >> 8);
    P[3] = static_cast<uint8_t>(V);
}

uint16_t GetBE16(const uint8_t* P) {
    return static_cast<uint16_t>(P[0] << 8 | P[1]);
}

uint32_t GetBE32(const uint8_t* P) {
    return static_cast<uint32_t>(P[0]) << 24 | static_cast<uint32_t>(P[1]) << 16 |
           static_cast<uint32_t>(P[2]) << 8 | P[3];
}

// The coder's limits: a back-reference reaches at most 2047 bytes back and
// covers 3 to 10 bytes.
constexpr int kMaxDistance = 2047;
constexpr int kMaxMatch = 10;
// A merged literal run holds at most 8 bytes (token bytes 0x01-0x08).
constexpr int kMaxRun = 8;
// The most bytes one input byte of a record can decode to: a 2-byte
// back-reference yields at most 10.
constexpr int64_t kMaxExpansion = 5;

// Grows a buffer for bytes that come from a file; a failure is the class
// library's out-of-memory error, not a bare bad_alloc.
void SizeBuffer(std::vector<uint8_t>& V, int64_t N) {
    try {
        V.resize(static_cast<size_t>(N));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(kMsgOutOfMemory);
    } catch (const std::length_error&) {
        throw EOutOfMemory(kMsgOutOfMemory);
    }
}

// Reads up to Count bytes, going on after short reads; returns the count.
int ReadUpTo(TStream& Src, uint8_t* Buffer, int Count) {
    int Done = 0;
    while (Done < Count) {
        const int64_t N = Src.Read(Buffer + Done, Count - Done);
        if (N <= 0) break;
        Done += static_cast<int>(N);
    }
    return Done;
}

}  // namespace

uint16_t Swap16(uint16_t Value) {
    return static_cast<uint16_t>(Value << 8 | Value >> 8);
}

uint32_t Swap32(uint32_t Value) {
    return (Value << 24) | ((Value & 0xFF00) << 8) | ((Value >> 8) & 0xFF00) | (Value >> 24);
}

// ---- layout ------------------------------------------------------------------

void TDocHeader::ReadFrom(TStream& Stream) {
    uint8_t B[kDocHeaderSize];
    Stream.ReadBuffer(B, sizeof B);
    std::memcpy(Name, B, sizeof Name);
    uint32_t* Words[] = {
        &AttrVersion, &CreationDate, &ModificationDate, &LastBackupDate, &ModificationNumber, &AppInfoID,
        &SortInfoID,  &Type,         &Creator,          &UniqueIDSeed,   &NextRecordListID};
    for (int W = 0; W < 11; ++W) *Words[W] = GetBE32(B + 32 + 4 * W);
    NumRecords = GetBE16(B + 76);
}

void TDocHeader::WriteTo(TStream& Stream) const {
    uint8_t B[kDocHeaderSize];
    std::memcpy(B, Name, sizeof Name);
    const uint32_t Words[] = {
        AttrVersion, CreationDate, ModificationDate, LastBackupDate, ModificationNumber, AppInfoID,
        SortInfoID,  Type,         Creator,          UniqueIDSeed,   NextRecordListID};
    for (int W = 0; W < 11; ++W) PutBE32(B + 32 + 4 * W, Words[W]);
    PutBE16(B + 76, NumRecords);
    Stream.WriteBuffer(B, sizeof B);
}

void TDocHeader::SetName(const std::string& AName) {
    std::memset(Name, 0, sizeof Name);
    const size_t N = std::min(AName.size(), sizeof Name - 1);
    for (size_t I = 0; I < N && AName[I] != '\0'; ++I) Name[I] = AName[I];
}

TRecIndex::TRecIndex(TStream& Stream) {
    uint8_t B[kDocRecIndexSize];
    Stream.ReadBuffer(B, sizeof B);
    *this = TRecIndex(B);
}

TRecIndex::TRecIndex(const uint8_t* B) {
    Offset = GetBE32(B);
    Attributes = B[4];
    UniqueID = static_cast<uint32_t>(B[5]) << 16 | static_cast<uint32_t>(B[6]) << 8 | B[7];
}

void TDocRecord0::ReadFrom(TStream& Stream) {
    uint8_t B[kDocRecord0Size];
    Stream.ReadBuffer(B, sizeof B);
    Version = GetBE16(B);
    Reserved = GetBE16(B + 2);
    TextLength = GetBE32(B + 4);
    RecordCount = GetBE16(B + 8);
    RecordSize = GetBE16(B + 10);
    CurrentPosition = GetBE32(B + 12);
}

void TDocRecord0::WriteTo(TStream& Stream) const {
    uint8_t B[kDocRecord0Size];
    PutBE16(B, Version);
    PutBE16(B + 2, Reserved);
    PutBE32(B + 4, TextLength);
    PutBE16(B + 8, RecordCount);
    PutBE16(B + 10, RecordSize);
    PutBE32(B + 12, CurrentPosition);
    Stream.WriteBuffer(B, sizeof B);
}

// ---- the plain search ----------------------------------------------------------

namespace {

// The scan itself, on views so that the prefix of a block is not copied.
int LastPosIn(std::string_view Sub, std::string_view S) {
    if (Sub.empty()) return 0;
    int Last = 0;
    size_t From = 0;
    for (;;) {
        const size_t Hit = S.find(Sub, From);
        if (Hit == std::string_view::npos) return Last;
        Last = static_cast<int>(Hit) + 1;
        From = Hit + Sub.size();
    }
}

}  // namespace

int LastPos(const std::string& Sub, const std::string& S) {
    return LastPosIn(Sub, S);
}

int LastPosBefore(const std::string& S, const std::string& Sub, int A) {
    if (A < 0) return -1;
    const size_t N = std::min(S.size(), static_cast<size_t>(A) + 1);
    return LastPosIn(Sub, std::string_view(S).substr(0, N)) - 1;
}

std::string SubstrAt(const std::string& S, int A, int B) {
    A = std::clamp(A, 0, static_cast<int>(S.size()));
    B = std::clamp(B, A, static_cast<int>(S.size()));
    return S.substr(static_cast<size_t>(A), static_cast<size_t>(B - A));
}

// ---- TBuf ----------------------------------------------------------------------

TBuf::TBuf(int Size) : Data(static_cast<size_t>(std::max(Size, 0)), 0) {}

TBuf::~TBuf() = default;

int TBuf::SetData(const uint8_t* Bytes, int Count) {
    Data.assign(Bytes, Bytes + Count);
    return static_cast<int>(Data.size());
}

int TBuf::CleanText(int Next) {
    const int Len = static_cast<int>(Data.size());
    Work.resize(static_cast<size_t>(Len));
    const uint8_t* D = Data.data();
    uint8_t* W = Work.data();
    int O = 0;
    for (int I = 0; I < Len; ++I) {
        const uint8_t C = D[I];
        if (C == 0x0D) {
            // A CR followed by LF is dropped (the LF stands for the pair);
            // any other CR becomes LF.
            const int After = I + 1 < Len ? D[I + 1] : Next;
            if (After != 0x0A) W[O++] = 0x0A;
            continue;
        }
        // Written always, kept only when it is no control byte 0x00-0x08.
        W[O] = C;
        O += C > 0x08;
    }
    WorkLen = O;
    return SetData(W, O);
}

int TBuf::PutLiteral(uint8_t C) {
    uint8_t* W = Work.data();
    if (SpacePending) {
        SpacePending = false;
        if (C >= 0x40 && C <= 0x7F) {
            W[WorkLen++] = static_cast<uint8_t>(C ^ 0x80);
            return WorkLen;
        }
        W[WorkLen++] = 0x20;
    } else if (C == 0x20) {
        SpacePending = true;
        return WorkLen;
    }
    if (C >= 0x80 || (C >= 0x01 && C <= 0x08)) W[WorkLen++] = 0x01;
    W[WorkLen++] = C;
    return WorkLen;
}

// The greedy coder. It grows the candidate T[i .. k-1] one byte at a time
// while the search finds it in the bytes before i; at the first miss it
// emits the longest candidate found (3 to 10 bytes) as a back-reference,
// or one literal. After a literal the candidate keeps its length; a match
// may never take in the block's last byte. Search.Longest(i, m, Max, Hit)
// grows the candidate from m bytes up to Max at most and returns the
// longest length it accepted, m - 1 when none, with Hit set to where the
// longest was found (see TMatchFinder::Longest).
template <class TSearch>
int TBuf::CompressWith(TSearch& Search) {
    const int Len = static_cast<int>(Data.size());
    const uint8_t* T = Data.data();
    // Two bytes per source byte at worst (an escaped byte, or a space that
    // pairs with nothing and the escaped byte after it).
    Work.resize(2 * static_cast<size_t>(Len) + 2);
    WorkLen = 0;
    SpacePending = false;
    int I = 0, K = 1;
    while (I != Len) {
        // A candidate is rejected unasked beyond 10 bytes or when it would
        // take in the last byte.
        const int Max = std::min(kMaxMatch, Len - 1 - I);
        int Hit = -1;
        const int L = K - I <= Max ? Search.Longest(I, K - I, Max, Hit) : K - I - 1;
        K = I + L + 1;  // the rejected candidate's end
        if (L < 3) {
            PutLiteral(T[I]);
            ++I;
        } else {
            if (SpacePending) {
                Work[WorkLen++] = 0x20;
                SpacePending = false;
            }
            const int D = (I - Hit) * 8 + (L - 3);
            Work[WorkLen++] = static_cast<uint8_t>(0x80 + (D >> 8));
            Work[WorkLen++] = static_cast<uint8_t>(D & 0xFF);
            I = K - 1;
        }
        if (K < Len) ++K;
    }
    if (SpacePending) {
        Work[WorkLen++] = 0x20;
        SpacePending = false;
    }

    // Second pass: runs of single escapes (0x01, x) merge into one token of
    // up to 8 bytes. A 0x01 at a token start is always an escape, since the
    // first pass escapes every literal 0x01-0x08. The source bytes are no
    // longer needed, so the tokens go straight into Data's memory.
    Data.resize(static_cast<size_t>(WorkLen));
    uint8_t* Out = Data.data();
    int O = 0;
    for (int J = 0; J < WorkLen;) {
        const uint8_t C = Work[J];
        if (C >= 0x80 && C <= 0xBF) {
            Out[O++] = C;
            Out[O++] = Work[J + 1];
            J += 2;
        } else if (C == 0x01) {
            const int Head = O++;
            int Count = 0;
            do {
                Out[O++] = Work[J + 1];
                J += 2;
                ++Count;
            } while (Count < kMaxRun && J < WorkLen && Work[J] == 0x01);
            Out[Head] = static_cast<uint8_t>(Count);
        } else {
            Out[O++] = C;
            ++J;
        }
    }
    Data.resize(static_cast<size_t>(O));
    // The work area stays allocated for the next block; its bytes are dead.
    WorkLen = 0;
    return static_cast<int>(Data.size());
}

int TBuf::Compress() {
    if (Data.size() > static_cast<size_t>(TMatchFinder::kMaxBlock))
        throw ERangeError("A DOC record holds at most 4096 bytes");
    if (!FFinder) FFinder = std::make_unique<TMatchFinder>();
    TMatchFinder& Finder = *FFinder;
    Finder.Reset(Data.data(), static_cast<int>(Data.size()));
    return CompressWith(Finder);
}

namespace {

// The coder's search by the plain LastPosBefore, one length at a time.
struct TScanSearch {
    std::string T;
    int Longest(int I, int M, int Max, int& Hit) const {
        for (; M <= Max; ++M) {
            const int B = LastPosBefore(T, SubstrAt(T, I, I + M), I - 1);
            if (B < 0 || I - B > kMaxDistance) break;
            Hit = B;
        }
        return M - 1;
    }
};

}  // namespace

int TBuf::CompressByScan() {
    TScanSearch Search{std::string(Data.begin(), Data.end())};
    return CompressWith(Search);
}

namespace {

// Decodes the Len bytes at D into Out, which has room for Len * 5 + 16
// bytes (no token yields more than five bytes per byte it takes; copies
// may write up to ten bytes past the decoded end). A broken token
// ends the decoding and sets Damaged; the bytes before it stay. Returns
// the count of decoded bytes.
int64_t DecodeRecord(const uint8_t* D, int64_t Len, uint8_t* Out, bool& Damaged) {
    uint8_t* W = Out;
    int64_t J = 0;
    Damaged = false;
    while (J < Len) {
        const uint8_t C = D[J++];
        if (C >= 0x09 && C <= 0x7F) {
            // Plain bytes come in runs: take them eight at a time while the
            // next eight are all plain (0x09-0x7F).
            *W++ = C;
            while (J + 8 <= Len) {
                uint64_t X;
                std::memcpy(&X, D + J, 8);
                const uint64_t Low = X - 0x0909090909090909u;  // a byte below 0x09 borrows its top bit
                if ((X | Low) & 0x8080808080808080u) break;
                std::memcpy(W, &X, 8);
                W += 8;
                J += 8;
            }
        } else if (C == 0x00) {
            *W++ = C;
        } else if (C <= 0x08) {
            if (J + C > Len) {
                Damaged = true;
                break;
            }
            // Out has bytes to spare; the record may not.
            std::memcpy(W, D + J, J + 8 <= Len ? 8 : C);
            W += C;
            J += C;
        } else if (C >= 0xC0) {
            W[0] = 0x20;
            W[1] = static_cast<uint8_t>(C ^ 0x80);
            W += 2;
        } else {
            if (J >= Len) {
                Damaged = true;
                break;
            }
            const int Word = C << 8 | D[J++];
            const int Dist = (Word & 0x3FFF) >> 3;
            const int N = (Word & 7) + 3;
            if (Dist == 0 || Dist > W - Out) {
                Damaged = true;
                break;
            }
            const uint8_t* From = W - Dist;
            if (Dist >= kMaxMatch) {
                // Ten bytes whatever N: fixed-size copies, no call; Out has
                // room to spare.
                std::memcpy(W, From, 8);
                std::memcpy(W + 8, From + 8, 2);
            } else if (Dist >= N) {
                std::memcpy(W, From, static_cast<size_t>(N));
            } else {
                // The copy overlaps its source: a short distance repeats bytes.
                for (int X = 0; X < N; ++X) W[X] = From[X];
            }
            W += N;
        }
    }
    return W - Out;
}

}  // namespace

int TBuf::Decompress() {
    const int64_t Len = static_cast<int64_t>(Data.size());
    SizeBuffer(Work, Len * kMaxExpansion + 16);
    const int64_t O = DecodeRecord(Data.data(), Len, Work.data(), Damaged);
    WorkLen = static_cast<int32_t>(O);
    Data.assign(Work.data(), Work.data() + O);
    return static_cast<int>(Data.size());
}

int TBuf::LfToCrLf() {
    const size_t Len = Data.size();
    const size_t Lfs = static_cast<size_t>(std::count(Data.begin(), Data.end(), 0x0A));
    if (Lfs == 0) return static_cast<int>(Len);
    SizeBuffer(Work, static_cast<int64_t>(Len + Lfs));
    size_t O = 0;
    for (size_t I = 0; I < Len; ++I) {
        if (Data[I] == 0x0A) Work[O++] = 0x0D;
        Work[O++] = Data[I];
    }
    WorkLen = static_cast<int32_t>(O);
    Data.assign(Work.begin(), Work.begin() + static_cast<std::ptrdiff_t>(O));
    return static_cast<int>(Data.size());
}

// ---- whole files ---------------------------------------------------------------

int MakeDocFile(TStream& Src, TStream& Dst, const std::string& Name, bool Compress, bool IncludeBinary) {
    try {
        const int64_t S = Src.Size();
        Src.SetPosition(0);
        const int64_t Blocks = S / kDocRecordSize + (S % kDocRecordSize != 0 ? 1 : 0);
        // A larger count would wrap the 16-bit record count: refuse the text
        // before anything is written.
        if (Blocks > kDocMaxTextRecords) return -1;
        const int N = static_cast<int>(Blocks);

        TDocHeader Header;
        Header.SetName(Name);
        Header.CreationDate = kDocFixedDate;
        Header.ModificationDate = kDocFixedDate;
        Header.Type = kDocTypeText;
        Header.Creator = kDocCreatorReader;
        Header.NumRecords = static_cast<uint16_t>(N + 1);
        Header.WriteTo(Dst);

        // The record list with provisional offsets (each block stored
        // whole), then the gap; the loop below patches every offset.
        const uint32_t Record0At = kDocHeaderSize + kDocRecIndexSize * (N + 1) + 2;
        std::vector<uint8_t> List(static_cast<size_t>(kDocRecIndexSize) * (N + 1) + 2, 0);
        for (int K = 0; K <= N; ++K) {
            const uint32_t At =
                K == 0 ? Record0At
                       : Record0At + kDocRecord0Size + kDocRecordSize * static_cast<uint32_t>(K - 1);
            PutBE32(List.data() + 8 * K, At);
            PutBE32(List.data() + 8 * K + 4, kDocFirstUniqueID + static_cast<uint32_t>(K));
        }
        Dst.WriteBuffer(List.data(), static_cast<int64_t>(List.size()));

        TDocRecord0 Record0;
        Record0.Version = Compress ? 2 : 1;
        Record0.TextLength = static_cast<uint32_t>(S);
        Record0.RecordCount = static_cast<uint16_t>(N);
        Record0.RecordSize = kDocRecordSize;
        Record0.WriteTo(Dst);

        // Blocks are read one ahead: the clean-up needs the byte after a
        // block for a CR that ends it.
        TBuf Buf;
        std::vector<uint8_t> Cur(kDocRecordSize), Ahead(kDocRecordSize);
        int CurLen = N > 0 ? ReadUpTo(Src, Cur.data(), kDocRecordSize) : 0;
        for (int I = 0; I < N; ++I) {
            const int64_t P = Dst.Position();
            uint8_t At[4];
            PutBE32(At, static_cast<uint32_t>(P));
            Dst.SetPosition(kDocHeaderSize + kDocRecIndexSize * (I + 1));
            Dst.WriteBuffer(At, 4);
            Dst.SetPosition(P);
            if (CurLen == 0) break;  // the source gave less than its size
            const int AheadLen = I + 1 < N ? ReadUpTo(Src, Ahead.data(), kDocRecordSize) : 0;
            Buf.SetData(Cur.data(), CurLen);
            if (!IncludeBinary) Buf.CleanText(AheadLen > 0 ? Ahead[0] : -1);
            if (Compress) Buf.Compress();
            Dst.WriteBuffer(Buf.Data.data(), static_cast<int64_t>(Buf.Data.size()));
            Cur.swap(Ahead);
            CurLen = AheadLen;
        }
        return 0;
    } catch (const std::exception&) {
        // Stream that cannot grow, memory exhausted: Dst keeps what was
        // written; the caller only learns that it failed.
        return -1;
    }
}

namespace {

// Writes the decoded bytes held at the start of Buf.Work to Dst.
void FlushHeld(TStream& Dst, TBuf& Buf, int64_t* Held) {
    if (!Held || *Held == 0) return;
    Dst.WriteBuffer(Buf.Work.data(), *Held);
    *Held = 0;
}

// Decoded text a file destination collects before one write: a call per
// record would cost more than the decode.
constexpr int64_t kHeldOut = 64 * 1024;

// One record's text to Dst: decoded when Compressed, its LF made CR LF
// unless Raw. Record may be Buf.Data itself; Buf.Damaged tells of a broken
// token (the bytes before it are written). Held counts decoded bytes kept
// at the start of Buf.Work for Dst (0 when Dst takes every record at once);
// they go out when more than kHeldOut are held or another kind of record
// comes.
void WriteRecord(TStream& Dst, const uint8_t* Record, int64_t Len, bool Compressed, bool Raw, TBuf& Buf,
                 int64_t* Held) {
    if (Compressed && Raw && Held) {
        if (static_cast<int64_t>(Buf.Work.size()) < *Held + Len * kMaxExpansion + 16)
            SizeBuffer(Buf.Work, *Held + Len * kMaxExpansion + 16);
        *Held += DecodeRecord(Record, Len, Buf.Work.data() + *Held, Buf.Damaged);
        if (*Held > kHeldOut || Buf.Damaged) FlushHeld(Dst, Buf, Held);
        return;
    }
    FlushHeld(Dst, Buf, Held);
    if (Compressed) {
        if (static_cast<int64_t>(Buf.Work.size()) < Len * kMaxExpansion + 16)
            SizeBuffer(Buf.Work, Len * kMaxExpansion + 16);
        const int64_t Got = DecodeRecord(Record, Len, Buf.Work.data(), Buf.Damaged);
        if (Raw) {
            Dst.WriteBuffer(Buf.Work.data(), Got);
            return;
        }
        Buf.Data.assign(Buf.Work.data(), Buf.Work.data() + Got);
    } else if (Raw) {
        Dst.WriteBuffer(Record, Len);
        return;
    } else if (Record != Buf.Data.data()) {
        Buf.Data.assign(Record, Record + Len);
    }
    Buf.LfToCrLf();
    Dst.WriteBuffer(Buf.Data.data(), static_cast<int64_t>(Buf.Data.size()));
}

// The text records of a database (list Entries, image of Size bytes) to
// Dst, as ReadDocFile describes.
void ReadRecords(TStream& Src, TStream& Dst, const std::vector<TRecIndex>& Entries, int64_t Size,
                 bool Compressed, bool Raw) {
    // A memory image is decoded where it lies; a file's records are read
    // into Buf first. Decoded records go from the work area to Dst.
    auto* Image = &Src == &Dst ? nullptr : dynamic_cast<TMemoryStream*>(&Src);
    TBuf Buf;
    // A file destination takes the text in pieces of about kHeldOut bytes;
    // what is held is written before any failure leaves here.
    int64_t HeldBytes = 0;
    int64_t* Held = &Src == &Dst || dynamic_cast<TMemoryStream*>(&Dst) ? nullptr : &HeldBytes;
    const int Count = static_cast<int>(Entries.size());
    // Where a file stands after the last record read: records mostly follow
    // one another, and then no seek is needed. Unknown (-1) while Dst may
    // move the same stream.
    int64_t At = -1;
    try {
        for (int K = 1; K < Count; ++K) {
            const int64_t Offset = Entries[K].Offset;
            const int64_t End = K + 1 < Count ? static_cast<int64_t>(Entries[K + 1].Offset) : Size;
            const int64_t Len = End - Offset;
            if (Len < 0) throw ERangeError("DOC record " + std::to_string(K) + " has a negative length");
            // Checked before the buffer is sized: a record never exceeds the image.
            if (Offset + Len > Size)
                throw EReadError("DOC record " + std::to_string(K) + " runs past the end of the file");
            const uint8_t* Record;
            if (Image) {
                Record = reinterpret_cast<const uint8_t*>(Image->Bytes().data()) + Offset;
            } else {
                SizeBuffer(Buf.Data, Len);
                if (At != Offset) Src.SetPosition(Offset);
                Src.ReadBuffer(Buf.Data.data(), Len);
                if (&Src != &Dst) At = Offset + Len;
                Record = Buf.Data.data();
            }
            WriteRecord(Dst, Record, Len, Compressed, Raw, Buf, Held);
            if (Compressed && Buf.Damaged)
                throw EDocDamaged("DOC record " + std::to_string(K) + " is damaged");
        }
    } catch (...) {
        FlushHeld(Dst, Buf, Held);
        throw;
    }
    FlushHeld(Dst, Buf, Held);
    if (Image && Count > 1) Src.SetPosition(Size);
}

}  // namespace

int ReadDocFile(TStream& Src, TStream& Dst, bool Raw) {
    TDocHeader Header;
    Header.ReadFrom(Src);
    if (Header.Creator != kDocCreatorReader || Header.Type != kDocTypeText) return 3;

    // The record list in one read (a file gives one call, not one per entry).
    std::vector<uint8_t> List(static_cast<size_t>(kDocRecIndexSize) * Header.NumRecords);
    if (!List.empty()) Src.ReadBuffer(List.data(), static_cast<int64_t>(List.size()));
    std::vector<TRecIndex> Entries;
    Entries.reserve(Header.NumRecords);
    for (int K = 0; K < Header.NumRecords; ++K) Entries.emplace_back(List.data() + kDocRecIndexSize * K);
    if (Entries.empty()) throw EDocDamaged("The DOC database has no header record");

    const int64_t Size = Src.Size();
    Src.SetPosition(Entries[0].Offset);
    TDocRecord0 Record0;
    Record0.ReadFrom(Src);
    const bool Compressed = Record0.Version == 2;

    ReadRecords(Src, Dst, Entries, Size, Compressed, Raw);
    return 0;
}

bool IsDocFile(const std::string& FileName) {
    TFileStream File(FileName, fmOpenRead);
    uint8_t B[kDocHeaderSize];
    const int Got = ReadUpTo(File, B, sizeof B);
    if (Got < 68) return false;
    return GetBE32(B + 60) == kDocTypeText && GetBE32(B + 64) == kDocCreatorReader;
}
