#include "platform/gui/SingleInstance.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <map>

struct TMutexHandle {
    std::unique_ptr<QLockFile> Lock;       // held: this process owns the mutex
    std::unique_ptr<QLocalServer> Server;  // answers calls to the front
};

namespace {

// A call to the front is one line: this word, a blank, the class name.
constexpr char kFrontRequest[] = "FRONT ";
// How long a caller waits for the holder's socket (milliseconds).
constexpr int kConnectTimeoutMs = 1000;

QString InstanceFolder() {
    for (const char* Var : {"QUILLET_INSTANCE_DIR", "XDG_RUNTIME_DIR"}) {
        const char* V = std::getenv(Var);
        if (V && *V && QDir(QString::fromLocal8Bit(V)).exists()) return QString::fromLocal8Bit(V);
    }
    return QDir::tempPath();
}

// Per user: two users of one machine each run their own instance.
QString BaseName(const std::string& Name) {
    return InstanceFolder() + "/" + QString::fromLocal8Bit(Name.c_str()) + "-" + QString::number(::getuid());
}

std::map<std::string, QPointer<QWidget>>& WindowClasses() {
    static std::map<std::string, QPointer<QWidget>> Classes;
    return Classes;
}

int& Answered() {
    static int N = 0;
    return N;
}

// The holder's side of a call to the front. The window is hidden in the
// tray tool, so raising it changes nothing visible; a minimised one is
// shown normally, as ShowWindow(SW_SHOWNORMAL) after IsIconic does.
void AnswerFront(const QByteArray& ClassName) {
    const auto It = WindowClasses().find(ClassName.toStdString());
    if (It == WindowClasses().end() || !It->second) return;
    QWidget* W = It->second;
    if (W->isMinimized()) W->showNormal();
    if (W->isVisible()) {
        W->raise();
        W->activateWindow();
    }
    ++Answered();
}

void Serve(QLocalServer* Server) {
    QObject::connect(Server, &QLocalServer::newConnection, Server, [Server] {
        while (QLocalSocket* S = Server->nextPendingConnection()) {
            QObject::connect(S, &QLocalSocket::disconnected, S, &QObject::deleteLater);
            QObject::connect(S, &QLocalSocket::readyRead, S, [S] {
                while (S->canReadLine()) {
                    const QByteArray Line = S->readLine().trimmed();
                    if (Line.startsWith(kFrontRequest)) AnswerFront(Line.mid(sizeof kFrontRequest - 1));
                }
            });
        }
    });
}

}  // namespace

HANDLE OpenMutexA(const std::string& Name) {
    QLockFile Probe(BaseName(Name) + ".lock");
    Probe.setStaleLockTime(0);
    if (Probe.tryLock(0)) {
        Probe.unlock();
        return nullptr;
    }
    if (Probe.error() != QLockFile::LockFailedError) return nullptr;
    return new TMutexHandle;
}

HANDLE CreateMutexA(const std::string& Name) {
    auto H = std::make_unique<TMutexHandle>();
    H->Lock = std::make_unique<QLockFile>(BaseName(Name) + ".lock");
    H->Lock->setStaleLockTime(0);
    if (!H->Lock->tryLock(0)) return nullptr;
    if (QCoreApplication::instance()) {
        const QString SocketName = BaseName(Name) + ".sock";
        H->Server = std::make_unique<QLocalServer>();
        H->Server->setSocketOptions(QLocalServer::UserAccessOption);
        // A socket left by a holder that died; the lock says it is ours now.
        QLocalServer::removeServer(SocketName);
        if (H->Server->listen(SocketName))
            Serve(H->Server.get());
        else
            H->Server.reset();
    }
    return H.release();
}

void CloseHandle(HANDLE Handle) {
    delete Handle;
}

void RegisterWindowClass(const std::string& ClassName, QWidget* Window) {
    if (Window)
        WindowClasses()[ClassName] = Window;
    else
        WindowClasses().erase(ClassName);
}

bool CallInstanceToFront(const std::string& Name, const std::string& ClassName) {
    QLocalSocket S;
    S.connectToServer(BaseName(Name) + ".sock");
    if (!S.waitForConnected(kConnectTimeoutMs)) return false;
    S.write(QByteArray(kFrontRequest) + QByteArray::fromStdString(ClassName) + "\n");
    const bool Sent = S.waitForBytesWritten(kConnectTimeoutMs);
    S.disconnectFromServer();
    return Sent;
}

int ForegroundRequestsAnswered() {
    return Answered();
}
