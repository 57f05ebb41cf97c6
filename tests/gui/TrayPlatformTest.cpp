// The notification area, window messages, global hot keys, the instance
// mutex, a tray program's modal windows and the end-of-session requests of
// the platform, offscreen (no tray, no X server).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gui/EndSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/HotKey.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/TrayNotify.h"

namespace {

struct TRecorder : TMessageWindow {
    std::vector<TMessage> Got;
    void WndProc(TMessage& M) override { Got.push_back(M); }
};

NOTIFYICONDATAA Record(HWND W, HICON Icon) {
    NOTIFYICONDATAA D{};
    D.cbSize = kNotifyIconDataSize;
    D.hWnd = W;
    D.uID = 1;
    D.uFlags = NIF_MESSAGE | NIF_ICON;
    D.uCallbackMessage = WM_USER + 200;
    D.hIcon = Icon;
    return D;
}

TEST(TrayNotify, RefusesEveryCallWithoutATrayOrWithABadRecord) {
    TRecorder W;
    QPixmap P(16, 16);
    P.fill(Qt::red);
    const QIcon Icon(P);
    NOTIFYICONDATAA D = Record(&W, &Icon);
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &D));  // offscreen has no tray
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &D));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &D));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
    D.cbSize = 0;
    int Seen = 0;
    TrayNotifySeam() = [&](uint32_t, const NOTIFYICONDATAA&) { return ++Seen > 0; };
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &D));
    D.cbSize = kNotifyIconDataSize;
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &D));
    TrayNotifySeam() = nullptr;
    EXPECT_EQ(Seen, 1);
}

TEST(TrayNotify, PostedMessagesArriveInOrderAndNeverAtADeadWindow) {
    auto W = std::make_unique<TRecorder>();
    PostMessageToWindow(W.get(), 10, 1, 2);
    PostMessageToWindow(W.get(), 11, 3, 4);
    EXPECT_TRUE(W->Got.empty());  // nothing before the loop runs
    QTest::qWait(20);
    ASSERT_EQ(W->Got.size(), 2u);
    EXPECT_EQ(W->Got[0].Msg, 10u);
    EXPECT_EQ(W->Got[1].LParam, 4);
    PostMessageToWindow(W.get(), 12, 0, 0);
    W.reset();
    QTest::qWait(20);  // would reach freed memory under the sanitizer
    EXPECT_GT(GetDoubleClickTime(), 0u);
}

// While a tray program's modal form shows, a window that is no form (the
// tray icon's) still takes clicks and the program's other shown forms are
// held back until the modal one closes; without the setting the modal form
// blocks every window, the tray's too.
TEST(ModalLeavesTrayActive, TheTrayWindowAnswersWhileAModalFormShows) {
    for (const bool TrayActive : {true, false}) {
        SCOPED_TRACE(TrayActive ? "tray program" : "plain program");
        Application->ModalLeavesTrayActive = TrayActive;
        QPushButton Tray("tray");  // stands in for the tray icon's window
        int TrayClicks = 0;
        QObject::connect(&Tray, &QPushButton::clicked, [&] { ++TrayClicks; });
        Tray.show();
        TForm Other(nullptr), Dialog(nullptr);
        Other.Show();
        bool OtherHeld = false;
        RunAfter(10, [&] {
            OtherHeld = !Other.Window()->isEnabled();
            // Through the window, as the desktop delivers it (and where a
            // modal window holds it back).
            QTest::mouseClick(Tray.windowHandle(), Qt::LeftButton, {}, Tray.rect().center());
            Dialog.SetModalResult(mrOk);
        });
        EXPECT_EQ(Dialog.ShowModal(), mrOk);
        EXPECT_EQ(TrayClicks, TrayActive ? 1 : 0);
        EXPECT_EQ(OtherHeld, TrayActive);
        EXPECT_TRUE(Other.Window()->isEnabled());
        Other.Hide();
    }
    Application->ModalLeavesTrayActive = false;
}

// A click on the icon brings the open dialog back, also from minimised.
TEST(BringApplicationToFront, ShowsAMinimisedModalFormAgain) {
    Application->ModalLeavesTrayActive = true;
    TForm Dialog(nullptr);
    bool Restored = false;
    RunAfter(10, [&] {
        Dialog.Window()->showMinimized();
        BringApplicationToFront();
        Restored = !Dialog.Window()->isMinimized() && Dialog.Window()->isVisible();
        Dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(Dialog.ShowModal(), mrOk);
    EXPECT_TRUE(Restored);
    Application->ModalLeavesTrayActive = false;
}

// The end-of-session handler runs for each signal and for the session's
// quit, from the event loop; a quit it does not end the program with is
// refused. Without a handler the session's quit passes as before.
TEST(EndSession, SignalsAndTheSessionsQuitReachTheHandler) {
    int Calls = 0;
    SetEndSessionHandler([&] { ++Calls; });
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(Signal);
        const int Before = Calls;
        ASSERT_EQ(::raise(Signal), 0);  // the default action would end the test
        EXPECT_TRUE(QTest::qWaitFor([&] { return Calls > Before; }, 2000));
    }
    QEvent Quit(QEvent::Quit);
    const int Before = Calls;
    QCoreApplication::sendEvent(QCoreApplication::instance(), &Quit);
    EXPECT_EQ(Calls, Before + 1);
    EXPECT_FALSE(Application->Terminated());
    SetEndSessionHandler(nullptr);
    struct sigaction Now {};
    ::sigaction(SIGTERM, nullptr, &Now);
    EXPECT_EQ(Now.sa_handler, SIG_DFL);
}

class HotKey : public ::testing::Test {
protected:
    void SetUp() override {
        HotKeySeam().Grab = [this](uint32_t M, uint32_t K) {
            if (Refuse) return false;
            Grabbed.emplace_back(M, K);
            return true;
        };
        HotKeySeam().Ungrab = [this](uint32_t M, uint32_t K) { Released.emplace_back(M, K); };
    }
    void TearDown() override {
        for (const THotKeyEntry& E : RegisteredHotKeys()) UnregisterHotKey(E.Window, E.Id);
        HotKeySeam() = {};
    }
    std::vector<std::pair<uint32_t, uint32_t>> Grabbed, Released;
    bool Refuse = false;
};

TEST_F(HotKey, ARegisteredKeyPostsItsIdAndGoesWhenUnregistered) {
    TRecorder W;
    ASSERT_TRUE(RegisterHotKey(&W, 101, MOD_CONTROL | MOD_ALT, 'D'));
    EXPECT_FALSE(RegisterHotKey(&W, 101, MOD_SHIFT, 'E'));              // the id is taken
    EXPECT_FALSE(RegisterHotKey(&W, 102, MOD_CONTROL | MOD_ALT, 'D'));  // so is the key
    EXPECT_FALSE(RegisterHotKey(nullptr, 103, 0, 'F'));
    EXPECT_TRUE(PressRegisteredHotKey(MOD_CONTROL | MOD_ALT, 'D'));
    EXPECT_FALSE(PressRegisteredHotKey(MOD_CONTROL, 'D'));
    QTest::qWait(20);
    ASSERT_EQ(W.Got.size(), 1u);
    EXPECT_EQ(W.Got[0].Msg, WM_HOTKEY);
    EXPECT_EQ(W.Got[0].WParam, 101u);
    EXPECT_TRUE(UnregisterHotKey(&W, 101));
    EXPECT_FALSE(UnregisterHotKey(&W, 101));
    EXPECT_EQ(Grabbed.size(), 1u);
    EXPECT_EQ(Released, Grabbed);
    EXPECT_FALSE(PressRegisteredHotKey(MOD_CONTROL | MOD_ALT, 'D'));
}

TEST_F(HotKey, ARefusedGrabRegistersNothing) {
    TRecorder W;
    Refuse = true;
    EXPECT_FALSE(RegisterHotKey(&W, 101, MOD_CONTROL, 'D'));
    EXPECT_TRUE(RegisteredHotKeys().empty());
    HotKeySeam() = {};
    EXPECT_FALSE(RegisterHotKey(&W, 101, MOD_CONTROL, 'D'));  // offscreen: no X server to grab on
}

class InstanceMutex : public ::testing::Test {
protected:
    void SetUp() override {
        char T[] = "/tmp/instance-test-XXXXXX";
        ASSERT_NE(::mkdtemp(T), nullptr);
        Dir = T;
        ::setenv("QUILLET_INSTANCE_DIR", Dir.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("QUILLET_INSTANCE_DIR");
        std::filesystem::remove_all(Dir);
    }
    std::string Dir;
};

TEST_F(InstanceMutex, IsHeldByOneHandleUntilClosed) {
    EXPECT_EQ(OpenMutexA("Probe"), nullptr);
    HANDLE Held = CreateMutexA("Probe");
    ASSERT_NE(Held, nullptr);
    EXPECT_EQ(CreateMutexA("Probe"), nullptr);
    HANDLE Seen = OpenMutexA("Probe");
    EXPECT_NE(Seen, nullptr);
    CloseHandle(Seen);
    EXPECT_EQ(OpenMutexA("Other"), nullptr);
    CloseHandle(Held);
    EXPECT_EQ(OpenMutexA("Probe"), nullptr);
    CloseHandle(nullptr);
}

TEST_F(InstanceMutex, TheHolderAnswersACallToTheFrontForItsWindowClass) {
    EXPECT_FALSE(CallInstanceToFront("Front", "TWindow"));  // nobody listens
    HANDLE Held = CreateMutexA("Front");
    ASSERT_NE(Held, nullptr);
    QWidget Hidden;
    RegisterWindowClass("TWindow", &Hidden);
    const int Before = ForegroundRequestsAnswered();
    EXPECT_TRUE(CallInstanceToFront("Front", "TOther"));
    EXPECT_TRUE(CallInstanceToFront("Front", "TWindow"));
    for (int i = 0; i < 50 && ForegroundRequestsAnswered() == Before; ++i) QTest::qWait(10);
    QTest::qWait(30);
    EXPECT_EQ(ForegroundRequestsAnswered() - Before, 1);
    EXPECT_FALSE(Hidden.isVisible());  // a hidden window stays hidden
    RegisterWindowClass("TWindow", nullptr);
    CloseHandle(Held);
}

}  // namespace
