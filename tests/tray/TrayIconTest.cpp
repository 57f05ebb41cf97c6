// The tray icon component, driven through the platform's seams: the tray
// records every Shell_NotifyIconA call, and notifications are fed to the
// callback window as the tray would post them.
#include <QApplication>
#include <QMenu>
#include <QStyleHints>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/tray/TarnwellTestEnv.h"
#include "tray/TrayIcon.h"

using namespace Tarnwell;

namespace {

constexpr char kIcon[] = ":/tray/Tarnwell.png";
// A short double-click time keeps the delay tests quick.
constexpr int kDoubleClickMs = 60;

// Each test gets a fresh TApplication and owner component, and the icons it makes are stored in
// Icons.
class TrayIcon : public TTraySeams {
protected:
    void SetUp() override {
        TTraySeams::SetUp();
        // Static, because the application keeps referring to argc and argv after its constructor;
        // Qt requires them to outlive it.
        static char Name[] = "tray_tests";
        static char* Argv[] = {Name, nullptr};
        static int Argc = 1;
        App = std::make_unique<TApplication>(Argc, Argv);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickMs);
        Owner = std::make_unique<TComponent>();
    }
    // Icons go first, while the recorders are still installed, so that their destruction is
    // recorded. The owner goes before the application, and the seams are reset last.
    void TearDown() override {
        Icons.clear();
        Owner.reset();
        App.reset();
        TTraySeams::TearDown();
    }
    // A visible icon with a picture and events that count.
    TTrayIcon& MakeIcon() {
        Icons.push_back(std::make_unique<TTrayIcon>(Owner.get()));
        TTrayIcon& I = *Icons.back();
        I.Icon().LoadFromFile(kIcon);
        // Events keeps the order in which clicks and double clicks were reported.
        I.OnClick = [this](TObject*) { Events.push_back("click"); };
        I.OnDblClick = [this](TObject*) { Events.push_back("dblclick"); };
        return I;
    }
    static void Notify(const TTrayIcon& I, uint32_t Mouse) {
        // The icon's ID travels as the first message parameter and the mouse message as the
        // second.
        SendMessageToWindow(TrayCallbackWindow, WM_TRAYNOTIFY, static_cast<uintptr_t>(I.IconID()), Mouse);
    }
    // qWait keeps processing events, so the delay's timer can fire. The extra 60 ms is a margin.
    static void WaitPastDelay() { QTest::qWait(static_cast<int>(TSingleClick::DelayMs()) + 60); }

    std::unique_ptr<TApplication> App;
    std::unique_ptr<TComponent> Owner;
    std::vector<std::unique_ptr<TTrayIcon>> Icons;
    std::vector<std::string> Events;
};

TEST_F(TrayIcon, CutsTheTipAt62BytesEvenInsideACharacter) {
    TTrayIcon& I = MakeIcon();
    // 61 ASCII bytes, then "あ" (82 A0): the cut keeps only its lead byte.
    const std::string Long = std::string(61, 'a') + "\x82\xA0" + "tail";
    I.SetTipHelp(Long);
    // TipHelp is already cut before the icon enters the tray, and the NIM_ADD then carries the
    // same 62 bytes.
    EXPECT_EQ(I.TipHelp(), Long.substr(0, 62));
    I.SetVisible(true);
    ASSERT_EQ(TrayCalls.size(), 1u);
    EXPECT_EQ(TrayCalls[0].Tip(), Long.substr(0, 62));
}

TEST_F(TrayIcon, SetsTheTipFlagOnlyForATip) {
    struct Case {
        const char* Tip;
        uint32_t Flags;
    };
    // The two cases differ in uFlags by 4, which is set only for a non-empty tip.
    for (const Case C : {Case{"", 3u}, Case{"Tarnwell", 7u}}) {
        SCOPED_TRACE(C.Tip);
        TrayCalls.clear();
        TTrayIcon& I = MakeIcon();
        I.SetTipHelp(C.Tip);
        I.SetVisible(true);
        ASSERT_EQ(TrayCalls.size(), 1u);
        EXPECT_EQ(TrayCalls[0].Message, NIM_ADD);
        EXPECT_EQ(TrayCalls[0].Data.uFlags, C.Flags);
        // The remaining fields are expected to be the same with or without a tip.
        EXPECT_EQ(TrayCalls[0].Data.cbSize, 88u);
        EXPECT_EQ(TrayCalls[0].Data.uCallbackMessage, 0x04C8u);
        EXPECT_EQ(TrayCalls[0].Data.uID, static_cast<uint32_t>(I.IconID()));
        EXPECT_EQ(TrayCalls[0].Data.hWnd, TrayCallbackWindow);
        EXPECT_EQ(TrayCalls[0].Data.hIcon, I.Icon().Handle());
    }
}

TEST_F(TrayIcon, StaysInvisibleWithoutAnyPicture) {
    TTrayIcon I(Owner.get());  // no picture, a plain owner, no application icon
    I.SetVisible(true);
    EXPECT_FALSE(I.Visible());
    EXPECT_TRUE(TrayCalls.empty());
}

TEST_F(TrayIcon, KeepsTheTrayEntryInStepWithTipPictureAndVisibility) {
    TTrayIcon& I = MakeIcon();
    I.SetTipHelp("one");  // not in the tray yet: nothing to modify
    EXPECT_TRUE(TrayCalls.empty());
    I.SetVisible(true);
    I.SetTipHelp("two");
    // Reloading the picture while the icon is in the tray sends a NIM_MODIFY without changing the
    // tip.
    I.Icon().LoadFromFile(kIcon);
    I.SetVisible(false);
    ASSERT_EQ(TrayCalls.size(), 4u);
    EXPECT_EQ(TrayCalls[0].Message, NIM_ADD);
    EXPECT_EQ(TrayCalls[1].Message, NIM_MODIFY);
    EXPECT_EQ(TrayCalls[1].Tip(), "two");
    EXPECT_EQ(TrayCalls[2].Message, NIM_MODIFY);
    EXPECT_EQ(TrayCalls[3].Message, NIM_DELETE);
    EXPECT_FALSE(I.Added());
}

TEST_F(TrayIcon, ARefusedAddRaisesAndIsRetriedOnlyAfterFalse) {
    TTrayIcon& I = MakeIcon();
    TrayAccepts = false;
    try {
        I.SetVisible(true);
        FAIL() << "no error";
    } catch (const ENotifyIconError& E) {
        EXPECT_STREQ(E.what(), kNotifyIconErrorText);
        EXPECT_EQ(std::string(E.what()).size(), 40u);
    }
    // Visible keeps the requested value even though the add failed.
    EXPECT_TRUE(I.Visible());
    EXPECT_FALSE(I.Added());
    TrayAccepts = true;
    I.SetVisible(true);  // unchanged value: no new try
    EXPECT_EQ(TrayCalls.size(), 1u);
    I.SetVisible(false);  // nothing to delete
    EXPECT_EQ(TrayCalls.size(), 1u);
    // Only after Visible was set to false does true count as a change again; the add is then
    // retried and accepted.
    I.SetVisible(true);
    EXPECT_TRUE(I.Added());
}

TEST_F(TrayIcon, DestructionDeletesTheEntryAndFreesTheId) {
    TTrayIcon& A = MakeIcon();
    TTrayIcon& B = MakeIcon();
    // IDs are handed out from 1 in creation order.
    EXPECT_EQ(A.IconID(), 1);
    EXPECT_EQ(B.IconID(), 2);
    B.SetVisible(true);
    Icons.pop_back();
    // A was never shown, so destroying B accounts for the only other call.
    ASSERT_EQ(TrayCalls.size(), 2u);
    EXPECT_EQ(TrayCalls[1].Message, NIM_DELETE);
    EXPECT_EQ(TrayIconList().Count(), 1);
    EXPECT_EQ(MakeIcon().IconID(), 2);  // the last ID is given again
}

TEST_F(TrayIcon, RefusesTheHundredAndFirstIcon) {
    for (int i = 0; i < kMaxTrayIcons; ++i) Icons.push_back(std::make_unique<TTrayIcon>(Owner.get()));
    // The list stays full at kMaxTrayIcons, and the last icon holds ID kMaxTrayIcons, so the IDs
    // ran from 1 to the maximum.
    EXPECT_THROW(TTrayIcon Extra(Owner.get()), ENotifyIconError);
    EXPECT_EQ(TrayIconList().Count(), kMaxTrayIcons);
    EXPECT_EQ(Icons.back()->IconID(), kMaxTrayIcons);
}

TEST_F(TrayIcon, StreamedIconHasNoTipUnlessStreamedAndEntersAtLoaded) {
    TTrayIcon& Coded = MakeIcon();
    // An icon made in code starts with the tip "TipHelp"; ReadState clears it.
    EXPECT_EQ(Coded.TipHelp(), "TipHelp");
    TTrayIcon& Streamed = MakeIcon();
    Streamed.ReadState();
    EXPECT_EQ(Streamed.TipHelp(), "");
    Streamed.SetVisible(true);
    EXPECT_TRUE(TrayCalls.empty());  // not while loading
    Streamed.Loaded();
    ASSERT_EQ(TrayCalls.size(), 1u);
    // A flags value of 3 means the entry was added without the tip flag.
    EXPECT_EQ(TrayCalls[0].Data.uFlags, 3u);
}

TEST_F(TrayIcon, ButtonPressOpensTheMenuOnlyWithAutoPopup) {
    TPopupMenu Menu(Owner.get());
    TMenuItem Item(Owner.get());
    Item.SetCaption("x");
    Menu.Items.Add(Item);
    int Popups = 0;
    Menu.OnPopup = [&](TObject*) { ++Popups; };
    TTrayIcon& I = MakeIcon();
    I.SetRBPopupMenu(&Menu);
    std::vector<TMouseButton> Downs;
    I.OnMouseDown = [&](TObject*, TMouseButton B, TShiftState S, int, int) {
        Downs.push_back(B);
        EXPECT_EQ(S, ssRight);
    };
    // With auto popup, a right press opens the menu and OnMouseDown is not called.
    Notify(I, WM_RBUTTONDOWN);
    EXPECT_EQ(Popups, 1);
    EXPECT_TRUE(Downs.empty());
    // The menu is hidden so that the second press starts from a closed menu.
    Menu.Menu()->hide();
    I.SetAutoPopup(false);
    Notify(I, WM_RBUTTONDOWN);
    EXPECT_EQ(Popups, 1);
    EXPECT_EQ(Downs, std::vector<TMouseButton>{mbRight});
}

TEST_F(TrayIcon, OneMenuFreedClearsBothReferences) {
    TTrayIcon& I = MakeIcon();
    auto Menu = std::make_unique<TPopupMenu>(Owner.get());
    I.SetLBPopupMenu(Menu.get());
    I.SetRBPopupMenu(Menu.get());
    Menu.reset();
    EXPECT_EQ(I.LBPopupMenu(), nullptr);
    EXPECT_EQ(I.RBPopupMenu(), nullptr);
    // This must not touch the freed menu.
    Notify(I, WM_LBUTTONDOWN);  // no menu to open any more
}

TEST_F(TrayIcon, MouseUpHandlerTakesTheReleaseFromTheClick) {
    TTrayIcon& I = MakeIcon();
    int Ups = 0;
    I.OnMouseUp = [&](TObject*, TMouseButton B, TShiftState, int, int) {
        EXPECT_EQ(B, mbLeft);
        ++Ups;
    };
    Notify(I, WM_LBUTTONDOWN);
    Notify(I, WM_LBUTTONUP);
    WaitPastDelay();
    EXPECT_EQ(Ups, 1);
    // Once OnMouseUp takes the release, no click is reported after the delay.
    EXPECT_TRUE(Events.empty());
}

TEST_F(TrayIcon, IgnoresRightDoubleClicksUnknownIdsAndDisabledIcons) {
    TTrayIcon& I = MakeIcon();
    int Mouse = 0;
    I.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Mouse; };
    I.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Mouse; };
    I.OnMouseMove = [&](TObject*, TShiftState, int, int) { ++Mouse; };
    Notify(I, WM_RBUTTONDBLCLK);
    // ID 99 belongs to no icon.
    SendMessageToWindow(TrayCallbackWindow, WM_TRAYNOTIFY, 99, WM_LBUTTONDBLCLK);
    I.SetEnabled(false);
    for (uint32_t M : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MBUTTONUP}) Notify(I, M);
    EXPECT_EQ(Mouse, 0);
    EXPECT_TRUE(Events.empty());
    I.SetEnabled(true);
    Notify(I, WM_MOUSEMOVE);
    Notify(I, WM_MBUTTONDOWN);
    // Once the icon is enabled again, the move and the middle press each reach a handler.
    EXPECT_EQ(Mouse, 2);
}

TEST_F(TrayIcon, ReportsASingleClickOnlyAfterTheDelay) {
    struct Case {
        const char* Name;
        std::vector<uint32_t> Messages;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> Cases = {
        {"click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, {"click"}},
        {"double click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, {"dblclick"}},
        {"two clicks inside one delay", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}, {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTrayIcon& I = MakeIcon();
        Events.clear();
        for (uint32_t M : C.Messages) Notify(I, M);
        // Taken before the wait, so a click reported too early would show up here.
        const std::vector<std::string> AtOnce = Events;
        EXPECT_EQ(std::count(AtOnce.begin(), AtOnce.end(), "click"), 0);
        WaitPastDelay();
        EXPECT_EQ(Events, C.Expected);
        // No click is left pending after the delay, whatever the case.
        EXPECT_FALSE(I.ClickPending());
    }
}

TEST_F(TrayIcon, DisablingOrDestroyingDuringTheDelayDropsTheClick) {
    TTrayIcon& I = MakeIcon();
    Notify(I, WM_LBUTTONUP);
    // Disabling drops the pending click; enabling again does not bring it back.
    I.SetEnabled(false);
    I.SetEnabled(true);
    WaitPastDelay();
    EXPECT_TRUE(Events.empty());

    // The last icon goes during the delay, and with it the receiver the
    // delay was started from (a delay that kept it read freed memory).
    Notify(I, WM_LBUTTONUP);
    Icons.clear();
    // The new icon reuses ID 1, so the dropped delay cannot reach it either.
    TTrayIcon& Next = MakeIcon();  // takes over ID 1
    EXPECT_EQ(Next.IconID(), 1);
    WaitPastDelay();
    EXPECT_TRUE(Events.empty());
}

}  // namespace
