// TRichEdit::TFill, inside platform/gui only: the rest of a long text that
// TRichEdit::SetTextInPieces adds at the end of the document from the
// event loop, a piece at a time, while the editor already shows and
// answers.
//
// Invariant while a fill runs: the document holds exactly the text's
// first FAt bytes or units (converted), nobody has edited it, its undo recording is
// off and its modified flag is the one the caller set. Anything that would
// read past that part or edit it (keys, input method, drops, a middle
// click, and the TRichEdit calls that need the whole text) runs Finish
// first, so it sees the document as SetText would have left it.
//
// Owned by its TRichEdit (FFill). The pieces go in from a zero timer that
// the editor's first paint starts, so the window shows before them; the
// fill waits while the editor is hidden and ends with the editor: its timer
// dies with it, and a widget gone before it stops the fill.
#pragma once

#include <QCursor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string>

#include "platform/gui/ComCtrls.h"

// The clipboard's text as TClipboard::AsText converts it, before the
// conversion (Clipbrd.cpp); empty when the clipboard holds none.
QString ClipboardTextForEditor();

struct TRichEdit::TFill : QObject {
    explicit TFill(TRichEdit& Owner);
    ~TFill() override;

    // Adds Text from byte From (a line start) to its end, a piece at each
    // turn of the event loop once the editor paints; the document must
    // hold Text's bytes before From. Shows the busy cursor over the editor
    // until the fill ends.
    void Start(std::string Text, size_t From);
    // The same for a text of UTF-16 units (From a line start), each piece
    // going in as the code page writes it (the clipboard's text).
    void Start(QString Text, size_t From);
    // Adds all that is left now.
    void Finish();
    // Drops what is left (the text is being replaced) and ends the fill.
    void Stop();
    bool Active() const { return FRunning; }
    // True while a piece goes into the document (OnChange stays quiet:
    // the caller heard of the change when the text was set).
    bool Appending() const { return FAppending; }

    bool eventFilter(QObject* Obj, QEvent* E) override;

private:
    void Begin(size_t From);
    size_t Size() const;
    size_t NextEnd() const;
    QString PieceText(size_t End) const;
    void Step();
    // Puts bytes [FAt, End) in at the end; the editor's caret and
    // selection and the modified flag stay as they were.
    void Append(size_t End);

    TRichEdit& FOwner;
    std::string FText;  // the whole Shift-JIS text; FAt onwards still to add
    QString FUnicode;   // or the whole text in UTF-16 units (then FText is empty)
    size_t FAt = 0;
    bool FRunning = false;
    bool FAppending = false;
    QCursor FOldCursor;
    QTimer FTimer;
};
