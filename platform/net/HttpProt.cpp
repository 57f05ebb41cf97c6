#include "platform/net/HttpProt.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CP932.h"
#include "platform/net/HttpReader.h"

namespace {

// Enough for any site that moved its pages; a loop of redirects fails.
constexpr int kMaxRedirects = 10;
// The most the connection holds of an answer before the client takes it,
// and the most the client holds taken and not yet read: a server that
// sends faster than the client writes must not fill the memory.
constexpr qint64 kReadBufferBytes = 1 << 20;
// The most a compressed body gives at one go, so that a small compressed
// piece that unpacks to gigabytes is counted against the limit on its way.
constexpr size_t kInflateBytes = 256 * 1024;
// The body as sent may exceed MaxBodySize by this share of it (an eighth):
// the chunks' sizes and line ends, a packing that gains a little. Beyond
// that the wire bytes alone fail the request, so that chunk extensions or
// empty gzip members that give no output cannot run on for ever.
constexpr int64_t kFramingShare = 8;

QString ToQ(const std::string& S) {
    return QString::fromStdU16String(SjisToUtf16(S));
}
std::string FromQ(const QString& S) {
    return Utf16ToSjis(S.toStdU16String());
}

bool IsAsciiLetter(QChar C) {
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

// Whether S begins with a scheme ("http:", "file:", "data:"). "host:8080"
// and "host:8080/page" are a host with its port, which a scheme never
// looks like: a scheme is never followed by digits alone.
bool HasScheme(const QString& S) {
    const qsizetype Colon = S.indexOf(u':');
    if (Colon <= 0 || !IsAsciiLetter(S[0])) return false;
    for (qsizetype i = 1; i < Colon; ++i) {
        const QChar C = S[i];
        if (!IsAsciiLetter(C) && !(C >= u'0' && C <= u'9') && C != u'+' && C != u'-' && C != u'.')
            return false;
    }
    qsizetype End = Colon + 1;
    while (End < S.size() && S[End] >= u'0' && S[End] <= u'9') ++End;
    const bool PortOnly =
        End > Colon + 1 && (End == S.size() || S[End] == u'/' || S[End] == u'?' || S[End] == u'#');
    return !PortOnly;
}

// The address to fetch; raises EHttpException for anything but an http or
// https address with a host.
QUrl ParseAddress(const std::string& Text) {
    QString S = ToQ(Text).trimmed();
    if (S.isEmpty()) throw EHttpException("No address was given", 0);
    if (!HasScheme(S)) S = QStringLiteral("http://") + S;
    const QUrl Url(S, QUrl::TolerantMode);
    const QString Scheme = Url.scheme().toLower();
    if (!Url.isValid() || (Scheme != QLatin1String("http") && Scheme != QLatin1String("https")))
        throw EHttpException("Only http and https addresses can be fetched", 0);
    if (Url.host().isEmpty()) throw EHttpException("The address names no host", 0);
    return Url;
}

// Basic credentials: "user:password" in UTF-8, in Base64.
QByteArray Basic(const QString& User, const QString& Password) {
    return "Basic " + (User.toUtf8() + ':' + Password.toUtf8()).toBase64();
}

// The proxy's, from the Shift-JIS the settings hold.
QByteArray ProxyCredentials(const THttpCli& C) {
    return Basic(ToQ(C.ProxyUsername), ToQ(C.ProxyPassword));
}

// Whether the address carries a user name and password for its server.
bool HasUserInfo(const QUrl& Url) {
    return !Url.userName().isEmpty() && !Url.password().isEmpty();
}

// The bytes no field of a request may hold: the controls but tab, and
// DEL. A bare CR is one: a proxy may take it for a line end.
bool IsControl(char C) {
    const auto B = static_cast<unsigned char>(C);
    return (B < 0x20 && B != '\t') || B == 0x7F;
}

bool HasControl(const QByteArray& S) {
    return std::any_of(S.begin(), S.end(), IsControl);
}

// A header value as it goes out: Latin-1, a blank for every control byte
// (a line end would start a field of its own).
QByteArray HeaderValue(const std::string& Sjis) {
    QByteArray V = ToQ(Sjis).toLatin1();
    std::replace_if(V.begin(), V.end(), IsControl, ' ');
    return V;
}

// Whether Head, a request's head as it goes out, holds nothing but its
// lines, each ended by CR LF, free of control bytes. The last guard: a
// value from a server (a Location, a cookie) never reaches the wire with
// a byte that could end a line early.
bool IsCleanHead(const QByteArray& Head) {
    for (qsizetype i = 0; i < Head.size(); ++i) {
        if (Head[i] == '\r' && i + 1 < Head.size() && Head[i + 1] == '\n')
            ++i;
        else if (IsControl(Head[i]))
            return false;
    }
    return Head.endsWith("\r\n\r\n");
}

// Where the connection goes first; an empty host connects directly.
struct TProxy {
    QString Host;
    quint16 Port = 0;
};

// Never a proxy of the environment: only the one the caller names.
TProxy MakeProxy(const THttpCli& C) {
    if (C.Proxy.empty()) return {};
    bool Ok = false;
    const uint Port = ToQ(C.ProxyPort).trimmed().toUInt(&Ok, 10);
    if (!Ok || Port == 0 || Port > 65535)
        throw EHttpException("The proxy port is not valid: " + C.ProxyPort, 0);
    return {ToQ(C.Proxy).trimmed(), static_cast<quint16>(Port)};
}

bool IsHttps(const QUrl& Url) {
    return Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

int DefaultPort(const QUrl& Url) {
    return IsHttps(Url) ? 443 : 80;
}

quint16 PortOf(const QUrl& Url) {
    return static_cast<quint16>(Url.port(DefaultPort(Url)));
}

// The host as the request names it: a name with other than ASCII letters
// in its ACE form, an IPv6 address without brackets.
QString HostOf(const QUrl& Url) {
    return Url.host(QUrl::FullyEncoded);
}

// The name to look up and to check the certificate against: the host
// without the root's dot that ends an absolute name ("localhost." is the
// name "localhost", which the hosts file lists without the dot).
QString LookupName(const QUrl& Url) {
    QString H = HostOf(Url);
    if (H.size() > 1 && H.endsWith(u'.')) H.chop(1);
    return H;
}

// "host" or "host:port" for the Host field (the port only when it is not
// the scheme's own), always with the port for a CONNECT; an IPv6 address
// in brackets.
QByteArray Authority(const QUrl& Url, bool WithPort) {
    QByteArray A = HostOf(Url).toLatin1();
    if (A.contains(':')) A = '[' + A + ']';
    const quint16 Port = PortOf(Url);
    if (WithPort || Port != DefaultPort(Url)) A += ':' + QByteArray::number(Port);
    return A;
}

// The statuses that move a page elsewhere.
bool IsRedirect(int Status) {
    return Status == 301 || Status == 302 || Status == 303 || Status == 305 || Status == 307 || Status == 308;
}

// Unpacks a body sent with Content-Encoding gzip or deflate, the two the
// client asks for; a body cut off in the middle is told by Ended.
class TInflater {
public:
    explicit TInflater(bool Deflate) : FDeflate(Deflate) {}
    ~TInflater() {
        if (FStarted) inflateEnd(&FZ);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    // Feeds In and passes every unpacked piece to Put (at most
    // kInflateBytes each); Put answers false to stop. False when the data
    // is damaged.
    template <class F>
    bool Feed(const char* In, size_t Size, F Put) {
        if (FStarted) return Inflate(In, Size, Put);
        // "deflate" should carry the zlib wrapper, but servers also send the
        // bare stream: the wrapper's first two bytes tell, so a first piece
        // of one byte waits for the next.
        if (FFirst.empty() && (!FDeflate || Size >= 2)) return Start(In) && Inflate(In, Size, Put);
        FFirst.append(In, Size);
        if (FFirst.size() < 2) return true;
        const std::string First = std::move(FFirst);
        return Start(First.data()) && Inflate(First.data(), First.size(), Put);
    }
    // Whether the last stream came to its end.
    bool Ended() const { return FEnded; }

private:
    template <class F>
    bool Inflate(const char* In, size_t Size, F Put) {
        FZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In));
        FZ.avail_in = static_cast<uInt>(Size);
        while (FZ.avail_in > 0) {
            if (FEnded) {  // another gzip member follows
                if (inflateReset(&FZ) != Z_OK) return false;
                FEnded = false;
            }
            FZ.next_out = FOut;
            FZ.avail_out = sizeof FOut;
            const int Rc = inflate(&FZ, Z_NO_FLUSH);
            if (Rc != Z_OK && Rc != Z_STREAM_END && Rc != Z_BUF_ERROR) return false;
            FEnded = Rc == Z_STREAM_END;
            const size_t Got = sizeof FOut - FZ.avail_out;
            if (Got > 0 && !Put(reinterpret_cast<const char*>(FOut), Got)) return true;
            if (Rc == Z_BUF_ERROR && Got == 0) break;
        }
        return true;
    }
    // Head holds the body's first two bytes when it is "deflate".
    bool Start(const char* Head) {
        int Bits = 15 + 32;  // gzip or zlib, by the header
        if (FDeflate) {
            const unsigned B0 = static_cast<unsigned char>(Head[0]), B1 = static_cast<unsigned char>(Head[1]);
            if ((B0 & 0x0F) != 8 || ((B0 << 8) | B1) % 31 != 0) Bits = -15;
        }
        FStarted = inflateInit2(&FZ, Bits) == Z_OK;
        return FStarted;
    }
    bool FDeflate;
    std::string FFirst;  // a first byte of "deflate", until the second comes
    bool FStarted = false;
    bool FEnded = false;
    z_stream FZ{};
    Bytef FOut[kInflateBytes];
};

// The jar's bounds, the least every client is to keep: a server that sets
// more gets the rest dropped, not the download failed, and the Cookie
// field stays at 200 KiB at most. A Set-Cookie field longer than a cookie
// may be counts as one over. With one host a hop and kMaxRedirects, a Get
// keeps 550 cookies at most.
constexpr qsizetype kMaxCookieBytes = 4096;  // name, value and attributes
constexpr size_t kMaxCookiesPerHost = 50;

// One request per connection: nothing is kept open after an answer.
// The cookies of one Get: what a server sets on one hop (a redirect to a
// page that sets a session and back) goes to the same host on the later
// hops, as the client's earlier transport did. Nothing outlives the Get,
// a cookie goes only to the host that set it (its Domain is not widened),
// and one marked Secure only over https. Each host's cookies are kept
// apart, so taking a cookie looks at the few of its host only.
class TCookies {
public:
    // Takes the Set-Cookie fields of an answer to a request for Url.
    void Take(const THttpHead& Head, const QUrl& Url) {
        const QString Host = Url.host().toLower();
        for (const auto& [Name, Value] : Head.Fields)
            if (QByteArray::fromStdString(Name).compare("Set-Cookie", Qt::CaseInsensitive) == 0)
                TakeOne(QByteArray::fromStdString(Value), Host);
    }
    // The Cookie field's value for a request for Url; empty when none.
    QByteArray For(const QUrl& Url) const {
        QByteArray Out;
        const auto It = FHosts.find(Url.host().toLower());
        if (It == FHosts.end()) return Out;
        for (const TCookie& C : It->second) {
            if (C.Secure && !IsHttps(Url)) continue;
            if (!Out.isEmpty()) Out += "; ";
            Out += C.Pair;
        }
        return Out;
    }

private:
    struct TCookie {
        QByteArray Name, Pair;
        bool Secure = false;
    };
    // A field holding a control byte (a bare CR, a NUL) is dropped whole,
    // and leaves a cookie of its name as it was; so is one beyond the
    // bounds. A cookie that replaces one of its name always finds room.
    void TakeOne(const QByteArray& Field, const QString& Host) {
        if (Field.size() > kMaxCookieBytes || HasControl(Field)) return;
        const QList<QByteArray> Parts = Field.split(';');
        const QByteArray Pair = Parts[0].trimmed();
        const qsizetype Eq = Pair.indexOf('=');
        if (Eq <= 0) return;
        TCookie C{Pair.left(Eq).trimmed(), Pair, false};
        bool Gone = false;
        for (qsizetype i = 1; i < Parts.size(); ++i) {
            const QByteArray A = Parts[i].trimmed().toLower();
            C.Secure = C.Secure || A == "secure";
            if (A.startsWith("max-age=") && A.mid(8).toLongLong() <= 0) Gone = true;
        }
        std::vector<TCookie>& List = FHosts[Host];
        const auto Old =
            std::find_if(List.begin(), List.end(), [&](const TCookie& O) { return O.Name == C.Name; });
        if (Old != List.end()) List.erase(Old);
        if (!Gone && List.size() < kMaxCookiesPerHost) List.push_back(std::move(C));
    }
    std::map<QString, std::vector<TCookie>> FHosts;
};

// The fields of a request that depend on the hops before: credentials
// once asked for (the proxy's only outside a tunnel), the cookies.
QByteArray ExtraFields(const THttpCli& C, const QUrl& Url, bool ForProxy, bool ForServer,
                       const TCookies& Cookies) {
    QByteArray F;
    if (ForProxy && !IsHttps(Url)) F += "Proxy-Authorization: " + ProxyCredentials(C) + "\r\n";
    if (ForServer && HasUserInfo(Url))
        F += "Authorization: " + Basic(Url.userName(QUrl::FullyDecoded), Url.password(QUrl::FullyDecoded)) +
             "\r\n";
    const QByteArray Cookie = Cookies.For(Url);
    if (!Cookie.isEmpty()) F += "Cookie: " + Cookie + "\r\n";
    return F;
}

// Extra holds further fields, each with its CR LF.
QByteArray RequestText(const THttpCli& C, const QUrl& Url, bool AbsoluteForm, const QByteArray& Extra) {
    QUrl U = Url;
    if (U.path().isEmpty()) U.setPath(QStringLiteral("/"));
    if (U.port() == DefaultPort(U)) U.setPort(-1);
    const QByteArray Target =
        AbsoluteForm ? U.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                     : U.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    QByteArray R = "GET " + Target + " HTTP/1.1\r\nHost: " + Authority(Url, false) + "\r\n";
    R += "User-Agent: " + (C.Agent.empty() ? QByteArray("Mozilla/5.0") : HeaderValue(C.Agent)) + "\r\n";
    if (C.NoCache) R += "Pragma: no-cache\r\n";
    // Asked for by the client, so that it unpacks (and checks) the body.
    R += "Accept-Encoding: gzip, deflate\r\nConnection: close\r\n";
    return R + Extra + "\r\n";
}

QByteArray ConnectText(const THttpCli& C, const QUrl& Url, bool Credentials) {
    const QByteArray A = Authority(Url, true);
    QByteArray R = "CONNECT " + A + " HTTP/1.1\r\nHost: " + A + "\r\n";
    if (!C.Agent.empty()) R += "User-Agent: " + HeaderValue(C.Agent) + "\r\n";
    if (Credentials) R += "Proxy-Authorization: " + ProxyCredentials(C) + "\r\n";
    return R + "\r\n";
}

// Tells an orderly close by the peer from a reset. Qt reports both as
// RemoteHostClosedError (a read that fails with ECONNRESET is an end to
// it) and closes its descriptor at once, so a second descriptor of the
// connection is held from the moment it is up: on it the connection's own
// state stays visible, CLOSE after a reset. Over TLS it is the TCP
// connection beneath, so a reset shows there too, while a close without
// TLS's close_notify stays an end.
class TPeerWatch {
public:
    TPeerWatch() = default;
    ~TPeerWatch() { Release(); }
    TPeerWatch(const TPeerWatch&) = delete;
    TPeerWatch& operator=(const TPeerWatch&) = delete;

    // Holds a second descriptor of the connection on Socket; false when
    // none could be had.
    bool Watch(qintptr Socket) {
        Release();
        if (Socket >= 0) FFd = ::fcntl(static_cast<int>(Socket), F_DUPFD_CLOEXEC, 0);
        return FFd >= 0;
    }
    // Whether the connection was reset (or its state cannot be read).
    bool Reset() const {
        tcp_info Info{};
        socklen_t Size = sizeof Info;
        return FFd < 0 || ::getsockopt(FFd, IPPROTO_TCP, TCP_INFO, &Info, &Size) != 0 ||
               Info.tcpi_state == TCP_CLOSE;
    }
    // Lets the connection go once Qt has let go of its own descriptor.
    void Release() {
        if (FFd >= 0) ::close(FFd);
        FFd = -1;
    }

private:
    int FFd = -1;
};

// Lets a socket go from inside its own signals: nothing of it reaches the
// run again, and Qt deletes it once control is back in the event loop.
void DropSocket(std::unique_ptr<QSslSocket>& S) {
    if (!S) return;
    QObject::disconnect(S.get(), nullptr, nullptr, nullptr);
    S->abort();
    S.release()->deleteLater();
}

}  // namespace

// The state of one running Get; lives on Get's stack. Owner is cleared
// when the client dies during the request, after which nothing touches it.
// Each hop (a redirect, a retry with the proxy's credentials) has a new
// connection and a new reader.
struct THttpCli::TRun {
    THttpCli* Owner = nullptr;
    QEventLoop Loop;
    QTimer Silence;  // fires after Timeout ms without progress
    TProxy Proxy;
    QUrl Url;  // of this hop
    std::unique_ptr<QSslSocket> Socket;
    TPeerWatch Watch;  // of Socket's connection, once it is up
    THttpReader Reader;
    int Hop = 0;
    int Redirects = 0;
    int64_t BodyWire = 0;            // bytes of this hop's body as sent, framing included
    bool Tunnel = false;             // waiting for the proxy's answer to CONNECT
    bool Credentials = false;        // the proxy asked for them
    bool ServerCredentials = false;  // the server asked for those of the address
    bool CloseSeen = false;          // the peer closed the connection
    bool PeerClosed = false;         // ... and the socket has let it go
    bool PeerReset = false;          // the close was a reset
    QByteArray Pending;              // arrived, not yet given to the reader
    bool ProcessQueued = false;
    bool Processing = false;
    bool Finished = false;
    bool Aborted = false;
    bool TooLarge = false;
    bool Begun = false;
    int Status = 0;  // of the last answer
    std::string Reason;
    int FailStatus = 0;   // a status of 400 or above, the transfer stopped
    std::string Failure;  // why the request failed otherwise
    TCookies Cookies;
    std::unique_ptr<TInflater> Inflater;
    std::exception_ptr HandlerError;

    ~TRun() { Discard(); }
    // Lets the connection go (a redirect or retry opens a new one).
    void Discard() {
        DropSocket(Socket);
        Watch.Release();
    }
    bool Going() const { return Owner && !Finished; }
    // Some data moved: the silence timer starts again.
    void Progress() {
        if (Owner && Owner->Timeout > 0) Silence.start(Owner->Timeout);
    }
    // Ends the transfer; Get returns or raises by the flags set before.
    void End() {
        Finished = true;
        Silence.stop();
        if (Socket) Socket->abort();
        Watch.Release();
        Loop.quit();
    }
    // Ends the transfer with Why, unless it ended before. False, so that
    // a step ends with "return Run.Fail(...)".
    bool Fail(const std::string& Why) {
        if (Finished) return false;
        Failure = Why;
        End();
        return false;
    }
    // Writes a request's head, unless a byte in it could end a line early.
    void Send(const QByteArray& Head) {
        if (!IsCleanHead(Head)) {
            Fail("The request would carry a control character");
            return;
        }
        Socket->write(Head);
    }
    // Runs Body; an exception ends the request and is kept for Get.
    template <class F>
    void Guard(F Body) {
        if (HandlerError) return;
        try {
            Body();
        } catch (...) {
            HandlerError = std::current_exception();
            End();
        }
    }
};

THttpCli::THttpCli(TComponent* AOwner) : TComponent(AOwner) {}

THttpCli::~THttpCli() {
    if (!FRun) return;
    TRun& Run = *FRun;
    Run.Owner = nullptr;
    FRun = nullptr;
    Run.Aborted = true;
    Run.End();
}

void THttpCli::Fire(const TNotifyEvent& Event) {
    if (Event) Event(this);
}

// Connects the signals of Run's new socket: the request goes out once the
// connection (or TLS) is up, every sign of progress restarts the silence
// timer.
void THttpCli::Wire(TRun& Run) {
    QSslSocket* S = Run.Socket.get();
    const auto Progress = [&Run] { Run.Progress(); };
    QObject::connect(S, &QSslSocket::connected, S, [this, &Run, Progress] {
        Progress();
        if (!Run.Watch.Watch(Run.Socket->socketDescriptor()))
            Run.Fail("The connection cannot be watched");
        else if (Run.Tunnel)
            Run.Send(ConnectText(*this, Run.Url, Run.Credentials));
        else if (!IsHttps(Run.Url))
            Run.Send(RequestText(
                *this, Run.Url, !Run.Proxy.Host.isEmpty(),
                ExtraFields(*this, Run.Url, Run.Credentials, Run.ServerCredentials, Run.Cookies)));
    });
    QObject::connect(S, &QSslSocket::encrypted, S, [this, &Run, Progress] {
        Progress();
        Run.Send(
            RequestText(*this, Run.Url, false,
                        ExtraFields(*this, Run.Url, Run.Credentials, Run.ServerCredentials, Run.Cookies)));
    });
    QObject::connect(S, &QSslSocket::bytesWritten, S, Progress);
    QObject::connect(S, &QSslSocket::readyRead, S, [this, &Run, Progress] {
        Progress();
        Arrived(Run);
    });
    QObject::connect(S, &QSslSocket::disconnected, S, [this, &Run] { Closed(Run, true); });
    QObject::connect(S, &QSslSocket::errorOccurred, S, [this, &Run](QAbstractSocket::SocketError E) {
        if (E == QAbstractSocket::RemoteHostClosedError) return Closed(Run, false);
        if (E == QAbstractSocket::HostNotFoundError)
            Run.Fail("Host " + FromQ(Run.Proxy.Host.isEmpty() ? Run.Url.host() : Run.Proxy.Host) +
                     " not found");
        else
            Run.Fail(FromQ(Run.Socket->errorString()));
    });
}

// Opens the connection of a hop to Run.Url: to the proxy when there is
// one (through a tunnel for https), else to the host; https with the
// socket's own peer verification, the host name also naming the server
// wanted (SNI). A certificate that does not verify fails the request.
void THttpCli::StartHop(TRun& Run) {
    Run.Discard();
    ++Run.Hop;
    Run.CloseSeen = false;
    Run.PeerClosed = false;
    Run.PeerReset = false;
    Run.Pending.clear();
    Run.BodyWire = 0;
    Run.Tunnel = !Run.Proxy.Host.isEmpty() && IsHttps(Run.Url);
    Run.Reader = THttpReader(Run.Tunnel);
    Run.Socket = std::make_unique<QSslSocket>();
    QSslSocket* S = Run.Socket.get();
    S->setProxy(QNetworkProxy::NoProxy);  // not one of the environment's
    S->setReadBufferSize(kReadBufferBytes);
    Wire(Run);
    Run.Progress();
    if (!Run.Proxy.Host.isEmpty())
        S->connectToHost(Run.Proxy.Host, Run.Proxy.Port);
    else if (IsHttps(Run.Url))
        S->connectToHostEncrypted(LookupName(Run.Url), PortOf(Run.Url));
    else
        S->connectToHost(LookupName(Run.Url), PortOf(Run.Url));
}

// The peer closed the connection (first told by the error, then by the
// disconnect). Whether it was a reset is looked at the first time, before
// anything of the client's could change the connection's state.
void THttpCli::Closed(TRun& Run, bool Disconnected) {
    if (!Run.CloseSeen) Run.PeerReset = Run.Watch.Reset();
    Run.CloseSeen = true;
    Run.PeerClosed = Run.PeerClosed || Disconnected;
    Arrived(Run);
}

// Something arrived on the connection, or it closed: runs inside the
// socket's own signals, so it only moves the bytes over and leaves the
// rest to Process, out of those signals. A handler that pumps events from
// inside them would let the TLS layer run again beneath itself, and a
// close handled there tears down its state while records are still in
// it: the page comes in cut short.
void THttpCli::Arrived(TRun& Run) {
    if (!Run.Going()) return;  // the client's own abort at the end tells of it too
    Take(Run);
    if (Run.ProcessQueued) return;
    Run.ProcessQueued = true;
    // Through Owner: a client destroyed meanwhile has cleared it.
    QMetaObject::invokeMethod(
        &Run.Loop,
        [&Run] {
            Run.ProcessQueued = false;
            if (Run.Owner) Run.Owner->Process(Run);
        },
        Qt::QueuedConnection);
}

// Moves what the connection holds into Run.Pending, as long as that holds
// less than kReadBufferBytes; the rest waits in the socket.
void THttpCli::Take(TRun& Run) {
    while (Run.Socket && Run.Pending.size() < kReadBufferBytes) {
        const QByteArray Data = Run.Socket->read(kReadBufferBytes - Run.Pending.size());
        if (Data.isEmpty()) break;
        Run.Pending += Data;
    }
}

// Feeds the reader with what has arrived, in the order it came, and
// judges the close only once every byte that came before it is in. A
// handler that pumps events (to repaint a label) may bring more data, the
// close or a nested call while this runs: the nested call returns at once
// and this loop takes the rest, also of the next hop (a redirect).
void THttpCli::Process(TRun& Run) {
    if (Run.Processing) return;
    Run.Processing = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{Run.Processing};
    while (Run.Going()) {
        const int Hop = Run.Hop;
        while (Run.Going() && Run.Hop == Hop) {
            if (Run.Pending.isEmpty()) Take(Run);
            if (Run.Pending.isEmpty()) break;
            const QByteArray Data = std::exchange(Run.Pending, QByteArray());
            Feed(Run, Data.constData(), static_cast<size_t>(Data.size()));
        }
        if (Run.Hop != Hop) continue;
        // Every byte is in once the socket has let the connection go, or,
        // at a close told first by the error (TLS's close_notify, after
        // which a server may wait for ours), once nothing waits to be
        // decrypted either.
        const bool AllIn = Run.PeerClosed || (Run.CloseSeen && Run.Socket->encryptedBytesAvailable() == 0);
        if (!Run.Going() || !AllIn) return;
        // Only an orderly close ends a body that runs to the close.
        if (Run.PeerReset) {
            Run.Fail("The connection was reset");
            return;
        }
        Run.Reader.Finish();
        Settle(Run);
        return;
    }
}

// Hands Data to the reader, looking at the head as soon as it is in. The
// body's bytes as sent count against MaxBodySize (and its share for the
// framing) as well as what they give.
void THttpCli::Feed(TRun& Run, const char* Data, size_t Size) {
    const int Hop = Run.Hop;
    const THttpReader::TSink Sink = [this, &Run](const char* P, size_t N) { return Consume(Run, P, N); };
    const int64_t WireLimit = MaxBodySize + MaxBodySize / kFramingShare;
    while (Size > 0 && Run.Going() && Run.Hop == Hop) {
        const bool HadHead = Run.Reader.HeadDone();
        const size_t Used = Run.Reader.Take(Data, Size, Sink);
        Data += Used;
        Size -= Used;
        if (HadHead) Run.BodyWire += static_cast<int64_t>(Used);
        if (MaxBodySize > 0 && Run.BodyWire > WireLimit) {
            Run.Fail("The body takes more than " + std::to_string(WireLimit) + " bytes as sent");
            return;
        }
        if (!HadHead && Run.Reader.HeadDone() && !TakeHead(Run)) return;
        if (Run.Reader.State() == THttpReader::hsDone || Run.Reader.State() == THttpReader::hsBroken)
            return Settle(Run);
        if (Used == 0) return;
    }
}

// The answer is complete or broken.
void THttpCli::Settle(TRun& Run) {
    if (!Run.Going()) return;
    if (Run.Reader.State() == THttpReader::hsBroken)
        Run.Fail(Run.Reader.Failure());
    else if (Run.Reader.State() == THttpReader::hsDone)
        Run.End();
}

// Looks at a head: the proxy's answer to CONNECT, its request for
// credentials or the server's (for the user name and password the address
// carries), a redirect, a failure status. For the page's own answer a
// length that is no single number or a packing the client cannot undo
// ends the transfer at once (the body is never read), and so does an
// announced length beyond MaxBodySize. False when this connection is done
// with.
bool THttpCli::TakeHead(TRun& Run) {
    const THttpHead& Head = Run.Reader.Head();
    Run.Status = Head.Status;
    Run.Reason = Head.Reason;
    if (!Run.Tunnel) Run.Cookies.Take(Head, Run.Url);
    if (RetryWithCredentials(Run)) return false;
    if (Run.Tunnel) return OpenTunnel(Run);
    if (IsRedirect(Head.Status)) return Redirect(Run);
    if (Head.Status >= 400) {
        Run.FailStatus = Head.Status;
        Run.End();
        return false;
    }
    if (Run.Reader.State() == THttpReader::hsBroken) return Run.Fail(Run.Reader.Failure());
    std::string Packing = Head.Field("Content-Encoding").value_or("");
    for (char& C : Packing) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Packing == "gzip" || Packing == "x-gzip" || Packing == "deflate")
        Run.Inflater = std::make_unique<TInflater>(Packing == "deflate");
    else if (!Packing.empty() && Packing != "identity")
        return Run.Fail("The body is packed in an unknown way");
    if (MaxBodySize > 0 && !Run.Inflater && Run.Reader.Length().value_or(0) > MaxBodySize) {
        Run.TooLarge = true;
        Run.End();
        return false;
    }
    Run.Begun = true;
    Run.Guard([&] { Fire(OnDocBegin); });
    return Run.Going();
}

// A 407 from the proxy or a 401 from the server, with credentials for it
// at hand and not sent yet: the request goes again, with them.
bool THttpCli::RetryWithCredentials(TRun& Run) {
    const int Status = Run.Reader.Head().Status;
    if (Status == 407 && !Run.Proxy.Host.isEmpty() && !Run.Credentials && !ProxyUsername.empty())
        Run.Credentials = true;
    else if (Status == 401 && !Run.Tunnel && !Run.ServerCredentials && HasUserInfo(Run.Url))
        Run.ServerCredentials = true;
    else
        return false;
    StartHop(Run);
    return true;
}

// The proxy's answer to CONNECT: a 2xx opens the tunnel, through which TLS
// to the host starts.
bool THttpCli::OpenTunnel(TRun& Run) {
    const int Status = Run.Reader.Head().Status;
    if (Status >= 400) {
        Run.FailStatus = Status;
        Run.End();
    } else if (Status < 200 || Status >= 300) {
        Run.Fail("The proxy opened no tunnel");
    } else {
        Run.Tunnel = false;
        Run.Reader = THttpReader();
        Run.Socket->setPeerVerifyName(LookupName(Run.Url));
        Run.Socket->startClientEncryption();
    }
    return false;
}

// Follows a redirect, as long as it stays with http and https, never goes
// from https down to http, and comes within kMaxRedirects. False: this
// connection is done with.
bool THttpCli::Redirect(TRun& Run) {
    const std::optional<std::string> Location = Run.Reader.Head().Field("Location");
    const bool Given = Location && !Location->empty();
    const QUrl Next = Given ? Run.Url.resolved(QUrl(QString::fromUtf8(*Location))) : QUrl();
    const QString Scheme = Next.scheme().toLower();
    if (!Next.isValid() || (Scheme != QLatin1String("http") && Scheme != QLatin1String("https")) ||
        Next.host().isEmpty())
        return Run.Fail("Unknown protocol specified");
    if (IsHttps(Run.Url) && !IsHttps(Next)) return Run.Fail("Insecure redirect");
    if (++Run.Redirects > kMaxRedirects) return Run.Fail("Too many redirects");
    Run.Url = Next;
    StartHop(Run);
    return false;
}

// A piece of the body as sent: unpacked when packed, then written.
bool THttpCli::Consume(TRun& Run, const char* Data, size_t Size) {
    if (!Run.Inflater) return Put(Run, Data, Size);
    if (!Run.Inflater->Feed(Data, Size, [&](const char* P, size_t N) { return Put(Run, P, N); }))
        Run.Fail("The packed body is damaged");
    return Run.Going();
}

bool THttpCli::Put(TRun& Run, const char* Data, size_t Size) {
    if (MaxBodySize > 0 && FRcvdCount + static_cast<int64_t>(Size) > MaxBodySize) {
        Run.TooLarge = true;
        Run.End();
        return false;
    }
    Run.Guard([&] {
        if (RcvdStream) RcvdStream->WriteBuffer(Data, static_cast<int64_t>(Size));
        FRcvdCount += static_cast<int64_t>(Size);
        Fire(OnDocData);
    });
    return Run.Going() && !Run.Aborted;
}

void THttpCli::Get() {
    if (FRun) throw EHttpException("A request is already running", 0);
    if (!QCoreApplication::instance()) throw EHttpException("HTTP needs the application object", 0);
    FStatusCode = 0;
    FReasonPhrase.clear();
    FRcvdCount = 0;
    TRun Run;
    Run.Url = ParseAddress(URL);
    Run.Proxy = MakeProxy(*this);
    Run.Owner = this;
    Run.Silence.setSingleShot(true);
    QObject::connect(&Run.Silence, &QTimer::timeout, [&Run] {
        if (Run.Owner) Run.Fail("No answer within " + std::to_string(Run.Owner->Timeout) + " ms");
    });
    FRun = &Run;
    struct TDetach {
        TRun& R;
        ~TDetach() {
            if (R.Owner) R.Owner->FRun = nullptr;
        }
    } Detach{Run};

    StartHop(Run);
    if (!Run.Finished) Run.Loop.exec();
    if (!Run.Owner) throw EHttpException("The HTTP client was destroyed during the request", 0);
    FRun = nullptr;
    Finish(Run);
}

// Raises for the way the request ended, or fires the last events.
void THttpCli::Finish(TRun& Run) {
    FStatusCode = Run.FailStatus ? Run.FailStatus : Run.Status;
    FReasonPhrase = FromQ(QString::fromLatin1(Run.Reason));
    if (Run.HandlerError) std::rethrow_exception(Run.HandlerError);
    if (Run.Aborted) throw EHttpException("The request was aborted", 0);
    if (Run.TooLarge) throw EHttpException("The body exceeds " + std::to_string(MaxBodySize) + " bytes", 0);
    if (Run.FailStatus)
        throw EHttpException("HTTP " + std::to_string(FStatusCode) + " " + FReasonPhrase, FStatusCode);
    if (!Run.Failure.empty()) throw EHttpException(Run.Failure, 0);
    if (Run.Inflater && !Run.Inflater->Ended()) throw EHttpException("The packed body ends early", 0);
    if (!Run.Begun) {
        Run.Begun = true;
        Fire(OnDocBegin);
    }
    Fire(OnDocEnd);
}

void THttpCli::Abort() {
    if (!FRun) return;
    FRun->Aborted = true;
    FRun->End();
}
