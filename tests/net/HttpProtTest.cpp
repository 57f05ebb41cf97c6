// THttpCli against servers inside the test: the body and the events, the
// headers it sends, redirects, broken answers, failures by status,
// connection, scheme, abort and timeout, https with peer verification, the
// proxy with Basic credentials and its tunnel, and a client destroyed
// while its request runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpProt.h"
#include "tests/net/LocalHttpServer.h"
#include "tests/net/TestCertificate.h"

namespace {

// An https server on 127.0.0.1 that answers every request with Answer
// (raw bytes) and ends the connection as Ending says; Requests holds the
// heads it received.
class TLocalHttpsServer {
public:
    TLocalHttpsServer() {
        QSslConfiguration Config = QSslConfiguration::defaultConfiguration();
        Config.setLocalCertificate(TestCertificate());
        Config.setPrivateKey(TestCertificateKey());
        FServer.setSslConfiguration(Config);
        FServer.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&FServer, &QSslServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* S = FServer.nextPendingConnection()) Serve(S);
        });
    }
    std::string Url(const std::string& Path) const {
        return "https://127.0.0.1:" + std::to_string(FServer.serverPort()) + Path;
    }
    std::string Answer;
    std::vector<std::string> Requests;
    // teNotify: TLS's close_notify, then the close; teCut: a close without
    // close_notify; teReset: a reset (an RST) of the TCP connection.
    enum TEnding { teNotify, teCut, teReset } Ending = teNotify;

private:
    void Serve(QTcpSocket* S) {
        S->setParent(&FServer);
        QObject::connect(S, &QTcpSocket::readyRead, S, [this, S] {
            FHead += S->readAll().toStdString();
            if (FHead.find("\r\n\r\n") == std::string::npos) return;
            Requests.push_back(FHead);
            FHead.clear();
            S->write(Answer.data(), static_cast<qint64>(Answer.size()));
            if (Ending == teNotify)
                S->disconnectFromHost();
            else
                EndWhenSent(S, Ending == teReset);
        });
        QObject::connect(S, &QTcpSocket::disconnected, S, &QObject::deleteLater);
    }
    QSslServer FServer;
    std::string FHead;
};

class HttpCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server.Listening());
        Cli.Agent = "Fenrock";
        Cli.NoCache = true;
        Cli.RcvdStream = &Body;
        Cli.OnDocBegin = [this](TObject*) { Events += "B"; };
        Cli.OnDocData = [this](TObject*) { Events += "D"; };
        Cli.OnDocEnd = [this](TObject*) { Events += "E"; };
    }
    // Runs Get; returns the exception's status code, or -1 when Get succeeded.
    int GetFails() {
        try {
            Cli.Get();
            return -1;
        } catch (const EHttpException& E) {
            Message = E.Message();
            return E.StatusCode();
        }
    }

    TLocalHttpServer Server;
    THttpCli Cli;
    TMemoryStream Body;
    std::string Events, Message;
};

TEST_F(HttpCli, WritesTheBodyAndSendsAgentAndNoCache) {
    std::string Page;
    for (int i = 0; Page.size() < 1000000; ++i) Page += std::to_string(i) + ",";
    Page[0] = '\0';  // the client passes every byte, a 0 byte included
    // Handlers that pump events, as a window repainting its labels does:
    // the pieces must still reach the stream in order.
    Cli.OnDocBegin = [this](TObject*) {
        Events += "B";
        QCoreApplication::processEvents();
    };
    Cli.OnDocData = [this](TObject*) {
        Events += "D";
        QCoreApplication::processEvents();
    };
    Server.Handler = [&](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, Page}; };
    Cli.URL = Server.Url("/page?q=1");

    Cli.Get();

    EXPECT_TRUE(Body.Bytes() == Page);
    EXPECT_EQ(Cli.RcvdCount(), static_cast<int64_t>(Page.size()));
    EXPECT_EQ(Cli.StatusCode(), 200);
    ASSERT_GE(Events.size(), 3u);
    EXPECT_EQ(Events.front(), 'B');
    EXPECT_EQ(Events.back(), 'E');
    EXPECT_EQ(Events.find_first_not_of('D', 1), Events.size() - 1) << Events;
    ASSERT_EQ(Server.Requests.size(), 1u);
    const THttpTestRequest& R = Server.Requests[0];
    EXPECT_EQ(R.Method, "GET");
    EXPECT_EQ(R.Target, "/page?q=1");
    EXPECT_EQ(R.Header("user-agent"), "Fenrock");
    EXPECT_EQ(R.Header("pragma"), "no-cache");
}

TEST_F(HttpCli, EmptyBodySucceedsWithBeginAndEnd) {
    Server.Handler = [](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, ""}; };
    Cli.URL = Server.Url("/");
    Cli.Get();
    EXPECT_EQ(Body.Size(), 0);
    EXPECT_EQ(Events, "BE");
}

TEST_F(HttpCli, AddressWithoutSchemeIsFetchedAsHttp) {
    Cli.URL = "127.0.0.1:" + std::to_string(Server.Port()) + "/plain";
    Cli.Get();
    ASSERT_EQ(Server.Requests.size(), 1u);
    EXPECT_EQ(Server.Requests[0].Target, "/plain");
}

TEST_F(HttpCli, FollowsARedirect) {
    Server.Handler = [&](const THttpTestRequest& R) {
        if (R.Target == "/old")
            return THttpTestReply{302, "Found", {{"Location", Server.Url("/new")}}, "moved"};
        return THttpTestReply{200, "OK", {}, "new page"};
    };
    Cli.URL = Server.Url("/old");
    Cli.Get();
    EXPECT_EQ(Body.Bytes(), "new page");
    EXPECT_EQ(Server.Requests.size(), 2u);
}

// At most 10 redirects are followed, and only to http and https.
TEST_F(HttpCli, RedirectsEndAtALoopOrAnotherScheme) {
    const struct {
        const char* Name;
        std::string Location;  // "+": the request's own target with "x" added
        size_t Requests;
        const char* Message;
    } Cases[] = {
        {"a loop", "+", 11, "Too many redirects"},
        {"to ftp", "ftp://127.0.0.1/x", 1, "Unknown protocol specified"},
        {"to a file", "file:///etc/passwd", 1, "Unknown protocol specified"},
        {"nowhere", "", 1, "Unknown protocol specified"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Server.Requests.clear();
        Server.Handler = [&](const THttpTestRequest& R) {
            const std::string To = C.Location == "+" ? R.Target + "x" : C.Location;
            return THttpTestReply{302, "Found", {{"Location", To}}, "moved"};
        };
        Cli.URL = Server.Url("/loop");
        EXPECT_EQ(GetFails(), 0);
        EXPECT_EQ(Message, C.Message);
        EXPECT_EQ(Server.Requests.size(), C.Requests);
        EXPECT_EQ(Body.Size(), 0);
    }
}

// Whether Head (without its empty line) holds nothing but lines ended by
// CR LF, free of every other byte below 0x20 but tab, and of DEL.
bool IsCleanHead(const std::string& Head) {
    for (size_t i = 0; i < Head.size(); ++i) {
        const auto B = static_cast<unsigned char>(Head[i]);
        if (B == '\r' && i + 1 < Head.size() && Head[i + 1] == '\n')
            ++i;
        else if ((B < 0x20 && B != '\t') || B == 0x7F)
            return false;
    }
    return true;
}

// Nothing a server sends puts a control byte into a request (a bare CR
// above all, which a proxy may take for a line end): a cookie holding one
// anywhere in its field is dropped whole, a Location's is escaped or the
// redirect refused; the client's own agent name goes out with blanks.
TEST_F(HttpCli, NoControlByteFromAServerGoesOutInARequest) {
    const std::string Port = std::to_string(Server.Port());
    const struct {
        const char* Name;
        std::string Cookie;  // set by the redirect
        std::string Location;
        size_t Requests;
        const char* Sent;  // the Cookie field of the redirected request
    } Cases[] = {
        {"cookie with a bare CR", "a=b\rX-Injected: from-cookie", "/next", 2, ""},
        {"cookie with a NUL", std::string("a=b\0c", 5), "/next", 2, ""},
        {"cookie name with 0x01", "a\x01=b", "/next", 2, ""},
        {"cookie with DEL", "a=b\x7F", "/next", 2, ""},
        {"attribute with 0x1F", "a=b; Path=/\x1F", "/next", 2, ""},
        {"cookie with a tab", "a=b\tc", "/next", 2, "a=b\tc"},
        {"Location with a bare CR", "a=b", "/next\rX-Injected: from-location", 2, "a=b"},
        {"Location with a NUL", "a=b", std::string("/next?q=\0x", 10), 2, "a=b"},
        {"Location's host with a CR", "a=b", "http://127.0.0.1\r:" + Port + "/next", 1, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Server.Requests.clear();
        Server.Handler = [&](const THttpTestRequest& R) {
            if (R.Target != "/first") return THttpTestReply{200, "OK", {}, "the end"};
            return THttpTestReply{302, "Found", {{"Set-Cookie", C.Cookie}, {"Location", C.Location}}, ""};
        };
        Cli.URL = Server.Url("/first");
        GetFails();
        ASSERT_EQ(Server.Requests.size(), C.Requests) << Message;
        for (const THttpTestRequest& R : Server.Requests) {
            EXPECT_TRUE(IsCleanHead(R.Raw)) << R.Raw;
            EXPECT_EQ(R.Headers.count("x-injected"), 0u);
        }
        if (C.Requests > 1) {
            EXPECT_EQ(Server.Requests[1].Header("cookie"), C.Sent);
            EXPECT_EQ(Body.Bytes(), "the end");
        }
        Body.Clear();
    }
    Cli.Agent = "Fen\rrock\x01\x7F";
    Cli.URL = Server.Url("/agent");
    EXPECT_EQ(GetFails(), -1) << Message;
    EXPECT_EQ(Server.Requests.back().Header("user-agent"), "Fen rock  ");
}

TEST_F(HttpCli, SendsTheHostWithItsPortAndAsksForOneAnswerOnly) {
    Cli.URL = Server.Url("/");
    Cli.Get();
    ASSERT_EQ(Server.Requests.size(), 1u);
    EXPECT_EQ(Server.Requests[0].Header("host"), "127.0.0.1:" + std::to_string(Server.Port()));
    EXPECT_EQ(Server.Requests[0].Header("connection"), "close");
}

// The user name and password an address carries go to its server once it
// asks (401), as Basic credentials; wrong ones fail with 401.
TEST_F(HttpCli, CredentialsOfTheAddressAnswerTheServersRequest) {
    Server.Handler = [](const THttpTestRequest& R) {
        if (R.Header("authorization") != "Basic dXNlcjpzZWNyZXQ=")  // user:secret
            return THttpTestReply{401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"test\""}}, ""};
        return THttpTestReply{200, "OK", {}, "private page"};
    };
    const std::string Host = "127.0.0.1:" + std::to_string(Server.Port());
    Cli.URL = "http://user:secret@" + Host + "/private";
    EXPECT_EQ(GetFails(), -1) << Message;
    EXPECT_EQ(Body.Bytes(), "private page");
    ASSERT_EQ(Server.Requests.size(), 2u);
    EXPECT_EQ(Server.Requests[0].Header("authorization"), "");

    Cli.URL = "http://user:wrong-pass@" + Host + "/private";
    EXPECT_EQ(GetFails(), 401);
    EXPECT_EQ(Message.find("wrong-pass"), std::string::npos);
    Cli.URL = "http://" + Host + "/private";
    EXPECT_EQ(GetFails(), 401);
}

TEST_F(HttpCli, StatusOf400OrAboveRaisesAndDropsThePage) {
    for (int Status : {400, 403, 404, 500, 503}) {
        SCOPED_TRACE(Status);
        Body.Clear();
        Events.clear();
        Server.Handler = [&](const THttpTestRequest&) {
            return THttpTestReply{Status, "Bad", {}, "error page"};
        };
        Cli.URL = Server.Url("/missing");
        EXPECT_EQ(GetFails(), Status);
        EXPECT_EQ(Cli.StatusCode(), Status);
        EXPECT_EQ(Body.Size(), 0);
        EXPECT_EQ(Events.find('E'), std::string::npos);
        EXPECT_FALSE(Cli.Busy());
    }
}

TEST_F(HttpCli, OtherSchemesAndBadAddressesAreRefusedUnfetched) {
    for (const char* Url : {"file:///etc/passwd", "file:/etc/passwd", "FILE:///etc/hostname",
                            "ftp://127.0.0.1/x", "data:text/plain,hello", "javascript:alert(1)",
                            "mailto:someone@example.com", "", "   ", "http://", "http:///path"}) {
        SCOPED_TRACE(Url);
        Cli.URL = Url;
        EXPECT_EQ(GetFails(), 0);
        EXPECT_EQ(Body.Size(), 0);
        EXPECT_TRUE(Events.empty());
    }
    EXPECT_TRUE(Server.Requests.empty());
}

// A name may end in the root's dot: "LOCALHOST." is localhost, looked up
// without the dot (the hosts file lists none) and named with it in the
// request; a name that is not found is named in the failure.
TEST_F(HttpCli, AnAbsoluteNameIsLookedUpWithoutItsDot) {
    const std::string Port = std::to_string(Server.Port());
    const struct {
        std::string Url;
        const char* Host;     // the request's Host field
        const char* Message;  // nullptr: the page arrives
    } Cases[] = {
        {"http://LOCALHOST.:" + Port + "/dot", "localhost.:", nullptr},
        {"http://NoSuchHost.invalid.:" + Port + "/", nullptr, "Host nosuchhost.invalid. not found"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Url);
        Server.Requests.clear();
        Message.clear();
        Cli.URL = C.Url;
        Cli.Timeout = 10000;
        EXPECT_EQ(GetFails(), C.Message ? 0 : -1) << Message;
        EXPECT_EQ(Message, C.Message ? C.Message : "");
        ASSERT_EQ(Server.Requests.size(), C.Host ? 1u : 0u);
        if (C.Host) {
            EXPECT_EQ(Server.Requests[0].Header("host"), C.Host + Port);
        }
    }
}

TEST_F(HttpCli, RefusedConnectionRaises) {
    TLocalHttpServer Gone;
    const std::string Url = Gone.Url("/");
    Gone.Close();
    Cli.URL = Url;
    EXPECT_EQ(GetFails(), 0);
    EXPECT_FALSE(Message.empty());
}

TEST_F(HttpCli, AbortDuringTheBodyRaisesAndTheClientStaysUsable) {
    Cli.Abort();  // idle: nothing happens
    Server.Handler = [](const THttpTestRequest& R) {
        if (R.Target == "/slow") return THttpTestReply{200, "OK", {}, "first piece", true};
        return THttpTestReply{200, "OK", {}, "fine"};
    };
    Cli.OnDocData = [this](TObject*) { Cli.Abort(); };
    Cli.URL = Server.Url("/slow");
    EXPECT_EQ(GetFails(), 0);
    EXPECT_EQ(Body.Bytes(), "first piece");

    Cli.Abort();
    Cli.OnDocData = nullptr;
    Body.Clear();
    Cli.URL = Server.Url("/next");
    Cli.Get();
    EXPECT_EQ(Body.Bytes(), "fine");
}

TEST_F(HttpCli, AbortFromATimerEndsAStalledRequest) {
    Server.Handler = [](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, "", true}; };
    Cli.URL = Server.Url("/stalled");
    QTimer::singleShot(100, [this] { Cli.Abort(); });
    EXPECT_EQ(GetFails(), 0);
    EXPECT_EQ(Events.find('E'), std::string::npos);
}

TEST_F(HttpCli, NoDataForTheTimeoutRaises) {
    Server.Handler = [](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, "some", true}; };
    Cli.URL = Server.Url("/stalled");
    Cli.Timeout = 300;
    EXPECT_EQ(GetFails(), 0);
    EXPECT_EQ(Body.Bytes(), "some");
}

TEST_F(HttpCli, BodyBeyondTheLimitRaises) {
    Server.Handler = [](const THttpTestRequest&) {
        return THttpTestReply{200, "OK", {}, std::string(5000, 'a')};
    };
    Cli.URL = Server.Url("/big");
    Cli.MaxBodySize = 4999;
    EXPECT_EQ(GetFails(), 0);
    Cli.MaxBodySize = 5000;
    Body.Clear();
    Cli.Get();
    EXPECT_EQ(Body.Size(), 5000);
}

// "packed page\n" four times, gzip, zlib-wrapped deflate and bare deflate.
const std::string kPlain = "packed page\npacked page\npacked page\npacked page\n";
const std::string kGzip(
    "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\x2B\x48\x4C\xCE\x4E\x4D\x51\x28\x48\x4C\x4F\xE5\x2A"
    "\x20\x82\x0D\x00\x38\xDC\x85\x76\x30\x00\x00\x00",
    35);
const std::string kZlib(
    "\x78\x9C\x2B\x48\x4C\xCE\x4E\x4D\x51\x28\x48\x4C\x4F\xE5\x2A\x20\x82\x0D\x00\xA3\x2B\x10\xBD", 23);
const std::string kDeflate = kZlib.substr(2, 17);

std::string Answer(const std::string& Headers, const std::string& Body) {
    return "HTTP/1.1 200 OK\r\n" + Headers + "Connection: close\r\n\r\n" + Body;
}
std::string Length(size_t N) {
    return "Content-Length: " + std::to_string(N) + "\r\n";
}

// Also when the body's first piece is a single byte (a first chunk of
// one byte here): whether "deflate" has its wrapper waits for the second.
TEST_F(HttpCli, PackedBodiesAreUnpacked) {
    const struct {
        const char* Packing;
        std::string Body;
        bool OneByteFirst = false;
    } Cases[] = {
        {"gzip", kGzip},       {"deflate", kZlib},       {"deflate", kDeflate},      {"identity", kPlain},
        {"gzip", kGzip, true}, {"deflate", kZlib, true}, {"deflate", kDeflate, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Packing) + (C.OneByteFirst ? ", one byte first" : ""));
        Body.Clear();
        Server.Handler = [&](const THttpTestRequest&) {
            const std::string Packing = std::string("Content-Encoding: ") + C.Packing + "\r\n";
            char Rest[16];
            std::snprintf(Rest, sizeof Rest, "%zX", C.Body.size() - 1);
            THttpTestReply R;
            R.Raw = C.OneByteFirst ? Answer(Packing + "Transfer-Encoding: chunked\r\n",
                                            "1\r\n" + C.Body.substr(0, 1) + "\r\n" + Rest + "\r\n" +
                                                C.Body.substr(1) + "\r\n0\r\n\r\n")
                                   : Answer(Packing + Length(C.Body.size()), C.Body);
            return R;
        };
        Cli.URL = Server.Url("/packed");
        Cli.Get();
        EXPECT_EQ(Body.Bytes(), kPlain);
        EXPECT_EQ(Server.Requests.back().Header("accept-encoding"), "gzip, deflate");
    }
}

const std::string kChunked = "Transfer-Encoding: chunked\r\n";
constexpr char kBadSize[] = "A chunk size of the body is broken";
constexpr char kBadStatus[] = "The answer's status is not valid";

// What the protocol calls a broken answer fails, whatever came of it.
TEST_F(HttpCli, BrokenAnswersFail) {
    const std::string Cut = kGzip.substr(0, 20);
    const struct {
        const char* Name;
        std::string Raw;
        const char* Message;  // nullptr: any
        bool Endless = false;
        bool Reset = false;  // the server resets the connection after Raw
    } Cases[] = {
        {"gzip cut short, length to match", Answer("Content-Encoding: gzip\r\n" + Length(Cut.size()), Cut),
         "The packed body ends early"},
        {"gzip cut short, no length", Answer("Content-Encoding: gzip\r\n", Cut),
         "The packed body ends early"},
        {"gzip damaged",
         Answer("Content-Encoding: gzip\r\n" + Length(30), Cut.substr(0, 10) + std::string(20, 'x')),
         "The packed body is damaged"},
        {"unknown packing", Answer("Content-Encoding: br\r\n" + Length(5), "hello"),
         "The body is packed in an unknown way"},
        {"two lengths", Answer(Length(5) + Length(8), "hello123"), "The answer gives no valid length"},
        {"negative length", Answer("Content-Length: -5\r\n", "hello"), "The answer gives no valid length"},
        {"length with junk", Answer("Content-Length: 5x\r\n", "hello"), "The answer gives no valid length"},
        {"length and chunks", Answer(Length(3) + "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n"),
         "The body does not match its length"},
        {"body shorter than its length", Answer(Length(100), "hello"), nullptr},
        {"chunk size zz", Answer(kChunked, "zz\r\nhello\r\n0\r\n\r\n"), kBadSize},
        {"chunk size of 18 digits", Answer(kChunked, "FFFFFFFFFFFFFFFFFF\r\nhello\r\n0\r\n\r\n"), kBadSize},
        {"chunk without its CR LF", Answer(kChunked, "5\r\nhelloX\r\n0\r\n\r\n"),
         "A chunk of the body is broken"},
        {"no last chunk", Answer(kChunked, "5\r\nhello\r\n"), "The chunked body ends early"},
        // The size line never ends: the server sends "x" for ever after it.
        {"chunk-size line without end", Answer(kChunked, "5;"), kBadSize, true},
        {"status 099", "HTTP/1.1 099 Low\r\n" + Length(5) + "\r\nhello", kBadStatus},
        {"status 600", "HTTP/1.1 600 High\r\n" + Length(5) + "\r\nhello", kBadStatus},
        {"status 000", "HTTP/1.1 000 None\r\n" + Length(5) + "\r\nhello", kBadStatus},
        // Only an orderly close ends a body that runs to the close.
        {"body to a reset", Answer("", std::string(1300, 'x')), "The connection was reset", false, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Events.clear();
        Server.Handler = [&](const THttpTestRequest&) {
            THttpTestReply R;
            R.Raw = C.Raw;
            R.Endless = C.Endless;
            R.Reset = C.Reset;
            return R;
        };
        Cli.URL = Server.Url("/broken");
        EXPECT_EQ(GetFails(), 0);
        if (C.Message) {
            EXPECT_EQ(Message, C.Message);
        }
        EXPECT_EQ(Events.find('E'), std::string::npos);
    }
    // Two equal lengths are one length; the body cut by a reset above is
    // whole when the server closes in order.
    for (const std::string& Whole :
         {Answer(Length(5) + Length(5), "hello"), Answer("", std::string(1300, 'x'))}) {
        Body.Clear();
        Server.Handler = [&](const THttpTestRequest&) {
            THttpTestReply R;
            R.Raw = Whole;
            return R;
        };
        Cli.Get();
        EXPECT_EQ(Body.Bytes(), Whole.substr(Whole.find("\r\n\r\n") + 4));
    }
}

// A body that never ends: a failure status stops it at once, unread; a
// page is cut at the limit, every byte counted as it comes, and so are
// the bytes as sent that give nothing (chunk extensions, empty gzip
// members) and informational heads without end. Either way the process
// grows by a small multiple of the limit at most. Each answer is given
// 10 s before it is aborted, which fails the row.
TEST_F(HttpCli, EndlessBodiesEndAtTheStatusOrTheLimit) {
    constexpr int64_t kLimit = 64 << 20;
    const std::string EmptyGzip(
        "\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20);
    const std::string Head = "HTTP/1.1 200 OK\r\n";
    const struct {
        const char* Name;
        int Status;
        bool Chunked;
        int Code;  // what GetFails gives
        long MaxGrowthMiB;
        std::string Raw{};     // the head, in place of Status and Chunked
        std::string Repeat{};  // sent for ever after Raw
        const char* Message = nullptr;
    } Cases[] = {
        {"404", 404, false, 404, 64},
        {"500, chunked", 500, true, 500, 64},
        {"200", 200, false, 0, 3 * 64},
        {"200, chunked", 200, true, 0, 3 * 64},
        {"100 Continue for ever", 0, false, 0, 64, "HTTP/1.1 100 Continue\r\n\r\n",
         "HTTP/1.1 100 Continue\r\n\r\n", "The answer's head is too long"},
        {"empty gzip members", 0, false, 0, 64, Head + "Content-Encoding: gzip\r\n\r\n", EmptyGzip,
         "The body takes more than 75497472 bytes as sent"},
        {"one-byte chunks behind 4000-byte extensions", 0, false, 0, 64, Head + kChunked + "\r\n",
         "1;" + std::string(4000, 'e') + "\r\nx\r\n", "The body takes more than 75497472 bytes as sent"},
    };
    Cli.MaxBodySize = kLimit;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Body.Clear();
        Server.Handler = [&](const THttpTestRequest&) {
            THttpTestReply R{C.Status, "Whatever", {}, ""};
            R.Endless = true;
            R.Chunked = C.Chunked;
            R.Raw = C.Raw;
            R.Repeat = C.Repeat;
            return R;
        };
        Cli.URL = Server.Url("/endless");
        QTimer Guard;
        Guard.setSingleShot(true);
        QObject::connect(&Guard, &QTimer::timeout, [this] { Cli.Abort(); });
        Guard.start(10000);
        const TPeakMemory Peak;
        EXPECT_EQ(GetFails(), C.Code);
        if (C.Message) {
            EXPECT_EQ(Message, C.Message);
        }
        EXPECT_LE(Peak.GrowthMiB(), C.MaxGrowthMiB);
        std::printf("[ memory   ] %s: peak grew by %ld MiB\n", C.Name, Peak.GrowthMiB());
        EXPECT_LE(Body.Size(), kLimit);
        if (C.Code) {
            EXPECT_EQ(Body.Size(), 0);
        }
    }
}

TEST_F(HttpCli, HandlerExceptionEndsTheRequestAndLeavesGet) {
    Server.Handler = [](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, "data", true}; };
    Cli.URL = Server.Url("/stalled");
    Cli.OnDocData = [this](TObject*) { Cli.Get(); };  // a second request while one runs
    try {
        Cli.Get();
        ADD_FAILURE() << "Get returned";
    } catch (const EHttpException& E) {
        EXPECT_STREQ(E.what(), "A request is already running");
    }
    EXPECT_FALSE(Cli.Busy());
}

TEST_F(HttpCli, ClientDestroyedDuringItsRequestLeavesGetSafely) {
    auto Owned = std::make_unique<THttpCli>();
    THttpCli* C = Owned.get();
    Server.Handler = [](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, "data", true}; };
    C->URL = Server.Url("/stalled");
    C->OnDocData = [&](TObject*) { QTimer::singleShot(0, [&] { Owned.reset(); }); };
    EXPECT_THROW(C->Get(), EHttpException);
    EXPECT_EQ(Owned, nullptr);
}

// https with the socket's own peer verification: a page from a server
// whose certificate is trusted arrives (its host name checked); an
// untrusted one fails before any request goes out, and a redirect from
// https down to http is refused. A body that runs to the close ends at
// the close, with or without TLS's close_notify (as curl takes it), but
// never at a reset of the connection beneath.
TEST_F(HttpCli, HttpsVerifiesThePeerAndStaysSecure) {
    TLocalHttpsServer Tls;
    const QSslConfiguration Default = QSslConfiguration::defaultConfiguration();
    QSslConfiguration Trusting = Default;
    Trusting.addCaCertificate(TestCertificate());
    const std::string ToTheClose(1300, 'x');
    const struct {
        const char* Name;
        bool Trusted;
        std::string Answer;
        const char* Body;  // nullptr: Get fails
        size_t Requests;
        TLocalHttpsServer::TEnding Ending = TLocalHttpsServer::teNotify;
        const char* Message = nullptr;  // of the failure; nullptr: any
    } Cases[] = {
        {"trusted", true, Answer(Length(11), "secure page"), "secure page", 1},
        {"untrusted", false, Answer(Length(11), "secure page"), nullptr, 0},
        {"redirect to http", true,
         "HTTP/1.1 302 Found\r\nLocation: " + Server.Url("/plain") + "\r\nContent-Length: 0\r\n\r\n", nullptr,
         1},
        {"body to the close", true, Answer("", ToTheClose), ToTheClose.c_str(), 1},
        {"body to a close without close_notify", true, Answer("", ToTheClose), ToTheClose.c_str(), 1,
         TLocalHttpsServer::teCut},
        {"body to a reset", true, Answer("", ToTheClose), nullptr, 1, TLocalHttpsServer::teReset,
         "The connection was reset"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Body.Clear();
        Tls.Requests.clear();
        Tls.Answer = C.Answer;
        Tls.Ending = C.Ending;
        QSslConfiguration::setDefaultConfiguration(C.Trusted ? Trusting : Default);
        Cli.URL = Tls.Url("/secure");
        Cli.Timeout = 5000;
        const int Status = GetFails();
        QSslConfiguration::setDefaultConfiguration(Default);
        EXPECT_EQ(Status, C.Body ? -1 : 0) << Message;
        if (C.Message) {
            EXPECT_EQ(Message, C.Message);
        }
        if (C.Ending != TLocalHttpsServer::teReset) {  // a reset comes after the bytes
            EXPECT_EQ(Body.Bytes(), C.Body ? C.Body : "");
        }
        ASSERT_EQ(Tls.Requests.size(), C.Requests);
        if (C.Requests) {
            EXPECT_EQ(Tls.Requests[0].rfind("GET /secure HTTP/1.1\r\n", 0), 0u);
            EXPECT_NE(Tls.Requests[0].find("Host: 127.0.0.1:"), std::string::npos);
        }
    }
    EXPECT_TRUE(Server.Requests.empty());
}

class HttpCliProxy : public HttpCli {
protected:
    void SetUp() override {
        HttpCli::SetUp();
        ASSERT_TRUE(Proxy.Listening());
        Proxy.Handler = [](const THttpTestRequest& R) {
            // "user:secret" in Base64.
            if (R.Header("proxy-authorization") != "Basic dXNlcjpzZWNyZXQ=")
                return THttpTestReply{407,
                                      "Proxy Authentication Required",
                                      {{"Proxy-Authenticate", "Basic realm=\"test\""}},
                                      "who are you"};
            return THttpTestReply{200, "OK", {}, "via proxy"};
        };
        Cli.Proxy = "127.0.0.1";
        Cli.ProxyPort = std::to_string(Proxy.Port());
    }
    TLocalHttpServer Proxy;
};

TEST_F(HttpCliProxy, SendsTheAbsoluteUrlAndBasicCredentialsAfter407) {
    Cli.ProxyUsername = "user";
    Cli.ProxyPassword = "secret";
    Cli.URL = "http://pages.example.invalid/dir/page.html";
    Cli.Get();
    EXPECT_EQ(Body.Bytes(), "via proxy");
    ASSERT_EQ(Proxy.Requests.size(), 2u);
    EXPECT_EQ(Proxy.Requests[0].Header("proxy-authorization"), "");  // credentials only when asked
    EXPECT_EQ(Proxy.Requests.back().Target, "http://pages.example.invalid/dir/page.html");
    EXPECT_EQ(Proxy.Requests.back().Header("user-agent"), "Fenrock");
    EXPECT_TRUE(Server.Requests.empty());
}

// The credentials go out as UTF-8, from the Shift-JIS the settings hold:
// 407 first, then the credentials, then the page.
TEST_F(HttpCliProxy, CredentialsGoOutAsUtf8) {
    const struct {
        const char* Name;
        std::string User, Pass;  // Shift-JIS
        const char* Expected;    // Base64 of the UTF-8 "user:pass"
    } Cases[] = {
        {"ASCII", "user", "secret", "Basic dXNlcjpzZWNyZXQ="},
        {"pw and a kanji", "pu", "pw\x94\xE9", "Basic cHU6cHfnp5g="},                       // pu:pw秘
        {"kanji user, half-width kana", "\x93\xFA", "\xB1\xB2", "Basic 5pelOu+9se+9sg=="},  // 日:ｱｲ
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Proxy.Requests.clear();
        Body.Clear();
        Proxy.Handler = [&](const THttpTestRequest& R) {
            if (R.Header("proxy-authorization") != C.Expected)
                return THttpTestReply{407,
                                      "Proxy Authentication Required",
                                      {{"Proxy-Authenticate", "Basic realm=\"test\", charset=\"UTF-8\""}},
                                      ""};
            return THttpTestReply{200, "OK", {}, "via proxy"};
        };
        Cli.ProxyUsername = C.User;
        Cli.ProxyPassword = C.Pass;
        Cli.URL = "http://pages.example.invalid/";
        EXPECT_EQ(GetFails(), -1) << Message;
        EXPECT_EQ(Body.Bytes(), "via proxy");
        ASSERT_EQ(Proxy.Requests.size(), 2u);
        EXPECT_EQ(Proxy.Requests[0].Header("proxy-authorization"), "");
        EXPECT_EQ(Proxy.Requests[1].Header("proxy-authorization"), C.Expected);
    }
}

TEST_F(HttpCliProxy, WrongOrMissingCredentialsFailWith407WithoutThePassword) {
    const struct {
        const char* User;
        const char* Pass;
    } Cases[] = {{"user", "wrong-pass"}, {"", ""}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.User);
        Cli.ProxyUsername = C.User;
        Cli.ProxyPassword = C.Pass;
        Cli.URL = "http://pages.example.invalid/";
        EXPECT_EQ(GetFails(), 407);
        EXPECT_EQ(Message.find("wrong-pass"), std::string::npos);
        EXPECT_EQ(Body.Size(), 0);
    }
}

// Through the proxy, names and addresses go out as the protocol writes
// them: an IPv6 address in brackets, a name beyond ASCII in its ACE form,
// the port only when it is not the scheme's own.
TEST_F(HttpCliProxy, WritesTheTargetAndHostAsTheProtocolDoes) {
    const struct {
        const char* Url;
        const char* Target;
        const char* Host;
    } Cases[] = {
        {"http://[::1]:8080/a?b=1#frag", "http://[::1]:8080/a?b=1", "[::1]:8080"},
        {"http://\x93\xFA\x96\x7B.example/", "http://xn--wgv71a.example/", "xn--wgv71a.example"},  // 日本
        {"http://pages.example.invalid:80", "http://pages.example.invalid/", "pages.example.invalid"},
    };
    Proxy.Handler = [](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, "via proxy"}; };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Url);
        Proxy.Requests.clear();
        Cli.URL = C.Url;
        EXPECT_EQ(GetFails(), -1) << Message;
        ASSERT_EQ(Proxy.Requests.size(), 1u);
        EXPECT_EQ(Proxy.Requests[0].Target, C.Target);
        EXPECT_EQ(Proxy.Requests[0].Header("host"), C.Host);
    }
}

// An https page goes through a tunnel the proxy opens (after asking for
// the credentials), never in plain text through the proxy. The proxy here
// speaks no TLS: the page fails once the tunnel is open.
TEST_F(HttpCliProxy, OpensATunnelForHttpsAndFailsWithoutTls) {
    Cli.ProxyUsername = "user";
    Cli.ProxyPassword = "secret";
    Cli.URL = "https://pages.example.invalid/secret.html";
    EXPECT_EQ(GetFails(), 0);
    EXPECT_EQ(Body.Size(), 0);
    EXPECT_EQ(Events.find('E'), std::string::npos);
    ASSERT_EQ(Proxy.Requests.size(), 2u);
    for (const THttpTestRequest& R : Proxy.Requests) {
        EXPECT_EQ(R.Method, "CONNECT");
        EXPECT_EQ(R.Target, "pages.example.invalid:443");
        EXPECT_EQ(R.Header("host"), "pages.example.invalid:443");
    }
    EXPECT_EQ(Proxy.Requests[0].Header("proxy-authorization"), "");
    EXPECT_EQ(Proxy.Requests[1].Header("proxy-authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

// A cookie set on the way through redirects goes back to the host that
// set it (not to another, and a Secure one not over http); a Max-Age of 0
// takes one away.
TEST_F(HttpCliProxy, CookiesOfARedirectGoBackOnlyToTheirHost) {
    Proxy.Handler = [](const THttpTestRequest& R) {
        const auto To = [](const char* Url, std::vector<std::pair<std::string, std::string>> Fields) {
            Fields.emplace_back("Location", Url);
            return THttpTestReply{302, "Found", Fields, ""};
        };
        if (R.Target == "http://a.example.invalid/login")
            return To("http://b.example.invalid/check", {{"Set-Cookie", "sid=42; Path=/; HttpOnly"},
                                                         {"Set-Cookie", "old=1"},
                                                         {"Set-Cookie", "safe=1; Secure"}});
        if (R.Target == "http://b.example.invalid/check") return To("http://a.example.invalid/page", {});
        if (R.Target == "http://a.example.invalid/page")
            return To("/end", {{"Set-Cookie", "old=; Max-Age=0"}});
        return THttpTestReply{200, "OK", {}, "the end"};
    };
    Cli.URL = "http://a.example.invalid/login";
    EXPECT_EQ(GetFails(), -1) << Message;
    EXPECT_EQ(Body.Bytes(), "the end");
    ASSERT_EQ(Proxy.Requests.size(), 4u);
    const char* const Expected[] = {"", "", "sid=42; old=1", "sid=42"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(Proxy.Requests[i].Target);
        EXPECT_EQ(Proxy.Requests[i].Header("cookie"), Expected[i]);
    }
}

// What a server sets beyond the jar's bounds is dropped, and the download
// goes on: a cookie of more than 4,096 bytes, a host's cookies after its
// fiftieth (one that replaces a kept cookie always finds room).
TEST_F(HttpCliProxy, CookiesBeyondTheJarsBoundsAreDropped) {
    const auto Many = [](int From, int To) {
        std::vector<std::pair<std::string, std::string>> F;
        for (int i = From; i < To; ++i)
            F.emplace_back("Set-Cookie", "c" + std::to_string(i) + "=" + std::to_string(i));
        return F;
    };
    const auto Pairs = [](int From, int To) {
        std::string Out;
        for (int i = From; i < To; ++i)
            Out += (Out.empty() ? "" : "; ") + ("c" + std::to_string(i) + "=") + std::to_string(i);
        return Out;
    };
    // "big=" and its value, 4,096 bytes in all with "; Path=/".
    const std::string Big = "big=" + std::string(4096 - 4 - 8, 'v') + "; Path=/";
    const struct {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Set;
        std::string Sent;  // the next request's Cookie field
    } Cases[] = {
        {"a cookie of 4,096 bytes", {{"Set-Cookie", Big}}, Big.substr(0, Big.size() - 8)},
        {"a cookie of 4,097 bytes", {{"Set-Cookie", Big + ";"}, {"Set-Cookie", "small=1"}}, "small=1"},
        {"60 cookies of one host", Many(0, 60), Pairs(0, 50)},
        {"a full host's cookie replaced",
         [&] {
             auto F = Many(0, 60);
             F.emplace_back("Set-Cookie", "c7=new");
             return F;
         }(),
         Pairs(0, 7) + "; " + Pairs(8, 50) + "; c7=new"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Proxy.Requests.clear();
        Proxy.Handler = [&](const THttpTestRequest& R) {
            if (R.Target == "http://a.example.invalid/set") {
                auto Fields = C.Set;
                Fields.emplace_back("Location", "/next");
                return THttpTestReply{302, "Found", Fields, ""};
            }
            return THttpTestReply{200, "OK", {}, "the end"};
        };
        Body.Clear();
        Cli.URL = "http://a.example.invalid/set";
        EXPECT_EQ(GetFails(), -1) << Message;
        ASSERT_EQ(Proxy.Requests.size(), 2u);
        EXPECT_EQ(Proxy.Requests[1].Header("cookie"), C.Sent);
    }
}

// Ten redirects that each set 10,000 cookies: every request carries the
// 50 of its host at most, and the download ends with the page. Once the
// jar kept them all, compared each new one with every kept one and sent a
// megabyte of cookies back: a minute of processor time.
TEST_F(HttpCliProxy, TenHopsOfTenThousandCookiesEachEndWithThePage) {
    Proxy.Handler = [](const THttpTestRequest& R) {
        const size_t Hop = std::stoul(R.Target.substr(R.Target.rfind('/') + 1));
        if (Hop == 10) return THttpTestReply{200, "OK", {}, "the end"};
        THttpTestReply Rep{302, "Found", {}, ""};
        for (int i = 0; i < 10000; ++i)
            Rep.Headers.emplace_back("Set-Cookie", "k" + std::to_string(i) + "=1");
        Rep.Headers.emplace_back(
            "Location", "http://h" + std::to_string(Hop % 2) + ".example.invalid/" + std::to_string(Hop + 1));
        return Rep;
    };
    Cli.URL = "http://h1.example.invalid/0";
    const std::clock_t Start = std::clock();
    EXPECT_EQ(GetFails(), -1) << Message;
    std::printf("[ cpu      ] 10 hops of 10,000 cookies: %.2f s of processor time\n",
                double(std::clock() - Start) / CLOCKS_PER_SEC);
    EXPECT_EQ(Body.Bytes(), "the end");
    ASSERT_EQ(Proxy.Requests.size(), 11u);
    for (const auto& R : Proxy.Requests) {
        SCOPED_TRACE(R.Target);
        const std::string Cookie = R.Header("cookie");
        EXPECT_LE(std::count(Cookie.begin(), Cookie.end(), '='), 50);
    }
    std::string First50;
    for (int i = 0; i < 50; ++i) First50 += (i ? "; k" : "k") + std::to_string(i) + "=1";
    EXPECT_EQ(Proxy.Requests[10].Header("cookie"), First50);
}

TEST_F(HttpCliProxy, BadProxyPortRaisesUnfetched) {
    for (const char* Port : {"", "0", "65536", "80x", "-1"}) {
        SCOPED_TRACE(Port);
        Cli.ProxyPort = Port;
        Cli.URL = Server.Url("/");
        EXPECT_EQ(GetFails(), 0);
    }
    EXPECT_TRUE(Proxy.Requests.empty());
    EXPECT_TRUE(Server.Requests.empty());
}

TEST_F(HttpCliProxy, WithoutAProxyTheEnvironmentsProxyIsNotUsed) {
    Cli.Proxy.clear();
    const std::string ProxyUrl = "http://user:secret@127.0.0.1:" + std::to_string(Proxy.Port());
    ::setenv("http_proxy", ProxyUrl.c_str(), 1);
    ::setenv("HTTP_PROXY", ProxyUrl.c_str(), 1);
    // As on a desktop whose settings name a proxy. Loopback addresses never
    // go through it, so the page lies on a name only a proxy could reach:
    // a direct request fails at the lookup.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    Cli.URL = "http://pages.example.invalid/direct";
    Cli.Timeout = 5000;
    const int Status = GetFails();
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    EXPECT_EQ(Status, 0);
    EXPECT_TRUE(Proxy.Requests.empty());
}

}  // namespace
