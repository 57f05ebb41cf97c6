#include "platform/net/HttpReader.h"

#include <algorithm>
#include <cstring>

namespace {

// The most a head (status line and fields) may take, and so also the most
// a line of it may: far beyond what sites send, small enough that a head
// that never ends costs nothing.
constexpr size_t kMaxHeadBytes = 256 * 1024;
// The most a chunk-size line may take, its extension included.
constexpr size_t kMaxChunkLine = 4096;
// The most hexadecimal digits of a chunk size: 15 give at most 2^60 - 1,
// which fits int64_t and is far beyond any limit on a body.
constexpr size_t kMaxChunkDigits = 15;

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
    return S;
}

char Lower(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool SameName(std::string_view A, std::string_view B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return Lower(X) == Lower(Y); });
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

int HexValue(char C) {
    if (IsDigit(C)) return C - '0';
    const char L = Lower(C);
    return L >= 'a' && L <= 'f' ? L - 'a' + 10 : -1;
}

// "HTTP/1.x NNN reason", the reason possibly missing.
bool ParseStatusLine(std::string_view L, THttpHead& Head) {
    if (L.size() < 12 || L.substr(0, 7) != "HTTP/1." || !IsDigit(L[7]) || L[8] != ' ') return false;
    if (!IsDigit(L[9]) || !IsDigit(L[10]) || !IsDigit(L[11])) return false;
    if (L.size() > 12 && L[12] != ' ') return false;
    Head.Status = (L[9] - '0') * 100 + (L[10] - '0') * 10 + (L[11] - '0');
    Head.Reason = L.size() > 13 ? std::string(Trim(L.substr(13))) : std::string();
    return true;
}

// The length a Content-Length gives: every value of every such field
// (joined with ", ") must be the same plain decimal number. Nothing for
// anything else ("-5", "5x", "5, 8").
std::optional<int64_t> ParseLength(std::string_view Field) {
    std::optional<int64_t> Length;
    for (;;) {
        const size_t Comma = Field.find(',');
        const std::string_view V = Trim(Field.substr(0, Comma));
        if (V.empty() || V.size() > 18) return std::nullopt;
        int64_t N = 0;
        for (const char C : V) {
            if (!IsDigit(C)) return std::nullopt;
            N = N * 10 + (C - '0');
        }
        if (Length && *Length != N) return std::nullopt;
        Length = N;
        if (Comma == std::string_view::npos) return Length;
        Field.remove_prefix(Comma + 1);
    }
}

// What a Transfer-Encoding asks of the reader: "chunked" when chunked is
// its last coding, "" when it names none but identity, and "?" when it
// names another (the reader undoes no transfer packing).
std::string Coding(std::string_view Field) {
    std::string Result;
    for (;;) {
        const size_t Comma = Field.find(',');
        std::string C(Trim(Field.substr(0, Comma)));
        std::transform(C.begin(), C.end(), C.begin(), Lower);
        if (Result == "chunked" || (!C.empty() && C != "identity" && C != "chunked")) return "?";
        if (C == "chunked") Result = C;
        if (Comma == std::string_view::npos) return Result;
        Field.remove_prefix(Comma + 1);
    }
}

}  // namespace

std::optional<std::string> THttpHead::Field(std::string_view Name) const {
    std::optional<std::string> Value;
    for (const auto& [N, V] : Fields) {
        if (!SameName(N, Name)) continue;
        if (Value)
            *Value += ", " + V;
        else
            Value = V;
    }
    return Value;
}

void THttpReader::Break(const char* Why) {
    FState = hsBroken;
    FFailure = Why;
}

// Adds bytes up to the next LF to FLine, which is whole (without its LF
// and a CR before it) when this answers true. A line that grows beyond
// Limit breaks the answer with TooLong.
bool THttpReader::TakeLine(const char*& P, const char* End, size_t Limit, const char* TooLong) {
    if (FLineEnded) {
        FLine.clear();
        FLineEnded = false;
    }
    const char* LF = static_cast<const char*>(std::memchr(P, '\n', static_cast<size_t>(End - P)));
    const char* Stop = LF ? LF : End;
    if (FLine.size() + static_cast<size_t>(Stop - P) > Limit) {
        Break(TooLong);
        return false;
    }
    FLine.append(P, Stop);
    P = LF ? LF + 1 : End;
    if (!LF) return false;
    FLineCR = !FLine.empty() && FLine.back() == '\r';
    if (FLineCR) FLine.pop_back();
    FLineEnded = true;
    return true;
}

// A line of the head or of the trailer, all of whose lines together take
// at most kMaxHeadBytes.
bool THttpReader::TakeHeadLine(const char*& P, const char* End, const char* TooLong) {
    const char* Start = P;
    const bool Whole = TakeLine(P, End, kMaxHeadBytes, TooLong);
    FHeadBytes += static_cast<size_t>(P - Start);
    if (FState != hsBroken && FHeadBytes > kMaxHeadBytes) Break(TooLong);
    return Whole && FState != hsBroken;
}

size_t THttpReader::Take(const char* In, size_t Size, const TSink& Body) {
    if (Size > 0) FAnyByte = true;
    const char* P = In;
    const char* End = In + Size;
    while (FState == hsHead && P < End) {
        if (TakeHeadLine(P, End, "The answer's head is too long")) HeadLine();
        if (FHeadDone) return static_cast<size_t>(P - In);
    }
    if (FState == hsBody && P < End) P += TakeBody(P, static_cast<size_t>(End - P), Body);
    return static_cast<size_t>(P - In);
}

void THttpReader::HeadLine() {
    if (!FStatusSeen) {
        if (!ParseStatusLine(FLine, FHead)) return Break("The answer is not HTTP");
        // Three digits from 100 to 599: "099 Low" is no status.
        if (FHead.Status < 100 || FHead.Status > 599) return Break("The answer's status is not valid");
        FStatusSeen = true;
        return;
    }
    if (FLine.empty()) return HeadEnd();
    if (IsBlank(FLine.front())) {  // a value folded onto a further line
        if (!FHead.Fields.empty()) FHead.Fields.back().second += " " + std::string(Trim(FLine));
        return;
    }
    const size_t Colon = FLine.find(':');
    if (Colon == std::string::npos) return;  // no field: passed over
    const std::string_view Name = Trim(std::string_view(FLine).substr(0, Colon));
    if (Name.empty()) return;
    FHead.Fields.emplace_back(std::string(Name),
                              std::string(Trim(std::string_view(FLine).substr(Colon + 1))));
}

// An informational head (1xx) is passed over, the answer follows; its
// bytes still count toward the head's limit, so that a server sending
// "100 Continue" for ever is refused like a head without end.
void THttpReader::HeadEnd() {
    if (FHead.Status >= 100 && FHead.Status < 200 && !FNoBody) {
        FHead = THttpHead();
        FStatusSeen = false;
        return;
    }
    FHeadDone = true;
    FState = hsBody;
    Frame();
}

// The body's framing, by the head.
void THttpReader::Frame() {
    if (const std::optional<std::string> CL = FHead.Field("Content-Length")) {
        FLength = ParseLength(*CL);
        if (!FLength) return Break("The answer gives no valid length");
    }
    if (FNoBody || FHead.Status == 204 || FHead.Status == 304) {
        FFrame = bfNone;
        FState = hsDone;
        return;
    }
    const std::optional<std::string> TE = FHead.Field("Transfer-Encoding");
    const std::string Wanted = TE ? Coding(*TE) : std::string();
    if (Wanted == "chunked") {
        FFrame = bfChunks;
        FChunk = csSize;
    } else if (!Wanted.empty()) {
        return Break("The body is packed in an unknown way");
    } else if (FLength) {
        FFrame = bfLength;
        FLeft = *FLength;
        if (FLeft == 0) FState = hsDone;
    } else {
        FFrame = bfClose;
    }
}

bool THttpReader::Give(const char* Data, size_t Size, const TSink& Body) {
    FBodyCount += static_cast<int64_t>(Size);
    return Size == 0 || !Body || Body(Data, Size);
}

size_t THttpReader::TakeBody(const char* In, size_t Size, const TSink& Body) {
    if (FFrame == bfChunks) return TakeChunks(In, Size, Body);
    size_t N = Size;
    if (FFrame == bfLength) N = static_cast<size_t>(std::min<int64_t>(FLeft, static_cast<int64_t>(Size)));
    FLeft -= static_cast<int64_t>(N);
    if (FFrame == bfLength && FLeft == 0) FState = hsDone;
    Give(In, N, Body);
    return N;
}

// The chunks: a size line (hexadecimal digits, an extension after ";",
// CR LF), that many bytes and CR LF, up to the size 0; then trailer fields
// up to an empty line. Anything else breaks the answer.
size_t THttpReader::TakeChunks(const char* In, size_t Size, const TSink& Body) {
    const char* P = In;
    const char* End = In + Size;
    while (FState == hsBody && P < End) {
        switch (FChunk) {
            case csSize:
                if (TakeLine(P, End, kMaxChunkLine, "A chunk size of the body is broken")) ChunkSizeLine();
                break;
            case csData: {
                const size_t N = static_cast<size_t>(std::min<int64_t>(FLeft, End - P));
                FLeft -= static_cast<int64_t>(N);
                if (FLeft == 0) FChunk = csDataCR;
                const bool Going = Give(P, N, Body);
                P += N;
                if (!Going) return static_cast<size_t>(P - In);
                break;
            }
            case csDataCR:
            case csDataLF:
                if (*P++ != (FChunk == csDataCR ? '\r' : '\n')) {
                    Break("A chunk of the body is broken");
                    break;
                }
                FChunk = FChunk == csDataCR ? csDataLF : csSize;
                break;
            case csTrailer:
                if (TakeHeadLine(P, End, "The body's trailer is too long") && FLine.empty()) ChunksEnd();
                break;
        }
    }
    return static_cast<size_t>(P - In);
}

void THttpReader::ChunkSizeLine() {
    size_t Digits = 0;
    int64_t N = 0;
    for (; Digits < FLine.size() && HexValue(FLine[Digits]) >= 0; ++Digits) {
        if (Digits == kMaxChunkDigits) return Break("A chunk size of the body is broken");
        N = N * 16 + HexValue(FLine[Digits]);
    }
    size_t Rest = Digits;
    while (Rest < FLine.size() && IsBlank(FLine[Rest])) ++Rest;
    if (Digits == 0 || !FLineCR || (Rest < FLine.size() && FLine[Rest] != ';'))
        return Break("A chunk size of the body is broken");
    FLeft = N;
    FChunk = N > 0 ? csData : csTrailer;
    FHeadBytes = 0;
}

void THttpReader::ChunksEnd() {
    if (FLength && *FLength != FBodyCount) return Break("The body does not match its length");
    FState = hsDone;
}

void THttpReader::Finish() {
    if (FState == hsHead) {
        Break(FAnyByte ? "The answer ends within its head" : "Connection closed");
    } else if (FState == hsBody) {
        if (FFrame == bfClose)
            FState = hsDone;
        else if (FFrame == bfLength)
            Break("The body does not match its length");
        else
            Break("The chunked body ends early");
    }
}
