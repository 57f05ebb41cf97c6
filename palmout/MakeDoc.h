// DOC databases (Palm "TEXt"/"REAd" e-books): the file layout, the PalmDOC
// record coding and the whole-file writer and reader.
//
// Entry points: MakeDocFile (text -> database image), ReadDocFile (database
// image -> text), IsDocFile (file header test); below them the layout
// classes TDocHeader, TRecIndex, TDocRecord0, the record buffer TBuf with
// its coder and decoder, and the plain search LastPos/LastPosBefore that
// defines which back-references the coder takes.
//
// Every number in the file is big-endian; the classes hold host-order
// values and convert only in their read and write operations. Whoever
// creates an object frees it; nothing here keeps global state.
//
// Failures: the writer answers 0/-1 and never raises. The reader answers
// 0/3 and lets the stream's errors through (EReadError, ERangeError,
// EOutOfMemory), plus EDocDamaged for a record whose tokens are broken.
// Covered by tests/palmout/MakeDoc*Test.cpp and the two fuzzers in
// fuzz/palmout/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"

// ---- layout ------------------------------------------------------------------

// Bytes of a text record before coding; the writer cuts the source here.
constexpr int kDocRecordSize = 4096;
// The record count is 16 bits and one record is the DOC header record.
constexpr int kDocMaxTextRecords = 65534;
// The fixed creation and modification date every database carries
// (Palm time 1907-08-16 19:38:22); part of the format, not the clock.
constexpr uint32_t kDocFixedDate = 0x06D144AE;
// Record attributes (dirty) and the first record id; entry k gets id + k.
constexpr uint8_t kDocRecordAttributes = 0x40;
constexpr uint32_t kDocFirstUniqueID = 0x406F8000;
// Four-character codes as big-endian numbers.
constexpr uint32_t kDocTypeText = 0x54455874;       // "TEXt"
constexpr uint32_t kDocCreatorReader = 0x52454164;  // "REAd"
constexpr int kDocHeaderSize = 78;
constexpr int kDocRecIndexSize = 8;
constexpr int kDocRecord0Size = 16;

// Exchanges the two bytes of a 16-bit value.
uint16_t Swap16(uint16_t Value);
// Reverses the four bytes of a 32-bit value.
uint32_t Swap32(uint32_t Value);

// A record's tokens are broken (a back-reference before the start of the
// text or running past the record, a literal run past the record's end).
// Derives from EReadError so that a caller treating damaged files alike
// needs no second handler; the message names the record.
class EDocDamaged : public EReadError {
public:
    using EReadError::EReadError;
};

// The 78-byte database header.
class TDocHeader : public TObject {
public:
    char Name[32] = {};        // NUL-terminated, zero-filled
    uint32_t AttrVersion = 0;  // attributes in the high half, version in the low
    uint32_t CreationDate = 0;
    uint32_t ModificationDate = 0;
    uint32_t LastBackupDate = 0;
    uint32_t ModificationNumber = 0;
    uint32_t AppInfoID = 0;
    uint32_t SortInfoID = 0;
    uint32_t Type = 0;  // first character in the top byte
    uint32_t Creator = 0;
    uint32_t UniqueIDSeed = 0;
    uint32_t NextRecordListID = 0;
    uint16_t NumRecords = 0;

    // Reads 78 bytes at the stream's position; raises EReadError when the
    // stream ends early.
    void ReadFrom(TStream& Stream);
    // Writes the same 78 bytes; raises EWriteError/EOutOfMemory.
    void WriteTo(TStream& Stream) const;
    // Stores Name cut at its first 0x00 or after 31 bytes (bytes, not
    // characters: a lone lead byte may end the field), zero-filled.
    void SetName(const std::string& AName);
};

// One 8-byte record-list entry (file order: offset, attributes, 24-bit id).
class TRecIndex : public TObject {
public:
    // Reads one entry at the stream's position; raises EReadError.
    explicit TRecIndex(TStream& Stream);
    // Decodes one entry from the kDocRecIndexSize bytes at B.
    explicit TRecIndex(const uint8_t* B);
    uint32_t Offset = 0;
    uint32_t UniqueID = 0;  // low 24 bits used
    uint8_t Attributes = 0;
};

// Record 0, the 16-byte DOC header record.
class TDocRecord0 : public TObject {
public:
    uint16_t Version = 0;  // 2 compressed; anything else means stored plain
    uint16_t Reserved = 0;
    uint32_t TextLength = 0;
    uint16_t RecordCount = 0;
    uint16_t RecordSize = 0;
    uint32_t CurrentPosition = 0;

    // Reads 16 bytes at the stream's position; raises EReadError.
    void ReadFrom(TStream& Stream);
    void WriteTo(TStream& Stream) const;
};

// ---- record coding -----------------------------------------------------------

class TMatchFinder;

// One record's bytes, transformed in place. Each transformation replaces
// Data with its result and returns the new length. One TBuf may serve any
// number of blocks in turn; no state crosses from one block to the next.
class TBuf : public TObject {
public:
    explicit TBuf(int Size = 0);  // Data becomes Size zero bytes
    ~TBuf() override;
    TBuf(const TBuf&) = delete;
    TBuf& operator=(const TBuf&) = delete;

    std::vector<uint8_t> Work;  // the area a transformation writes into
    int32_t WorkLen = 0;
    bool SpacePending = false;  // the coder holds a space not yet written
    std::vector<uint8_t> Data;
    // Set by Decompress when it stopped at a broken token; Data then holds
    // the bytes decoded before it.
    bool Damaged = false;

    // Data becomes a copy of the first Count bytes at Bytes.
    int SetData(const uint8_t* Bytes, int Count);
    // Drops 0x00-0x08, turns CR LF and lone CR into LF. Next is the source
    // byte after the block (for a final CR), or -1 when there is none.
    int CleanText(int Next);
    // PalmDOC coding of a block of at most 4096 bytes, byte for byte the
    // greedy coder whose matches LastPosBefore defines. Blocks longer than
    // that are not records; they raise ERangeError.
    int Compress();
    // The same coder, searching with the plain LastPosBefore; kept as the
    // reference that the fast search is tested against. Slow.
    int CompressByScan();
    // Writes one source byte as a literal, pairing a pending space with
    // 0x40-0x7F; returns WorkLen.
    int PutLiteral(uint8_t C);
    // PalmDOC decoding. Never reads outside Data nor before the start of
    // the output; stops at the first broken token and sets Damaged.
    int Decompress();
    // Every LF becomes CR LF.
    int LfToCrLf();

private:
    template <class TSearch>
    int CompressWith(TSearch& Search);
    std::unique_ptr<TMatchFinder> FFinder;  // tables reused across blocks
};

// 1-based start of the last hit of a left-to-right scan of S for Sub that
// resumes after each hit's end (hits never overlap); 0 when none.
int LastPos(const std::string& Sub, const std::string& S);
// LastPos of Sub in the first A + 1 bytes of S, minus 1: a 0-based start,
// or -1 when there is no hit (also for A below 0).
int LastPosBefore(const std::string& S, const std::string& Sub, int A);
// Bytes A to B - 1 (0-based) of S, clipped to S.
std::string SubstrAt(const std::string& S, int A, int B);

// ---- whole files ---------------------------------------------------------------

// The options the programs' settings keep for the writer, as one value
// (MakeDocFile takes them one by one).
struct TDocOptions {
    bool Compress = true;        // code the text records
    bool IncludeBinary = false;  // keep control bytes and line ends as they are
};

// Writes the whole database image of Src's text (read from its start) to Dst,
// which must be empty and at position 0; offsets count from Dst's start and
// Dst is left at its end. At most 31 bytes of Name are kept. Compress codes
// the records (record 0 version 2, else 1); IncludeBinary false cleans each
// block (control bytes dropped, line ends to LF) first.
// Returns 0 when the database was written, -1 when a failure stopped it
// (Dst then holds what was written) or when the text needs more than 65534
// records (nothing written).
int MakeDocFile(TStream& Src, TStream& Dst, const std::string& Name, bool Compress, bool IncludeBinary);

// Appends the text of the database image in Src (header at Src's position,
// records at offsets from its start) to Dst at its position. Raw false turns
// every LF into CR LF.
// Returns 0 when read, 3 when the type is not "TEXt" or the creator not
// "REAd" (nothing appended). Raises EReadError for a short image or a record
// running past its end, ERangeError for a negative record length, and
// EDocDamaged for an image without record 0 or a record with broken tokens;
// the text of the records before (and the sound part of a damaged record)
// stays appended.
int ReadDocFile(TStream& Src, TStream& Dst, bool Raw);

// True when the file's bytes 60-63 are "TEXt" and 64-67 "REAd" (a shorter
// file is no database). Raises EFOpenError when it cannot be opened.
bool IsDocFile(const std::string& FileName);
