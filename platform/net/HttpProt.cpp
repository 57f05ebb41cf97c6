#include "platform/net/HttpProt.h"

#include <zlib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <exception>
#include <memory>
#include <optional>

#include "platform/CP932.h"

namespace {

// Enough for any site that moved its pages; a loop of redirects fails.
constexpr int kMaxRedirects = 10;
// What Qt may hold of an answer before the client takes it: a server that
// sends faster than the client writes must not fill the memory.
constexpr qint64 kReadBufferBytes = 1 << 20;
// The most a compressed body gives at one go, so that a small compressed
// piece that unpacks to gigabytes is counted against the limit on its way.
constexpr size_t kInflateBytes = 256 * 1024;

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

// A user name or password for Basic credentials, which go out as UTF-8.
// Qt writes them in Latin-1 (a character beyond it as "?"), so each byte
// of the UTF-8 form is handed over as the Latin-1 character of that value.
QString BasicCredential(const std::string& Sjis) {
    return QString::fromLatin1(ToQ(Sjis).toUtf8());
}

QNetworkProxy MakeProxy(const THttpCli& C) {
    // An explicit "no proxy": the default would let http_proxy and its
    // kind from the environment decide.
    if (C.Proxy.empty()) return QNetworkProxy(QNetworkProxy::NoProxy);
    bool Ok = false;
    const uint Port = ToQ(C.ProxyPort).trimmed().toUInt(&Ok, 10);
    if (!Ok || Port == 0 || Port > 65535)
        throw EHttpException("The proxy port is not valid: " + C.ProxyPort, 0);
    return QNetworkProxy(QNetworkProxy::HttpProxy, ToQ(C.Proxy).trimmed(), static_cast<quint16>(Port),
                         BasicCredential(C.ProxyUsername), BasicCredential(C.ProxyPassword));
}

QNetworkRequest MakeRequest(const THttpCli& C, const QUrl& Url) {
    QNetworkRequest Req(Url);
    if (!C.Agent.empty()) Req.setHeader(QNetworkRequest::UserAgentHeader, ToQ(C.Agent));
    if (C.NoCache) {
        Req.setRawHeader("Pragma", "no-cache");
        Req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    }
    // Moved pages are followed, but never from https down to http.
    Req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    Req.setMaximumRedirectsAllowed(kMaxRedirects);
    if (C.Timeout > 0) Req.setTransferTimeout(C.Timeout);
    // Asked for by the client, so that it unpacks (and checks) the body.
    Req.setRawHeader("Accept-Encoding", "gzip, deflate");
    return Req;
}

int StatusOf(const QNetworkReply* R) {
    const QVariant V = R->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return V.isValid() ? V.toInt() : 0;
}

// The length a Content-Length header gives: Qt joins repeated headers with
// ", ", and every value must be the same plain decimal number. Nothing for
// anything else ("-5", "5x", "5, 8").
std::optional<int64_t> ParseLength(const QByteArray& Field) {
    std::optional<int64_t> Length;
    for (const QByteArray& Part : Field.split(',')) {
        const QByteArray V = Part.trimmed();
        if (V.isEmpty() || V.size() > 18) return std::nullopt;
        for (const char C : V)
            if (C < '0' || C > '9') return std::nullopt;
        const int64_t N = V.toLongLong();
        if (Length && *Length != N) return std::nullopt;
        Length = N;
    }
    return Length;
}

// Unpacks a body sent with Content-Encoding gzip or deflate. The client
// asks for those two itself, so that Qt hands over the bytes as sent: Qt's
// own unpacking takes a body cut off in the middle as complete.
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
        if (!FStarted && !Start(In, Size)) return false;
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
    // Whether the last stream came to its end.
    bool Ended() const { return FEnded; }

private:
    bool Start(const char* In, size_t Size) {
        // "deflate" should carry the zlib wrapper, but servers also send
        // the bare stream: the wrapper's first two bytes tell.
        int Bits = 15 + 32;  // gzip or zlib, by the header
        if (FDeflate && Size >= 2) {
            const unsigned B0 = static_cast<unsigned char>(In[0]), B1 = static_cast<unsigned char>(In[1]);
            if ((B0 & 0x0F) != 8 || ((B0 << 8) | B1) % 31 != 0) Bits = -15;
        }
        FStarted = inflateInit2(&FZ, Bits) == Z_OK;
        return FStarted;
    }
    bool FDeflate;
    bool FStarted = false;
    bool FEnded = false;
    z_stream FZ{};
    Bytef FOut[kInflateBytes];
};

}  // namespace

// The state of one running Get; lives on Get's stack. Owner is cleared
// when the client dies during the request, after which nothing touches it.
struct THttpCli::TRun {
    THttpCli* Owner = nullptr;
    QNetworkAccessManager Manager;   // one per request: no credentials or connections carried over
    QNetworkReply* Reply = nullptr;  // a child of Manager
    QEventLoop Loop;
    bool Finished = false;
    bool Aborted = false;
    bool TooLarge = false;
    bool Begun = false;
    bool Receiving = false;
    bool HeadSeen = false;
    int FailStatus = 0;      // a status of 400 or above, the transfer stopped
    std::string Broken;      // why the answer is broken, the transfer stopped
    int64_t Announced = -1;  // its Content-Length, -1 when none
    int64_t RawCount = 0;    // body bytes as sent (packed, if so)
    std::unique_ptr<TInflater> Inflater;
    std::exception_ptr HandlerError;

    // Runs Body; an exception ends the request and is kept for Get.
    template <class F>
    void Guard(F Body) {
        if (HandlerError) return;
        try {
            Body();
        } catch (...) {
            HandlerError = std::current_exception();
            if (Reply && !Finished) Reply->abort();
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
    if (Run.Reply && !Run.Finished) Run.Reply->abort();
    Run.Loop.quit();
}

void THttpCli::Fire(const TNotifyEvent& Event) {
    if (Event) Event(this);
}

// Looks at the answer's head once its status is final: a status of 400 or
// above, a length that is no single number, or a packing the client cannot
// undo ends the transfer at once (the body is never read), and so does an
// announced length beyond MaxBodySize.
void THttpCli::CheckHead(TRun& Run) {
    QNetworkReply* R = Run.Reply;
    const int Status = StatusOf(R);
    if (Status >= 400) {
        Run.HeadSeen = true;
        Run.FailStatus = Status;
        R->abort();
        return;
    }
    if (Status < 200 || Status >= 300) return;  // a redirect Qt follows, or no status yet
    Run.HeadSeen = true;
    if (R->hasRawHeader("Content-Length")) {
        const std::optional<int64_t> Length = ParseLength(R->rawHeader("Content-Length"));
        if (!Length) return Stop(Run, "The answer gives no valid length");
        Run.Announced = *Length;
    }
    const QByteArray Packing = R->rawHeader("Content-Encoding").trimmed().toLower();
    if (Packing == "gzip" || Packing == "x-gzip" || Packing == "deflate")
        Run.Inflater = std::make_unique<TInflater>(Packing == "deflate");
    else if (!Packing.isEmpty() && Packing != "identity")
        return Stop(Run, "The body is packed in an unknown way");
    if (MaxBodySize > 0 && !Run.Inflater && Run.Announced > MaxBodySize) {
        Run.TooLarge = true;
        R->abort();
    }
}

void THttpCli::Stop(TRun& Run, const char* Why) {
    Run.Broken = Why;
    Run.Reply->abort();
}

bool THttpCli::Put(TRun& Run, const char* Data, size_t Size) {
    if (MaxBodySize > 0 && FRcvdCount + static_cast<int64_t>(Size) > MaxBodySize) {
        Run.TooLarge = true;
        Run.Reply->abort();
        return false;
    }
    Run.Guard([&] {
        if (RcvdStream) RcvdStream->WriteBuffer(Data, static_cast<int64_t>(Size));
        FRcvdCount += static_cast<int64_t>(Size);
        Fire(OnDocData);
    });
    return Run.Owner && !Run.HandlerError && !Run.Aborted;
}

// Takes what has arrived of the body, a read buffer's worth at a time,
// each byte counted against MaxBodySize as it comes. A handler that pumps
// events (to repaint a label) may bring the next readyRead while this
// runs: the nested call returns at once and this loop takes the data, so
// the pieces reach the stream in order.
void THttpCli::Receive(TRun& Run) {
    if (Run.Receiving) return;
    Run.Receiving = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{Run.Receiving};
    const auto Going = [&Run] {
        return Run.Owner && !Run.HandlerError && !Run.TooLarge && !Run.Aborted && !Run.FailStatus &&
               Run.Broken.empty();
    };
    while (Going()) {
        if (!Run.HeadSeen) {
            CheckHead(Run);
            if (!Going()) return;
        }
        if (!Run.Begun && Run.Reply->bytesAvailable() > 0) {
            Run.Begun = true;
            Run.Guard([&] { Fire(OnDocBegin); });
            continue;
        }
        const QByteArray Data = Run.Reply->read(kReadBufferBytes);
        if (Data.isEmpty()) return;
        Run.RawCount += Data.size();
        if (!Run.Inflater) {
            Put(Run, Data.constData(), static_cast<size_t>(Data.size()));
        } else if (!Run.Inflater->Feed(Data.constData(), static_cast<size_t>(Data.size()),
                                       [&](const char* P, size_t N) { return Put(Run, P, N); })) {
            Stop(Run, "The packed body is damaged");
        }
    }
}

void THttpCli::Get() {
    if (FRun) throw EHttpException("A request is already running", 0);
    if (!QCoreApplication::instance()) throw EHttpException("HTTP needs the application object", 0);
    FStatusCode = 0;
    FReasonPhrase.clear();
    FRcvdCount = 0;
    const QUrl Url = ParseAddress(URL);
    const QNetworkProxy Proxy = MakeProxy(*this);

    TRun Run;
    Run.Owner = this;
    Run.Manager.setProxy(Proxy);
    FRun = &Run;
    struct TDetach {
        TRun& R;
        ~TDetach() {
            if (R.Owner) R.Owner->FRun = nullptr;
        }
    } Detach{Run};

    Run.Reply = Run.Manager.get(MakeRequest(*this, Url));
    Run.Reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(Run.Reply, &QNetworkReply::metaDataChanged, [&Run] {
        if (!Run.Owner || Run.Finished) return;
        if (!Run.HeadSeen) Run.Owner->CheckHead(Run);
        const int Status = StatusOf(Run.Reply);
        if (Run.Begun || !Run.HeadSeen || Status >= 300 || Run.TooLarge || !Run.Broken.empty()) return;
        Run.Begun = true;
        Run.Guard([&] { Run.Owner->Fire(Run.Owner->OnDocBegin); });
    });
    QObject::connect(Run.Reply, &QNetworkReply::readyRead, [&Run] {
        if (Run.Owner) Run.Owner->Receive(Run);
    });
    QObject::connect(Run.Reply, &QNetworkReply::finished, [&Run] {
        Run.Finished = true;
        Run.Loop.quit();
    });
    if (!Run.Finished) Run.Loop.exec();
    if (!Run.Owner) throw EHttpException("The HTTP client was destroyed during the request", 0);
    FRun = nullptr;

    QNetworkReply* R = Run.Reply;
    if (R->error() == QNetworkReply::NoError) Receive(Run);  // what came with the last signal
    FStatusCode = Run.FailStatus ? Run.FailStatus : StatusOf(R);
    FReasonPhrase = FromQ(R->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    if (Run.HandlerError) std::rethrow_exception(Run.HandlerError);
    if (Run.Aborted) throw EHttpException("The request was aborted", 0);
    if (Run.TooLarge) throw EHttpException("The body exceeds " + std::to_string(MaxBodySize) + " bytes", 0);
    if (FStatusCode >= 400)
        throw EHttpException("HTTP " + std::to_string(FStatusCode) + " " + FReasonPhrase, FStatusCode);
    if (!Run.Broken.empty()) throw EHttpException(Run.Broken, 0);
    switch (R->error()) {
        case QNetworkReply::NoError:
            break;
        case QNetworkReply::ProxyAuthenticationRequiredError:
            throw EHttpException("The proxy refused the credentials", 407);
        case QNetworkReply::OperationCanceledError:  // what the transfer timeout gives
        case QNetworkReply::TimeoutError:
            throw EHttpException("No answer within " + std::to_string(Timeout) + " ms", 0);
        default:
            throw EHttpException(FromQ(R->errorString()), 0);
    }
    // Qt takes a body that stops short of its end as complete in these two
    // cases; either is a broken answer, not a page.
    if (Run.Inflater && !Run.Inflater->Ended()) throw EHttpException("The packed body ends early", 0);
    if (Run.Announced >= 0 && Run.RawCount != Run.Announced)
        throw EHttpException("The body does not match its length", 0);
    if (!Run.Begun) {
        Run.Begun = true;
        Fire(OnDocBegin);
    }
    Fire(OnDocEnd);
}

void THttpCli::Abort() {
    if (!FRun) return;
    FRun->Aborted = true;
    if (FRun->Reply && !FRun->Finished) FRun->Reply->abort();
}
