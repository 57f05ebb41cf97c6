// The network pack's HTTP client: one synchronous HTTP/1.1 GET at a time
// over a socket of its own (TLS for https), directly or through an HTTP
// proxy (with Basic credentials when a user name is set and the proxy asks
// for them), the body written into a stream the caller supplies. The
// answer is read by THttpReader (HttpReader.h). A user name and password
// in the address answer the server's 401 (Basic); the cookies a server
// sets during one Get's redirects go back to it, and are then dropped
// (at most 50 cookies of 4,096 bytes a host are kept; the rest is
// dropped).
// Nothing a server sends puts a control byte (a bare CR, a NUL) into a
// request: such a cookie is dropped, and a request head holding one is
// never written.
//
// Entry points: THttpCli (Get, Abort and the properties below) and
// EHttpException, the failure every Get raises.
//
// Get waits in a local event loop, so the application's windows keep
// painting and their buttons (a Cancel that calls Abort) keep working
// while a page comes in. Only "http" and "https" are fetched: an address
// typed by a user must never read local files or other schemes. A name
// that ends in the root's dot ("localhost.") is looked up without it.
// Nothing is logged, and no message carries the proxy password.
//
// Owns nothing but the running request; RcvdStream is the caller's.
// Covered by tests/net/HttpProtTest.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Classes.h"

// The same alias as platform/gui/Controls.h gives, so a form's handler
// plugs into either.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Raised by THttpCli::Get when a request fails. StatusCode is the HTTP
// status for an answer of 400 or above (404, 407, ...), and 0 for every
// other failure (refused scheme, failed lookup or connection, a reset of
// the connection, abort, timeout, a body beyond MaxBodySize, a broken
// answer: a status outside 100 to 599, a head beyond its limit, a length
// that is no single number or that the body does not match, a chunk whose
// size is no hexadecimal number or that lacks its CR LF, chunks that stop
// before the last, a packed body that is damaged or ends early, a packing
// other than gzip or deflate).
class EHttpException : public Exception {
public:
    EHttpException(const std::string& Msg, int AStatusCode) : Exception(Msg), FStatusCode(AStatusCode) {}
    int StatusCode() const { return FStatusCode; }

private:
    int FStatusCode;
};

class THttpCli : public TComponent {
public:
    explicit THttpCli(TComponent* AOwner = nullptr);
    // Aborts a running request; its Get then raises without touching the
    // destroyed client.
    ~THttpCli() override;
    THttpCli(const THttpCli&) = delete;
    THttpCli& operator=(const THttpCli&) = delete;

    // Sent as the User-Agent header (Shift-JIS, normally ASCII); empty
    // sends "Mozilla/5.0".
    std::string Agent;
    // Sends "Pragma: no-cache". No answer is ever taken from a cache.
    bool NoCache = false;
    // The address, Shift-JIS as typed. One without a scheme ("host/page",
    // "host:8080/page") is taken as http.
    std::string URL;
    // The proxy host; empty connects directly (and never through a proxy
    // of the environment). ProxyPort is decimal text.
    std::string Proxy;
    std::string ProxyPort = "80";
    std::string ProxyUsername;
    std::string ProxyPassword;
    // Receives the body at its position; not owned, may be null (the body
    // is then only counted).
    TStream* RcvdStream = nullptr;
    // Milliseconds without any data after which a request fails.
    int Timeout = 60000;
    // The most body bytes accepted, unpacked; a longer body fails the
    // request, and so does one that takes more than MaxBodySize and an
    // eighth as sent (chunk framing, packing). 0 for no limit.
    int64_t MaxBodySize = 0;

    // Fire during Get, never from inside the socket's own signals:
    // OnDocBegin once the document's answer starts,
    // OnDocData after each piece of the body went into RcvdStream,
    // OnDocEnd when the whole body is in. An exception from a handler ends
    // the request and leaves Get as it was raised.
    TNotifyEvent OnDocBegin;
    TNotifyEvent OnDocData;
    TNotifyEvent OnDocEnd;

    // Fetches URL and returns once the whole body is in RcvdStream,
    // handling the application's events meanwhile. Raises EHttpException
    // on a status of 400 or above, a refused scheme or bad address, a failed
    // lookup or connection, a timeout, an abort, a broken answer, or when
    // called while a request is already running. A body that runs to the
    // close ends only at an orderly close (over https also one without
    // TLS's close_notify): a reset fails it. A failure status ends the
    // transfer as soon as it is known: its body is never read. A gzip or
    // deflate body is unpacked (and counted unpacked against MaxBodySize,
    // as sent against it and an eighth); the client holds at most about
    // two megabytes of the answer at any time. Every byte that arrived
    // before the close reaches the stream before the close is judged,
    // whatever the handlers do meanwhile (pump events, repaint). Redirects
    // are followed (at most 10, never from https to http).
    void Get();
    // Ends the running request, so that its Get raises. Idle, it does
    // nothing.
    void Abort();
    bool Busy() const { return FRun != nullptr; }

    // Of the last answer: its status (0 when none came), its reason phrase
    // and the body bytes received.
    int StatusCode() const { return FStatusCode; }
    const std::string& ReasonPhrase() const { return FReasonPhrase; }
    int64_t RcvdCount() const { return FRcvdCount; }

private:
    struct TRun;
    // The steps of a Get, in HttpProt.cpp; each ends the run (TRun::End)
    // when the request is over.
    void StartHop(TRun& Run);
    void Wire(TRun& Run);
    void Closed(TRun& Run, bool Disconnected);
    void Arrived(TRun& Run);
    void Take(TRun& Run);
    void Process(TRun& Run);
    void Feed(TRun& Run, const char* Data, size_t Size);
    void Settle(TRun& Run);
    bool TakeHead(TRun& Run);
    bool RetryWithCredentials(TRun& Run);
    bool OpenTunnel(TRun& Run);
    bool Redirect(TRun& Run);
    // Pass a piece of the body on; false once the transfer is to stop.
    bool Consume(TRun& Run, const char* Data, size_t Size);
    bool Put(TRun& Run, const char* Data, size_t Size);
    void Finish(TRun& Run);
    void Fire(const TNotifyEvent& Event);
    TRun* FRun = nullptr;
    int FStatusCode = 0;
    std::string FReasonPhrase;
    int64_t FRcvdCount = 0;
};
