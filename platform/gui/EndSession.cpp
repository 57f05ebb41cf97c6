#include "platform/gui/EndSession.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <memory>

#include "platform/gui/Forms.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// SIGINT and SIGHUP when the process started with them ignored (`nohup`,
// a background job of a shell without job control): whoever started it
// asked that Ctrl+C or a closed terminal leave it running, so they stay
// ignored. SIGTERM is taken whatever it was. Read before the first handler
// is set, once for the process.
const sigset_t& IgnoredAtStart() {
    static const sigset_t Ignored = [] {
        sigset_t Set;
        sigemptyset(&Set);
        for (int S : {SIGINT, SIGHUP}) {
            struct sigaction Now {};
            if (::sigaction(S, nullptr, &Now) == 0 && Now.sa_handler == SIG_IGN) sigaddset(&Set, S);
        }
        return Set;
    }();
    return Ignored;
}

// Gives the signals the program takes the action Handler.
void SetSignalAction(void (*Handler)(int)) {
    struct sigaction Action {};
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    Action.sa_handler = Handler;
    for (int S : kSignals)
        if (!sigismember(&IgnoredAtStart(), S)) ::sigaction(S, &Action, nullptr);
}

// The self-pipe: [0] read by the main loop, [1] written by the signal
// handler. Made once, kept for the process's life.
int Pipe[2] = {-1, -1};

std::function<void()>& Handler() {
    static std::function<void()> H;
    return H;
}

std::function<void(TSessionCommit&)>& CommitHandler() {
    static std::function<void(TSessionCommit&)> H;
    return H;
}

// Set by a guard's handler when a request came; cleared by the guard.
bool Unattended = false;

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

// The session manager's question as Qt hands it over. Leave to ask, once
// granted, is given back when the answer is complete.
class TQtSessionCommit : public TSessionCommit {
public:
    explicit TQtSessionCommit(QSessionManager& Manager) : FManager(Manager) {}
    ~TQtSessionCommit() override {
        if (FAllowed) FManager.release();
    }
    TQtSessionCommit(const TQtSessionCommit&) = delete;
    TQtSessionCommit& operator=(const TQtSessionCommit&) = delete;
    bool AllowsInteraction() override {
        if (!FAsked) {
            FAsked = true;
            FAllowed = FManager.allowsInteraction();
        }
        return FAllowed;
    }
    void Cancel() override { FManager.cancel(); }

private:
    QSessionManager& FManager;
    bool FAsked = false;
    bool FAllowed = false;
};

// Watches the pipe, the session's quit and its question for one
// application object (tests make one after another); it is the
// application's child.
class TEndSessionWatch : public QObject {
public:
    explicit TEndSessionWatch(QCoreApplication* App) : QObject(App) {
        App->installEventFilter(this);
        if (auto* Gui = qobject_cast<QGuiApplication*>(App))
            connect(
                Gui, &QGuiApplication::commitDataRequest, this,
                [](QSessionManager& Manager) {
                    TQtSessionCommit Request(Manager);
                    CommitSessionData(Request);
                },
                Qt::DirectConnection);
    }
    // Starts reading the pipe once it exists.
    void WatchPipe() {
        if (FNotifier || Pipe[0] < 0) return;
        FNotifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read, this);
        connect(FNotifier.get(), &QSocketNotifier::activated, this, [] {
            char Buf[16];
            while (::read(Pipe[0], Buf, sizeof Buf) > 0) {
            }
            RunHandler();
        });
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
    std::unique_ptr<QSocketNotifier> FNotifier;
};

// The watch of the application object of the moment; nullptr without one.
TEndSessionWatch* Watch() {
    static QPointer<TEndSessionWatch> W;
    QCoreApplication* App = QCoreApplication::instance();
    if (!App) return nullptr;
    if (!W || W->parent() != App) W = new TEndSessionWatch(App);  // owned by App
    return W;
}

}  // namespace

void SetEndSessionHandler(std::function<void()> Handler_) {
    Handler() = std::move(Handler_);
    if (!Handler()) {
        // The watch stays: without a handler it lets everything pass.
        SetSignalAction(SIG_DFL);
        return;
    }
    TEndSessionWatch* W = Watch();
    if (!W || !MakePipe()) return;
    W->WatchPipe();
    SetSignalAction(OnSignal);
}

void SetSessionCommitHandler(std::function<void(TSessionCommit&)> Handler_) {
    CommitHandler() = std::move(Handler_);
    if (CommitHandler()) Watch();
}

void CommitSessionData(TSessionCommit& Request) {
    if (!CommitHandler()) return;
    const std::function<void(TSessionCommit&)> H = CommitHandler();
    GuardedCall([&] { H(Request); });
}

bool EndingUnattended() {
    return Unattended;
}

TEndSessionGuard::TEndSessionGuard(std::function<void(TSessionCommit&)> OnCommit) {
    Unattended = false;
    SetSessionCommitHandler(std::move(OnCommit));
    SetEndSessionHandler([] {
        Unattended = true;
        if (TForm* Main = Application->MainForm()) Main->Close();
        if (!Application->Terminated()) Application->Terminate();
    });
}

TEndSessionGuard::~TEndSessionGuard() {
    SetEndSessionHandler(nullptr);
    SetSessionCommitHandler(nullptr);
    Unattended = false;
}
