// The clipboard viewer inside a running program (TTarnwellRun): what its
// buttons do to the clipboard, "DOC化" building from the edited text, the
// edit commands and the design.
#include <sys/stat.h>

#include <QTimer>
#include <QWidget>

#include "palmout/MakeDoc.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/FormStyle.h"
#include "tests/common/PalmStandIn.h"
#include "tests/tray/TarnwellTestEnv.h"
#include "tray/UnitGlobal.h"
#include "tray/UnitMainDoc.h"
#include "tray/UnitView.h"

using namespace Tarnwell;

namespace {

// The registry root that every test in this file hands to InstallStandIn.
constexpr char kRoot[] = "Software\\U.S. Robotics";

using View = TTarnwellRun;

// Opens the viewer; Answer edits as the user would and gives the button.
int OpenView(const std::function<TButton&(TFormView& V)>& Answer) {
    // Stands in for the modal loop. Any form other than the viewer gets mrCancel untouched. For
    // the viewer, the chosen button is clicked and the ModalResult that the click set is returned.
    TForm::ModalSeam = [&](TForm& Form) {
        if (&Form != FormView) return int(mrCancel);
        Answer(*FormView).Click();
        return Form.ModalResult();
    };
    const int Result = FormView->ShowModal();
    // Cleared before returning, because the seam holds Answer by reference. A later ShowModal
    // would otherwise reach that reference after this frame is gone.
    TForm::ModalSeam = nullptr;
    return Result;
}

TEST_F(View, ShowsTheClipboardAndFixPutsTheEditedTextBack) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        // The text mixes ASCII with two-byte characters. The viewer must show it and write it back
        // byte for byte.
        Clipboard().SetAsText("first\r\n\x83\x5C\x95\x5C\r\n");  // ソ表
        EXPECT_EQ(OpenView([](TFormView& V) -> TButton& {
                      EXPECT_EQ(V.RichEditView.Text(), "first\r\n\x83\x5C\x95\x5C\r\n");
                      EXPECT_FALSE(V.RichEditView.Modified());
                      // The caret starts at 0, so the SetSelText below puts "new " in front of the
                      // whole text.
                      EXPECT_EQ(V.RichEditView.SelStart(), 0);
                      V.RichEditView.SetSelText("new ");
                      return V.ButtonCopy;
                  }),
                  mrOk);
        // ButtonCopy ends with mrOk, and the editor's text replaces the clipboard.
        EXPECT_EQ(Clipboard().AsText(), "new first\r\n\x83\x5C\x95\x5C\r\n");
    });
}

TEST_F(View, CloseAfterEditingLeavesTheClipboardAsItWas) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        Clipboard().SetAsText("kept");
        EXPECT_EQ(OpenView([](TFormView& V) -> TButton& {
                      V.RichEditView.SetSelText("changed ");
                      return V.ButtonClose;
                  }),
                  mrCancel);
        // ButtonClose gives mrCancel and writes nothing back to the clipboard.
        EXPECT_EQ(Clipboard().AsText(), "kept");
        // The next opening shows the clipboard again, not the edit.
        OpenView([](TFormView& V) -> TButton& {
            EXPECT_EQ(V.RichEditView.Text(), "kept");
            return V.ButtonClose;
        });
    });
}

TEST_F(View, LongClipboardTextFitsWhole) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        std::string Long;
        // Each line is 10 fixed bytes plus the digits of i. The digits of 0 to 19999 add up to
        // 88890, so the total is 288890 bytes, past the 262144 checked below.
        for (int i = 0; i < 20000; ++i) Long += "line \x83\x5C " + std::to_string(i) + "\r\n";
        ASSERT_GT(Long.size(), 256u * 1024);
        Clipboard().SetAsText(Long);
        OpenView([&](TFormView& V) -> TButton& {
            EXPECT_EQ(V.RichEditView.Text().size(), Long.size());
            return V.ButtonCopy;
        });
        EXPECT_EQ(Clipboard().AsText(), Long);
    });
}

// Sends TMPDIR to a new folder under Dir, which mkdir refuses if it already exists, and fixes
// DocClock so the built document's name is the stamp "20000226235959".
TEST_F(View, DocBuildsFromTheEditedTextWithTheViewerHiddenBeforeTheMessages) {
    InstallStandIn(kRoot, true, {"Taro"});
    const std::string Tmp = Dir + "tmp";
    ASSERT_EQ(::mkdir(Tmp.c_str(), 0700), 0);
    const std::string OldTmp = ::getenv("TMPDIR") ? ::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", Tmp.c_str(), 1);
    DocClock = [] { return EncodeDateTime(2000, 2, 26, 23, 59, 59); };
    std::vector<bool> ViewerShowing;
    Run([&](TFormTarnwellMain&) {
        // Records, for each message, whether the viewer is still visible. The check below then
        // shows it was hidden before the message came.
        MessageBoxSeam() = [&](TMsgKind Kind, const std::string& Text, const std::string& Caption) {
            Boxes.push_back({Kind, Text, Caption});
            ViewerShowing.push_back(FormView->Visible());
            return int(mrOk);
        };
        InstallUserName = "Taro";
        DBNameType = 2;
        CompressDoc = false;
        IncludeBinary = false;
        Clipboard().SetAsText("old");
        // Without this Show, a false recorded by the seam would prove nothing.
        FormView->Show();  // as the user sees it before the click
        EXPECT_EQ(OpenView([](TFormView& V) -> TButton& {
                      V.RichEditView.SelectAll();
                      V.RichEditView.SetSelText("edited\rtext");
                      return V.ButtonDoc;
                  }),
                  mrOk);
        EXPECT_EQ(Clipboard().AsText(), "edited\r\ntext");
    });
    // The environment is restored before the ASSERTs below. A failing ASSERT returns at once and
    // would otherwise leave TMPDIR pointing into Dir.
    DocClock = nullptr;
    if (OldTmp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", OldTmp.c_str(), 1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, kMsgInstallReady);
    EXPECT_EQ(Boxes[0].Caption, "Tarnwell");
    // One message, and the viewer was already hidden when it came.
    EXPECT_EQ(ViewerShowing, std::vector<bool>{false});
    TMemoryStream Src, Dst;
    // The expected document is built from the clipboard text plus a final CR LF, under the same
    // stamp.
    const std::string Text = "edited\r\ntext\r\n";
    Src.Write(Text.data(), static_cast<int64_t>(Text.size()));
    Src.Seek(0, soBeginning);
    MakeDocFile(Src, Dst, "20000226235959", false, false);
    EXPECT_EQ(ReadFileOrEmpty(StandInInstallFolder(Core, 0) + "/20000226235959.PDB"), Dst.Bytes());
}

TEST_F(View, EditCommandsWorkTheEditorAndTheClipboard) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        TFormView& V = *FormView;
        Clipboard().SetAsText("abc");
        OpenView([](TFormView& W) -> TButton& { return W.ButtonClose; });
        // Selects the "b" of "abc" (start 1, length 1).
        V.RichEditView.SetSelStart(1);
        V.RichEditView.SetSelLength(1);
        // The idle handler enables the commands as the editor stands; the
        // popup items run the tool buttons' handlers.
        Application->DoIdle();
        V.PopupCut.Click();
        EXPECT_EQ(V.RichEditView.Text(), "ac");
        EXPECT_EQ(Clipboard().AsText(), "b");
        // DoIdle runs again before each command, because the enabled state depends on the editor's
        // state after the previous one.
        Application->DoIdle();
        V.ToolButtonUndo.Click();
        EXPECT_EQ(V.RichEditView.Text(), "abc");
        V.RichEditView.SelectAll();
        Application->DoIdle();
        V.ToolButtonCopy.Click();
        EXPECT_EQ(Clipboard().AsText(), "abc");
        // The caret goes to the end of "abc", so the paste appends the copied "abc".
        V.RichEditView.SetSelStart(3);
        Application->DoIdle();
        V.PopupPaste.Click();
        EXPECT_EQ(V.RichEditView.Text(), "abcabc");
        Application->DoIdle();
        // Undo takes back only the paste, not the earlier cut that was already undone.
        V.PopupUndo.Click();
        EXPECT_EQ(V.RichEditView.Text(), "abc");
    });
}

TEST_F(View, IsBuiltAsDesigned) {
    InstallStandIn(kRoot, true, {"Taro"});
    Run([](TFormTarnwellMain&) {
        TFormView& V = *FormView;
        EXPECT_EQ(V.Caption(),
                  "\xB8\xD8\xAF\xCC\xDF\xCE\xDE\xB0\xC4\xDE\x82\xCC\x93\xE0\x97"
                  "e\x8Am\x94"
                  "F");
        V.Show();
        // The layout is settled before sizes are read; the checks below need the editor to fill
        // exactly the gap between the toolbar and the bottom panel.
        Application->ProcessMessages();
        EXPECT_EQ(V.ClientWidth(), 352);
        EXPECT_EQ(V.ClientHeight(), 423);
        EXPECT_EQ(V.PanelBottom.Height(), 41);
        EXPECT_EQ(V.RichEditView.Top(), V.ToolBarMain.Height());
        EXPECT_EQ(V.RichEditView.Top() + V.RichEditView.Height(), V.PanelBottom.Top());
        V.Hide();
        EXPECT_EQ(FormStyleOf(V), fsNormal);
        EXPECT_TRUE(V.ButtonCopy.Default());
        EXPECT_TRUE(V.ButtonClose.Cancel());
        // Six images; the four tool buttons checked below use pictures 2 to 5.
        EXPECT_EQ(V.ImageList1.Count(), 6);
        struct TTool {
            TToolButton& Button;
            int Picture;
            const char* Hint;
        };
        const TTool Tools[] = {
            {V.ToolButtonUndo, 2,
             "\x93\xE0\x97"
             "e\x82\xF0\x8C\xB3\x82\xC9\x96\xDF\x82\xB7"},  // 内容を元に戻す
            {V.ToolButtonCut, 3,
             "\x83J\x83"
             "b\x83g"},                                      // カット
            {V.ToolButtonCopy, 4, "\x83R\x83s\x81["},        // コピー
            {V.ToolButtonPaste, 5, "\x83y\x81[\x83X\x83g"},  // ペースト
        };
        // Six buttons in all: the four tools checked in the loop plus the separators at indexes 0
        // and 2.
        ASSERT_EQ(V.ToolBarMain.ButtonCount(), 6);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Tools[i].Button.ImageIndex(), Tools[i].Picture);
            EXPECT_EQ(Tools[i].Button.Hint(), Tools[i].Hint);
        }
        EXPECT_EQ(V.ToolBarMain.Buttons(0)->Style, tbsSeparator);
        EXPECT_EQ(V.ToolBarMain.Buttons(2)->Style, tbsSeparator);
        EXPECT_EQ(V.RichEditView.Font().Name,
                  "\x82l\x82r \x83S\x83V\x83"
                  "b\x83N");  // ＭＳ ゴシック
        EXPECT_EQ(V.RichEditView.Font().PixelHeight(), 12);
        EXPECT_EQ(V.RichEditView.PopupMenu(), &V.PopupMenuEdit);
        EXPECT_EQ(V.PopupCopy.Caption(), "\xBA\xCB\xDF\xB0(&C)");
    });
}

}  // namespace
