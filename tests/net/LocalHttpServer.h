// A small HTTP/1.1 server for tests, inside the test process and bound to
// 127.0.0.1 only: every request is recorded and answered by Handler,
// which chooses status, headers and body, and may hold the body back (a
// download that never ends, for Cancel and timeouts), send a piece for
// ever, or reset the connection after the answer. It also serves as an
// HTTP proxy: a proxied request simply arrives with an absolute URL.
//
// Runs on the thread's event loop, so a synchronous client in the same
// thread that pumps events (THttpCli::Get) is served meanwhile. Needs the
// Qt application object. Header only: the net and editor test programs
// both include it.
#pragma once

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/PeakMemory.h"

struct THttpTestRequest {
    std::string Raw;  // the head byte for byte, without its empty line
    std::string Method, Target;
    std::map<std::string, std::string> Headers;  // names lower-cased
    std::string Header(const std::string& LowerName) const {
        auto It = Headers.find(LowerName);
        return It == Headers.end() ? std::string() : It->second;
    }
};

struct THttpTestReply {
    int Status = 200;
    std::string Reason = "OK";
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    // Sends the headers and Body, announcing far more, then keeps the
    // connection open without sending anything else.
    bool Stall = false;
    // Sent byte for byte in place of the status line, headers and body
    // made from the fields above (a broken answer); the connection closes
    // after it unless Endless is set.
    std::string Raw{};
    // After the head (no Content-Length) and Body, or after Raw, sends
    // "x" bytes for ever, as fast as the client takes them, in chunks when
    // Chunked: a body that never ends. Stops when the client goes.
    bool Endless = false;
    bool Chunked = false;
    // Once everything is sent, resets the connection (an RST) instead of
    // closing it.
    bool Reset = false;
    // What Endless sends for ever in place of the "x" bytes, as it is.
    std::string Repeat{};
};

// Ends S once everything written to it has left, the kernel's queue
// included (looked at every 5 ms, for at most 5 s): with Reset by an RST
// (no lingering), else by a close that sends no more (over TLS, no
// close_notify). The data must be out first: a reset drops what is queued.
inline void EndWhenSent(QTcpSocket* S, bool Reset) {
    auto* Poll = new QTimer(S);
    auto Tries = std::make_shared<int>(0);
    QObject::connect(Poll, &QTimer::timeout, S, [S, Poll, Tries, Reset] {
        const int Fd = static_cast<int>(S->socketDescriptor());
        const auto* Tls = qobject_cast<QSslSocket*>(S);
        int Queued = 0;
        const bool Waiting = S->bytesToWrite() > 0 || (Tls && Tls->encryptedBytesToWrite() > 0) ||
                             (::ioctl(Fd, SIOCOUTQ, &Queued) == 0 && Queued > 0);
        if (Waiting && ++*Tries < 1000) return;
        Poll->stop();
        const linger Now{1, 0};
        if (Reset) ::setsockopt(Fd, SOL_SOCKET, SO_LINGER, &Now, sizeof Now);
        S->abort();
    });
    Poll->start(5);
}

class TLocalHttpServer {
public:
    TLocalHttpServer() {
        FServer.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* S = FServer.nextPendingConnection()) Accept(S);
        });
    }
    bool Listening() const { return FServer.isListening(); }
    int Port() const { return FServer.serverPort(); }
    std::string Url(const std::string& Path) const {
        return "http://127.0.0.1:" + std::to_string(Port()) + Path;
    }
    // Stops listening and drops every connection (a stalled one included).
    void Close() {
        FServer.close();
        for (QTcpSocket* S : FServer.findChildren<QTcpSocket*>()) S->abort();
    }

    std::function<THttpTestReply(const THttpTestRequest&)> Handler = [](const THttpTestRequest&) {
        return THttpTestReply{};
    };
    std::vector<THttpTestRequest> Requests;

private:
    void Accept(QTcpSocket* S) {
        S->setParent(&FServer);
        auto Buffer = std::make_shared<QByteArray>();
        QObject::connect(S, &QTcpSocket::readyRead, S, [this, S, Buffer] {
            Buffer->append(S->readAll());
            for (;;) {
                const qsizetype End = Buffer->indexOf("\r\n\r\n");
                if (End < 0) return;
                const std::string Head = Buffer->left(End).toStdString();
                Buffer->remove(0, End + 4);
                THttpTestRequest R = Parse(Head);
                R.Raw = Head;
                if (!Answer(S, R)) return;
            }
        });
        QObject::connect(S, &QTcpSocket::disconnected, S, &QObject::deleteLater);
    }

    static THttpTestRequest Parse(const std::string& Head) {
        THttpTestRequest R;
        size_t LineEnd = Head.find("\r\n");
        const std::string First = Head.substr(0, LineEnd);
        const size_t Sp1 = First.find(' '), Sp2 = First.rfind(' ');
        R.Method = First.substr(0, Sp1);
        if (Sp1 != std::string::npos && Sp2 > Sp1) R.Target = First.substr(Sp1 + 1, Sp2 - Sp1 - 1);
        while (LineEnd != std::string::npos) {
            const size_t Start = LineEnd + 2;
            LineEnd = Head.find("\r\n", Start);
            const std::string Line =
                Head.substr(Start, LineEnd == std::string::npos ? std::string::npos : LineEnd - Start);
            const size_t Colon = Line.find(':');
            if (Colon == std::string::npos) continue;
            std::string Name = Line.substr(0, Colon);
            std::transform(Name.begin(), Name.end(), Name.begin(),
                           [](unsigned char C) { return std::tolower(C); });
            size_t V = Colon + 1;
            while (V < Line.size() && Line[V] == ' ') ++V;
            R.Headers[Name] = Line.substr(V);
        }
        return R;
    }

    // Sends the reply; false when the connection stays open for nothing more.
    bool Answer(QTcpSocket* S, const THttpTestRequest& Req) {
        Requests.push_back(Req);
        const THttpTestReply Rep = Handler(Req);
        std::string Out = Rep.Raw;
        if (Out.empty()) {
            Out = "HTTP/1.1 " + std::to_string(Rep.Status) + " " + Rep.Reason + "\r\n";
            for (const auto& [Name, Value] : Rep.Headers) Out += Name + ": " + Value + "\r\n";
            const size_t Announced = Rep.Body.size() + (Rep.Stall ? 1000000 : 0);
            if (Rep.Chunked)
                Out += "Transfer-Encoding: chunked\r\n";
            else if (!Rep.Endless)
                Out += "Content-Length: " + std::to_string(Announced) + "\r\n";
            if (!Rep.Stall) Out += "Connection: close\r\n";
            Out += "\r\n" + Rep.Body;
        }
        S->write(Out.data(), static_cast<qint64>(Out.size()));
        if (Rep.Endless) {
            SendForEver(S, Rep.Chunked, Rep.Repeat);
            return false;
        }
        S->flush();
        if (Rep.Reset)
            EndWhenSent(S, true);
        else if (!Rep.Stall)
            S->disconnectFromHost();
        return false;
    }

    // Keeps a few megabytes queued on S until it disconnects.
    static void SendForEver(QTcpSocket* S, bool Chunked, const std::string& Repeat) {
        constexpr qint64 kQueued = 4 << 20;
        const std::string Data(256 * 1024, 'x');
        std::string Piece = Chunked ? "40000\r\n" + Data + "\r\n" : Data;
        if (!Repeat.empty()) {
            Piece.clear();
            while (Piece.size() < 64 * 1024) Piece += Repeat;
        }
        auto Feed = [S, Piece] {
            while (S->state() == QAbstractSocket::ConnectedState && S->bytesToWrite() < kQueued)
                S->write(Piece.data(), static_cast<qint64>(Piece.size()));
        };
        QObject::connect(S, &QTcpSocket::bytesWritten, S, Feed);
        Feed();
    }

    QTcpServer FServer;
};
