// The application object, the screen cursor, forms and the long-command
// guard, over Qt.
//
// Entry points: TApplication and the global `Application` (title, idle
// event, pending messages, the message loop, the default exception
// handler, help), `Screen` (the hourglass cursor), TForm (caption, bounds,
// Show/Hide/Close, ShowModal answering mrOk 1 or mrCancel 2, hooks for
// creation, close request and destruction, dropped files), TBusyGuard.
//
// Failure: every event the layer fires runs inside GuardedCall, so an
// exception that escapes a handler is shown in an error box captioned with
// the application title and the program goes on; no exception crosses
// Qt's event loop. Covered by tests/gui/FormsTest.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

class QEventLoop;
class QApplication;
class TMainMenu;
class TButton;

// Modal results and message-box answers; ShowModal and the boxes answer
// these numbers.
enum : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

enum TCursor : int { crDefault = 0, crHourGlass = -11 };

// Runs Body; an exception that escapes it goes to the application's
// exception handler (an error box, then on). Returns false when Body threw.
// Usable before the application object exists (the exception is then
// written to standard error).
bool GuardedCall(const std::function<void()>& Body);

// The program's application object. Exactly one exists; the constructor
// sets the global `Application`, makes the Qt application, installs the
// font substitutions for the design fonts ("ＭＳ Ｐゴシック" -> IPAPGothic,
// "ＭＳ ゴシック" -> IPAGothic), loads Qt's Japanese translations for
// Qt's own texts and hands every escaping exception to HandleException. The forms made by CreateForm are
// owned by it.
class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The title: the caption of the message boxes and the program's name
    // on the desktop (Shift-JIS).
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& V);

    // Runs each time the event queue has emptied. Done is true on entry;
    // the loop then waits for the next event (a handler that sets it to
    // false is called again at once).
    std::function<void(TObject* Sender, bool& Done)> OnIdle;
    // Fires OnIdle once now (as the loop does when idle); for tests.
    void DoIdle();

    // Handles every pending event, then returns.
    void ProcessMessages();

    // Creates a form of type T owned by the application, stores it in Ref
    // and fires its OnCreate (FormCreate) through the guard. The first form
    // created is the main form.
    template <class T>
    void CreateForm(T*& Ref) {
        auto Owned = std::make_unique<T>(this);
        Ref = Owned.get();
        AdoptForm(std::move(Owned));
    }
    class TForm* MainForm() const {
        return FMainForm;
    }

    // Shows the main form (unless ShowMainForm is off) and runs the event
    // loop until the main form is closed (or Terminate); then fires
    // OnDestroy of every form the application owns, the last created
    // first, and destroys them.
    void Run();
    // Off: Run leaves the main form hidden (a tray program's main form).
    bool ShowMainForm = true;
    // On: a modal form or message box holds back only the program's other
    // shown forms (disabled while it shows), never the tray icon, its menu
    // or hidden windows; a program that lives in the tray sets it, so that
    // its icon answers while a dialog is open. Off: a modal window blocks
    // every other window of the program.
    bool ModalLeavesTrayActive = false;
    // Ends Run's event loop at the next turn, with every loop nested in it
    // (modal forms, message boxes, a download), also when a window refuses
    // to close.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // The default exception handler: shows E's message in an error box
    // captioned with the title (an Exception's message as it is; for
    // std::bad_alloc the memory error's; for any other a Japanese
    // "unexpected error" line above E.what()). Never throws.
    void ShowException(const std::exception& E);
    // As ShowException; an unknown exception gets the "unexpected error"
    // line alone.
    void HandleException(std::exception_ptr E);

    // The program file's full path (Shift-JIS).
    std::string ExeName() const;
    // The help file name (Shift-JIS). The platform has no ".HLP" reader, so
    // HelpContents shows the HTML file beside it with the same base name
    // and the extension ".html".
    std::string HelpFile;
    // Shows the contents page of the help (Shell.cpp). A missing file is
    // reported in an error box. Returns false then.
    bool HelpContents();

    // The message box owned by the application (Windows' Application.MessageBox):
    // Flags are the MB_ values of Dialogs.h; returns the button (mrOk, mrYes...).
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags);

    QApplication* QtApp() const { return FQtApp.get(); }

private:
    void AdoptForm(std::unique_ptr<class TForm> Form);
    void DestroyForms();
    std::unique_ptr<QApplication> FQtApp;
    std::string FTitle;
    std::vector<std::unique_ptr<class TForm>> FForms;
    class TForm* FMainForm = nullptr;
    bool FTerminated = false;
    struct TIdleHook;
    std::unique_ptr<TIdleHook> FIdle;
};

extern TApplication* Application;

// The screen's cursor: crHourGlass while a long command runs.
class TScreen {
public:
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor V);

private:
    TCursor FCursor = crDefault;
};
extern TScreen* Screen;

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poScreenCenter };
enum TFormBorderStyle { bsSizeable, bsDialog, bsSingle, bsNone };

// A top-level window. Derived forms hold their controls as members and
// set the hooks in their constructor. Width and Height are the window's
// size including its menu bar (the frame is the desktop's).
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V);

    TPosition Position = poDefaultPosOnly;
    void SetBorderStyle(TFormBorderStyle V);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }

    // The menu bar (not owned); nullptr removes it.
    void SetMenu(TMainMenu* Menu);
    TMainMenu* Menu() const { return FMenu; }

    // The window icon from an image file or a Qt resource path (":/...").
    void SetIconFile(const std::string& Path);

    void Show();
    // Hides without asking (no OnCloseQuery).
    void Hide();
    // Asks OnCloseQuery; when it allows, the form hides (a modal form ends
    // its loop with mrCancel unless ModalResult is already set; the main
    // form ends the application's loop). The desktop's close box does the same.
    void Close();
    // Brings the window to the front and activates it.
    void BringToFront();

    // Shows the form modally and returns its modal result: the result of
    // the button that closed it (mrOk 1, mrCancel 2, ...), or mrCancel when
    // it was closed any other way (close box, Close()). OnShow fires first.
    // While ModalSeam is set it answers instead of a real modal loop.
    int ShowModal();
    // Setting a modal result other than mrNone while the form is modal
    // ends ShowModal with it.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int V);
    bool Modal() const { return FModal; }
    // Test seam: when set, ShowModal fires OnShow, then calls the seam
    // (which may fill the form's controls) and returns its answer
    // instead of running a modal loop.
    static std::function<int(TForm& Form)> ModalSeam;

    // The child control that has the focus, or nullptr.
    TControl* ActiveControl() const;
    // Whether hints show as tool tips (on by default).
    void SetShowHint(bool V) { FShowHint = V; }
    bool ShowHint() const { return FShowHint; }

    // The default button (Enter) and the cancel button (Esc); set by the
    // buttons' SetDefault/SetCancel.
    TButton* DefaultButton = nullptr;
    TButton* CancelButton = nullptr;

    // Hooks. OnCreate fires once, when the application creates the form
    // (CreateForm) or when the owner calls DoCreate; OnDestroy when the
    // application destroys it (or DoDestroy); OnShow each time it is shown;
    // OnCloseQuery before it closes (clearing CanClose keeps it open).
    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
    TNotifyEvent OnDestroy;
    void DoCreate();
    void DoDestroy();

    // Files dropped on the window from the desktop: full paths in Shift-JIS
    // (registered with the file-name map, so ToNativeFileName gives back
    // the exact name). Only when AcceptFiles is on.
    void DragAcceptFiles(bool Accept);
    std::function<void(TObject* Sender, const std::vector<std::string>& Files)> OnDropFiles;
    // Delivers Files as a drop would (used by the drop handling; for tests).
    void DropFiles(const std::vector<std::string>& Files);
    bool AcceptsFiles() const { return FAcceptFiles; }

    // The top-level Qt window (menu bar above the client area).
    QWidget* Window() const { return Widget(); }
    QWidget* ClientWidget() const override;

    // Internal: the close request of the window (close box or Close());
    // true when it may close.
    bool HandleCloseRequest();
    // Internal: runs OnCloseQuery; false when it kept the form open or threw.
    bool CloseQuery();

private:
    void PlaceOnShow();
    std::string FCaption;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TMainMenu* FMenu = nullptr;
    int FModalResult = mrNone;
    bool FModal = false;
    bool FAcceptFiles = false;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FShowHint = true;
    QWidget* FClient = nullptr;
    bool FCloseQueried = false;
    QEventLoop* FLoop = nullptr;
};

// Disables Window and shows the hourglass for a long command; restores
// the window's enabled state and the previous cursor on every way out of
// the scope, exceptions included.
class TBusyGuard {
public:
    explicit TBusyGuard(TControl& Window);
    ~TBusyGuard();
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    TControl& FWindow;
    bool FWasEnabled;
    TCursor FOldCursor;
};
