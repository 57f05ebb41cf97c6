#include "platform/gui/EndSession.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include "platform/gui/Forms.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: [0] read by the main loop, [1] written by the signal
// handler. Made once, kept for the process's life.
int Pipe[2] = {-1, -1};

std::function<void()>& Handler() {
    static std::function<void()> H;
    return H;
}

void OnSignal(int Signal) {
    const int Saved = errno;
    const char Byte = static_cast<char>(Signal);
    // A full pipe already holds a request: this one may be dropped.
    [[maybe_unused]] const ssize_t N = ::write(Pipe[1], &Byte, 1);
    errno = Saved;
}

bool MakePipe() {
    if (Pipe[0] >= 0) return true;
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Pipe[0] = Pipe[1] = -1;
        return false;
    }
    return true;
}

void RunHandler() {
    if (!Handler() || !Application || Application->Terminated()) return;
    const std::function<void()> H = Handler();
    GuardedCall(H);
}

// Watches the pipe and the session's quit for one application object
// (tests make one after another); it is the application's child.
class TEndSessionWatch : public QObject {
public:
    explicit TEndSessionWatch(QCoreApplication* App)
        : QObject(App), FNotifier(Pipe[0], QSocketNotifier::Read, this) {
        connect(&FNotifier, &QSocketNotifier::activated, this, [] {
            char Buf[16];
            while (::read(Pipe[0], Buf, sizeof Buf) > 0) {
            }
            RunHandler();
        });
        App->installEventFilter(this);
    }

protected:
    // The session manager's "die" reaches the application as a Quit event;
    // our own Terminate sends one too, but only once Terminated is set.
    bool eventFilter(QObject* Watched, QEvent* E) override {
        if (Watched != QCoreApplication::instance() || E->type() != QEvent::Quit) return false;
        if (!Handler() || !Application || Application->Terminated()) return false;
        RunHandler();
        return !Application || !Application->Terminated();  // not ended: refused
    }

private:
    QSocketNotifier FNotifier;
};

}  // namespace

void SetEndSessionHandler(std::function<void()> Handler_) {
    static QPointer<TEndSessionWatch> Watch;
    Handler() = std::move(Handler_);
    struct sigaction Action {};
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    if (!Handler()) {
        // The watch stays: without a handler it lets everything pass.
        Action.sa_handler = SIG_DFL;
        for (int S : kSignals) ::sigaction(S, &Action, nullptr);
        return;
    }
    QCoreApplication* App = QCoreApplication::instance();
    if (!App || !MakePipe()) return;
    if (!Watch || Watch->parent() != App) Watch = new TEndSessionWatch(App);  // owned by App
    Action.sa_handler = OnSignal;
    for (int S : kSignals) ::sigaction(S, &Action, nullptr);
}
