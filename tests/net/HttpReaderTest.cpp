// THttpReader over a table of answers, each fed whole, a byte at a time
// and split at every point: the status, the body it gives and, for a
// broken answer, why.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/HttpReader.h"

namespace {

struct TResult {
    THttpReader::TState State;
    int Status = 0;
    std::string Body, Failure;
};

// Feeds Pieces in turn, as the connection driver does: again after the
// head, and only while the answer goes on; then the close.
TResult ReadAll(const std::vector<std::string_view>& Pieces, bool NoBody = false) {
    // With NoBody set, the reader ends at the head. The tunnel test shows the state becomes hsDone
    // there even though a Content-Length is given.
    THttpReader R(NoBody);
    std::string Body;
    // Every piece is appended and true is returned, so the body never stops early. The stop test
    // shows that returning false ends delivery after that piece.
    const THttpReader::TSink Sink = [&Body](const char* P, size_t N) {
        Body.append(P, N);
        return true;
    };
    for (std::string_view Piece : Pieces) {
        // Take can consume less than it is offered; after the head it returns just the head's
        // size. The rest of the piece is fed again. Feeding stops once the state leaves hsHead and
        // hsBody, so trailing bytes such as "EXTRA" or "not body" never reach the reader.
        while (!Piece.empty() && (R.State() == THttpReader::hsHead || R.State() == THttpReader::hsBody)) {
            const size_t N = R.Take(Piece.data(), Piece.size(), Sink);
            // If the reader takes nothing while still reading, the rest of this piece is dropped
            // and the next piece follows, so the loop cannot spin.
            if (N == 0) break;
            Piece.remove_prefix(N);
        }
    }
    // Finish marks the close. It ends a body read up to the close, as in "up to the close". It
    // also turns streams cut short into hsBroken, e.g. an empty stream fails with "Connection
    // closed".
    R.Finish();
    // Status stays 0 unless the head completed. The bad-status and not-HTTP cases expect 0 for
    // this reason.
    return {R.State(), R.HeadDone() ? R.Head().Status : 0, Body, R.Failure()};
}

// Fields must each end in CR LF; the added CR LF closes the head. For example, Ok("Content-Length:
// 5\r\n", "hello") yields "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello".
std::string Ok(const std::string& Fields, const std::string& Body) {
    return "HTTP/1.1 200 OK\r\n" + Fields + "\r\n" + Body;
}
// Ends in CR LF so it can follow other fields, as in "chunks and the same length".
const std::string kChunked = "Transfer-Encoding: chunked\r\n";
constexpr auto kDone = THttpReader::hsDone;
constexpr auto kBroken = THttpReader::hsBroken;
// These texts are compared exactly with Failure(), so they must match the reader's wording letter
// for letter.
constexpr char kBadSize[] = "A chunk size of the body is broken";
constexpr char kBadChunk[] = "A chunk of the body is broken";
constexpr char kNoLength[] = "The answer gives no valid length";
constexpr char kMismatch[] = "The body does not match its length";
constexpr char kBadStatus[] = "The answer's status is not valid";

// Each row gives a stream and what every way of feeding it must yield. A row is the same whether
// the stream arrives whole, byte by byte or cut in two.
const struct {
    const char* Name;
    std::string Stream;
    THttpReader::TState State;
    int Status;
    // Holds the bytes the sink received, even for broken answers. "chunks cut short" expects
    // "hel", while a bad length expects "" because it fails before any body byte.
    std::string Body;
    std::string Failure;
} kCases[] = {
    {"length", Ok("Content-Length: 5\r\n", "hello"), kDone, 200, "hello", ""},
    {"bytes after the length", Ok("Content-Length: 5\r\n", "helloEXTRA"), kDone, 200, "hello", ""},
    {"length 0", Ok("Content-Length: 0\r\n", ""), kDone, 200, "", ""},
    {"two equal lengths", Ok("Content-Length: 2\r\ncontent-length: 2, 2\r\n", "hi"), kDone, 200, "hi", ""},
    {"up to the close", Ok("", std::string("a\0b", 3)), kDone, 200, std::string("a\0b", 3), ""},
    {"head in bare LFs", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", kDone, 200, "hi", ""},
    {"no reason, folded field", "HTTP/1.1 404\r\nX: a\r\n b\r\nContent-Length: 1\r\n\r\nx", kDone, 404, "x",
     ""},
    {"informational answer first",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx", kDone, 200, "x", ""},
    {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\nnot body", kDone, 204, "", ""},
    {"status 599", "HTTP/1.1 599 Edge\r\nContent-Length: 1\r\n\r\nx", kDone, 599, "x", ""},
    {"identity, then chunks", Ok("Transfer-Encoding: identity, Chunked\r\n", "2\r\nxx\r\n0\r\n\r\n"), kDone,
     200, "xx", ""},
    {"chunks", Ok(kChunked, "5\r\nhello\r\n6;name=\"v\"\r\n world\r\nA \r\n0123456789\r\n0\r\n\r\n"), kDone,
     200, "hello world0123456789", ""},
    {"15 digits, trailer fields",
     Ok(kChunked, "000000000000005\r\nhello\r\n0\r\nExpires: never\r\nX: y\r\n\r\nafter"), kDone, 200,
     "hello", ""},
    {"chunks and the same length", Ok("Content-Length: 5\r\n" + kChunked, "5\r\nhello\r\n0\r\n\r\n"), kDone,
     200, "hello", ""},

    {"nothing at all", "", kBroken, 0, "", "Connection closed"},
    {"not HTTP", "garbage\r\n\r\n", kBroken, 0, "", "The answer is not HTTP"},
    {"status 099", "HTTP/1.1 099 Low\r\nContent-Length: 5\r\n\r\nhello", kBroken, 0, "", kBadStatus},
    {"status 600", "HTTP/1.1 600 High\r\nContent-Length: 5\r\n\r\nhello", kBroken, 0, "", kBadStatus},
    {"status 000 after an informational answer",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 000 None\r\nContent-Length: 5\r\n\r\nhello", kBroken, 0, "",
     kBadStatus},
    {"head cut short", "HTTP/1.1 200 OK\r\nContent-Le", kBroken, 0, "", "The answer ends within its head"},
    {"two lengths", Ok("Content-Length: 5\r\nContent-Length: 8\r\n", "hello123"), kBroken, 200, "",
     kNoLength},
    {"negative length", Ok("Content-Length: -5\r\n", "hello"), kBroken, 200, "", kNoLength},
    {"length with junk", Ok("Content-Length: 5x\r\n", "hello"), kBroken, 200, "", kNoLength},
    {"body shorter than its length", Ok("Content-Length: 100\r\n", "hello"), kBroken, 200, "hello",
     kMismatch},
    {"unknown transfer coding", Ok("Transfer-Encoding: gzip\r\n", "xx"), kBroken, 200, "",
     "The body is packed in an unknown way"},
    {"packed, then chunks", Ok("Transfer-Encoding: gzip, chunked\r\n", "2\r\nxx\r\n0\r\n\r\n"), kBroken, 200,
     "", "The body is packed in an unknown way"},
    {"chunks twice", Ok("Transfer-Encoding: chunked, chunked\r\n", "2\r\nxx\r\n0\r\n\r\n"), kBroken, 200, "",
     "The body is packed in an unknown way"},
    {"chunk size zz", Ok(kChunked, "zz\r\nhello\r\n0\r\n\r\n"), kBroken, 200, "", kBadSize},
    {"chunk size of 16 digits", Ok(kChunked, "0000000000000005\r\nhello\r\n0\r\n\r\n"), kBroken, 200, "",
     kBadSize},
    {"chunk size of 18 digits", Ok(kChunked, "FFFFFFFFFFFFFFFFFF\r\nhello\r\n0\r\n\r\n"), kBroken, 200, "",
     kBadSize},
    {"chunk size with junk", Ok(kChunked, "5 x\r\nhello\r\n0\r\n\r\n"), kBroken, 200, "", kBadSize},
    {"empty chunk size", Ok(kChunked, "\r\nhello\r\n0\r\n\r\n"), kBroken, 200, "", kBadSize},
    {"chunk size with a bare LF", Ok(kChunked, "5\nhello\r\n0\r\n\r\n"), kBroken, 200, "", kBadSize},
    {"chunk size line that never ends", Ok(kChunked, "5;" + std::string(5000, 'a')), kBroken, 200, "",
     kBadSize},
    {"chunk without its CR LF", Ok(kChunked, "5\r\nhelloX\r\n0\r\n\r\n"), kBroken, 200, "hello", kBadChunk},
    {"chunk with a bare LF", Ok(kChunked, "5\r\nhello\n0\r\n\r\n"), kBroken, 200, "hello", kBadChunk},
    {"chunks cut short", Ok(kChunked, "5\r\nhel"), kBroken, 200, "hel", "The chunked body ends early"},
    {"no last chunk", Ok(kChunked, "5\r\nhello\r\n"), kBroken, 200, "hello", "The chunked body ends early"},
    {"trailer cut short", Ok(kChunked, "0\r\nX: y\r\n"), kBroken, 200, "", "The chunked body ends early"},
    {"chunks and another length", Ok("Content-Length: 3\r\n" + kChunked, "5\r\nhello\r\n0\r\n\r\n"), kBroken,
     200, "hello", kMismatch},
};

// Uses EXPECT, not ASSERT, so one read reports every field that differs.
void Expect(const TResult& Got, const TResult& Want) {
    EXPECT_EQ(Got.State, Want.State);
    EXPECT_EQ(Got.Status, Want.Status);
    EXPECT_EQ(Got.Body, Want.Body);
    EXPECT_EQ(Got.Failure, Want.Failure);
}

// Each stream is read whole, then a byte at a time, then cut once at every inner point. A 10-byte
// stream thus gets 1 + 1 + 9 = 11 reads, all held to the same result.
TEST(THttpReader, ReadsEachAnswerAlikeHoweverItIsSplit) {
    for (const auto& C : kCases) {
        SCOPED_TRACE(C.Name);
        const TResult Want{C.State, C.Status, C.Body, C.Failure};
        const std::string_view S = C.Stream;
        Expect(ReadAll({S}), Want);
        std::vector<std::string_view> Bytes;
        for (size_t i = 0; i < S.size(); ++i) Bytes.push_back(S.substr(i, 1));
        Expect(ReadAll(Bytes), Want);
        // Cuts run from 1 to size - 1 so neither half is empty; the whole read already covers a
        // single piece. An empty stream skips this loop and also yields no one-byte pieces.
        for (size_t Cut = 1; Cut < S.size(); ++Cut) {
            // Names the cut in any failure, since one case runs many splits.
            SCOPED_TRACE(Cut);
            Expect(ReadAll({S.substr(0, Cut), S.substr(Cut)}), Want);
        }
    }
}

// Nothing a server sends is held beyond a small bound: a head without end
// and a trailer without end are refused, and so are informational heads
// without end, which count toward the head that follows them.
TEST(THttpReader, RefusesAHeadOrTrailerBeyondItsLimit) {
    // 300 KiB of 'a', long enough for each case below to pass the reader's bound.
    const std::string Long(300 * 1024, 'a');
    const struct {
        const char* Name;
        std::string Stream;
        const char* Failure;
    } Cases[] = {
        {"one long field", Ok("X: " + Long + "\r\n", ""), "The answer's head is too long"},
        {"a line without end", "HTTP/1.1 200 OK\r\nX: " + Long, "The answer's head is too long"},
        {"a status line without end", Long, "The answer's head is too long"},
        {"many fields",
         Ok(
             [] {
                 // Each line is short, yet together they pass the bound. This shows the bound
                 // applies to the whole head and not only to one line.
                 std::string F;
                 while (F.size() < 300 * 1024) F += "X: y\r\n";
                 return F;
             }(),
             ""),
         "The answer's head is too long"},
        {"a trailer without end", Ok(kChunked, "0\r\nX: " + Long), "The body's trailer is too long"},
        {"100 Continue without end",
         [] {
             // Each head here is complete and 25 bytes long. 12288 of them make exactly 300 KiB.
             std::string S;
             while (S.size() < 300 * 1024) S += "HTTP/1.1 100 Continue\r\n\r\n";
             return S;
         }(),
         "The answer's head is too long"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string_view S = C.Stream;
        // Only three splits are tried: a single first byte, halves, and all but the last byte.
        // Every cut, as in the table test, would mean some 300 thousand reads per case.
        for (const size_t Cut : {size_t{1}, S.size() / 2, S.size() - 1}) {
            const TResult R = ReadAll({S.substr(0, Cut), S.substr(Cut)});
            EXPECT_EQ(R.State, kBroken);
            EXPECT_EQ(R.Failure, C.Failure);
        }
    }
}

// The caller looks at the head before any body byte, and may stop the
// body at any piece.
TEST(THttpReader, StopsAtTheHeadAndWhenTheBodySaysSo) {
    const std::string Head = "HTTP/1.1 301 Moved\r\nLocation: /new\r\nContent-Length: 10\r\n\r\n";
    const std::string S = Head + "0123456789";
    THttpReader R;
    int Pieces = 0;
    // Counts each call and, through the comma operator, returns false, asking the reader to stop
    // the body.
    const THttpReader::TSink Stop = [&Pieces](const char*, size_t) { return ++Pieces, false; };
    // Though the whole stream is offered, only the head is taken. The caller can then inspect the
    // head before any body byte is delivered.
    ASSERT_EQ(R.Take(S.data(), S.size(), Stop), Head.size());
    EXPECT_TRUE(R.HeadDone());
    EXPECT_EQ(R.Head().Status, 301);
    EXPECT_EQ(R.Head().Reason, "Moved");
    // "location" finds the "Location" field, so this lookup ignores case; an absent field gives
    // nullopt.
    EXPECT_EQ(R.Head().Field("location"), "/new");
    EXPECT_EQ(R.Head().Field("Content-Type"), std::nullopt);
    EXPECT_EQ(R.Length(), 10);
    // All 4 bytes count as taken and go to the sink in one call even though it returns false. The
    // reader stays in hsBody, so stopping is left to the caller and does not break the answer.
    EXPECT_EQ(R.Take(S.data() + Head.size(), 4, Stop), 4u);
    EXPECT_EQ(Pieces, 1);
    EXPECT_EQ(R.BodyCount(), 4);
    EXPECT_EQ(R.State(), THttpReader::hsBody);
}

// The answer to a CONNECT is its head: what follows belongs to the tunnel.
TEST(THttpReader, TakesOnlyTheHeadOfATunnelsAnswer) {
    const std::string Head = "HTTP/1.1 200 Connection established\r\nContent-Length: 99\r\n\r\n";
    // These three bytes belong to the tunnel and must stay untaken.
    const std::string S = Head + "\x16\x03\x01";
    THttpReader R(true);
    // The sink is null because with NoBody no body byte is delivered. Only the head's length is
    // taken, and Content-Length 99 does not hold the reader in hsBody.
    EXPECT_EQ(R.Take(S.data(), S.size(), nullptr), Head.size());
    EXPECT_EQ(R.State(), THttpReader::hsDone);
    EXPECT_EQ(R.Head().Status, 200);
}

}  // namespace
