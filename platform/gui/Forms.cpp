#include "platform/gui/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <new>

#include "platform/SysUtils.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Menus.h"
#include "platform/gui/QtText.h"
#include "platform/gui/StdCtrls.h"

TApplication* Application = nullptr;

namespace {

TScreen TheScreen;

// Qt's own texts (the buttons of the message boxes, the file dialogs,
// the names of file types) in Japanese, whatever the desktop's language:
// the programs speak Japanese throughout. Without the translations
// installed they stay English.
void LoadQtJapanese(QApplication& App) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* T = new QTranslator(&App);  // the application owns it
    if (T->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        App.installTranslator(T);
    } else {
        std::fputs("Qt's Japanese translations (qtbase_ja.qm) are missing\n", stderr);
        delete T;
    }
}

// The Qt application with the last line of defence: an exception that
// escapes anything Qt delivers is shown, and the loop goes on.
class TQtApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* Receiver, QEvent* E) override {
        if (E->type() == QEvent::ToolTip && Receiver->isWidgetType()) {
            auto* F = dynamic_cast<TForm*>(TControl::FromWidget(static_cast<QWidget*>(Receiver)->window()));
            if (F && !F->ShowHint()) return true;
        }
        try {
            return QApplication::notify(Receiver, E);
        } catch (...) {
            if (Application) Application->HandleException(std::current_exception());
            return false;
        }
    }
};

// The window of a form: the menu bar (when there is one) above the client
// area, which holds the form's controls.
class TQtForm : public QWidget {
public:
    TQtForm() {
        auto* L = new QVBoxLayout(this);
        L->setContentsMargins(0, 0, 0, 0);
        L->setSpacing(0);
        Client = new QWidget(this);
        L->addWidget(Client, 1);
    }
    TForm* Form = nullptr;
    QWidget* Client;

protected:
    void closeEvent(QCloseEvent* E) override {
        bool May = true;
        if (Form) GuardedCall([&] { May = Form->HandleCloseRequest(); });
        if (May) {
            E->accept();
            hide();
        } else {
            E->ignore();
        }
    }
    void keyPressEvent(QKeyEvent* E) override {
        const bool Enter = E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
        const bool Plain = (E->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (Form && Plain && (Enter || E->key() == Qt::Key_Escape)) {
            if (Enter) {
                // Enter on a focused button clicks that button, as in a dialog.
                if (auto* B = qobject_cast<QPushButton*>(focusWidget())) {
                    B->click();
                    return;
                }
            }
            TButton* Target = Enter ? Form->DefaultButton : Form->CancelButton;
            if (Target && Target->Enabled() && Target->Visible()) {
                GuardedCall([&] { Target->Click(); });
                return;
            }
        }
        QWidget::keyPressEvent(E);
    }
    // Some window managers (Openbox, twm) offer minimise and maximise to
    // every window, whatever its type and hints say. A form without the
    // button in its border icons takes such a state back at once: a dialog
    // minimised out of sight could not be reached again.
    void changeEvent(QEvent* E) override {
        QWidget::changeEvent(E);
        if (E->type() != QEvent::WindowStateChange) return;
        const Qt::WindowStates Wanted = StateTheIconsAllow();
        if (Wanted == windowState()) return;
        QTimer::singleShot(0, this, [this] {
            const Qt::WindowStates Now = StateTheIconsAllow();
            if (Now == windowState()) return;
            setWindowState(Now);
            if (Form && isVisible() && !isMinimized()) Form->BringToFront();
        });
    }
    Qt::WindowStates StateTheIconsAllow() const {
        Qt::WindowStates S = windowState();
        if (!(windowFlags() & Qt::WindowMinimizeButtonHint)) S &= ~Qt::WindowMinimized;
        if (!(windowFlags() & Qt::WindowMaximizeButtonHint)) S &= ~Qt::WindowMaximized;
        return S;
    }
    void dragEnterEvent(QDragEnterEvent* E) override {
        if (Form && Form->AcceptsFiles() && E->mimeData()->hasUrls()) E->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* E) override {
        if (Form && Form->AcceptsFiles() && E->mimeData()->hasUrls()) E->acceptProposedAction();
    }
    void dropEvent(QDropEvent* E) override {
        if (!Form || !Form->AcceptsFiles()) return;
        std::vector<std::string> Files;
        for (const QUrl& U : E->mimeData()->urls())
            if (U.isLocalFile()) Files.push_back(FileNameFromQ(U.toLocalFile()));
        E->acceptProposedAction();
        if (!Files.empty()) GuardedCall([&] { Form->DropFiles(Files); });
    }
};

// The modality of a modal window of this program. Window-modal with no
// owner window blocks nothing by itself but still counts as the active
// modal window (which message boxes and tests look for).
Qt::WindowModality ModalityNow() {
    return Application && Application->ModalLeavesTrayActive ? Qt::WindowModal : Qt::ApplicationModal;
}

// The program's other shown and enabled forms, disabled while Modal shows
// when the tray is to stay active; Restore enables them again.
class TOtherFormsHeld {
public:
    explicit TOtherFormsHeld(QWidget* Modal) {
        if (ModalityNow() == Qt::ApplicationModal) return;
        for (QWidget* W : QApplication::topLevelWidgets()) {
            auto* F = dynamic_cast<TQtForm*>(W);
            if (!F || W == Modal || !W->isVisible() || !W->isEnabled()) continue;
            W->setEnabled(false);
            FHeld.emplace_back(W);
        }
    }
    ~TOtherFormsHeld() {
        for (const QPointer<QWidget>& W : FHeld)
            if (W) W->setEnabled(true);
    }
    TOtherFormsHeld(const TOtherFormsHeld&) = delete;
    TOtherFormsHeld& operator=(const TOtherFormsHeld&) = delete;

private:
    std::vector<QPointer<QWidget>> FHeld;
};

}  // namespace

TScreen* Screen = &TheScreen;

bool GuardedCall(const std::function<void()>& Body) {
    try {
        Body();
        return true;
    } catch (...) {
        if (Application) {
            Application->HandleException(std::current_exception());
        } else {
            try {
                throw;
            } catch (const std::exception& E) {
                std::fprintf(stderr, "%s\n", E.what());
            } catch (...) {
                std::fprintf(stderr, "Unknown exception\n");
            }
        }
        return false;
    }
}

// ---------------------------------------------------------------- TApplication

struct TApplication::TIdleHook {
    bool Running = false;
    bool Again = false;
};

TApplication::TApplication(int& argc, char** argv) : FIdle(std::make_unique<TIdleHook>()) {
    FQtApp = std::make_unique<TQtApplication>(argc, argv);
    Application = this;
    FQtApp->setQuitOnLastWindowClosed(false);
    LoadQtJapanese(*FQtApp);
    // The forms' design fonts, which fontconfig would otherwise give to a
    // Latin sans: the proportional and the fixed Japanese Gothic.
    QFont::insertSubstitution(ToQ("\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"),
                              "IPAPGothic");  // ＭＳ Ｐゴシック
    QFont::insertSubstitution(ToQ("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"),
                              "IPAGothic");  // ＭＳ ゴシック
    QFont::insertSubstitution("MS PGothic", "IPAPGothic");
    QFont::insertSubstitution("MS Gothic", "IPAGothic");
    QApplication::setFont(ToQFont(DefaultFormFont()));
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     FQtApp.get(), [this] { DoIdle(); });
}

TApplication::~TApplication() {
    DestroyForms();
    Screen->SetCursor(crDefault);
    FQtApp.reset();
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::string& V) {
    FTitle = V;
}

void TApplication::DoIdle() {
    if (FIdle->Running || !OnIdle) return;
    FIdle->Running = true;
    bool Done = true;
    GuardedCall([&] { OnIdle(this, Done); });
    FIdle->Running = false;
    // Not done: run again as soon as the queue is empty again.
    if (!Done) QTimer::singleShot(0, FQtApp.get(), [] {});
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> Form) {
    TForm* F = Form.get();
    FForms.push_back(std::move(Form));
    if (!FMainForm) FMainForm = F;
    F->DoCreate();
}

void TApplication::DestroyForms() {
    // The last created first; each one's OnDestroy runs while all the
    // forms made before it still exist.
    while (!FForms.empty()) {
        FForms.back()->DoDestroy();
        FForms.pop_back();
    }
    FMainForm = nullptr;
}

void TApplication::Run() {
    if (FMainForm && !FTerminated && ShowMainForm) FMainForm->Show();
    if (!FTerminated) FQtApp->exec();
    DestroyForms();
}

void TApplication::Terminate() {
    FTerminated = true;
    QCoreApplication::quit();
    // Qt's quit closes the windows first and is dropped when one of them
    // stays open (the download's window while it runs); the loop, and every
    // loop nested in it, ends all the same. So does a box's loop before Run
    // (a file on the command line that cannot be opened): Run then starts
    // no loop. Run's own loop counts among the thread's loops.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

namespace {

// 予期しないｴﾗｰが起きました。
constexpr char kMsgUnexpected[] =
    "\x97\x5C\x8A\xFA\x82\xB5\x82\xC8\x82\xA2\xB4\xD7\xB0\x82\xAA\x8BN\x82\xAB\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";

// What the box says for E: our own exceptions carry the program's
// message; running out of memory is told as our memory error is; any
// other (a fault of the program) is told as unexpected, with the run
// time's own text below for a report.
std::string ExceptionText(const std::exception& E) {
    if (dynamic_cast<const Exception*>(&E)) return E.what();
    if (dynamic_cast<const std::bad_alloc*>(&E)) return kMsgOutOfMemory;
    return std::string(kMsgUnexpected) + "\r\n" + E.what();
}

}  // namespace

void TApplication::ShowException(const std::exception& E) {
    try {
        ErrorBox(ExceptionText(E), FTitle);
    } catch (...) {
        std::fprintf(stderr, "%s\n", E.what());
    }
}

void TApplication::HandleException(std::exception_ptr P) {
    try {
        std::rethrow_exception(P);
    } catch (const std::exception& E) {
        ShowException(E);
    } catch (...) {
        ShowException(Exception(kMsgUnexpected));
    }
}

std::string TApplication::ExeName() const {
    return FileNameFromQ(QCoreApplication::applicationFilePath());
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    if ((Flags & 0x0F) == MB_YESNO) return YesNoBox(Text, Caption);
    if ((Flags & 0xF0) == MB_ICONERROR) return ErrorBox(Text, Caption);
    // Any other box: OK only, no icon, with the given caption.
    const TMessageBoxSeam& Seam = MessageBoxSeam();
    if (Seam) return Seam(mkPlain, Text, Caption);
    return PlainBox(Text);
}

// ---------------------------------------------------------------- TScreen

void TScreen::SetCursor(TCursor V) {
    if (V == FCursor) return;
    if (FCursor != crDefault) QApplication::restoreOverrideCursor();
    FCursor = V;
    if (V == crHourGlass && qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
}

// ---------------------------------------------------------------- TForm

std::function<int(TForm& Form)> TForm::ModalSeam;

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, new TQtForm, true) {
    auto* W = static_cast<TQtForm*>(Widget());
    W->Form = this;
    FClient = W->Client;
    W->setFont(ToQFont(DefaultFormFont()));
    W->resize(320, 240);
}

TForm::~TForm() {
    if (auto* W = static_cast<TQtForm*>(Widget())) W->Form = nullptr;
    if (FLoop) FLoop->quit();
}

QWidget* TForm::ClientWidget() const {
    return FClient;
}

void TForm::SetCaption(const std::string& V) {
    FCaption = V;
    if (Widget()) Widget()->setWindowTitle(ToQ(V));
}

void TForm::SetBorderStyle(TFormBorderStyle V) {
    FBorderStyle = V;
    QWidget* W = Widget();
    if (!W) return;
    const bool WasVisible = W->isVisible();
    if (V == bsDialog)
        W->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    else if (V == bsNone)
        W->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    else
        W->setWindowFlags(Qt::Window);
    if (WasVisible) W->show();
}

void TForm::SetMenu(TMainMenu* Menu) {
    auto* L = Widget() ? static_cast<QVBoxLayout*>(Widget()->layout()) : nullptr;
    if (!L) return;
    if (FMenu && FMenu->Bar()) {
        L->setMenuBar(nullptr);
        FMenu->Bar()->hide();
        FMenu->Bar()->setParent(nullptr);
    }
    FMenu = Menu;
    if (Menu && Menu->Bar()) {
        L->setMenuBar(Menu->Bar());
        Menu->Bar()->show();
    }
}

void TForm::SetIconFile(const std::string& Path) {
    if (!Widget()) return;
    Widget()->setWindowIcon(QIcon(LoadPixmap(Path)));
}

void TForm::PlaceOnShow() {
    QWidget* W = Widget();
    if (Position == poScreenCenter) {
        if (QScreen* S = QGuiApplication::primaryScreen()) {
            const QRect A = S->availableGeometry();
            W->move(A.center() - QPoint(W->width() / 2, W->height() / 2));
        }
    }
    if (FBorderStyle == bsDialog || FBorderStyle == bsSingle) W->setFixedSize(W->size());
}

void TForm::Show() {
    QWidget* W = Widget();
    if (!W) return;
    if (!W->isVisible()) {
        if (OnShow) GuardedCall([&] { OnShow(this); });
        PlaceOnShow();
    }
    W->show();
    BringToFront();
}

void TForm::Hide() {
    if (Widget()) Widget()->hide();
    if (FModal && FLoop) FLoop->quit();
}

void TForm::Close() {
    if (!Widget()) return;
    if (Widget()->isVisible() || FModal) {
        Widget()->close();
    } else if (HandleCloseRequest()) {
        Widget()->hide();
    }
}

void TForm::BringToFront() {
    if (!Widget()) return;
    // The headless platform has no stacking (and says so on every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) Widget()->raise();
    Widget()->activateWindow();
}

bool TForm::CloseQuery() {
    bool CanClose = true;
    if (OnCloseQuery && !GuardedCall([&] { OnCloseQuery(this, CanClose); })) CanClose = false;
    return CanClose;
}

bool TForm::HandleCloseRequest() {
    if (!CloseQuery()) return false;
    if (FModal) {
        FCloseQueried = true;
        if (FModalResult == mrNone) FModalResult = mrCancel;
        if (FLoop) FLoop->quit();
    } else if (Application && Application->MainForm() == this) {
        Application->Terminate();
    }
    return true;
}

void TForm::SetModalResult(int V) {
    FModalResult = V;
    if (FModal && V != mrNone && FLoop) FLoop->quit();
}

int TForm::ShowModal() {
    FModalResult = mrNone;
    if (ModalSeam) {
        if (OnShow) GuardedCall([&] { OnShow(this); });
        FModalResult = ModalSeam(*this);
        return FModalResult;
    }
    QWidget* W = Widget();
    if (!W || FModal) throw Exception("The window cannot be shown modally");
    if (W->isVisible()) W->hide();
    W->setWindowModality(ModalityNow());
    TOtherFormsHeld Held(W);
    FModal = true;
    FCloseQueried = false;
    QEventLoop Loop;
    FLoop = &Loop;
    Show();
    // Ends when a button or the program sets a modal result (which still
    // asks OnCloseQuery), when the window is closed (asked already) or
    // hidden, or when the application quits.
    for (;;) {
        if (FModalResult == mrNone && !(Application && Application->Terminated()))
            Loop.exec(QEventLoop::DialogExec);
        if (FModalResult == mrNone) {
            FModalResult = mrCancel;
            break;
        }
        if (FCloseQueried || CloseQuery()) break;
        FModalResult = mrNone;
    }
    FLoop = nullptr;
    FModal = false;
    if (Widget()) {
        Widget()->hide();
        Widget()->setWindowModality(Qt::NonModal);
    }
    return FModalResult;
}

TControl* TForm::ActiveControl() const {
    if (!Widget()) return nullptr;
    TControl* C = FromWidget(Widget()->focusWidget());
    return C == this ? nullptr : C;
}

void TForm::DoCreate() {
    if (FCreated) return;
    FCreated = true;
    if (OnCreate) GuardedCall([&] { OnCreate(this); });
}

void TForm::DoDestroy() {
    if (FDestroyed) return;
    FDestroyed = true;
    if (OnDestroy) GuardedCall([&] { OnDestroy(this); });
}

void TForm::DragAcceptFiles(bool Accept) {
    FAcceptFiles = Accept;
    if (Widget()) Widget()->setAcceptDrops(Accept);
}

void TForm::DropFiles(const std::vector<std::string>& Files) {
    if (FAcceptFiles && OnDropFiles && !Files.empty()) OnDropFiles(this, Files);
}

// ---------------------------------------------------------------- TBusyGuard

TBusyGuard::TBusyGuard(TControl& Window)
    : FWindow(Window), FWasEnabled(Window.Enabled()), FOldCursor(Screen->Cursor()) {
    FWindow.SetEnabled(false);
    Screen->SetCursor(crHourGlass);
}

TBusyGuard::~TBusyGuard() {
    FWindow.SetEnabled(FWasEnabled);
    Screen->SetCursor(FOldCursor);
}
