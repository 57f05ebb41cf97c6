/*
 * Checks the message-box and common-dialog wrappers in two ways. In one, a seam stands in for the
 * window: TBoxRecorder records each box and DialogSeam() fills in the dialog's answer. In the
 * other, the real Qt window appears and AnswerModal queues a callback that finds it as the active
 * modal widget and clicks, types into or rejects it. A real-window case must call AnswerModal
 * before the blocking call (YesNoBox, Execute), because the callback only runs inside that call's
 * event loop. The seams are global, so each test that sets DialogSeam() clears it right after
 * Execute, and TBoxRecorder puts the previous message-box seam back when it leaves scope.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/Classes.h"
#include "platform/FileName.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// Makes one call to each wrapper and two to Application->MessageBox, all answered by the
// recorder's mrNo. The flag combination picks the recorded kind: MB_YESNO gives mkYesNo and
// MB_OK|MB_ICONERROR gives mkError.
TEST(MessageBoxSeam, ReceivesEveryKindWithTextAndCaption) {
    TBoxRecorder Boxes(mrNo);
    // The title is set first because ShowMessage passes no caption, and the fourth record expects
    // this title as its caption.
    Application->SetTitle("NewFile - Quillet Ver1.22");
    EXPECT_EQ(SystemErrorBox("m1", "Quillet"), mrNo);
    EXPECT_EQ(YesNoBox("m2", "c2"), mrNo);
    ErrorBox("m3", "c3");
    ShowMessage("m4");
    Application->MessageBox("m5", "c5", MB_YESNO | MB_ICONEXCLAMATION);
    Application->MessageBox("m6", "c6", MB_OK | MB_ICONERROR);
    // ASSERT rather than EXPECT, so the loop below never indexes past the recorded boxes.
    ASSERT_EQ(Boxes.Boxes.size(), 6u);
    const TMsgKind Kinds[] = {mkSystemError, mkYesNo, mkError, mkPlain, mkYesNo, mkError};
    const char* Captions[] = {"Quillet", "c2", "c3", "NewFile - Quillet Ver1.22", "c5", "c6"};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Boxes.Boxes[i].Kind, Kinds[i]);
        // Texts run m1 to m6 in call order, so index i expects "m" followed by i+1. For example,
        // index 3 is ShowMessage's m4, captioned with the application title.
        EXPECT_EQ(Boxes.Boxes[i].Text, "m" + std::to_string(i + 1));
        EXPECT_EQ(Boxes.Boxes[i].Caption, Captions[i]);
    }
}

// Runs the real box twice, once answered with Yes and once with No, and expects YesNoBox to return
// the matching result.
TEST(YesNoBox, RealBoxAnswersYesOrNoAndShowsTheLineBreak) {
    for (bool Yes : {true, false}) {
        SCOPED_TRACE(Yes);
        // Queued before YesNoBox, whose modal loop is where the callback finds the box.
        AnswerModal([Yes](QWidget* M) {
            auto* Box = qobject_cast<QMessageBox*>(M);
            ASSERT_NE(Box, nullptr);
            EXPECT_EQ(Box->icon(), QMessageBox::Warning);
            // The CR LF in the argument reaches the box as a single "\n". Text and title are
            // compared as converted Unicode.
            EXPECT_EQ(Box->text(), QString::fromUtf16(u"\u6587\u66F8\n?"));
            EXPECT_EQ(Box->windowTitle(), QString::fromUtf16(u"\u5909\u66F4"));
            Box->button(Yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // 文書 CR LF ? , caption 変更
        EXPECT_EQ(YesNoBox("\x95\xB6\x8F\x91\r\n?", "\x95\xCF\x8D\x58"), Yes ? mrYes : mrNo);
    }
}

// The question with Cancel: each button gives its answer, Esc cancels;
// through the seam it comes as its own kind.
TEST(YesNoCancelBox, RealBoxAnswersEachButtonAndEscCancels) {
    const struct {
        const char* Name;
        QMessageBox::StandardButton Button;  // NoButton: Esc
        int Answer;
    } Cases[] = {{"Yes", QMessageBox::Yes, mrYes},
                 {"No", QMessageBox::No, mrNo},
                 {"Cancel", QMessageBox::Cancel, mrCancel},
                 {"Esc", QMessageBox::NoButton, mrCancel}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        AnswerModal([&C](QWidget* M) {
            auto* Box = qobject_cast<QMessageBox*>(M);
            ASSERT_NE(Box, nullptr);
            EXPECT_EQ(Box->icon(), QMessageBox::Warning);
            EXPECT_EQ(Box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // NoButton marks the Esc case: there is no button to click, so the key goes to the box
            // instead.
            if (C.Button == QMessageBox::NoButton)
                QTest::keyClick(Box, Qt::Key_Escape);
            else
                Box->button(C.Button)->click();
        });
        EXPECT_EQ(YesNoCancelBox("\x95\xB6\x8F\x91", "\x95\xCF\x8D\x58"), C.Answer);  // 文書, 変更
    }
    // The seam half: the recorder answers without a window and sees this call as mkYesNoCancel,
    // not mkYesNo.
    TBoxRecorder Boxes(mrCancel);
    EXPECT_EQ(YesNoCancelBox("m", "c"), mrCancel);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Kind, mkYesNoCancel);
}

// Esc (typed where the focus is) and the window manager's close (the close
// box, Alt+F4) leave the Yes/No box open: Qt would take them as No, and the
// save-changes question would drop the text. Only a button answers it. The
// box with Cancel takes them as Cancel.
TEST(YesNoBox, EscAndTheCloseBoxLeaveItOpenWhereCancelWouldCancel) {
    // Sends Esc to the focused child if there is one, where a typed key would land, and otherwise
    // to the box itself.
    const auto Esc = [](QMessageBox* Box) {
        QTest::keyClick(Box->focusWidget() ? Box->focusWidget() : Box, Qt::Key_Escape);
    };
    // A close event on the box's window is what the platform makes of the
    // window manager's request.
    const auto CloseBox = [](QMessageBox* Box) {
        QCloseEvent Close;
        // Sent to the QWindow rather than the QMessageBox widget, so it takes the path a
        // window-manager request takes.
        QCoreApplication::sendEvent(Box->windowHandle(), &Close);
    };
    const struct {
        const char* Name;
        bool WithCancel;
        std::function<void(QMessageBox*)> Road;
        int Answer;  // mrNone: the box stays open
    } Cases[] = {
        {"Yes/No, Esc", false, Esc, mrNone},
        {"Yes/No, close box", false, CloseBox, mrNone},
        {"Yes/No/Cancel, Esc", true, Esc, mrCancel},
        {"Yes/No/Cancel, close box", true, CloseBox, mrCancel},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        bool StayedOpen = false;
        AnswerModal([&C, &StayedOpen](QWidget* M) {
            auto* Box = qobject_cast<QMessageBox*>(M);
            ASSERT_NE(Box, nullptr);
            // Waits until the box is on screen so that the key or close event reaches a live
            // window.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Box));
            // QPointer turns null if the box is destroyed, so the check after the wait never
            // touches a freed widget.
            QPointer<QMessageBox> Guard(Box);
            C.Road(Box);
            // Gives the event loop 50 ms to close the box in case Esc or the close event did
            // answer it.
            QTest::qWait(50);
            // Open means alive, visible and still the active modal window. A box that the event
            // closed fails at least one of these.
            StayedOpen = Guard && Guard->isVisible() && QApplication::activeModalWidget() == Box;
            // Still answered by its buttons.
            if (StayedOpen) Box->button(QMessageBox::No)->click();
        });
        const int Answer = C.WithCancel ? YesNoCancelBox("\x95\xB6\x8F\x91", "\x95\xCF\x8D\x58")
                                        : YesNoBox("\x95\xB6\x8F\x91", "\x95\xCF\x8D\x58");  // 文書, 変更
        // When the box stayed open, the callback clicked No, so the call returns mrNo. For
        // example, the Yes/No Esc case expects StayedOpen true and mrNo, and the Cancel cases
        // expect false and mrCancel.
        EXPECT_EQ(StayedOpen, C.Answer == mrNone);
        EXPECT_EQ(Answer, C.Answer == mrNone ? mrNo : C.Answer);
    }
}

// Qt's own texts come from its Japanese translations, whatever the
// desktop's language.
TEST(YesNoBox, QtsButtonsAndFileDialogsSpeakJapanese) {
    AnswerModal([](QWidget* M) {
        auto* Box = qobject_cast<QMessageBox*>(M);
        ASSERT_NE(Box, nullptr);
        // Compares only the start of the button text, so a trailing access-key part does not
        // matter.
        EXPECT_TRUE(
            Box->button(QMessageBox::Yes)->text().startsWith(QString::fromUtf16(u"\u306F\u3044")))  // はい
            << Box->button(QMessageBox::Yes)->text().toStdString();
        EXPECT_TRUE(Box->button(QMessageBox::No)
                        ->text()
                        .startsWith(QString::fromUtf16(u"\u3044\u3044\u3048")))  // いいえ
            << Box->button(QMessageBox::No)->text().toStdString();
        Box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(YesNoBox("?", "?"), mrNo);
    // The same check on the save dialog: a form owns it, and Execute blocks in the dialog's loop
    // while the callback reads the title and labels.
    TForm Form(Application);
    TSaveDialog Save(&Form);
    AnswerModal([](QWidget* M) {
        auto* D = qobject_cast<QFileDialog*>(M);
        ASSERT_NE(D, nullptr);
        const QString Texts[] = {D->windowTitle(), D->labelText(QFileDialog::LookIn),
                                 D->labelText(QFileDialog::Accept), D->labelText(QFileDialog::Reject),
                                 D->labelText(QFileDialog::FileName)};
        for (QString T : Texts) {
            SCOPED_TRACE(T.toStdString());
            EXPECT_FALSE(T.isEmpty());
            T.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));  // the access key
            // Any ASCII letter left after the access key is stripped counts as untranslated text.
            // Digits, punctuation and non-ASCII letters pass.
            EXPECT_FALSE(std::any_of(T.begin(), T.end(), [](QChar C) {
                return C.isLetter() && C.unicode() < 0x80;
            })) << "English left in the dialog";
        }
        // Rejecting the dialog makes Execute return false.
        D->reject();
    });
    EXPECT_FALSE(Save.Execute());
}

// DialogSeam replaces the window: the lambda's writes to FileName and FilterIndex are what Execute
// leaves in the dialog, and its true return is Execute's result. The seam is cleared before the
// checks, so a failed expectation cannot leave it set for later tests.
TEST(TOpenDialog, SeamAnswersAndMayFillTheFields) {
    TForm Form(Application);
    TSaveDialog Save(&Form);
    DialogSeam() = [](TCommonDialog& D) {
        // A dynamic_cast on a reference throws std::bad_cast if the seam is handed another dialog
        // type.
        auto& S = dynamic_cast<TSaveDialog&>(D);
        S.FileName = "/tmp/x.pdb";
        S.FilterIndex = 2;
        return true;
    };
    EXPECT_TRUE(Save.Execute());
    DialogSeam() = nullptr;
    EXPECT_EQ(Save.FileName, "/tmp/x.pdb");
    EXPECT_EQ(Save.FilterIndex, 2);
}

// Regression: the save dialog took a read-only file although it was told
// to refuse one.
TEST(TSaveDialog, RefusesAReadOnlyFileAndAsksAgain) {
    namespace fs = std::filesystem;
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char Templ[] = "/tmp/quillet-gui-readonly-XXXXXX";
    const std::string Dir = ::mkdtemp(Templ);
    const std::string Locked = Dir + "/locked.pdb", Free = Dir + "/free.pdb";
    std::ofstream(Locked) << "x";
    std::ofstream(Free) << "x";
    // Leaves Locked readable by everyone but writable by no one, while Free stays writable.
    fs::permissions(Locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        TOpenOptions Options;
        std::vector<std::string> Answers;  // what the user picks, one per showing
        std::string Chosen;
        // The number of read-only error boxes this case should raise.
        int Boxes;
    };
    // Trace of the cases. The first picks Locked, gets one box, is shown the dialog again and
    // takes Free. The second refuses Locked twice and then gets an empty answer, so Execute is
    // false. Without ofNoReadOnlyReturn, Locked is taken at once with no box.
    const Case Cases[] = {
        {ofOverwritePrompt | ofHideReadOnly | ofNoReadOnlyReturn, {Locked, Free}, Free, 1},
        {ofOverwritePrompt | ofHideReadOnly | ofNoReadOnlyReturn, {Locked, Locked, ""}, "", 2},
        {ofOverwritePrompt | ofHideReadOnly | ofNoReadOnlyReturn, {Free}, Free, 0},
        {ofOverwritePrompt | ofHideReadOnly | ofNoReadOnlyReturn, {Dir + "/new.pdb"}, Dir + "/new.pdb", 0},
        {ofOverwritePrompt | ofHideReadOnly, {Locked}, Locked, 0},
    };
    TForm Form(Application);
    for (const Case& C : Cases) {
        // The trace number is showings times ten plus boxes, for example 21 for the first case and
        // 32 for the second.
        SCOPED_TRACE(C.Answers.size() * 10 + C.Boxes);
        TBoxRecorder Boxes(mrOk);
        TSaveDialog Save(&Form);
        Save.Options = C.Options;
        size_t Shown = 0;
        DialogSeam() = [&](TCommonDialog& D) {
            // at() throws std::out_of_range if the dialog is shown more often than the case has
            // answers, rather than reading past the end.
            const std::string& A = C.Answers.at(Shown++);
            dynamic_cast<TSaveDialog&>(D).FileName = A;
            // An empty answer returns false from the seam, as a cancelled dialog would.
            return !A.empty();
        };
        EXPECT_EQ(Save.Execute(), !C.Chosen.empty());
        DialogSeam() = nullptr;
        // The dialog must have been shown exactly once per planned answer.
        EXPECT_EQ(Shown, C.Answers.size());
        if (!C.Chosen.empty()) {
            EXPECT_EQ(Save.FileName, C.Chosen);
        }
        ASSERT_EQ(Boxes.Boxes.size(), static_cast<size_t>(C.Boxes));
        for (const auto& B : Boxes.Boxes) {
            EXPECT_EQ(B.Kind, mkError);
            // Each box names the locked file in the text that ReadOnlyMessage builds.
            EXPECT_EQ(B.Text, ReadOnlyMessage(Locked));
        }
    }
    fs::remove_all(Dir);
}

// Filter holds description|pattern pairs, three of them here. FilterIndex counts from 1, so 2
// selects the DOC entry.
TEST(TOpenDialog, RealDialogTakesTheFilterIndexAndFolderAndMatchesWithoutCase) {
    namespace fs = std::filesystem;
    const fs::path Dir = fs::temp_directory_path() / "quillet-gui-dialog";
    fs::create_directories(Dir);
    std::ofstream(Dir / "a.pdb") << "x";
    TForm Form(Application);
    TOpenDialog Open(&Form);
    Open.Filter = "\xC3\xB7\xBD\xC4(*.TXT)|*.TXT|DOC(*.PDB)|*.PDB|All|*.*";  // ﾃｷｽﾄ(*.TXT)
    Open.FilterIndex = 2;
    // InitialDir ends in a slash, while the dialog's directory is compared without one.
    Open.InitialDir = Dir.string() + "/";
    AnswerModal([&](QWidget* M) {
        auto* D = qobject_cast<QFileDialog*>(M);
        ASSERT_NE(D, nullptr);
        EXPECT_EQ(D->nameFilters().size(), 3);
        EXPECT_TRUE(D->selectedNameFilter().startsWith(QStringLiteral("DOC(*.PDB)")));
        // Each pattern letter reaches Qt as a bracket of both cases, so *.PDB matches a.pdb on a
        // case-sensitive file system.
        EXPECT_TRUE(D->nameFilters()[1].endsWith(QStringLiteral("(*.[Pp][Dd][Bb])")));
        EXPECT_EQ(D->directory().absolutePath(), QString::fromStdString(Dir.string()));
        // Choosing the third filter in the window must come back as FilterIndex 3.
        D->selectNameFilter(D->nameFilters()[2]);
        D->selectFile(QStringLiteral("a.pdb"));
        // accept is queued so that it runs after this callback returns, inside the dialog's own
        // loop.
        QMetaObject::invokeMethod(D, "accept", Qt::QueuedConnection);
    });
    ASSERT_TRUE(Open.Execute());
    EXPECT_EQ(Open.FileName, (Dir / "a.pdb").string());
    EXPECT_EQ(Open.FilterIndex, 3);
    fs::remove_all(Dir);
}

// The dialog must open on the face actually drawn for the start font, yet hand back the start
// font's Name when the user keeps that face. Dialog.Font is reset to Start before each case.
TEST(TFontDialog, StartsFromTheFaceReallyDrawnAndKeepsTheNameWhenUnchanged) {
    TForm Form(Application);
    TFontDialog Dialog(&Form);
    TFont Start = DefaultFormFont();  // ＭＳ Ｐゴシック, not installed here
    Start.SetPixelHeight(16);
    const QString Drawn = QFontInfo(ToQFont(Start)).family();
    // Depends on the fonts installed where the tests run.
    EXPECT_EQ(Drawn, QStringLiteral("IPAPGothic"));
    // A new point size drops the start's pixel height: picking 20 gives Size 20 and Height 0.
    // Keeping the size keeps Start.Height, as in the other two cases.
    const struct {
        const char* Why;
        QString Pick;  // empty: OK as shown
        int PickSize;
        std::string Name;
        int Size, Height;
    } Cases[] = {
        {"OK as shown", {}, 0, Start.Name, Start.Size, Start.Height},
        {"another size", {}, 20, Start.Name, 20, 0},
        {"another face", QStringLiteral("IPAGothic"), 0, "IPAGothic", Start.Size, Start.Height},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Why);
        Dialog.Font = Start;
        AnswerModal([&](QWidget* M) {
            auto* D = qobject_cast<QFontDialog*>(M);
            ASSERT_NE(D, nullptr);
            EXPECT_EQ(D->currentFont().family(), Drawn);
            EXPECT_EQ(D->currentFont().pointSize(), Start.Size);
            QFont Pick = D->currentFont();
            if (!C.Pick.isEmpty()) Pick.setFamily(C.Pick);
            if (C.PickSize) Pick.setPointSize(C.PickSize);
            D->setCurrentFont(Pick);
            D->accept();
        });
        ASSERT_TRUE(Dialog.Execute());
        EXPECT_EQ(Dialog.Font.Name, C.Name);
        EXPECT_EQ(Dialog.Font.Size, C.Size);
        EXPECT_EQ(Dialog.Font.Height, C.Height);
    }
}

// A file whose on-disk name is not UTF-8 is opened by typing the name as it displays. FileName
// keeps the raw bytes, and ToNativeFileName gives back the name as it is on disk.
TEST(TOpenDialog, ANameThatIsNoUtf8OpensWhenTypedAsItReads) {
    namespace fs = std::filesystem;
    const fs::path Dir = fs::temp_directory_path() / "quillet-gui-rawname";
    fs::create_directories(Dir);
    const std::string Raw = Dir.string() + "/\x93\xFAx.txt";  // Shift-JIS 日x.txt on disk
    std::ofstream(Raw) << "raw";
    TForm Form(Application);
    TOpenDialog Open(&Form);
    Open.InitialDir = Dir.string() + "/";
    // Opens the name typed into the dialog's name box.
    const auto OpenTyped = [&](const QString& Typed) {
        AnswerModal([&](QWidget* M) {
            auto* D = qobject_cast<QFileDialog*>(M);
            ASSERT_NE(D, nullptr);
            D->selectFile(Typed);
            QMetaObject::invokeMethod(D, "accept", Qt::QueuedConnection);
        });
        // Execute runs after AnswerModal is queued, and its result is the lambda's.
        return Open.Execute();
    };
    ASSERT_TRUE(OpenTyped(QString::fromUtf16(u"\u65E5x.txt")));
    EXPECT_EQ(Open.FileName, Dir.string() + "/\x93\xFAx.txt");
    EXPECT_EQ(ToNativeFileName(Open.FileName), Raw);
    // A file of the UTF-8 name comes first.
    const std::string Utf8 = Dir.string() + "/\xE6\x97\xA5y.txt";
    // Both forms of the y name now exist, and typing the name must pick the UTF-8 file.
    std::ofstream(Dir.string() + "/\x93\xFAy.txt") << "raw";
    std::ofstream(Utf8) << "utf-8";
    ASSERT_TRUE(OpenTyped(QString::fromUtf16(u"\u65E5y.txt")));
    EXPECT_EQ(ToNativeFileName(Open.FileName), Utf8);
    fs::remove_all(Dir);
}

// The replace dialog is modeless: Execute returns true and leaves it showing. FindNext and
// Replace(false) or Replace(true) stand in for the buttons, and each fires its event with the flag
// it sets.
TEST(TReplaceDialog, ButtonsSetTheFlagsAndFireTheEvents) {
    TForm Form(Application);
    TReplaceDialog Dialog(&Form);
    Dialog.SetFindText("\x83\x5C");
    Dialog.SetReplaceText("b");
    Dialog.SetOptions(frDown | frMatchCase);
    std::vector<TFindOptions> Seen;
    Dialog.OnFind = [&](TObject*) { Seen.push_back(Dialog.Options()); };
    Dialog.OnReplace = [&](TObject*) { Seen.push_back(Dialog.Options()); };
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_TRUE(Dialog.Showing());
    Dialog.FindNext();
    Dialog.Replace(false);
    Dialog.Replace(true);
    ASSERT_EQ(Seen.size(), 3u);
    // The mask keeps only the flags under test. Find Next sets frFindNext, keeps the preset
    // frMatchCase and leaves frReplace clear, while frDown is masked out.
    EXPECT_EQ(Seen[0] & (frFindNext | frMatchCase | frReplace), frFindNext | frMatchCase);
    EXPECT_EQ(Seen[1] & (frReplace | frReplaceAll), frReplace);
    // Replace(true) is Replace All: frReplaceAll is set and frReplace is clear.
    EXPECT_EQ(Seen[2] & (frReplace | frReplaceAll), frReplaceAll);
    // The texts come back in the same bytes they were set in.
    EXPECT_EQ(Dialog.FindText(), "\x83\x5C");
    EXPECT_EQ(Dialog.ReplaceText(), "b");
    Dialog.CloseDialog();
    EXPECT_FALSE(Dialog.Showing());
}

}  // namespace
