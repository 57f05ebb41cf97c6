// TRichEdit::SetTextInPieces: a long text shows at once and fills in from
// the event loop, and whatever the user or a caller does meanwhile sees the
// whole text, as SetText would have left it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// Lines of Shift-JIS (ソ and 表 end in the byte 0x5C) up to Size bytes,
// the breaks taking turns from Breaks.
std::string Lines(size_t Size, const std::vector<std::string>& Breaks) {
    std::string T;
    for (size_t n = 0; T.size() < Size; ++n)
        T += "line " + std::to_string(n) + " \x83\x5C\x95\x5C" + Breaks[n % Breaks.size()];
    return T;
}

// Equal texts; else where they part (a diff of megabytes would take
// minutes to print).
::testing::AssertionResult Same(const std::string& A, const std::string& B) {
    if (A == B) return ::testing::AssertionSuccess();
    const auto At = std::mismatch(A.begin(), A.end(), B.begin(), B.end()).first - A.begin();
    return ::testing::AssertionFailure()
           << "sizes " << A.size() << " and " << B.size() << ", first difference at " << At << ": \""
           << A.substr(At, 20) << "\" / \"" << B.substr(At, 20) << "\"";
}

// A shown window with an editor, as the viewer is.
struct RichEditFill : ::testing::Test {
    TForm Form{Application};
    TRichEdit Edit{&Form};
    RichEditFill() {
        Form.SetClientSize(300, 200);
        Edit.SetAlign(alClient);
        Form.AlignControls();
        Form.Show();
        Application->ProcessMessages();
    }
    QPlainTextEdit* Q() const { return static_cast<QPlainTextEdit*>(Edit.Widget()); }
    // The event loop until the fill is done (or clearly stuck).
    void FillOut() {
        for (int i = 0; i < 5000 && Edit.Filling(); ++i) Application->ProcessMessages();
    }
};

TEST_F(RichEditFill, EndsWithTheTextThatSetTextGives) {
    const std::string Long(300u << 10, 'x');
    const struct {
        const char* Name;
        std::string Text;
        bool Wrap;
    } Cases[] = {
        {"CR LF, LF and lone CR breaks", Lines(700u << 10, {"\r\n", "\n", "\r"}), true},
        {"lone CR breaks only", Lines(500u << 10, {"\r"}), true},
        {"CR LF pairs astride every cut",
         "a" +
             [] {
                 std::string T;
                 for (int i = 0; i < 80000; ++i) T += "ab\r\n";
                 return T;
             }(),
         true},
        // Unwrapped: Qt takes seconds to wrap lines that long, with SetText too.
        {"lines longer than a piece, no break at the end",
         Lines(200u << 10, {"\r\n"}) + Long + "\r\n" + Lines(100u << 10, {"\r\n"}) + Long, false},
    };
    TForm RefForm(Application);
    TRichEdit Ref(&RefForm);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit.SetWordWrap(C.Wrap);
        int Changes = 0;
        Edit.OnChange = [&](TObject*) { ++Changes; };
        Edit.SetTextInPieces(C.Text);
        Edit.SetModified(false);
        Edit.SetSelStart(0);
        EXPECT_TRUE(Edit.Filling());
        EXPECT_EQ(Q()->viewport()->cursor().shape(), Qt::BusyCursor);
        FillOut();
        ASSERT_FALSE(Edit.Filling());
        EXPECT_EQ(Changes, 1);
        Edit.OnChange = nullptr;
        Ref.SetText(C.Text);
        EXPECT_TRUE(Same(Edit.Text(), Ref.Text()));
        EXPECT_EQ(Q()->document()->blockCount(),
                  static_cast<QPlainTextEdit*>(Ref.Widget())->document()->blockCount());
        EXPECT_FALSE(Edit.Modified());
        EXPECT_FALSE(Edit.CanUndo());
        EXPECT_EQ(Edit.SelStart(), 0);
        EXPECT_EQ(Edit.SelLength(), 0);
        EXPECT_EQ(Q()->verticalScrollBar()->value(), 0);
        EXPECT_EQ(Q()->viewport()->cursor().shape(), Qt::IBeamCursor);
        // Undo records again once the text is in.
        Edit.SetSelText("new ");
        EXPECT_TRUE(Edit.CanUndo());
        Edit.Undo();
        EXPECT_TRUE(Same(Edit.Text(), Ref.Text()));
    }
}

// The clipboard's text in any form another program gives it: breaks of
// every kind, characters the code page lacks, a pair of surrogates.
TEST_F(RichEditFill, TheClipboardsTextEndsAsAsTextGivesIt) {
    QString T;
    for (int n = 0; T.size() < 400000; ++n)
        T += QStringLiteral("line %1 \u30BD\u8868 \u00E9\u2028x\U0001F600").arg(n) +
             QStringLiteral("\r\n|\n|\r|\u2029").section(u'|', n % 4, n % 4);
    for (const QString& Text : {T, QStringLiteral("short \u2028 text\r\n")}) {
        SCOPED_TRACE(Text.size());
        QGuiApplication::clipboard()->setText(Text);
        Edit.LoadFromClipboard();
        EXPECT_EQ(Edit.Filling(), Text.size() > 1000);
        FillOut();
        EXPECT_TRUE(Same(Edit.Text(), TRichEdit::EditorForm(Clipboard().AsText())));
        EXPECT_FALSE(Edit.CanUndo());
    }
}

TEST_F(RichEditFill, AShortTextGoesInAtOnce) {
    for (const std::string& T : {std::string(), std::string("a\r\nb\rc\n"), Lines(100u << 10, {"\r\n"})}) {
        SCOPED_TRACE(T.size());
        Edit.SetTextInPieces(T);
        EXPECT_FALSE(Edit.Filling());
        EXPECT_TRUE(Same(Edit.Text(), TRichEdit::EditorForm(T)));
        EXPECT_FALSE(Edit.CanUndo());
    }
}

// Text(), a typed key and the editing calls first put the rest in, so they
// act on the whole text; the user's edit is the one undo step.
TEST_F(RichEditFill, ReadsAndEditsDuringTheFillSeeTheWholeText) {
    const std::string T = Lines(900u << 10, {"\r\n"});
    const std::string Whole = TRichEdit::EditorForm(T);
    const struct {
        const char* Name;
        std::function<void(RichEditFill&)> Edit;
    } Cases[] = {
        {"a typed key", [](RichEditFill& F) { QTest::keyClicks(F.Q(), "X"); }},
        {"SetSelText", [](RichEditFill& F) { F.Edit.SetSelText("X"); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit.SetTextInPieces(T);
        Application->ProcessMessages();
        ASSERT_TRUE(Edit.Filling());
        EXPECT_TRUE(Same(Edit.Text(), Whole));
        EXPECT_FALSE(Edit.Filling());

        Edit.SetTextInPieces(T);
        Edit.SetModified(false);
        Application->ProcessMessages();
        Edit.SetSelStart(5);  // inside the part that is in: no need to wait
        ASSERT_TRUE(Edit.Filling());
        C.Edit(*this);
        EXPECT_FALSE(Edit.Filling());
        EXPECT_TRUE(Same(Edit.Text(), Whole.substr(0, 5) + "X" + Whole.substr(5)));
        EXPECT_EQ(Edit.SelStart(), 6);
        EXPECT_TRUE(Edit.Modified());
        Edit.Undo();
        EXPECT_TRUE(Same(Edit.Text(), Whole));
        EXPECT_FALSE(Edit.CanUndo());
    }
    // Selecting all and a place past the part in need the rest too.
    Edit.SetTextInPieces(T);
    Edit.SelectAll();
    EXPECT_FALSE(Edit.Filling());
    EXPECT_TRUE(Same(Edit.SelText(), Whole));
    Edit.SetTextInPieces(T);
    Edit.SetSelStart(static_cast<int>(Whole.size()));
    EXPECT_FALSE(Edit.Filling());
    EXPECT_EQ(Edit.SelStart(), Edit.TextLength());
}

TEST_F(RichEditFill, ACaretAtTheEndOfThePartInStaysThere) {
    const std::string T = Lines(600u << 10, {"\r\n"});
    Edit.SetTextInPieces(T);
    const int End = Q()->document()->characterCount() - 1;
    Edit.SetSelStart(End);
    ASSERT_TRUE(Edit.Filling());
    FillOut();
    EXPECT_EQ(Edit.SelStart(), End);
    EXPECT_TRUE(Same(Edit.Text(), TRichEdit::EditorForm(T)));
}

TEST_F(RichEditFill, ANewTextReplacesAFillThatRuns) {
    Edit.SetTextInPieces(Lines(600u << 10, {"\r\n"}));
    Application->ProcessMessages();
    Edit.SetText("short");
    EXPECT_FALSE(Edit.Filling());
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    EXPECT_EQ(Edit.Text(), "short");
    EXPECT_EQ(Q()->viewport()->cursor().shape(), Qt::IBeamCursor);
    Edit.SetSelText("a ");
    EXPECT_TRUE(Edit.CanUndo());
}

TEST_F(RichEditFill, WaitsWhileHiddenAndGoesOnWhenShownAgain) {
    const std::string T = Lines(900u << 10, {"\r\n"});
    Edit.SetTextInPieces(T);
    Application->ProcessMessages();
    Form.Hide();
    const int In = Q()->document()->characterCount();
    for (int i = 0; i < 50; ++i) Application->ProcessMessages();
    EXPECT_TRUE(Edit.Filling());
    EXPECT_EQ(Q()->document()->characterCount(), In);
    Form.Show();
    FillOut();
    EXPECT_FALSE(Edit.Filling());
    EXPECT_TRUE(Same(Edit.Text(), TRichEdit::EditorForm(T)));
}

// The editor or its widget destroyed in the middle: nothing of the fill
// runs after (a use after free would crash here or under the sanitizer).
TEST(RichEditFillEnd, StopsWithTheEditorOrItsWidget) {
    const std::string T = Lines(600u << 10, {"\r\n"});
    for (const bool WidgetFirst : {false, true}) {
        SCOPED_TRACE(WidgetFirst);
        TForm Form(Application);
        auto Edit = std::make_unique<TRichEdit>(&Form);
        Edit->SetAlign(alClient);
        Form.Show();
        Edit->SetTextInPieces(T);
        Application->ProcessMessages();
        ASSERT_TRUE(Edit->Filling());
        if (WidgetFirst) {
            delete Edit->Widget();
            for (int i = 0; i < 20; ++i) Application->ProcessMessages();
            EXPECT_FALSE(Edit->Filling());
            EXPECT_EQ(Edit->Text(), "");
        }
        Edit.reset();
        for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    }
}

}  // namespace
