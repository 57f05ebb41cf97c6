// UnitView: Tarnwell's clipboard viewer — shows the clipboard's text in a
// plain-text editor, lets the user edit it, put it back on the clipboard
// ("修正") or turn it into a queued DOC database at once ("DOC化").
//
// Entry points: TFormView (created once at start-up, after FormName, as
// FormView) and its handlers. The main form's idle handler enables the
// four tool buttons and the four popup items (undo when the editor can
// undo, paste when the clipboard holds text, cut and copy when the
// selection is not empty; each popup item follows its tool button).
//
// Failure: exceptions reach the application's handler. Covered by
// tests/tray/ViewTest.cpp.
#pragma once

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace Tarnwell {

class TFormView : public TForm {
public:
    explicit TFormView(TComponent* Owner);
    // Clears FormView when it points here.
    ~TFormView() override;

    TToolBar ToolBarMain;
    // Separator, undo (picture 2), separator, cut (3), copy (4), paste (5).
    TToolButton ToolButton1, ToolButtonUndo, ToolButton2, ToolButtonCut, ToolButtonCopy, ToolButtonPaste;
    TRichEdit RichEditView;  // plain text, tab order 0
    TPanel PanelBottom;
    TButton ButtonCopy;     // "修正", default button
    TButton ButtonDoc;      // "DOC化"
    TButton ButtonClose;    // "閉じる", cancel button (Esc)
    TImageList ImageList1;  // six pictures; 0 and 1 are blank
    TPopupMenu PopupMenuEdit;
    TMenuItem PopupUndo, N1, PopupCut, PopupCopy, PopupPaste;

    // Raises the editor's length limit so that long clipboard texts fit.
    void FormCreate(TObject* Sender);
    // Every opening: the editor gets the clipboard's text, unmodified, the
    // caret at the start; a long text shows at once and fills in from the
    // event loop (TRichEdit::LoadFromClipboard).
    void FormShow(TObject* Sender);
    // The edited text replaces the clipboard's; mrOk.
    void ButtonCopyClick(TObject* Sender);
    // As ButtonCopyClick, then the viewer hides and the main form's
    // clipboard-to-DOC command runs with the viewer as sender; mrOk.
    void ButtonDocClick(TObject* Sender);
    // mrCancel; the clipboard stays as it was.
    void ButtonCloseClick(TObject* Sender);
    // The editor's undo, cut, copy and paste (the popup items share them).
    void ToolButtonUndoClick(TObject* Sender);
    void ToolButtonCutClick(TObject* Sender);
    void ToolButtonCopyClick(TObject* Sender);
    void ToolButtonPasteClick(TObject* Sender);

private:
    void BuildToolBar();
    void BuildPopupMenu();
    void BuildButtons();
    // Select all, copy to the clipboard.
    void CopyAllToClipboard();
};

extern TFormView* FormView;

}  // namespace Tarnwell
