// Reads one HTTP/1.x answer from the bytes of its connection, in pieces of
// any size as they arrive: the status line and header fields, then the
// body by its framing (a Content-Length, chunks, or everything up to the
// close). No sockets and no Qt: THttpCli's connection driver feeds it.
//
// Entry points: THttpReader (Take, Finish and the state below) and
// THttpHead. Every limit on what a server may send is a named constant in
// HttpReader.cpp, so a head or chunk-size line that never ends is refused
// within a few kilobytes.
//
// A broken answer (no HTTP status line or a status outside 100 to 599, a
// head beyond its limit (informational heads before it counted in), a length
// that is no single number, a chunk-size line that is no hexadecimal
// number, a chunk without its CR LF, an end before the body's) puts the
// reader into hsBroken with a reason; nothing raises. Owns only the head
// and the line being read. Covered by tests/net/HttpReaderTest.cpp and
// fuzz/platform/fuzz_httpreader.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The status line and header fields of an answer.
struct THttpHead {
    int Status = 0;
    std::string Reason;
    // Names as sent, values without the blanks around them.
    std::vector<std::pair<std::string, std::string>> Fields;
    // The values of every field named Name (in any case) joined with ", ";
    // nothing when there is none.
    std::optional<std::string> Field(std::string_view Name) const;
};

class THttpReader {
public:
    enum TState { hsHead, hsBody, hsDone, hsBroken };
    // Receives a piece of the body (a view into Take's input); answers
    // false to stop the reading.
    using TSink = std::function<bool(const char* Data, size_t Size)>;

    // NoBody: the answer to a CONNECT, whose head is all of it.
    explicit THttpReader(bool NoBody = false) : FNoBody(NoBody) {}

    // Takes bytes from In and returns how many it took. Returns early once
    // the head is complete (before any body byte, so that the caller can
    // look at the head first: call again with the rest), once the answer
    // is complete or broken, and when Body answers false. An informational
    // answer (1xx) before the real one is skipped, its bytes counted with
    // the head's.
    size_t Take(const char* In, size_t Size, const TSink& Body);
    // The connection closed: a body that runs to the close is complete
    // now, anything unfinished is broken.
    void Finish();

    TState State() const { return FState; }
    // Whether the head is in (Head then holds it), also when the answer
    // turned out broken after it.
    bool HeadDone() const { return FHeadDone; }
    const THttpHead& Head() const { return FHead; }
    // Why the answer is broken; empty unless State is hsBroken.
    const std::string& Failure() const { return FFailure; }
    // The head's Content-Length, when it gave one.
    std::optional<int64_t> Length() const { return FLength; }
    // Body bytes handed over so far (after taking the chunks apart).
    int64_t BodyCount() const { return FBodyCount; }

private:
    enum TFrame { bfNone, bfLength, bfChunks, bfClose };
    enum TChunk { csSize, csData, csDataCR, csDataLF, csTrailer };

    bool TakeLine(const char*& P, const char* End, size_t Limit, const char* TooLong);
    bool TakeHeadLine(const char*& P, const char* End, const char* TooLong);
    void HeadLine();
    void HeadEnd();
    void Frame();
    size_t TakeBody(const char* In, size_t Size, const TSink& Body);
    size_t TakeChunks(const char* In, size_t Size, const TSink& Body);
    void ChunkSizeLine();
    void ChunksEnd();
    bool Give(const char* Data, size_t Size, const TSink& Body);
    void Break(const char* Why);

    bool FNoBody;
    TState FState = hsHead;
    bool FHeadDone = false;
    bool FStatusSeen = false;
    size_t FHeadBytes = 0;  // of the head (or the trailer) so far
    bool FAnyByte = false;
    std::string FLine;        // the line being read, without its end
    bool FLineEnded = false;  // FLine is whole
    bool FLineCR = false;     // it ended in CR LF, not a bare LF
    THttpHead FHead;
    std::string FFailure;
    TFrame FFrame = bfNone;
    TChunk FChunk = csSize;
    std::optional<int64_t> FLength;
    int64_t FLeft = 0;  // of the length or the chunk
    int64_t FBodyCount = 0;
};
