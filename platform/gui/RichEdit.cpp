// TRichEdit of ComCtrls.h: the plain-text editor over
// QPlainTextEdit, with the key routing that keeps Qt's own clipboard and
// undo keys away from the document.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include "platform/CP932.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"
#include "platform/gui/RichEditFill.h"
#include "platform/gui/TextSearch.h"

namespace {

enum TEditKey { ekNone, ekUndo, ekCut, ekCopy, ekPaste };

// The keys Qt's editor would act on by itself for undo and the clipboard.
TEditKey EditKeyOf(const QKeyEvent& E) {
    const auto M =
        E.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int K = E.key();
    if (M == Qt::ControlModifier) {
        if (K == Qt::Key_Z) return ekUndo;
        if (K == Qt::Key_X) return ekCut;
        if (K == Qt::Key_C || K == Qt::Key_Insert) return ekCopy;
        if (K == Qt::Key_V) return ekPaste;
    }
    if (M == Qt::ShiftModifier) {
        if (K == Qt::Key_Delete) return ekCut;
        if (K == Qt::Key_Insert) return ekPaste;
    }
    return ekNone;
}

}  // namespace

struct TRichEdit::TImpl : QObject {
    TImpl(TRichEdit& O, QPlainTextEdit* E) : Owner(O), Edit(E) {}
    TRichEdit& Owner;
    QPlainTextEdit* Edit;
    bool FixPending = false;
    // Set while text made from Shift-JIS goes in: every character of it has
    // a code page encoding, so the look for unmappable ones is skipped.
    bool FromSjis = false;
    mutable QString Cache;
    mutable bool CacheValid = false;

    const QString& DocText() const {
        if (!CacheValid) {
            Cache = Edit->document()->toRawText();
            CacheValid = true;
        }
        return Cache;
    }

    bool eventFilter(QObject* Obj, QEvent* E) override {
        switch (E->type()) {
            case QEvent::ShortcutOverride:
                // Leave these keys to the window's shortcuts (the menu), so the
                // menu's handlers run for them as for a click.
                if (EditKeyOf(*static_cast<QKeyEvent*>(E)) != ekNone) {
                    E->ignore();
                    return true;
                }
                return false;
            case QEvent::KeyPress:
                return Obj == Edit && KeyPress(*static_cast<QKeyEvent*>(E));
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return FileDrop(static_cast<QDropEvent*>(E));
            default:
                return false;
        }
    }

    bool KeyPress(QKeyEvent& E) {
        if (Owner.OnKeyDown) {
            uint16_t Key = VirtualKeyOf(E);
            const TShiftState Shift = ShiftStateOf(E);
            if (Key && !GuardedCall([&] { Owner.OnKeyDown(&Owner, Key, Shift); })) return true;
            if (Key == 0 && VirtualKeyOf(E) != 0) return true;
        }
        // A routed key that no enabled menu item took: the editor's own
        // plain-text operation, the one the menu's handlers call.
        switch (EditKeyOf(E)) {
            case ekUndo:
                GuardedCall([&] { Owner.Undo(); });
                return true;
            case ekCut:
                GuardedCall([&] { Owner.CutToClipboard(); });
                return true;
            case ekCopy:
                GuardedCall([&] { Owner.CopyToClipboard(); });
                return true;
            case ekPaste:
                GuardedCall([&] { Owner.PasteFromClipboard(); });
                return true;
            default:
                return false;
        }
    }

    // Files dragged from the desktop go to the form's drop target, not
    // into the text as their names.
    bool FileDrop(QDropEvent* E) {
        if (!E->mimeData()->hasUrls()) return false;
        auto* Form = dynamic_cast<TForm*>(TControl::FromWidget(Edit->window()));
        if (!Form || !Form->AcceptsFiles()) return false;
        E->acceptProposedAction();
        if (E->type() == QEvent::Drop) {
            std::vector<std::string> Files;
            for (const QUrl& U : E->mimeData()->urls())
                if (U.isLocalFile()) Files.push_back(FileNameFromQ(U.toLocalFile()));
            if (!Files.empty()) GuardedCall([&] { Form->DropFiles(Files); });
        }
        return true;
    }

    // A character the code page lacks (typed, composed or dropped) becomes
    // "?", as a Shift-JIS editor shows it, within the same undo step.
    void CheckAdded(int Pos, int Added) {
        if (FixPending || FromSjis || Added <= 0) return;
        QTextDocument* D = Edit->document();
        for (int i = Pos; i < Pos + Added; ++i) {
            const char16_t C = D->characterAt(i).unicode();
            if (C != QChar::ParagraphSeparator && C != u'\t' && !IsCP932Char(C)) {
                FixPending = true;
                QTimer::singleShot(0, this, [this] { FixUnmappable(); });
                return;
            }
        }
    }

    void FixUnmappable() {
        FixPending = false;
        const QString T = Edit->document()->toRawText();
        QTextCursor C(Edit->document());
        bool Joined = false;
        for (qsizetype i = T.size() - 1; i >= 0; --i) {
            const char16_t U = T[i].unicode();
            if (U == QChar::ParagraphSeparator || IsCP932Char(U)) continue;
            qsizetype Start = i;
            if (QChar::isLowSurrogate(U) && i > 0 && QChar::isHighSurrogate(T[i - 1].unicode()))
                Start = i - 1;
            if (!Joined) {
                C.joinPreviousEditBlock();
                Joined = true;
            }
            C.setPosition(static_cast<int>(Start));
            C.setPosition(static_cast<int>(i + 1), QTextCursor::KeepAnchor);
            C.insertText(QStringLiteral("?"));
            i = Start;
        }
        if (Joined) C.endEditBlock();
    }
};

TRichEdit::TRichEdit(TComponent* AOwner) : TControl(AOwner, new QPlainTextEdit) {
    auto* E = static_cast<QPlainTextEdit*>(Widget());
    FImpl = std::make_unique<TImpl>(*this, E);
    E->installEventFilter(FImpl.get());
    E->viewport()->installEventFilter(FImpl.get());
    KeepSystemKeysFromTyping(E);
    E->setContextMenuPolicy(Qt::NoContextMenu);
    E->setTabChangesFocus(true);
    E->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    E->resize(185, 89);
    TImpl* I = FImpl.get();
    QObject::connect(E->document(), &QTextDocument::contentsChange, I, [I](int Pos, int, int Added) {
        I->CacheValid = false;
        I->CheckAdded(Pos, Added);
    });
    QObject::connect(E, &QPlainTextEdit::textChanged, I, [this] {
        if (OnChange && !(FFill && FFill->Appending())) GuardedCall([&] { OnChange(this); });
    });
}

TRichEdit::~TRichEdit() {
    if (auto* E = static_cast<QPlainTextEdit*>(Widget())) {
        E->removeEventFilter(FImpl.get());
        E->viewport()->removeEventFilter(FImpl.get());
    }
}

static QPlainTextEdit* EditOf(const TControl* C) {
    return static_cast<QPlainTextEdit*>(C->Widget());
}

void TRichEdit::SetSjisText(const std::function<void()>& Edit) {
    FImpl->FromSjis = true;
    try {
        Edit();
    } catch (...) {
        FImpl->FromSjis = false;
        throw;
    }
    FImpl->FromSjis = false;
}

std::string TRichEdit::EditorForm(const std::string& V) {
    return EditorTextToSjis(SjisToEditorText(V));
}

std::string TRichEdit::Text() const {
    FinishFill();
    return Widget() ? EditorTextToSjis(FImpl->DocText()) : std::string();
}

void TRichEdit::SetText(const std::string& V) {
    if (FFill) FFill->Stop();
    auto* E = EditOf(this);
    if (!E) return;
    SetSjisText([&] { E->setPlainText(SjisToEditorText(V)); });
    E->document()->clearUndoRedoStacks();
    E->document()->setModified(false);
}

void TRichEdit::LoadFromStream(TStream& S) {
    std::string Bytes(static_cast<size_t>(std::max<int64_t>(0, S.Size() - S.Position())), '\0');
    if (!Bytes.empty()) S.ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    SetText(Bytes);
}

void TRichEdit::SaveToStream(TStream& S) const {
    S.WriteBuffer(Text());
}

int TRichEdit::LineCount() const {
    FinishFill();
    auto* E = EditOf(this);
    if (!E) return 0;
    const int N = E->document()->blockCount();
    return E->document()->lastBlock().length() <= 1 ? N - 1 : N;
}

std::string TRichEdit::Lines(int Index) const {
    if (Index < 0 || Index >= LineCount())
        throw ERangeError("Line index out of bounds (" + std::to_string(Index) + ")");
    return FromQ(EditOf(this)->document()->findBlockByNumber(Index).text());
}

// As the rich edit's line list adds a line: on a text that is empty or
// ends with a break the line and a break go at the end; otherwise a break
// and the line (so the text then ends without a break).
void TRichEdit::AddLine(const std::string& S) {
    FinishFill();
    auto* E = EditOf(this);
    if (!E) return;
    QTextCursor C(E->document());
    C.movePosition(QTextCursor::End);
    const bool OpenLine = E->document()->lastBlock().length() > 1;
    C.insertText(OpenLine ? QString(u'\n') + SjisToEditorText(S) : SjisToEditorText(S) + u'\n');
}

bool TRichEdit::Modified() const {
    return Widget() && EditOf(this)->document()->isModified();
}
void TRichEdit::SetModified(bool V) {
    if (Widget()) EditOf(this)->document()->setModified(V);
}
bool TRichEdit::CanUndo() const {
    return Widget() && EditOf(this)->document()->isUndoAvailable();
}
void TRichEdit::Undo() {
    FinishFill();
    if (Widget()) EditOf(this)->undo();
}
void TRichEdit::ClearUndo() {
    if (Widget()) EditOf(this)->document()->clearUndoRedoStacks();
}

int TRichEdit::SelStart() const {
    return Widget() ? EditOf(this)->textCursor().selectionStart() : 0;
}
int TRichEdit::SelLength() const {
    if (!Widget()) return 0;
    const QTextCursor C = EditOf(this)->textCursor();
    return C.selectionEnd() - C.selectionStart();
}
// The length of the text in the document now (TextLength without adding
// the rest of a fill).
static int DocLength(const QPlainTextEdit* E) {
    return E->document()->characterCount() - 1;
}

int TRichEdit::TextLength() const {
    FinishFill();
    return Widget() ? DocLength(EditOf(this)) : 0;
}

// A place in the part of a fill that is in needs none of the rest.
void TRichEdit::SetSelStart(int V) {
    auto* E = EditOf(this);
    if (!E) return;
    if (V > DocLength(E)) FinishFill();
    QTextCursor C = E->textCursor();
    C.setPosition(std::clamp(V, 0, DocLength(E)));
    E->setTextCursor(C);
}

void TRichEdit::SetSelLength(int V) {
    auto* E = EditOf(this);
    if (!E) return;
    QTextCursor C = E->textCursor();
    const int Start = C.selectionStart();
    if (Start + std::max(0, V) > DocLength(E)) {
        FinishFill();
        C = E->textCursor();
    }
    C.setPosition(Start);
    C.setPosition(std::clamp(Start + std::max(0, V), 0, DocLength(E)), QTextCursor::KeepAnchor);
    E->setTextCursor(C);
}

std::string TRichEdit::SelText() const {
    if (!Widget()) return std::string();
    const QTextCursor C = EditOf(this)->textCursor();
    return EditorTextToSjis(FImpl->DocText().mid(C.selectionStart(), C.selectionEnd() - C.selectionStart()));
}

void TRichEdit::SetSelText(const std::string& V) {
    FinishFill();
    auto* E = EditOf(this);
    if (!E) return;
    QTextCursor C = E->textCursor();
    C.insertText(SjisToEditorText(V));
    E->setTextCursor(C);
}

void TRichEdit::SelectAll() {
    FinishFill();
    if (Widget()) EditOf(this)->selectAll();
}

int TRichEdit::UnitLength(const std::string& S) {
    return static_cast<int>(SjisToEditorText(S).size());
}

int TRichEdit::FindText(const std::string& S, int StartPos, int Length, TSearchTypes Options) const {
    FinishFill();
    if (!Widget() || S.empty()) return -1;
    const QString& T = FImpl->DocText();
    const qsizetype From = std::clamp<qsizetype>(StartPos, 0, T.size());
    const qsizetype End = Length < 0 ? T.size() : std::clamp<qsizetype>(From + Length, From, T.size());
    return static_cast<int>(TextSearch::Find(T, From, End, TextSearch::Needle(S), Options, [&T](qsizetype P) {
        return P > 0 ? T[P - 1].unicode() : u'\0';
    }));
}

namespace {

// The hits of a Replace All (TextSearch::FindAll) of a Needle without a
// break, searched line by line: a hit lies within one line, and a line's
// ends count as breaks for the whole-word test as in the whole text, so
// the hits are the same without copying the whole text out.
std::vector<qsizetype> FindInLines(const QTextDocument& D, qsizetype From, const QString& Needle,
                                   const QString& Rep, TSearchTypes Options) {
    std::vector<qsizetype> Hits;
    for (QTextBlock B = D.findBlock(static_cast<int>(From)); B.isValid(); B = B.next()) {
        const qsizetype At = B.position();
        const qsizetype Start = std::max<qsizetype>(From - At, 0);
        for (const qsizetype H : TextSearch::FindAll(B.text(), Start, Needle, Rep, Options))
            Hits.push_back(At + H);
    }
    return Hits;
}

// Replaces the hits (positions in the text before the edit, each N long)
// by Rep in one edit block; ByLine: the hits of a line in one edit, so Qt
// touches no line break but those in Rep. C's caret stands where an undo
// of the block should leave it.
void ReplaceHits(QTextCursor& C, const std::vector<qsizetype>& Hits, qsizetype N, const QString& Rep,
                 const QTextCharFormat& Format, bool ByLine) {
    QString Piece;
    qsizetype Shift = 0;  // how far the text after the replaced hits has moved
    C.beginEditBlock();
    for (size_t i = 0; i < Hits.size();) {
        Piece = Rep;
        qsizetype End = Hits[i] + N;
        size_t j = i + 1;
        if (ByLine) {
            const QTextBlock B = C.document()->findBlock(static_cast<int>(Hits[i] + Shift));
            const QString Line = B.text();
            const qsizetype At = B.position() - Shift;  // where the line began before the edit
            for (; j < Hits.size() && Hits[j] + N <= At + Line.size(); ++j) {
                Piece += QStringView(Line).sliced(End - At, Hits[j] - End);
                Piece += Rep;
                End = Hits[j] + N;
            }
        }
        C.setPosition(static_cast<int>(Hits[i] + Shift));
        C.setPosition(static_cast<int>(End + Shift), QTextCursor::KeepAnchor);
        C.insertText(Piece, Format);
        Shift += static_cast<qsizetype>(j - i) * (Rep.size() - N);
        i = j;
    }
    C.endEditBlock();
}

}  // namespace

// The hits are replaced in place inside one edit block: one undo step, one
// relayout, and Qt keeps the lines between the hits as they are (putting
// the whole stretch back as one new text would rebuild every line of it).
int TRichEdit::ReplaceAll(const std::string& S, const std::string& R, int StartPos, TSearchTypes Options) {
    FinishFill();
    auto* E = EditOf(this);
    if (!E) return 0;
    const QString Needle = TextSearch::Needle(S), Rep = TextSearch::Needle(R);
    const qsizetype From = std::clamp(StartPos, 0, TextLength());
    const bool ByLine = !Needle.contains(QChar::ParagraphSeparator);
    const std::vector<qsizetype> Hits =
        ByLine ? FindInLines(*E->document(), From, Needle, Rep, Options)
               : TextSearch::FindAll(FImpl->DocText(), From, Needle, Rep, Options);
    QTextCursor C(E->document());
    if (Hits.empty()) {
        C.setPosition(static_cast<int>(From));
    } else {
        // The text is plain: every hit has the character format of the first.
        C.setPosition(static_cast<int>(Hits.front()));
        C.setPosition(static_cast<int>(Hits.front() + Needle.size()), QTextCursor::KeepAnchor);
        QTextCharFormat Format = C.charFormat();
        Format.clearProperty(QTextFormat::ObjectType);
        // An undo of the edit leaves the caret after the last hit's old text.
        C.setPosition(static_cast<int>(Hits.back() + Needle.size()));
        SetSjisText([&] { ReplaceHits(C, Hits, Needle.size(), Rep, Format, ByLine); });
    }
    E->setTextCursor(C);
    return static_cast<int>(Hits.size());
}

void TRichEdit::CutToClipboard() {
    if (SelLength() == 0) return;
    CopyToClipboard();
    SetSelText(std::string());
}

void TRichEdit::CopyToClipboard() {
    if (SelLength() > 0) Clipboard().SetAsText(SelText());
}

void TRichEdit::PasteFromClipboard() {
    if (Clipboard().HasText()) SetSelText(Clipboard().AsText());
}

void TRichEdit::SetWordWrap(bool V) {
    FWordWrap = V;
    if (Widget()) EditOf(this)->setLineWrapMode(V ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TRichEdit::SetWantTabs(bool V) {
    if (Widget()) EditOf(this)->setTabChangesFocus(!V);
}

void TRichEdit::SetHideSelection(bool V) {
    auto* E = EditOf(this);
    if (!E) return;
    QPalette P = E->palette();
    const QPalette::ColorGroup G = QPalette::Inactive;
    P.setColor(G, QPalette::Highlight,
               V ? P.color(G, QPalette::Base) : P.color(QPalette::Active, QPalette::Highlight));
    P.setColor(G, QPalette::HighlightedText,
               V ? P.color(G, QPalette::Text) : P.color(QPalette::Active, QPalette::HighlightedText));
    E->setPalette(P);
}

void TRichEdit::SetScrollBars(TScrollStyle V) {
    auto* E = EditOf(this);
    if (!E) return;
    E->setVerticalScrollBarPolicy(V == ssVertical || V == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    E->setHorizontalScrollBarPolicy(V == ssHorizontal || V == ssBoth ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
}

void TRichEdit::SetReadOnly(bool V) {
    if (Widget()) EditOf(this)->setReadOnly(V);
}

void TRichEdit::BeginUpdate() {
    if (FUpdateCount++ == 0 && Widget()) Widget()->setUpdatesEnabled(false);
}

void TRichEdit::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0 && Widget()) Widget()->setUpdatesEnabled(true);
}

void TRichEdit::ApplyFontAndColor() {
    auto* E = EditOf(this);
    if (!E) return;
    const TFont F = Font();
    E->setFont(ToQFont(F));
    QPalette P = E->palette();
    P.setColor(QPalette::Text, ToQColor(F.Color));
    P.setColor(QPalette::Base, ToQColor(Color() == clDefault ? clWindow : Color()));
    E->setPalette(P);
}
