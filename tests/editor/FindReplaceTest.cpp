// Find, replace and the bookmark inside a running Quillet: forward search
// from the selection's end without wrap, the options, Replace All from the
// caret, the single Replace with the last Find Next's search, and the
// bookmark line.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::TFormMainQuillet;

namespace {

using UnitMainFind = TQuilletRun;

struct TSel {
    int Start, Length;
    bool operator==(const TSel&) const = default;
};

std::ostream& operator<<(std::ostream& O, const TSel& S) {
    return O << "(" << S.Start << "," << S.Length << ")";
}

TSel SelOf(const TFormMainQuillet& F) {
    return {F.RichEditMain.SelStart(), F.RichEditMain.SelLength()};
}

void Select(TFormMainQuillet& F, int Start, int Length) {
    F.RichEditMain.SetSelStart(Start);
    F.RichEditMain.SetSelLength(Length);
}

// Types into a dialog and ticks its boxes as the user would.
void Fill(TFindDialog& D, const std::string& Find, TFindOptions Boxes) {
    D.SetFindText(Find);
    D.SetOptions((D.Options() & ~(frMatchCase | frWholeWord)) | Boxes);
}

void FindNextIn(TFindDialog& D, const std::string& Find, TFindOptions Boxes = 0) {
    Fill(D, Find, Boxes);
    D.FindNext();
}

TEST_F(UnitMainFind, FindNextGoesForwardFromTheSelectionsEndAndNeverWraps) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetText("abc abc");
        // F3 before any search: the selection collapses to its end.
        Select(F, 1, 2);
        F.FindNext.Click();
        EXPECT_EQ(SelOf(F), (TSel{3, 0}));

        Select(F, 0, 0);
        FindNextIn(F.FindDialog1, "abc");
        EXPECT_EQ(SelOf(F), (TSel{0, 3}));
        F.FindNext.Click();  // the hit that ends at the text's last character
        EXPECT_EQ(SelOf(F), (TSel{4, 3}));
        F.FindNext.Click();  // after the last hit: collapsed, nothing else
        EXPECT_EQ(SelOf(F), (TSel{7, 0}));
        F.FindNext.Click();
        EXPECT_EQ(SelOf(F), (TSel{7, 0}));
        EXPECT_TRUE(Boxes.empty());

        // Text before the caret is never searched.
        Select(F, 5, 0);
        FindNextIn(F.FindDialog1, "abc");
        EXPECT_EQ(SelOf(F), (TSel{5, 0}));
        // An empty search text finds nothing.
        Select(F, 0, 0);
        FindNextIn(F.FindDialog1, "");
        EXPECT_EQ(SelOf(F), (TSel{0, 0}));
    });
}

TEST_F(UnitMainFind, SearchesByCharactersWithTheDialogsOptions) {
    InstallStandIn();
    const struct {
        const char* Text;
        const char* Find;
        TFindOptions Boxes;
        TSel Expected;
    } Cases[] = {
        {"ABC abc", "abc", 0, {0, 3}},
        {"ABC abc", "abc", frMatchCase, {4, 3}},
        {"abcd abc", "abc", frWholeWord, {5, 3}},
        {"x_abc abc1 abc", "abc", frWholeWord, {11, 3}},
        // Among kanji a word is whole: 日abc本.
        {"\x93\xfa"
         "abc\x96\x7b",
         "abc",
         frWholeWord,
         {1, 3}},
        // The trail byte 0x5C of 表 is no backslash; positions count characters.
        {"\x95\x5C\\", "\\", 0, {1, 1}},
        {"\x95\x5C\x95\x5C", "\x95\x5C", 0, {0, 1}},
        // Full-width Latin letters fold too: ａｂｃ finds ＡＢＣ.
        {"x\x82\x60\x82\x61\x82\x62", "\x82\x81\x82\x82\x82\x83", 0, {1, 3}},
        {"x\x82\x60\x82\x61\x82\x62", "\x82\x81\x82\x82\x82\x83", frMatchCase, {0, 0}},
    };
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(std::string(C.Text) + " / " + C.Find);
            F.RichEditMain.SetText(C.Text);
            Select(F, 0, 0);
            FindNextIn(F.ReplaceDialog1, C.Find, C.Boxes);  // the replace dialog's Find Next alike
            EXPECT_EQ(SelOf(F), C.Expected);
        }
    });
}

struct TReplaceAllCase {
    const char* Name;
    const char* Text;
    TSel Selection;
    const char* Find;
    const char* Replacement;
    TFindOptions Boxes;
    const char* Expected;
    int Caret;
};

TEST_F(UnitMainFind, ReplaceAllReplacesFromTheSelectionsStartToTheEnd) {
    InstallStandIn();
    const TReplaceAllCase Cases[] = {
        {"case ignored", "ABC abc", {0, 0}, "abc", "x", 0, "x x", 3},
        {"match case", "ABC abc", {0, 0}, "abc", "x", frMatchCase, "ABC x", 5},
        {"caret in the middle", "abc abc abc", {4, 0}, "abc", "x", 0, "abc x x", 7},
        {"selection: from its start", "abc abc abc", {5, 3}, "abc", "x", 0, "abc abc x", 9},
        {"a by aa", "a ba a", {0, 0}, "a", "aa", 0, "aa baa aa", 9},
        {"no hit", "abc", {1, 1}, "x", "y", 0, "abc", 1},
        {"by nothing", "a-a-a", {0, 0}, "a", "", 0, "--", 2},
        // The whole-word test sees the text as already replaced.
        {"whole word after a replacement", "--", {0, 0}, "-", "x", frWholeWord, "x-", 1},
        {"two-byte characters", "\x95\x5C\\\x95\x5C", {0, 0}, "\x95\x5C", "\\", 0, "\\\\\\", 3},
        {"empty search text", "abc", {0, 0}, "", "x", 0, "abc", 0},
    };
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            F.RichEditMain.SetText(C.Text);
            Select(F, C.Selection.Start, C.Selection.Length);
            F.FindReplaceClick(nullptr);
            ASSERT_TRUE(F.ReplaceDialog1.Showing());
            Fill(F.ReplaceDialog1, C.Find, C.Boxes);
            F.ReplaceDialog1.SetReplaceText(C.Replacement);
            F.ReplaceDialog1.Replace(true);
            EXPECT_EQ(F.RichEditMain.Text(), C.Expected);
            EXPECT_EQ(SelOf(F), (TSel{C.Caret, 0}));
            EXPECT_FALSE(F.ReplaceDialog1.Showing());  // Replace All closes it
        }
        // One undo step brings the whole text back. While the text changes
        // the window is disabled under the hourglass; both come back after.
        F.RichEditMain.SetText("a a a");
        Select(F, 0, 0);
        Fill(F.ReplaceDialog1, "a", 0);
        F.ReplaceDialog1.SetReplaceText("b");
        std::vector<std::pair<TCursor, bool>> Seen;
        F.RichEditMain.OnChange = [&](TObject*) { Seen.emplace_back(Screen->Cursor(), F.Enabled()); };
        F.ReplaceDialog1.Replace(true);
        F.RichEditMain.OnChange = nullptr;
        EXPECT_EQ(Seen, (std::vector<std::pair<TCursor, bool>>{{crHourGlass, false}}));
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_TRUE(F.Enabled());
        EXPECT_TRUE(F.RichEditMain.Modified());
        F.RichEditMain.Undo();
        EXPECT_EQ(F.RichEditMain.Text(), "a a a");
    });
}

TEST_F(UnitMainFind, ReplaceUsesTheSearchOfTheLastFindNext) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetText("abc xyz ABC xyz");
        Select(F, 0, 0);
        F.ReplaceDialog1.SetReplaceText("Q");
        FindNextIn(F.ReplaceDialog1, "abc");
        ASSERT_EQ(SelOf(F), (TSel{0, 3}));
        // A new search text without Find Next: the selection is compared
        // with "abc" and "abc" is searched next.
        F.ReplaceDialog1.SetFindText("xyz");
        F.ReplaceDialog1.Replace(false);
        EXPECT_EQ(F.RichEditMain.Text(), "Q xyz ABC xyz");
        EXPECT_EQ(SelOf(F), (TSel{6, 3}));
        // The hit test ignores letter case as the search does.
        F.ReplaceDialog1.Replace(false);
        EXPECT_EQ(F.RichEditMain.Text(), "Q xyz Q xyz");
        EXPECT_EQ(SelOf(F), (TSel{7, 0}));  // no further hit: the caret after the replacement
        // A selection that is no hit is not replaced; the search goes on.
        F.RichEditMain.SetText("xyz abc");
        Select(F, 0, 3);
        F.ReplaceDialog1.Replace(false);
        EXPECT_EQ(F.RichEditMain.Text(), "xyz abc");
        EXPECT_EQ(SelOf(F), (TSel{4, 3}));
    });
}

TEST_F(UnitMainFind, BookmarkAddsTheMarkLineOnceAndTheMarkAtTheCaret) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        Quillet::BookmarkMark = "(BM)";  // the settings' default
        // An empty editor: the mark, then the mark line and a break.
        F.RichEditMain.SetText("");
        F.MenuBM.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "(BM)<(BM)>\r\n");
        EXPECT_EQ(SelOf(F), (TSel{4, 0}));

        // Twice at the same place: the line once, the mark twice.
        F.RichEditMain.SetText("ab");
        Select(F, 1, 0);
        F.ToolButtonBM.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "a(BM)b\r\n<(BM)>");
        Select(F, 1, 0);
        F.MenuBM.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "a(BM)(BM)b\r\n<(BM)>");

        // A selection stays; the mark goes in front of it.
        F.RichEditMain.SetText("abc\r\n");
        Select(F, 0, 3);
        F.MenuBM.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "(BM)abc\r\n<(BM)>\r\n");
        EXPECT_EQ(SelOf(F), (TSel{4, 0}));

        // Right after the final mark line: the mark spoils the line, so the
        // next bookmark adds it again.
        F.RichEditMain.SetText("x\r\n<(BM)>");
        Select(F, 9, 0);
        F.MenuBM.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "x\r\n<(BM)>(BM)");
        F.MenuBM.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "x\r\n<(BM)>(BM)(BM)\r\n<(BM)>");

        // A mark of the settings, with a two-byte character (★).
        Quillet::BookmarkMark = "\x81\x9a";
        F.RichEditMain.SetText("ab");
        Select(F, 2, 0);
        F.MenuBM.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "ab\x81\x9a\r\n<\x81\x9a>");
        EXPECT_EQ(SelOf(F), (TSel{3, 0}));
    });
}

TEST_F(UnitMainFind, SearchMenuShowsTheModelessDialogsWithTheirFields) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        F.FindFind.Click();
        EXPECT_TRUE(F.FindDialog1.Showing());
        F.FindDialog1.SetFindText("abc");
        F.FindFindClick(nullptr);  // already open: brought forward
        EXPECT_TRUE(F.FindDialog1.Showing());
        EXPECT_EQ(F.FindDialog1.FindText(), "abc");
        EXPECT_TRUE(F.FindDialog1.Options() & frHideUpDown);
        F.FindReplace.Click();
        EXPECT_TRUE(F.ReplaceDialog1.Showing());
        // The editor can still be edited beside them.
        F.RichEditMain.SetText("abc");
        F.FindDialog1.FindNext();
        EXPECT_EQ(SelOf(F), (TSel{0, 3}));
        F.FindDialog1.CloseDialog();
        F.ReplaceDialog1.CloseDialog();
    });
}

// Replace All on a large text with many hits, against a plain replacement
// loop. QUILLET_REPLACE_HITS sets the number of hits (10000 by hand).
TEST_F(UnitMainFind, ReplaceAllOnALargeTextMatchesAPlainLoop) {
    InstallStandIn();
    const char* Env = std::getenv("QUILLET_REPLACE_HITS");
    const int Hits = Env ? std::atoi(Env) : 500;
    // 表示 and a line break between the hits, about 100 bytes per hit.
    const std::string Filler = "\x95\x5C\x8E\xA6 some text between the hits\r\nand a second line of it, ";
    std::string Text, Expected;
    for (int i = 0; i < Hits; ++i) {
        Text += Filler + "Needle ";
        Expected += Filler + "pin ";
    }
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetText(Text);
        Select(F, 0, 0);
        Fill(F.ReplaceDialog1, "needle", frWholeWord);
        F.ReplaceDialog1.SetReplaceText("pin");
        F.ReplaceDialog1.Replace(true);
        EXPECT_TRUE(F.RichEditMain.Text() == Expected);
        EXPECT_EQ(F.RichEditMain.SelStart(), TRichEdit::UnitLength(Expected) - 1);
    });
}

}  // namespace
