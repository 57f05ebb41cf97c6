// THttpReader over arbitrary answer bytes: it never reads out of bounds or
// takes more than it was given, hands over no more body than a length
// allows, and reads the same answer, body and failure however the bytes
// are split. The first input byte picks the split points and whether the
// answer is to a CONNECT; the rest is the answer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/HttpReader.h"

namespace {

struct TRead {
    THttpReader::TState State;
    int Status;
    std::string Body, Failure;
    bool operator==(const TRead&) const = default;
};

// Feeds S in pieces of Step bytes (all at once for 0), again after the
// head as the client does, then the close.
TRead Read(std::string_view S, size_t Step, bool NoBody) {
    THttpReader R(NoBody);
    std::string Body;
    const THttpReader::TSink Sink = [&Body](const char* P, size_t N) {
        Body.append(P, N);
        return true;
    };
    while (!S.empty() && (R.State() == THttpReader::hsHead || R.State() == THttpReader::hsBody)) {
        const size_t Piece = Step == 0 ? S.size() : std::min(Step, S.size());
        const size_t N = R.Take(S.data(), Piece, Sink);
        if (N > Piece) std::abort();
        if (N == 0 && (R.State() == THttpReader::hsHead || R.State() == THttpReader::hsBody)) std::abort();
        if (N == 0) break;
        S.remove_prefix(N);
    }
    R.Finish();
    if (R.State() == THttpReader::hsHead || R.State() == THttpReader::hsBody) std::abort();
    if (R.BodyCount() != static_cast<int64_t>(Body.size())) std::abort();
    if (R.Length() && R.BodyCount() > *R.Length() && R.State() == THttpReader::hsDone) std::abort();
    return {R.State(), R.HeadDone() ? R.Head().Status : -1, Body, R.Failure()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    const unsigned Sel = Data[0];
    const std::string_view S(reinterpret_cast<const char*>(Data + 1), Size - 1);
    const bool NoBody = (Sel & 0x80) != 0;
    const TRead Whole = Read(S, 0, NoBody);
    if (!(Read(S, 1, NoBody) == Whole)) std::abort();
    if (!(Read(S, 1 + (Sel & 0x7F), NoBody) == Whole)) std::abort();
    return 0;
}
