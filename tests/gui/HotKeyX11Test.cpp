// Global hot keys against a real X server: the X symbols each key grabs
// (offscreen too), and, when the program runs on X11 (tests/gui/
// xvfb_hotkey.sh starts it so under Xvfb), both Enter keys firing the Enter
// hot key, all of them released when it goes, and a refused key that
// leaves nothing grabbed and the other hot keys working.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/HotKey.h"

#ifdef QUILLET_TEST_XCB
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#endif

namespace {

// X symbols, fixed by the protocol.
constexpr uint32_t kReturn = 0xff0d, kKpEnter = 0xff8d, kKp5 = 0xffb5, kKpBegin = 0xff9d, kKpDecimal = 0xffae,
                   kKpDelete = 0xff9f;

TEST(HotKeyKeySyms, EnterTakesBothEnterKeysAndTheKeypadItsNumLockOffSymbols) {
    const struct {
        const char* Name;
        uint32_t Vk;
        std::vector<uint32_t> Syms;
    } Cases[] = {
        {"Enter: the main key and the keypad's", VK_RETURN, {kReturn, kKpEnter}},
        {"a letter", 'A', {'a'}},
        {"Num 5 (Begin with NumLock off)", VK_NUMPAD0 + 5, {kKp5, kKpBegin}},
        {"Num Del", 0x6E, {kKpDecimal, kKpDelete}},
        {"Del, the main key only", VK_DELETE, {0xffff}},
        {"no key", 0x07, {}},
        {"beyond the table", 0x10D, {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(HotKeyKeySyms(C.Vk), C.Syms);
    }
}

#ifdef QUILLET_TEST_XCB

struct TRecorder : TMessageWindow {
    std::vector<TMessage> Got;
    void WndProc(TMessage& M) override { Got.push_back(M); }
};

// Presses Keys (xdotool's names) on the X server.
bool Press(const char* Keys) {
    return QProcess::execute("xdotool", {"key", Keys}) == 0;
}

// A second X client, as another program holding keys is.
class TOtherClient {
public:
    TOtherClient() : FConn(xcb_connect(nullptr, nullptr)) {
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
        FSyms = xcb_key_symbols_alloc(FConn);
    }
    ~TOtherClient() {
        xcb_key_symbols_free(FSyms);
        xcb_disconnect(FConn);
    }
    TOtherClient(const TOtherClient&) = delete;
    TOtherClient& operator=(const TOtherClient&) = delete;
    // Grabs Ctrl+Alt+Sym with each lock combination; false when any was
    // refused (someone holds it).
    bool GrabCtrlAlt(uint32_t Sym) {
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> Codes(xcb_key_symbols_get_keycode(FSyms, Sym),
                                                                   &std::free);
        if (!Codes || *Codes.get() == XCB_NO_SYMBOL) return false;
        bool All = true;
        for (const int Lock :
             {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)}) {
            const uint16_t Mods = static_cast<uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | Lock);
            const xcb_void_cookie_t Cookie = xcb_grab_key_checked(FConn, 1, FRoot, Mods, *Codes.get(),
                                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* Err = xcb_request_check(FConn, Cookie)) {
                std::free(Err);
                All = false;
            }
        }
        return All;
    }

private:
    xcb_connection_t* FConn;
    xcb_window_t FRoot = 0;
    xcb_key_symbols_t* FSyms = nullptr;
};

class HotKeyX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on X11";
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "no xdotool";
    }
    void TearDown() override {
        for (const THotKeyEntry& E : RegisteredHotKeys()) UnregisterHotKey(E.Window, E.Id);
    }
    // Presses Keys; true when W received one more WM_HOTKEY, with Id.
    static bool Fires(TRecorder& W, const char* Keys, int Id) {
        const size_t Before = W.Got.size();
        if (!Press(Keys)) return false;
        if (!QTest::qWaitFor([&] { return W.Got.size() > Before; }, 3000)) return false;
        return W.Got.back().Msg == WM_HOTKEY && W.Got.back().WParam == static_cast<uintptr_t>(Id);
    }
    // Presses Keys and lets the loop run a moment; true when W got nothing.
    static bool Silent(TRecorder& W, const char* Keys) {
        const size_t Before = W.Got.size();
        if (!Press(Keys)) return false;
        QTest::qWait(300);
        return W.Got.size() == Before;
    }
};

TEST_F(HotKeyX11, BothEnterKeysFireTheEnterHotKeyAndBothGoWithIt) {
    TRecorder W;
    ASSERT_TRUE(RegisterHotKey(&W, 101, MOD_CONTROL | MOD_ALT, VK_RETURN));
    EXPECT_TRUE(Fires(W, "ctrl+alt+Return", 101));
    EXPECT_TRUE(Fires(W, "ctrl+alt+KP_Enter", 101));
    EXPECT_TRUE(Silent(W, "ctrl+KP_Enter"));
    ASSERT_TRUE(UnregisterHotKey(&W, 101));
    EXPECT_TRUE(Silent(W, "ctrl+alt+KP_Enter"));
    // Released on the server: another program may take both now.
    TOtherClient Other;
    EXPECT_TRUE(Other.GrabCtrlAlt(kReturn));
    EXPECT_TRUE(Other.GrabCtrlAlt(kKpEnter));
}

// Another program holds the keypad's Enter: the Enter hot key is refused,
// its main key is not left grabbed, and the hot key registered before
// still fires.
TEST_F(HotKeyX11, AKeyRefusedOnEitherEnterKeyLeavesNothingGrabbed) {
    TRecorder W;
    ASSERT_TRUE(RegisterHotKey(&W, 102, MOD_CONTROL | MOD_ALT, 'D'));
    {
        TOtherClient Holder;
        ASSERT_TRUE(Holder.GrabCtrlAlt(kKpEnter));
        EXPECT_FALSE(RegisterHotKey(&W, 101, MOD_CONTROL | MOD_ALT, VK_RETURN));
        ASSERT_EQ(RegisteredHotKeys().size(), 1u);
        EXPECT_EQ(RegisteredHotKeys()[0].Id, 102);
        TOtherClient Other;
        EXPECT_TRUE(Other.GrabCtrlAlt(kReturn)) << "the main Enter key stayed grabbed";
    }
    EXPECT_TRUE(Fires(W, "ctrl+alt+d", 102));
    // Both programs gone: the Enter hot key can be had again.
    ASSERT_TRUE(RegisterHotKey(&W, 101, MOD_CONTROL | MOD_ALT, VK_RETURN));
    EXPECT_TRUE(Fires(W, "ctrl+alt+KP_Enter", 101));
}

#endif

}  // namespace
