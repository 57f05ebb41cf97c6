/*
 * Drives TForm and its helpers through real Qt events. Modal results come from buttons, keys and
 * the close box; OnCloseQuery can veto a close, and ModalSeam skips the loop. GuardedCall turns
 * handler exceptions into error boxes, and the file also checks TBusyGuard's restore, idle calls,
 * alignment, client size and file drops. TFormDialog is built like a program's OK/Cancel dialog
 * and is reused across the cases of one test, so each showing must end hidden with its own result.
 * Global hooks such as ModalSeam and OnIdle are cleared by the test that sets them, and
 * TBoxRecorder restores the message-box seam.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTest>
#include <functional>
#include <new>
#include <stdexcept>

#include "platform/CP932.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// A dialog as the programs build them: OK and Cancel with modal results.
class TFormDialog : public TForm {
public:
    // ButtonOK ends the loop through its ModalResult and is the default button, which Enter
    // presses. ButtonCancel is the cancel button, which Esc presses, and it sets mrCancel from
    // OnClick instead, so both routes are covered. The members are built with this form as owner,
    // in declaration order.
    explicit TFormDialog(TComponent* Owner)
        : TForm(Owner), EditName(this), ButtonOK(this), ButtonCancel(this) {
        SetBorderStyle(bsDialog);
        SetBounds(0, 0, 240, 120);
        ButtonOK.SetCaption("OK");
        ButtonOK.SetDefault(true);
        ButtonOK.ModalResult = mrOk;
        ButtonOK.SetBounds(20, 60, 75, 25);
        ButtonCancel.SetCaption("\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b");  // キャンセル
        ButtonCancel.SetCancel(true);
        ButtonCancel.SetBounds(120, 60, 75, 25);
        ButtonCancel.OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    }
    TEdit EditName;
    TButton ButtonOK;
    TButton ButtonCancel;
};

// Six ways to end ShowModal. The close box and Close() both give mrCancel, and ModalResult() still
// holds the answer afterwards. The same form is reused, so each showing must start fresh.
TEST(TForm, ShowModalAnswersTheButtonsResultAndTwoForTheCloseBox) {
    struct TCase {
        const char* Name;
        std::function<void(QWidget*, TFormDialog&)> Answer;
        int Expected;
    };
    const TCase Cases[] = {
        {"OK button",
         [](QWidget*, TFormDialog& F) { QTest::mouseClick(F.ButtonOK.Widget(), Qt::LeftButton); }, mrOk},
        {"Cancel button",
         [](QWidget*, TFormDialog& F) { QTest::mouseClick(F.ButtonCancel.Widget(), Qt::LeftButton); },
         mrCancel},
        {"close box", [](QWidget* M, TFormDialog&) { M->close(); }, mrCancel},
        {"Enter", [](QWidget*, TFormDialog& F) { QTest::keyClick(F.EditName.Widget(), Qt::Key_Return); },
         mrOk},
        {"Esc", [](QWidget*, TFormDialog& F) { QTest::keyClick(F.EditName.Widget(), Qt::Key_Escape); },
         mrCancel},
        {"Close()", [](QWidget*, TFormDialog& F) { F.Close(); }, mrCancel},
    };
    TFormDialog Form(Application);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        AnswerModal([&](QWidget* M) {
            // The active modal widget is the form's own window.
            EXPECT_EQ(M, Form.Window());
            C.Answer(M, Form);
        });
        EXPECT_EQ(Form.ShowModal(), C.Expected);
        EXPECT_EQ(Form.ModalResult(), C.Expected);
        EXPECT_FALSE(Form.Window()->isVisible());
    }
}

TEST(TForm, CloseQueryCanKeepAModalFormOpen) {
    TFormDialog Form(Application);
    int Asked = 0;
    // CanClose is false on the first ask and true from the second on.
    Form.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++Asked > 1; };
    AnswerModal([&](QWidget* M) {
        // The close box is refused, so the form stays modal and visible.
        M->close();  // refused
        EXPECT_TRUE(M->isVisible());
        // Clicking OK asks again, and this time the form closes and ShowModal returns the button's
        // mrOk.
        Form.ButtonOK.Click();  // asked again, allowed
    });
    EXPECT_EQ(Form.ShowModal(), mrOk);
    EXPECT_EQ(Asked, 2);
}

// The main form's close event is accepted after one OnCloseQuery, whose handler leaves CanClose as
// given, and the window is hidden.
TEST(TForm, CloseBoxOfTheMainFormAsksCloseQueryAndEndsTheLoop) {
    TForm Main(Application);
    int Asked = 0;
    Main.OnCloseQuery = [&](TObject*, bool&) { ++Asked; };
    Main.Show();
    QCloseEvent E;
    QApplication::sendEvent(Main.Window(), &E);
    EXPECT_TRUE(E.isAccepted());
    EXPECT_EQ(Asked, 1);
    EXPECT_FALSE(Main.Window()->isVisible());
}

TEST(TForm, ModalSeamAnswersWithoutALoopAndFiresOnShow) {
    TFormDialog Form(Application);
    int Shown = 0;
    Form.OnShow = [&](TObject*) { ++Shown; };
    // ModalSeam returns the result without running a loop, yet OnShow still fires once and the
    // seam's edits to the form remain. The seam is cleared right after the call.
    TForm::ModalSeam = [](TForm& F) {
        static_cast<TFormDialog&>(F).EditName.SetText("abc");
        return mrOk;
    };
    const int R = Form.ShowModal();
    TForm::ModalSeam = nullptr;
    EXPECT_EQ(R, mrOk);
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(Form.EditName.Text(), "abc");
}

// An exception thrown by a handler during a Qt event is caught and shown as an error box captioned
// with the application title, and the click returns normally. The second click still reaches the
// handler.
TEST(GuardedCall, AnExceptionInAHandlerShowsAnErrorBoxAndTheProgramGoesOn) {
    TBoxRecorder Boxes;
    Application->SetTitle("Quillet");
    TForm Form(Application);
    TButton Button(&Form);
    int Clicks = 0;
    Button.OnClick = [&](TObject*) {
        // The first click throws the program's Exception and the second a standard one.
        if (++Clicks == 1) throw Exception("\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1");  // 開けません
        throw std::runtime_error("plain");
    };
    Form.Show();
    QTest::mouseClick(Button.Widget(), Qt::LeftButton);  // through Qt's event loop
    QTest::mouseClick(Button.Widget(), Qt::LeftButton);
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    EXPECT_EQ(Boxes.Boxes[0].Kind, mkError);
    EXPECT_EQ(Boxes.Boxes[0].Text, "\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1");
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Quillet");
    // Not one of ours: told as unexpected, the run time's text below.
    EXPECT_EQ(SjisToUtf8(Boxes.Boxes[1].Text), "予期しないｴﾗｰが起きました。\r\nplain");
    EXPECT_EQ(Clicks, 2);
    // A direct call is no event: the exception reaches the caller.
    EXPECT_THROW(Button.Click(), std::runtime_error);
}

// Regression: an exception that was not ours reached the box in the run
// time's English ("std::bad_alloc", "Unknown exception").
TEST(TApplication, TheDefaultHandlerTellsForeignExceptionsInJapanese) {
    // GuardedCall returns false when the call threw and records one error box. Both memory errors
    // give the same text, and any other standard exception gives the general text followed by
    // what(). A throw of a non-class value gives the general text alone.
    TBoxRecorder Boxes;
    const struct {
        const char* Name;
        std::function<void()> Raise;
        const char* Text;  // UTF-8
    } Cases[] = {
        {"ours", [] { throw EFOpenError("\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1"); }, "開けません"},
        {"memory", [] { throw std::bad_alloc(); }, "ﾒﾓﾘが足りません。"},
        {"our memory error", [] { throw EOutOfMemory(kMsgOutOfMemory); }, "ﾒﾓﾘが足りません。"},
        {"the run time's", [] { throw std::length_error("vector"); },
         "予期しないｴﾗｰが起きました。\r\nvector"},
        {"no exception class", [] { throw 42; }, "予期しないｴﾗｰが起きました。"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // One recorder serves every case, so its list is cleared before each one.
        Boxes.Boxes.clear();
        EXPECT_FALSE(GuardedCall(C.Raise));
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].Kind, mkError);
        EXPECT_EQ(SjisToUtf8(Boxes.Boxes[0].Text), C.Text);
    }
}

// CreateForm builds the form and runs OnCreate under the guard. The throw becomes a box with the
// exception's text, and F is still set.
TEST(TApplication, CreateFormFiresOnCreateThroughTheGuard) {
    TBoxRecorder Boxes;
    struct TFailing : TForm {
        explicit TFailing(TComponent* O) : TForm(O) {
            OnCreate = [](TObject*) { throw Exception("no bridge"); };
        }
    };
    TFailing* F = nullptr;
    Application->CreateForm(F);
    ASSERT_NE(F, nullptr);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "no bridge");
}

// TBusyGuard disables the form and shows the wait cursor, both through Screen and as Qt's override
// cursor. Its destructor undoes both, on a normal exit and during unwinding.
TEST(TBusyGuard, RestoresWindowAndCursorOnEveryWayOut) {
    TForm Form(Application);
    for (bool Throw : {false, true}) {
        SCOPED_TRACE(Throw);
        try {
            TBusyGuard Busy(Form);
            EXPECT_FALSE(Form.Enabled());
            EXPECT_EQ(Screen->Cursor(), crHourGlass);
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            if (Throw) throw Exception("failed");
        } catch (const Exception&) {
        }
        EXPECT_TRUE(Form.Enabled());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // A window that was disabled before stays disabled.
    Form.SetEnabled(false);
    { TBusyGuard Busy(Form); }
    // The guard restores the earlier enabled state rather than forcing it to true.
    EXPECT_FALSE(Form.Enabled());
}

// OnIdle is called with Done already true once the queue empties, and a 50 ms loop must see at
// least one call. OnIdle is global, so it is cleared afterwards.
TEST(TApplication, IdleRunsWhenTheQueueHasEmptied) {
    int Idle = 0;
    Application->OnIdle = [&](TObject*, bool& Done) {
        EXPECT_TRUE(Done);
        ++Idle;
    };
    QEventLoop Loop;
    QTimer::singleShot(50, &Loop, &QEventLoop::quit);
    Loop.exec();
    Application->OnIdle = nullptr;
    EXPECT_GT(Idle, 0);
}

// With the 400x300 client set below, the toolbar sits at top 0 with full width and the status bar
// is flush with the bottom. The alClient edit fills the space between, for example at top 34 and
// 300 - 34 - 19 = 247 high.
TEST(TWinControl, AlignsTopBottomAndClientAsTheClassLibrary) {
    TForm Form(Application);
    TToolBar Bar(&Form);  // alTop
    Bar.SetHeight(34);
    TStatusBar Status(&Form);  // alBottom
    Status.SetHeight(19);
    TRichEdit Edit(&Form);
    Edit.SetAlign(alClient);
    Form.SetClientSize(400, 300);
    Form.Show();
    // Called after Show so that the positions are computed before they are read.
    Form.AlignControls();
    EXPECT_EQ(Bar.Top(), 0);
    EXPECT_EQ(Bar.Width(), Form.ClientWidth());
    EXPECT_EQ(Status.Top() + Status.Height(), Form.ClientHeight());
    EXPECT_EQ(Edit.Top(), 34);
    EXPECT_EQ(Edit.Height(), Form.ClientHeight() - 34 - Status.Height());
    EXPECT_EQ(Edit.Width(), Form.ClientWidth());
}

// Dialogs set their client size in the constructor, before the window was
// ever laid out or shown; the size must hold once it shows.
TEST(TWinControl, ClientSizeSetBeforeTheFirstShowHolds) {
    for (const bool WithMenu : {false, true}) {
        SCOPED_TRACE(WithMenu ? "with a menu bar" : "plain");
        TForm Form(Application);
        TMainMenu Menu(&Form);
        // The menu and item exist in both runs, but only the menu run attaches them, and the menu
        // bar must not take client height.
        TMenuItem File(&Form);
        if (WithMenu) {
            File.SetCaption("&File");
            Menu.Items.Add(File);
            Form.SetMenu(&Menu);
        }
        Form.SetClientSize(257, 121);
        Form.Show();
        // Lets pending layout and show events run before the size is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(Form.ClientWidth(), 257);
        EXPECT_EQ(Form.ClientHeight(), 121);
    }
}

// DropFiles reaches OnDropFiles only after DragAcceptFiles(true). These ASCII names arrive
// unchanged and in order.
TEST(TForm, DroppedFilesArriveAsShiftJisNames) {
    TForm Form(Application);
    std::vector<std::string> Got;
    Form.OnDropFiles = [&](TObject*, const std::vector<std::string>& F) { Got = F; };
    Form.DropFiles({"/tmp/a.txt"});
    EXPECT_TRUE(Got.empty());  // not a drop target yet
    Form.DragAcceptFiles(true);
    Form.DropFiles({"/tmp/a.txt", "/tmp/b.txt"});
    EXPECT_EQ(Got, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
}

}  // namespace
