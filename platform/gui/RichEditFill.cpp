// TRichEdit::SetTextInPieces and its fill (RichEditFill.h). Qt's document
// makes one block per line, which for a text of many megabytes takes a
// second or more however the text goes in; so the editor shows the first
// part at once and takes the rest from the event loop.
#include "platform/gui/RichEditFill.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <string_view>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

namespace {

// What goes in at once, in bytes of Shift-JIS (half as many UTF-16 units,
// which Japanese text takes about as many bytes as): a few thousand lines,
// more than the first screens of any window, in a few milliseconds.
constexpr size_t kFirstPart = 128u << 10;
// What goes in at each turn of the event loop, in the same units: long
// enough that the fill ends soon, short enough that a key or a click waits
// little for it (some 10-30 ms; larger pieces make the whole no faster).
constexpr size_t kPiece = 256u << 10;

// A byte or unit that ends a line: LF, or CR not followed by LF. Neither
// is ever part of a two-byte character or a surrogate pair, so the text
// after it starts a character, and each side converts as in the whole.
template <typename CharT>
bool EndsLine(std::basic_string_view<CharT> S, size_t P) {
    return S[P] == CharT('\n') || (S[P] == CharT('\r') && (P + 1 == S.size() || S[P + 1] != CharT('\n')));
}

// The end of a piece of about Size bytes (or units) from From, just after
// a line break: the last one before From + Size, else the first after it,
// else the end of the text.
template <typename CharT>
size_t PieceEnd(std::basic_string_view<CharT> S, size_t From, size_t Size) {
    if (S.size() - From <= Size) return S.size();
    for (size_t P = From + Size; P > From; --P)
        if (EndsLine(S, P - 1)) return P;
    for (size_t P = From + Size; P < S.size(); ++P)
        if (EndsLine(S, P)) return P + 1;
    return S.size();
}

std::u16string_view ViewOf(const QString& S) {
    return {reinterpret_cast<const char16_t*>(S.utf16()), static_cast<size_t>(S.size())};
}

QPlainTextEdit* EditOf(const TRichEdit& R) {
    return static_cast<QPlainTextEdit*>(R.Widget());
}

// Keys that the editor leaves alone: typed on their own they need none of
// the text that is still to come (Esc closes the dialog at once).
bool LeavesTextAlone(int Key) {
    switch (Key) {
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return true;
        default:
            return false;
    }
}

}  // namespace

TRichEdit::TFill::TFill(TRichEdit& Owner) : FOwner(Owner) {
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Step(); });
    if (QPlainTextEdit* E = EditOf(FOwner)) {
        E->installEventFilter(this);
        E->viewport()->installEventFilter(this);
    }
}

TRichEdit::TFill::~TFill() {
    if (QPlainTextEdit* E = EditOf(FOwner)) {
        E->removeEventFilter(this);
        E->viewport()->removeEventFilter(this);
        if (FRunning) E->viewport()->setCursor(FOldCursor);
    }
}

void TRichEdit::TFill::Start(std::string Text, size_t From) {
    FText = std::move(Text);
    FUnicode.clear();
    Begin(From);
}

void TRichEdit::TFill::Start(QString Text, size_t From) {
    FUnicode = std::move(Text);
    FText.clear();
    Begin(From);
}

size_t TRichEdit::TFill::Size() const {
    return FUnicode.isEmpty() ? FText.size() : static_cast<size_t>(FUnicode.size());
}

// The editor's form of [FAt, End), as SetText gives it for the bytes or
// for the code page's form of the units.
QString TRichEdit::TFill::PieceText(size_t End) const {
    if (FUnicode.isEmpty()) return SjisToEditorText(FText.substr(FAt, End - FAt));
    return SjisToEditorText(EditorTextToSjis(
        QStringView(FUnicode).mid(static_cast<qsizetype>(FAt), static_cast<qsizetype>(End - FAt))));
}

size_t TRichEdit::TFill::NextEnd() const {
    return FUnicode.isEmpty() ? PieceEnd(std::string_view(FText), FAt, kPiece)
                              : PieceEnd(ViewOf(FUnicode), FAt, kPiece / 2);
}

void TRichEdit::TFill::Begin(size_t From) {
    QPlainTextEdit* E = EditOf(FOwner);
    if (!E || From >= Size()) return Stop();
    FAt = From;
    FRunning = true;
    E->document()->setUndoRedoEnabled(false);
    FOldCursor = E->viewport()->cursor();
    E->viewport()->setCursor(Qt::BusyCursor);
    // The pieces start once the editor has painted (eventFilter).
}

void TRichEdit::TFill::Step() {
    QPlainTextEdit* E = EditOf(FOwner);
    if (!E) return Stop();
    if (!E->isVisible()) return FTimer.stop();  // the next paint goes on
    Append(NextEnd());
}

void TRichEdit::TFill::Finish() {
    if (!Active()) return;
    const TCursor Old = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    try {
        Append(Size());
    } catch (...) {
        Screen->SetCursor(Old);
        throw;
    }
    Screen->SetCursor(Old);
}

void TRichEdit::TFill::Stop() {
    FTimer.stop();
    FText = std::string();
    FUnicode = QString();
    FAt = 0;
    if (!FRunning) return;
    FRunning = false;
    QPlainTextEdit* E = EditOf(FOwner);
    if (!E) return;
    E->document()->setUndoRedoEnabled(true);
    E->viewport()->setCursor(FOldCursor);
}

void TRichEdit::TFill::Append(size_t End) {
    QPlainTextEdit* E = EditOf(FOwner);
    if (!E) return Stop();
    QTextDocument* D = E->document();
    const bool Modified = D->isModified();
    // A caret at the very end would move along with the text put there.
    const QTextCursor Caret = E->textCursor();
    const int Anchor = Caret.anchor(), Position = Caret.position();
    QTextCursor C(D);
    C.movePosition(QTextCursor::End);
    const QString Piece = PieceText(End);
    FAppending = true;
    try {
        FOwner.SetSjisText([&] { C.insertText(Piece); });
    } catch (...) {
        FAppending = false;
        throw;
    }
    FAppending = false;
    FAt = End;
    D->setModified(Modified);
    if (E->textCursor().anchor() != Anchor || E->textCursor().position() != Position) {
        QTextCursor Back(D);
        Back.setPosition(Anchor);
        Back.setPosition(Position, QTextCursor::KeepAnchor);
        E->setTextCursor(Back);
    }
    if (FAt >= Size()) Stop();
}

bool TRichEdit::TFill::eventFilter(QObject* Obj, QEvent* E) {
    if (!Active()) return false;
    QPlainTextEdit* Edit = EditOf(FOwner);
    if (!Edit) return false;
    switch (E->type()) {
        case QEvent::KeyPress:
            if (!LeavesTextAlone(static_cast<QKeyEvent*>(E)->key())) GuardedCall([&] { Finish(); });
            break;
        case QEvent::InputMethod:
        case QEvent::Drop:
            GuardedCall([&] { Finish(); });
            break;
        case QEvent::MouseButtonPress:
            // The middle button pastes the desktop's selection.
            if (static_cast<QMouseEvent*>(E)->button() == Qt::MiddleButton) GuardedCall([&] { Finish(); });
            break;
        case QEvent::Paint:
            // The timer fires after this paint: the window shows before
            // the first piece, and again between the pieces.
            if (Obj == Edit->viewport() && !FTimer.isActive()) FTimer.start();
            break;
        case QEvent::Hide:
            if (Obj == Edit) FTimer.stop();
            break;
        default:
            break;
    }
    return false;
}

void TRichEdit::SetTextInPieces(std::string V) {
    const size_t First = PieceEnd(std::string_view(V), 0, kFirstPart);
    if (First >= V.size() || !Widget()) return SetText(V);
    SetText(V.substr(0, First));
    if (!FFill) FFill = std::make_unique<TFill>(*this);
    FFill->Start(std::move(V), First);
}

// The clipboard's text stays as Qt holds it (a share of the clipboard's own
// copy); only the part that goes in is converted, here and piece by piece.
void TRichEdit::LoadFromClipboard() {
    QString T = ClipboardTextForEditor();
    const size_t First = PieceEnd(ViewOf(T), 0, kFirstPart / 2);
    if (First >= static_cast<size_t>(T.size()) || !Widget()) return SetText(EditorTextToSjis(T));
    SetText(EditorTextToSjis(QStringView(T).first(static_cast<qsizetype>(First))));
    if (!FFill) FFill = std::make_unique<TFill>(*this);
    FFill->Start(std::move(T), First);
}

bool TRichEdit::Filling() const {
    return FFill && FFill->Active();
}

void TRichEdit::FinishFill() const {
    if (FFill) FFill->Finish();
}
