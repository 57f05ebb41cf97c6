// A server on a thread of its own, bound to 127.0.0.1 only, over TLS
// (with the test certificate of TestCertificate.h) or plain: for each
// connection it reads a request head and sends the answer Script gives for
// its target, in the pieces the answer lists with the pauses between them,
// then ends the connection as the answer says. When the bytes arrive is
// the server's own affair, as with a server elsewhere: the client's event
// loop, and whatever its handlers pump, has no hand in it.
//
// Connections are served one after the other (the client opens one per
// request); the thread stops when the server goes. Header only: the net and
// editor test programs both include it.
#pragma once

#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSslConfiguration>
#include <QSslSocket>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/TestCertificate.h"

struct TServedAnswer {
    struct TPiece {
        std::string Bytes;
        int PauseMs = 0;  // after the piece has left
    };
    // seNotify: TLS's close_notify, then the close; seNotifyHeld:
    // close_notify, the connection then held open until the client closes
    // it (as servers do that wait for the client's close_notify); seCut: a
    // close without close_notify; seReset: a reset (an RST). Over plain
    // http all but the last are the same close.
    enum TEnd { seNotify, seNotifyHeld, seCut, seReset };
    std::vector<TPiece> Pieces;
    TEnd End = seNotify;
};

class TThreadedServer {
public:
    using TScript = std::function<TServedAnswer(const std::string& Target)>;

    TThreadedServer(bool Tls, TScript Script) : FTls(Tls), FScript(std::move(Script)) {
        FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in A{};
        A.sin_family = AF_INET;
        A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Size = sizeof A;
        if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&A), Size) != 0 ||
            ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&A), &Size) != 0)
            return;
        FPort = ntohs(A.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TThreadedServer() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FListen >= 0) ::close(FListen);
    }
    TThreadedServer(const TThreadedServer&) = delete;
    TThreadedServer& operator=(const TThreadedServer&) = delete;

    bool Listening() const { return FPort != 0; }
    std::string Url(const std::string& Path) const {
        return std::string(FTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort) + Path;
    }
    // Connections served to their end.
    int Served() const { return FServed; }

private:
    void Serve() {
        while (!FStop) {
            pollfd P{FListen, POLLIN, 0};
            if (::poll(&P, 1, 50) <= 0) continue;
            const int Fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (Fd < 0) continue;
            QSslSocket S;
            if (!S.setSocketDescriptor(Fd)) {
                ::close(Fd);
                continue;
            }
            Answer(S);
            ++FServed;
        }
    }

    void Answer(QSslSocket& S) {
        constexpr int kWaitMs = 5000;
        if (FTls) {
            S.setLocalCertificate(TestCertificate());
            S.setPrivateKey(TestCertificateKey());
            S.startServerEncryption();
            if (!S.waitForEncrypted(kWaitMs)) return;
        }
        std::string Head;
        while (Head.find("\r\n\r\n") == std::string::npos) {
            if (!S.bytesAvailable() && !S.waitForReadyRead(kWaitMs)) return;
            Head += S.readAll().toStdString();
        }
        const size_t Sp = Head.find(' ');
        const std::string Target = Head.substr(Sp + 1, Head.find(' ', Sp + 1) - Sp - 1);
        const TServedAnswer A = FScript(Target);
        for (const auto& Piece : A.Pieces) {
            S.write(Piece.Bytes.data(), static_cast<qint64>(Piece.Bytes.size()));
            if (!Sent(S, kWaitMs)) return;
            if (Piece.PauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(Piece.PauseMs));
        }
        const int Fd = static_cast<int>(S.socketDescriptor());
        if (A.End == TServedAnswer::seNotify || A.End == TServedAnswer::seNotifyHeld || !FTls) {
            // A second descriptor holds the connection once the socket has
            // closed its own after close_notify.
            const int Held = FTls && A.End == TServedAnswer::seNotifyHeld ? ::dup(Fd) : -1;
            S.disconnectFromHost();
            if (S.state() != QAbstractSocket::UnconnectedState) S.waitForDisconnected(kWaitMs);
            if (Held >= 0) HoldUntilClosed(Held);
            return;
        }
        // Everything out of the kernel's queue first: a reset drops what
        // is queued.
        for (int i = 0, Queued = 0; i < 1000 && ::ioctl(Fd, SIOCOUTQ, &Queued) == 0 && Queued > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (A.End == TServedAnswer::seReset) {
            const linger Now{1, 0};
            ::setsockopt(Fd, SOL_SOCKET, SO_LINGER, &Now, sizeof Now);
        } else {
            ::shutdown(Fd, SHUT_WR);
        }
        S.abort();
    }

    // Keeps the connection on Fd open until the client closes it, for at
    // most kHoldMs, then closes it.
    void HoldUntilClosed(int Fd) {
        constexpr int kHoldMs = 30000;
        char Sink[4096];
        pollfd P{Fd, POLLIN, 0};
        for (int Waited = 0; !FStop && Waited < kHoldMs; Waited += 50) {
            const int Ready = ::poll(&P, 1, 50);
            if (Ready < 0 || (Ready > 0 && ::read(Fd, Sink, sizeof Sink) <= 0)) break;
        }
        ::close(Fd);
    }

    // Waits until what was written has left the socket (for TLS, its
    // records too).
    static bool Sent(QSslSocket& S, int WaitMs) {
        while (S.bytesToWrite() > 0 || S.encryptedBytesToWrite() > 0)
            if (!S.waitForBytesWritten(WaitMs)) return false;
        return true;
    }

    const bool FTls;
    const TScript FScript;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FServed{0};
    std::thread FThread;
};
