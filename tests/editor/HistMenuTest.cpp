// THistoryList and THistoryMenu: list order, case-blind moves and the cap;
// the INI section; the menu items in each insert mode with their number
// prefixes; a chosen item; and the recent files in the editor's File menu.
#include <QAction>
#include <QMenu>

#include "editor/HistMenu.h"
#include "editor/HistStrs.h"
#include "platform/IniFiles.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::TFormMainQuillet;
using Quillet::THistoryList;
using Quillet::THistoryMenu;

namespace {

std::vector<std::string> Entries(const TStringList& L) {
    std::vector<std::string> Out;
    for (int I = 0; I < L.Count(); ++I) Out.push_back(L[I]);
    return Out;
}

std::vector<std::string> Captions(const TMenuItem& Menu) {
    std::vector<std::string> Out;
    for (int I = 0; I < Menu.Count(); ++I) Out.push_back(Menu.Items(I)->Caption());
    return Out;
}

std::string Path(int I) {
    return "/home/u/f" + std::to_string(I) + ".txt";
}

TEST(THistoryList, PutsNamesFirstAndMovesCaseBlindMatchesInTheirStoredCase) {
    THistoryList L;
    L.AddHistory("/a/One.txt");
    L.AddHistory("/a/two.txt");
    L.AddHistory("/a/\x83\x41.txt");  // ア
    L.AddHistory("/a/\x83\x61.txt");  // ツ: differs from ア only in a letter-like trail byte
    EXPECT_EQ(Entries(L),
              (std::vector<std::string>{"/a/\x83\x61.txt", "/a/\x83\x41.txt", "/a/two.txt", "/a/One.txt"}));
    L.AddHistory("/A/ONE.TXT");
    EXPECT_EQ(Entries(L),
              (std::vector<std::string>{"/a/One.txt", "/a/\x83\x61.txt", "/a/\x83\x41.txt", "/a/two.txt"}));
    EXPECT_EQ(L.Add("/a/two.txt"), 0) << "Add goes to the top too";
    EXPECT_EQ(L[0], "/a/two.txt");
    EXPECT_EQ(L.Count(), 4);
}

TEST(THistoryList, The33rdNameDropsTheOldest) {
    THistoryList L;
    for (int I = 0; I < 33; ++I) L.AddHistory(Path(I));
    ASSERT_EQ(L.Count(), 32);
    EXPECT_EQ(L[0], Path(32));
    EXPECT_EQ(L[31], Path(1));
    L.MaxHistory = 3;
    L.TrimToMax();
    EXPECT_EQ(Entries(L), (std::vector<std::string>{Path(32), Path(31), Path(30)}));
}

// A Qt application runs around each test (menu items are Qt actions).
class THistoryMenuTest : public TQuilletRun {
protected:
    void InProgram(const std::function<void()>& Body) {
        InstallStandIn();
        Run([&](TFormMainQuillet&) { Body(); });
        ASSERT_TRUE(Started);
    }
    std::string Ini() const { return Dir + "H.INI"; }
    // Opens H on the separator of M over an INI file holding Bytes.
    template <class TMenusT>
    void OpenFrom(const std::string& Bytes, TMenusT& M, THistoryMenu& H) {
        SaveBytesToFile(Ini(), Bytes);
        H.SetFileName(Ini());
        H.SetTargetMenuItem(&M.Sep);
        H.Open();
    }
};

// A stand-alone drop-down: a top-level menu with an item and a separator
// in it, as the three kinds of target.
struct TMenus {
    TMainMenu Bar{nullptr};
    TMenuItem Top{nullptr}, Item{nullptr}, Sep{nullptr}, Last{nullptr};
    TMenus() {
        Top.SetName("Top");
        Top.SetCaption("File");
        Bar.Items.Add(Top);
        Item.SetCaption("Item");
        Sep.SetCaption("-");
        Last.SetCaption("Quit");
        Top.Add(Item);
        Top.Add(Sep);
        Top.Add(Last);
    }
};

TEST_F(THistoryMenuTest, BuildsNumberedItemsInEachInsertMode) {
    InProgram([&] {
        struct {
            const char* Name;
            TMenuItem TMenus::*Target;
            Quillet::THistoryInsertMode Mode;
        } Cases[] = {
            {"after a separator", &TMenus::Sep, Quillet::imAfterSeparator},
            {"a top-level menu", &TMenus::Top, Quillet::imAppend},
            {"an ordinary item", &TMenus::Item, Quillet::imSubItems},
        };
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            TMenus M;
            THistoryMenu H(nullptr);
            H.SetTargetMenuItem(&(M.*C.Target));
            EXPECT_EQ(H.InsertMode(), C.Mode);
            H.AddHistory("/b/y&z.txt");
            H.AddHistory("/a/x.txt");
            // "&" in a path is doubled so that it shows as itself.
            const std::vector<std::string> Two = {"&0 /a/x.txt", "&1 /b/y&&z.txt"};
            switch (C.Mode) {
                case Quillet::imAfterSeparator:
                    EXPECT_EQ(Captions(M.Top),
                              (std::vector<std::string>{"Item", "-", Two[0], Two[1], "-", "Quit"}));
                    break;
                case Quillet::imAppend:
                    EXPECT_EQ(Captions(M.Top),
                              (std::vector<std::string>{"Item", "-", "Quit", "-", Two[0], Two[1]}));
                    break;
                case Quillet::imSubItems:
                    EXPECT_EQ(Captions(M.Item), Two) << "no separator";
                    break;
            }
            H.AddHistory("/b/Y&Z.TXT");  // a rebuild replaces the items, nothing piles up
            EXPECT_EQ(H.MenuItemCount(), C.Mode == Quillet::imSubItems ? 2 : 3);
            EXPECT_EQ(M.Top.Count(), C.Mode == Quillet::imSubItems ? 3 : 6);
        }
    });
}

TEST_F(THistoryMenuTest, PrefixesWidenFromElevenItemsOnAndHistoryNumCapsThem) {
    InProgram([&] {
        TMenus M;
        THistoryMenu H(nullptr);
        H.SetTargetMenuItem(&M.Sep);
        for (int I = 10; I >= 0; --I) H.AddHistory(Path(I));
        EXPECT_EQ(M.Top.Count(), 3 + 8 + 1) << "8 shown by default";
        EXPECT_EQ(M.Top.Items(2)->Caption(), "&0 " + Path(0));
        H.SetHistoryNum(10);
        EXPECT_EQ(H.PrefixWidth(), 3);
        EXPECT_EQ(M.Top.Items(11)->Caption(), "&9 " + Path(9));
        H.SetHistoryNum(11);
        EXPECT_EQ(H.PrefixWidth(), 4);
        EXPECT_EQ(M.Top.Items(2)->Caption(), " &0 " + Path(0));
        EXPECT_EQ(M.Top.Items(12)->Caption(), "&10 " + Path(10));
        H.SetHistoryNum(40);
        EXPECT_EQ(H.HistoryNum(), 32);
        H.SetHistoryNum(0);
        EXPECT_EQ(Captions(M.Top), (std::vector<std::string>{"Item", "-", "Quit"}))
            << "no items, no separator";
        EXPECT_EQ(H.History().Count(), 11);
        H.AddHistory("");
        EXPECT_EQ(H.History().Count(), 11);
    });
}

TEST_F(THistoryMenuTest, ReadsAndWritesItsSectionKeepingHigherKeys) {
    InProgram([&] {
        // H0 and H2 name one file: the one read first (H2, in its letter
        // case) stays, at the top; H1 is missing and reads as "BUG";
        // H40 from an earlier, longer list is never read.
        TMenus M;
        THistoryMenu H(nullptr);
        OpenFrom(
            "[Other]\r\nk=v\r\n[history]\r\nCount=4\r\nH0=/a/x.txt\r\nH2=/A/X.TXT\r\nH3=/c\r\nH40=old\r\n", M,
            H);
        EXPECT_TRUE(H.Active());
        EXPECT_EQ(Entries(H.History()), (std::vector<std::string>{"/A/X.TXT", "BUG", "/c"}));
        EXPECT_EQ(M.Top.Count(), 3 + 3 + 1);
        for (int I = 0; I < 40; ++I) H.AddHistory(Path(I));
        H.Close();
        EXPECT_FALSE(H.Active());
        EXPECT_EQ(Captions(M.Top), (std::vector<std::string>{"Item", "-", "Quit"}));
        TIniFile F(Ini());
        EXPECT_EQ(F.ReadInteger("History", "Count", 0), 32);
        EXPECT_EQ(F.ReadString("History", "H0", ""), Path(39));
        EXPECT_EQ(F.ReadString("History", "H31", ""), Path(8));
        EXPECT_EQ(F.ReadString("History", "H40", ""), "old");
        EXPECT_EQ(F.ReadString("Other", "k", ""), "v");
    });
}

TEST_F(THistoryMenuTest, ThreeEntriesWithARepeatLoadAsTwo) {
    InProgram([&] {
        TMenus M;
        THistoryMenu H(nullptr);
        OpenFrom("[History]\r\nCount=3\r\nH0=/p/same.txt\r\nH1=/p/other.txt\r\nH2=/p/same.txt\r\n", M, H);
        EXPECT_EQ(Entries(H.History()), (std::vector<std::string>{"/p/same.txt", "/p/other.txt"}));
    });
}

TEST_F(THistoryMenuTest, ADamagedCountNeitherHangsNorGrowsTheList) {
    InProgram([&] {
        for (const char* Count : {"2147483647", "-5", "many"}) {
            SCOPED_TRACE(Count);
            TMenus M;
            THistoryMenu H(nullptr);
            OpenFrom(std::string("[History]\r\nCount=") + Count + "\r\nH0=/x\r\n", M, H);
            EXPECT_LE(H.History().Count(), 32);
            H.SetActive(false);
        }
    });
}

TEST_F(THistoryMenuTest, WhileLoadingSettersOnlyStoreAndLoadedOpens) {
    InProgram([&] {
        SaveBytesToFile(Ini(), "[History]\r\nCount=2\r\nH0=/a\r\nH1=/b\r\n");
        TMenus M;
        {
            THistoryMenu H(nullptr);
            H.BeginLoading();
            H.SetActive(true);  // as read from a form: nothing loaded yet
            H.SetFileName(Ini());
            H.SetTargetMenuItem(&M.Sep);
            H.SetHistoryNum(1);
            EXPECT_EQ(H.History().Count(), 0);
            EXPECT_EQ(H.MenuItemCount(), 0);
            H.Loaded();
            EXPECT_TRUE(H.Active());
            EXPECT_EQ(Captions(M.Top), (std::vector<std::string>{"Item", "-", "&0 /a", "-", "Quit"}));
            H.AddHistory("/c");
        }  // still active: the destruction saves the list and takes the items
        EXPECT_EQ(Captions(M.Top), (std::vector<std::string>{"Item", "-", "Quit"}));
        TIniFile F(Ini());
        EXPECT_EQ(F.ReadInteger("History", "Count", 0), 3);
        EXPECT_EQ(F.ReadString("History", "H0", ""), "/c");
    });
}

TEST_F(THistoryMenuTest, OpeningWithoutATargetRaisesAndStaysInactive) {
    InProgram([&] {
        THistoryMenu H(nullptr);
        try {
            H.Open();
            ADD_FAILURE() << "no error";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), Quillet::sHistNoTarget);
        }
        EXPECT_FALSE(H.Active());
        // A target freed first is forgotten; nothing is built without one.
        auto M = std::make_unique<TMenus>();
        H.SetTargetMenuItem(&M->Sep);
        H.AddHistory("/a");
        M.reset();
        EXPECT_EQ(H.TargetMenuItem(), nullptr);
        H.AddHistory("/b");
        EXPECT_EQ(H.History().Count(), 2);
    });
}

TEST_F(THistoryMenuTest, ChoosingItem2PassesTheThirdPathAndMovesItFirst) {
    InProgram([&] {
        TMenus M;
        THistoryMenu H(nullptr);
        H.SetTargetMenuItem(&M.Sep);
        for (int I = 3; I >= 0; --I) H.AddHistory(Path(I));
        std::vector<std::string> Chosen;
        // The handler rebuilds the items too (the editor's adds the file
        // again), so the clicked item leaves the menu twice inside its click.
        H.OnHistorySelected = [&](const std::string& F) {
            Chosen.push_back(F);
            H.AddHistory(F);
        };
        TMenuItem* Third = M.Top.Items(2 + 2);
        ASSERT_EQ(Third->Caption(), "&2 " + Path(2));
        Third->Action()->trigger();  // through Qt, as a real click
        EXPECT_EQ(Chosen, std::vector<std::string>{Path(2)});
        EXPECT_EQ(Entries(H.History()), (std::vector<std::string>{Path(2), Path(0), Path(1), Path(3)}));
        EXPECT_EQ(M.Top.Items(2)->Caption(), "&0 " + Path(2));
        Application->ProcessMessages();  // the released item goes now
        EXPECT_EQ(M.Top.Count(), 3 + 4 + 1);

        H.OnHistorySelected = nullptr;  // without a handler a click does nothing
        M.Top.Items(3)->Click();
        EXPECT_EQ(H.History()[0], Path(2));
    });
}

// The editor: the recent files sit between FileN1 and a new separator
// above "終了(&Q)", and come back after a restart.
using HistoryInEditor = TQuilletRun;

TEST_F(HistoryInEditor, FileMenuShowsTheStoredFilesAfterFileN1) {
    InstallStandIn();
    std::string Lines = "[History]\r\nCount=9\r\n";
    for (int I = 0; I < 9; ++I) Lines += "H" + std::to_string(I) + "=" + Path(I) + "\r\n";
    SaveBytesToFile(SettingsFile, Lines);
    Run([&](TFormMainQuillet& F) {
        const int At = F.FileN1.MenuIndex();
        ASSERT_GE(At, 0);
        ASSERT_EQ(F.MenuFile.Count(), At + 11);
        for (int I = 0; I < 8; ++I)
            EXPECT_EQ(F.MenuFile.Items(At + 1 + I)->Caption(), "&" + std::to_string(I) + " " + Path(I));
        EXPECT_EQ(F.MenuFile.Items(At + 9)->Caption(), "-");
        EXPECT_EQ(F.MenuFile.Items(At + 10), &F.MenuQuit);
        F.HistoryMenu1.AddHistory(Path(8));
    });
    Run([&](TFormMainQuillet& F) {
        EXPECT_EQ(F.MenuFile.Items(F.FileN1.MenuIndex() + 1)->Caption(), "&0 " + Path(8));
    });
    EXPECT_EQ(TIniFile(SettingsFile).ReadInteger("History", "Count", 0), 9);
}

}  // namespace
