// Date, time and fixed-text insertion inside a running Quillet: the date
// dialog's list (built-in formats or the date-format file), its kept
// choice, the time drop-down, Ctrl+1..8 and the fixed-text dialog. The
// clock is fixed at Saturday 5 April 2003, 14:07:09.
#include <QTest>
#include <QWidget>
#include <fstream>

#include "editor/UnitDay.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitText.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::FormDay;
using Quillet::FormText;
using Quillet::TFormMainQuillet;

namespace {

// Every expected date and time below is derived from this fixed moment: "yyyy/mm/dd" formats as
// "2003/04/05", and "hh:nn:ss" as "14:07:09".
const TDateTime kSaturday = EncodeDateTime(2003, 4, 5, 14, 7, 9);

// Each test runs with the clock stopped at kSaturday and with no modal seam left over. TearDown
// restores the real clock, so a test that moves the clock does not affect the next one.
class InsertRun : public TQuilletRun {
protected:
    void SetUp() override {
        TQuilletRun::SetUp();
        Quillet::DateClock = [] { return kSaturday; };
    }
    void TearDown() override {
        // ShowDateDialog clears the seam itself, but tests that assign their own lambda directly
        // leave it set. Clearing it here keeps it from answering dialogs after the test's
        // variables are gone.
        TForm::ModalSeam = nullptr;
        Quillet::DateClock = [] { return Now(); };
        TQuilletRun::TearDown();
    }
    // The file is written in binary so the CR, LF and CR LF cases reach the reader byte for byte.
    // It is only read when FormDay->FormCreate runs, so a test either writes it before Run or
    // calls Recreate afterwards.
    void WriteFormatFile(const std::string& Bytes) {
        std::ofstream(Dir + "Quillet.DFF", std::ios::binary) << Bytes;
    }
    // Reads the date-format file again, as a new start would.
    static void Recreate() { FormDay->FormCreate(nullptr); }

    std::vector<std::string> ListLines() const {
        std::vector<std::string> Lines;
        for (int i = 0; i < FormDay->ListBoxFormat.Items().Count(); ++i)
            Lines.push_back(FormDay->ListBoxFormat.Items()[i]);
        return Lines;
    }
    // Shows the date dialog; Choose picks a line (-1: none) and OK closes
    // it, otherwise Cancel. Returns the modal result.
    int ShowDateDialog(int Choose, bool OK, int* SelectedOnShow = nullptr) {
        // The seam takes the place of the modal loop: it acts on the dialog the way a user would,
        // then hands back a result instead of waiting.
        TForm::ModalSeam = [&](TForm&) {
            if (SelectedOnShow) *SelectedOnShow = FormDay->ListBoxFormat.ItemIndex();
            if (Choose >= 0) FormDay->ListBoxFormat.SetItemIndex(Choose);
            if (OK) {
                FormDay->ButtonOK.Click();
            } else {
                FormDay->ButtonClose.Click();
            }
            // When OK does not close the dialog (no line is selected), ModalResult stays mrNone.
            // That is reported as mrCancel, as closing the window would be, so an empty list
            // yields mrCancel.
            return FormDay->ModalResult() == mrNone ? mrCancel : FormDay->ModalResult();
        };
        const int Result = FormDay->ShowModal();
        // The lambda captures this call's arguments by reference, so it must not outlive the call.
        TForm::ModalSeam = nullptr;
        return Result;
    }
};

using UnitDay = InsertRun;
using UnitText = InsertRun;
using UnitMainInsert = InsertRun;

void Select(TFormMainQuillet& F, int Start, int Length) {
    F.RichEditMain.SetSelStart(Start);
    F.RichEditMain.SetSelLength(Length);
}

TEST_F(UnitDay, DateDialogListsTheBuiltInFormatsWithTheFirstSelected) {
    InstallStandIn();
    Run([&](TFormMainQuillet&) {
        ASSERT_NE(FormDay, nullptr);
        EXPECT_EQ(FormDay->Caption(), "\x93\xfa\x95\x74\x82\xcc\x91\x7d\x93\xfc");  // 日付の挿入
        // Without a date-format file there are 28 built-in formats.
        ASSERT_EQ(FormDay->DateFormats.Count(), 28);
        // -2 is neither a valid row nor -1 (no selection), so reading 0 shows the seam ran and
        // found the first row selected.
        int Selected = -2;
        EXPECT_EQ(ShowDateDialog(-1, false, &Selected), mrCancel);
        EXPECT_EQ(Selected, 0);
        const auto Lines = ListLines();
        ASSERT_EQ(Lines.size(), 28u);
        for (int i = 0; i < 28; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(FormDay->DateFormats[i], Quillet::kBuiltInDateFormats[i]);
            EXPECT_EQ(Lines[static_cast<size_t>(i)],
                      FormatDateTime(Quillet::kBuiltInDateFormats[i], kSaturday));
        }
        EXPECT_EQ(Lines[0], "(2003/04/05)");
        EXPECT_EQ(Lines[16],
                  "2003\x94\x4e"
                  "4\x8c\x8e"
                  "5\x93\xfa \x93\x79\x97\x6a\x93\xfa");  // 2003年4月5日 土曜日
        // 14:07:09 in twelve-hour form with the PM marker first.
        EXPECT_EQ(Lines[27], "PM 02:07:09");
    });
}

TEST_F(UnitDay, DateFormatFileReplacesTheBuiltInFormats) {
    InstallStandIn();
    const struct {
        const char* Name;
        const char* File;
        std::vector<std::string> Lines;
    } Cases[] = {
        {"comment, empty line, one format", "# my formats\r\n\r\nyyyy\"\x94\x4e\"\r\n", {"2003\x94\x4e"}},
        {"no format lines", "#\r\n\r\n", {}},
        {"empty file", "", {}},
        {"spaces kept, lone LF and CR, no final break",
         " hh:nn \n#x\rge\ryyyy",
         {" 14:07 ",
          "\x95\xbd\x90\xac"
          "15",
          "2003"}},
    };
    // For each file the dialog's list and the time drop-down must match: both are built from the
    // same formats.
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            WriteFormatFile(C.File);
            Recreate();
            // Rereading the file resets the kept choice to the first line.
            EXPECT_EQ(FormDay->SelectedIndex, 0);
            F.RichEditMain.SetText("abc");
            // With an empty list OK cannot close the dialog, so the seam's mapping gives mrCancel.
            EXPECT_EQ(ShowDateDialog(-1, true), C.Lines.empty() ? mrCancel : mrOk);  // OK needs a line
            EXPECT_EQ(ListLines(), C.Lines);
            F.PopupMenuTimePopup(nullptr);
            EXPECT_EQ(F.PopupMenuTime.Items.Count(), static_cast<int>(C.Lines.size()));
        }
        // A format that cannot be applied adds no line and no item: the
        // era before the first era.
        WriteFormatFile("yyyy\r\nge\r\nmm\r\n");
        Recreate();
        // 1800 falls before the first era, so "ge" cannot be applied and is dropped. "yyyy" and
        // "mm" still give "1800" and "03".
        Quillet::DateClock = [] { return EncodeDateTime(1800, 3, 1); };
        ShowDateDialog(-1, false);
        EXPECT_EQ(ListLines(), (std::vector<std::string>{"1800", "03"}));
        F.PopupMenuTimePopup(nullptr);
        EXPECT_EQ(F.PopupMenuTime.Items.Count(), 2);
        // Without the file: the built-in formats again.
        std::remove((Dir + "Quillet.DFF").c_str());
        Recreate();
        EXPECT_EQ(FormDay->DateFormats.Count(), 28);
    });
}

TEST_F(UnitDay, DateDialogKeepsTheChoiceOnOkAndOnCancel) {
    InstallStandIn();
    Run([&](TFormMainQuillet&) {
        int Selected = -2;
        EXPECT_EQ(ShowDateDialog(4, true), mrOk);
        EXPECT_EQ(FormDay->SelectedIndex, 4);
        // A Cancel after picking row 7 keeps the earlier choice 4, and the next showing preselects
        // 4 again.
        EXPECT_EQ(ShowDateDialog(7, false, &Selected), mrCancel);
        EXPECT_EQ(Selected, 4);
        EXPECT_EQ(FormDay->SelectedIndex, 4);
        ShowDateDialog(-1, false, &Selected);
        EXPECT_EQ(Selected, 4);
        // A double click chooses like OK.
        TForm::ModalSeam = [&](TForm&) {
            FormDay->ListBoxFormat.SetItemIndex(9);
            // The handler is called directly, not through Qt. It sets mrOk itself, which the seam
            // passes on.
            FormDay->ListBoxFormat.OnDblClick(&FormDay->ListBoxFormat);
            return FormDay->ModalResult();
        };
        EXPECT_EQ(FormDay->ShowModal(), mrOk);
        EXPECT_EQ(FormDay->SelectedIndex, 9);
        // An index beyond the list selects nothing, and OK then does nothing.
        FormDay->SelectedIndex = 99;
        EXPECT_EQ(ShowDateDialog(-1, true, &Selected), mrCancel);
        EXPECT_EQ(Selected, -1);
        EXPECT_EQ(FormDay->SelectedIndex, 99);
    });
}

TEST_F(UnitMainInsert, DateGoesInFrontOfTheSelectionOnlyWhenTheEditorHasTheFocus) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetText("abc");
        F.RichEditMain.SetFocus();
        Select(F, 0, 3);
        TForm::ModalSeam = [&](TForm&) {
            // Row 8 formats as "2003/04/05". It goes in front of the selected "abc", which stays;
            // the caret ends after the 10 inserted characters with no selection.
            FormDay->ListBoxFormat.SetItemIndex(8);  // yyyy/mm/dd
            FormDay->ButtonOK.Click();
            return FormDay->ModalResult();
        };
        F.EditDay.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "2003/04/05abc");
        EXPECT_EQ(F.RichEditMain.SelStart(), 10);
        EXPECT_EQ(F.RichEditMain.SelLength(), 0);
        // The tool button's face runs the same command.
        Select(F, 13, 0);
        F.ToolButtonTime.Click();
        EXPECT_EQ(F.RichEditMain.Text(), "2003/04/05abc2003/04/05");
        // Cancel inserts nothing.
        TForm::ModalSeam = [](TForm&) { return mrCancel; };
        F.EditDayClick(nullptr);
        EXPECT_EQ(F.RichEditMain.Text(), "2003/04/05abc2003/04/05");
        // Without the focus in the editor nothing is inserted.
        TForm::ModalSeam = [&](TForm&) {
            FormDay->ButtonOK.Click();
            return FormDay->ModalResult();
        };
        F.RichEditMain.SetText("abc");
        // The dialog still runs and OK is clicked, but with the focus away from the editor nothing
        // is inserted.
        F.RichEditMain.Widget()->clearFocus();
        F.EditDayClick(nullptr);
        EXPECT_EQ(F.RichEditMain.Text(), "abc");
    });
}

TEST_F(UnitMainInsert, TimeDropDownIsRebuiltAtEveryOpeningAndInsertsInFrontOfTheSelection) {
    InstallStandIn();
    // Three format lines; the quoted 'R&D' is literal text.
    WriteFormatFile("hh:nn:ss\r\n'R&D' yyyy\r\n-\r\n");
    Run([&](TFormMainQuillet& F) {
        F.PopupMenuTimePopup(nullptr);
        ASSERT_EQ(F.PopupMenuTime.Items.Count(), 3);
        EXPECT_EQ(F.PopupMenuTime.Items.Items(0)->Caption(), "14:07:09");
        // The caption doubles "&" so the menu shows it rather than making an access key. The
        // inserted text keeps a single "&".
        EXPECT_EQ(F.PopupMenuTime.Items.Items(1)->Caption(), "R&&D 2003");  // shown as it is
        // Opened again a second later: new captions, no items left over.
        Quillet::DateClock = [] { return EncodeDateTime(2003, 4, 5, 14, 7, 10); };
        F.PopupMenuTimePopup(nullptr);
        ASSERT_EQ(F.PopupMenuTime.Items.Count(), 3);
        EXPECT_EQ(F.PopupMenuTime.Items.Items(0)->Caption(), "14:07:10");

        F.RichEditMain.SetText("abc");
        F.RichEditMain.SetFocus();
        Select(F, 1, 2);
        // Selection "bc" at offset 1: the text goes in front of it, giving "a" + "R&D 2003" +
        // "bc".
        F.PopupMenuTime.Items.Items(1)->Click();
        EXPECT_EQ(F.RichEditMain.Text(), "aR&D 2003bc");
        F.RichEditMain.Widget()->clearFocus();
        F.PopupMenuTime.Items.Items(0)->Click();
        EXPECT_EQ(F.RichEditMain.Text(), "aR&D 2003bc");
    });
}

// Unlike the date, a fixed text replaces the selection.
TEST_F(UnitMainInsert, CtrlDigitTypesTheFixedTextInPlaceOfTheSelection) {
    InstallStandIn();
    // Through the editor's own key handling.
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Expected;
    } Keys[] = {
        {"Ctrl+1", Qt::Key_1, Qt::ControlModifier,
         "a\x95\x5C\x8E\xA6"
         "d"},  // 表示 replaces bc
        {"Ctrl+Shift+1", Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier,
         "a\x95\x5C\x8E\xA6"
         "d"},
        {"Ctrl+4, an empty text", Qt::Key_4, Qt::ControlModifier, "abcd"},
        {"Ctrl+9", Qt::Key_9, Qt::ControlModifier, "abcd"},
        {"Ctrl+Alt+8 types no digit", Qt::Key_8, Qt::ControlModifier | Qt::AltModifier, "aEIGHTd"},
        // Keys that have no command type nothing.
        {"Ctrl+1 on the numeric pad", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, "abcd"},
        {"Alt+J, no menu's access key", Qt::Key_J, Qt::AltModifier, "abcd"},
        {"Alt+Shift+J", Qt::Key_J, Qt::AltModifier | Qt::ShiftModifier, "abcd"},
    };
    // Straight to the handler: virtual-key codes and modifier sets.
    const struct {
        const char* Name;
        uint16_t Key;
        TShiftState Shift;
        const char* Expected;
    } Handler[] = {
        {"Ctrl+Alt+8", 0x38, ssCtrl | ssAlt, "aEIGHTd"},
        {"Ctrl+Shift+Alt+8", 0x38, ssCtrl | ssShift | ssAlt, "aEIGHTd"},
        {"Ctrl+0", 0x30, ssCtrl, "abcd"},
        {"Ctrl+1 on the numeric pad", 0x61, ssCtrl, "abcd"},
        {"1 without Ctrl", 0x31, ssShift, "abcd"},
    };
    Run([&](TFormMainQuillet& F) {
        // Only texts 1 and 8 are set here; Ctrl+4 types nothing, as its case expects.
        Quillet::FixedTexts[1] = "\x95\x5C\x8E\xA6";
        Quillet::FixedTexts[8] = "EIGHT";
        for (const auto& C : Keys) {
            SCOPED_TRACE(C.Name);
            F.RichEditMain.SetText("abcd");
            Select(F, 1, 2);
            // keyClick sends the key through Qt's event path, so the editor's own key mapping is
            // exercised as well as the handler.
            QTest::keyClick(F.RichEditMain.Widget(), C.Key, C.Modifiers);
            EXPECT_EQ(F.RichEditMain.Text(), C.Expected);
        }
        for (const auto& C : Handler) {
            SCOPED_TRACE(C.Name);
            F.RichEditMain.SetText("abcd");
            Select(F, 1, 2);
            // Key is passed by reference, so the handler could zero it to swallow the key. The
            // check after the call shows it never does.
            uint16_t Key = C.Key;
            F.RichEditMainKeyDown(nullptr, Key, C.Shift);
            EXPECT_EQ(F.RichEditMain.Text(), C.Expected);
            EXPECT_EQ(Key, C.Key);  // never swallowed
        }
        // Without Ctrl the digit is typed as usual.
        F.RichEditMain.SetText("");
        QTest::keyClick(F.RichEditMain.Widget(), Qt::Key_1);
        EXPECT_EQ(F.RichEditMain.Text(), "1");
        // At the caret with nothing selected.
        F.RichEditMain.SetText("xy");
        Select(F, 1, 0);
        // '1' is 0x31, the same code as the main-row digit key.
        uint16_t Key = '1';
        F.RichEditMainKeyDown(nullptr, Key, ssCtrl);
        EXPECT_EQ(F.RichEditMain.Text(), "x\x95\x5C\x8E\xA6y");
        EXPECT_EQ(Key, '1');  // not swallowed
    });
}

TEST_F(UnitText, FixedTextDialogStoresTheTextsOnlyOnOk) {
    InstallStandIn();
    Run([&](TFormMainQuillet& F) {
        ASSERT_NE(FormText, nullptr);
        EXPECT_EQ(FormText->Caption(), "\x92\xe8\x8c\x5e\x95\xb6\x82\xcc\x95\xd2\x8f\x57");  // 定型文の編集
        EXPECT_EQ(FormText->Label3.Caption(), "\x92\xe8\x8c\x5e\x95\xb6-3");                 // 定型文-3
        EXPECT_EQ(FormText->Label3.Font().Style, fsBold);
        // EditOf maps 1 to 8 onto the eight edit boxes; 9 is out of range and throws.
        EXPECT_EQ(&FormText->EditOf(8), &FormText->Edit8);
        EXPECT_THROW(FormText->EditOf(9), ERangeError);
        for (int N = 1; N <= 8; ++N) Quillet::FixedTexts[N] = "old" + std::to_string(N);
        std::vector<std::string> Shown;
        TForm::ModalSeam = [&](TForm&) {
            // Records what each box showed before anything is changed, to prove the dialog is
            // filled from FixedTexts.
            for (int N = 1; N <= 8; ++N) Shown.push_back(FormText->EditOf(N).Text());
            FormText->Edit2.SetText("new2");
            FormText->Edit5.SetText("");
            FormText->ButtonCancel.Click();
            return FormText->ModalResult();
        };
        F.T1.Click();
        EXPECT_EQ(Shown.size(), 8u);
        EXPECT_EQ(Shown[7], "old8");
        // Cancel discards the "new2" typed above.
        EXPECT_EQ(Quillet::FixedTexts[2], "old2");  // cancelled: the old texts stay
        TForm::ModalSeam = [&](TForm&) {
            // The box shows the stored "old2" again rather than the "new2" left from the cancelled
            // showing.
            EXPECT_EQ(FormText->Edit2.Text(), "old2");       // filled again at each showing
            FormText->Edit2.SetText(std::string(300, 'x'));  // no length limit
            FormText->Edit5.SetText("");
            FormText->ButtonOK.Click();
            return FormText->ModalResult();
        };
        F.T1Click(nullptr);
        EXPECT_EQ(Quillet::FixedTexts[2], std::string(300, 'x'));
        // On OK an emptied box stores an empty text, and untouched boxes keep their old texts.
        EXPECT_EQ(Quillet::FixedTexts[5], "");
        EXPECT_EQ(Quillet::FixedTexts[8], "old8");
    });
}

}  // namespace
