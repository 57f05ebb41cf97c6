// Pages as a server sends them, for TThreadedServer: a body framed by its
// length, in chunks of random sizes, packed with gzip or deflate, or
// running to the close (with or without TLS's close_notify), and sent in
// two bursts (the head and the first 500 bytes in one write, the rest in
// the next, as servers flush) or in slow pieces of random sizes with
// pauses between them. Random choices come from a seed, so a failing row
// sends the same bytes again. Header only; needs zlib.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "tests/net/ThreadedServer.h"

// pfToTheClose ends with close_notify and the close, pfToTheHeldClose
// with close_notify while the server waits for the client to close,
// pfToTheCut with a close without close_notify (over http: all three the
// close).
enum TPageFraming { pfLength, pfChunked, pfGzip, pfDeflate, pfToTheClose, pfToTheHeldClose, pfToTheCut };
enum TPageDelivery { pdBursts, pdSlowPieces };

inline const char* PageFramingName(TPageFraming F) {
    switch (F) {
        case pfLength:
            return "length";
        case pfChunked:
            return "chunked";
        case pfGzip:
            return "gzip";
        case pfDeflate:
            return "deflate, chunked";
        case pfToTheClose:
            return "to the close";
        case pfToTheHeldClose:
            return "to close_notify, the connection held";
        case pfToTheCut:
            return "to a close without close_notify";
    }
    return "";
}

// Text of Size bytes in lines ended by CR LF, ASCII and Shift-JIS, the
// last line of "x" filling up to Size (a page of 1 byte is "x" alone): the
// editor shows such a text as it is, with a CR LF after a last line that
// has none.
inline std::string PageText(size_t Size) {
    // 日本語のページです。
    static const std::string Words =
        "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x79\x81\x5B\x83\x57\x82\xC5\x82\xB7\x81\x42";
    std::string T;
    for (size_t Line = 0;; ++Line) {
        const std::string Next = "line " + std::to_string(Line) + " " + Words + "\r\n";
        if (T.size() + Next.size() + 2 > Size) break;
        T += Next;
    }
    const size_t Rest = Size - T.size();
    return Rest < 2 ? T + std::string(Rest, 'x') : T + std::string(Rest - 2, 'x') + "\r\n";
}

// Body packed as gzip (Gzip) or as zlib's deflate.
inline std::string Packed(const std::string& Body, bool Gzip) {
    z_stream Z{};
    deflateInit2(&Z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, Gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string Out(deflateBound(&Z, static_cast<uLong>(Body.size())) + 64, '\0');
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Body.data()));
    Z.avail_in = static_cast<uInt>(Body.size());
    Z.next_out = reinterpret_cast<Bytef*>(Out.data());
    Z.avail_out = static_cast<uInt>(Out.size());
    deflate(&Z, Z_FINISH);
    Out.resize(Z.total_out);
    deflateEnd(&Z);
    return Out;
}

// The answer's bytes as they go out, head included.
inline std::string PageWire(TPageFraming F, const std::string& Body, std::mt19937& Random) {
    std::string Head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    std::string Data = Body;
    if (F == pfGzip || F == pfDeflate) {
        Data = Packed(Body, F == pfGzip);
        Head += F == pfGzip ? "Content-Encoding: gzip\r\n" : "Content-Encoding: deflate\r\n";
    }
    if (F == pfLength || F == pfGzip)
        return Head + "Content-Length: " + std::to_string(Data.size()) + "\r\n\r\n" + Data;
    if (F == pfToTheClose || F == pfToTheHeldClose || F == pfToTheCut) return Head + "\r\n" + Data;
    std::string Out = Head + "Transfer-Encoding: chunked\r\n\r\n";
    std::uniform_int_distribution<size_t> ChunkSize(1, std::max<size_t>(1, Data.size() / 8));
    char Size[32];
    for (size_t At = 0; At < Data.size();) {
        const size_t N = std::min(ChunkSize(Random), Data.size() - At);
        std::snprintf(Size, sizeof Size, "%zx\r\n", N);
        Out += Size + Data.substr(At, N) + "\r\n";
        At += N;
    }
    return Out + "0\r\n\r\n";
}

inline TServedAnswer ServedPage(TPageFraming F, TPageDelivery D, const std::string& Body, unsigned Seed) {
    std::mt19937 Random(Seed);
    const std::string Wire = PageWire(F, Body, Random);
    TServedAnswer A;
    A.End = F == pfToTheCut         ? TServedAnswer::seCut
            : F == pfToTheHeldClose ? TServedAnswer::seNotifyHeld
                                    : TServedAnswer::seNotify;
    if (D == pdBursts) {
        const size_t First = std::min(Wire.size(), Wire.find("\r\n\r\n") + 4 + 500);
        A.Pieces.push_back({Wire.substr(0, First), 0});
        if (First < Wire.size()) A.Pieces.push_back({Wire.substr(First), 0});
        return A;
    }
    // Some 30 pieces, at most 64 KiB each, up to 3 ms apart.
    std::uniform_int_distribution<size_t> PieceSize(1, std::clamp<size_t>(Wire.size() / 15, 1, 64 * 1024));
    std::uniform_int_distribution<int> Pause(0, 3);
    for (size_t At = 0; At < Wire.size();) {
        const size_t N = std::min(PieceSize(Random), Wire.size() - At);
        A.Pieces.push_back({Wire.substr(At, N), Pause(Random)});
        At += N;
    }
    return A;
}
