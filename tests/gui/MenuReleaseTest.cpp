// The menu item's free notification and the release of an item from inside
// its own click.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// Registering a second callback for the same listener replaces the first, and a removed listener's
// callback is dropped, so exactly one callback runs. It reads MenuIndex 0, which shows the item is
// still in File when it is told; only after that does File become empty.
TEST(TMenuItem, FreeNotificationRunsOnceWhileTheItemStillSitsInItsMenu) {
    TMenuItem File(nullptr);
    int Told = 0;
    int IndexThen = -2;
    auto Item = std::make_unique<TMenuItem>(nullptr);
    TMenuItem* Raw = Item.get();  // the unique_ptr is empty while it deletes
    File.Add(*Item);
    int Listener1 = 0, Listener2 = 0;
    Item->FreeNotification(&Listener1, [&] { ADD_FAILURE() << "replaced, must not run"; });
    Item->FreeNotification(&Listener1, [&] {
        ++Told;
        IndexThen = Raw->MenuIndex();
    });
    Item->FreeNotification(&Listener2, [&] { ADD_FAILURE() << "removed, must not run"; });
    Item->RemoveFreeNotification(&Listener2);
    // Destroying the item is what fires the notification, and the callback reads through Raw
    // because the unique_ptr is already empty by then.
    Item.reset();
    EXPECT_EQ(Told, 1);
    EXPECT_EQ(IndexThen, 0);
    EXPECT_EQ(File.Count(), 0);
}

// ReleaseMenuItem takes ownership inside the item's own OnClick. The item and its QAction leave
// the menu at once, but the action stays alive until the click has returned, so the handler never
// runs on something already destroyed.
TEST(ReleaseMenuItem, AnItemReleasedInItsOwnClickLeavesAtOnceAndDiesAfterTheClick) {
    TMenuItem File(nullptr);
    auto Owned = std::make_unique<TMenuItem>(nullptr);
    TMenuItem* Item = Owned.get();
    Item->SetCaption("&0 /a.txt");
    File.Add(*Item);
    QPointer<QAction> Action = Item->Action();
    bool AliveAfterRelease = false;
    Item->OnClick = [&](TObject*) {
        ReleaseMenuItem(std::move(Owned));
        AliveAfterRelease = !Action.isNull();
    };
    Action->trigger();
    EXPECT_TRUE(AliveAfterRelease);
    EXPECT_EQ(File.Count(), 0) << "out of the menu at once";
    EXPECT_FALSE(File.SubMenu()->actions().contains(Action.data()));
    // Running the event loop carries out the deferred deletion, and QPointer turns null once the
    // QAction is gone.
    Application->ProcessMessages();
    EXPECT_TRUE(Action.isNull()) << "destroyed once the click was over";
}

}  // namespace

namespace {

// PlainMenuCaption doubles each & so that Qt shows no access key, and PlainMenuCaptionText undoes
// this. The cases cover a pair of ampersands, a two-byte character ending in 0x5C right before an
// &, and the empty string.
TEST(PlainMenuCaption, DoublesAmpersandsAndComesBack) {
    const struct {
        const char* Text;
        const char* Caption;
    } Cases[] = {{"R&D", "R&&D"}, {"&&", "&&&&"}, {"\x83\x5C&x", "\x83\x5C&&x"}, {"", ""}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(PlainMenuCaption(C.Text), C.Caption);
        EXPECT_EQ(PlainMenuCaptionText(C.Caption), C.Text);
    }
}

}  // namespace
