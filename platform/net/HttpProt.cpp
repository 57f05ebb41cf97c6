#include "platform/net/HttpProt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <exception>

#include "platform/CP932.h"

namespace {

// Enough for any site that moved its pages; a loop of redirects fails.
constexpr int kMaxRedirects = 10;

QString ToQ(const std::string& S) { return QString::fromStdU16String(SjisToUtf16(S)); }
std::string FromQ(const QString& S) { return Utf16ToSjis(S.toStdU16String()); }

bool IsAsciiLetter(QChar C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }

// Whether S begins with a scheme ("http:", "file:", "data:"). "host:8080"
// and "host:8080/page" are a host with its port, which a scheme never
// looks like: a scheme is never followed by digits alone.
bool HasScheme(const QString& S) {
    const qsizetype Colon = S.indexOf(u':');
    if (Colon <= 0 || !IsAsciiLetter(S[0])) return false;
    for (qsizetype i = 1; i < Colon; ++i) {
        const QChar C = S[i];
        if (!IsAsciiLetter(C) && !(C >= u'0' && C <= u'9') && C != u'+' && C != u'-' && C != u'.') return false;
    }
    qsizetype End = Colon + 1;
    while (End < S.size() && S[End] >= u'0' && S[End] <= u'9') ++End;
    const bool PortOnly = End > Colon + 1 && (End == S.size() || S[End] == u'/' || S[End] == u'?' || S[End] == u'#');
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

QNetworkProxy MakeProxy(const THttpCli& C) {
    // An explicit "no proxy": the default would let http_proxy and its
    // kind from the environment decide.
    if (C.Proxy.empty()) return QNetworkProxy(QNetworkProxy::NoProxy);
    bool Ok = false;
    const uint Port = ToQ(C.ProxyPort).trimmed().toUInt(&Ok, 10);
    if (!Ok || Port == 0 || Port > 65535) throw EHttpException("The proxy port is not valid: " + C.ProxyPort, 0);
    return QNetworkProxy(QNetworkProxy::HttpProxy, ToQ(C.Proxy).trimmed(), static_cast<quint16>(Port),
                         ToQ(C.ProxyUsername), ToQ(C.ProxyPassword));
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
    return Req;
}

int StatusOf(const QNetworkReply* R) {
    const QVariant V = R->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return V.isValid() ? V.toInt() : 0;
}

}  // namespace

// The state of one running Get; lives on Get's stack. Owner is cleared
// when the client dies during the request, after which nothing touches it.
struct THttpCli::TRun {
    THttpCli* Owner = nullptr;
    QNetworkAccessManager Manager;  // one per request: no credentials or connections carried over
    QNetworkReply* Reply = nullptr;  // a child of Manager
    QEventLoop Loop;
    bool Finished = false;
    bool Aborted = false;
    bool TooLarge = false;
    bool Begun = false;
    bool Receiving = false;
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

// Takes what has arrived of the body. The page that comes with a failure
// status is read and dropped. A handler that pumps events (to repaint a
// label) may bring the next readyRead while this runs: the nested call
// returns at once and this loop takes the data, so the pieces reach the
// stream in order.
void THttpCli::Receive(TRun& Run) {
    if (Run.Receiving) return;
    Run.Receiving = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{Run.Receiving};
    while (Run.Owner && !Run.HandlerError && !Run.TooLarge && !Run.Aborted) {
        if (!Run.Begun && StatusOf(Run.Reply) < 400 && Run.Reply->bytesAvailable() > 0) {
            Run.Begun = true;
            Run.Guard([&] { Fire(OnDocBegin); });
            continue;
        }
        const QByteArray Data = Run.Reply->readAll();
        if (Data.isEmpty()) return;
        if (StatusOf(Run.Reply) >= 400) continue;
        if (MaxBodySize > 0 && FRcvdCount + Data.size() > MaxBodySize) {
            Run.TooLarge = true;
            Run.Reply->abort();
            return;
        }
        Run.Guard([&] {
            if (RcvdStream) RcvdStream->WriteBuffer(Data.constData(), Data.size());
            FRcvdCount += Data.size();
            Fire(OnDocData);
        });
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
    QObject::connect(Run.Reply, &QNetworkReply::metaDataChanged, [&Run] {
        const int Status = StatusOf(Run.Reply);
        if (!Run.Owner || Run.Begun || Status < 200 || Status >= 300) return;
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
    FStatusCode = StatusOf(R);
    FReasonPhrase = FromQ(R->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    if (Run.HandlerError) std::rethrow_exception(Run.HandlerError);
    if (Run.Aborted) throw EHttpException("The request was aborted", 0);
    if (Run.TooLarge) throw EHttpException("The body exceeds " + std::to_string(MaxBodySize) + " bytes", 0);
    if (FStatusCode >= 400) throw EHttpException("HTTP " + std::to_string(FStatusCode) + " " + FReasonPhrase, FStatusCode);
    switch (R->error()) {
        case QNetworkReply::NoError: break;
        case QNetworkReply::ProxyAuthenticationRequiredError:
            throw EHttpException("The proxy refused the credentials", 407);
        case QNetworkReply::OperationCanceledError:  // what the transfer timeout gives
        case QNetworkReply::TimeoutError:
            throw EHttpException("No answer within " + std::to_string(Timeout) + " ms", 0);
        default: throw EHttpException(FromQ(R->errorString()), 0);
    }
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
