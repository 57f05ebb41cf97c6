// The Edit menu's HTML-to-text command.
#include "editor/UnitMain.h"
#include "textprep/HtmlToText.h"

namespace Quillet {

// HTML to text, in place. The window takes no input while the conversion
// runs; pending messages are handled now and then so that it stays painted.
// The text changes without any save question, caption or file name, but a
// changed text counts as an edit: setting the control's text clears its
// modified flag, and the conversion (with any edits before it) would
// otherwise be dropped at close without a question.
void TFormMainQuillet::MenuEditHTMLClick(TObject*) {
    TBusyGuard Busy(*this);
    RichEditMain.BeginUpdate();
    struct TEndUpdate {
        TRichEdit& Edit;
        ~TEndUpdate() { Edit.EndUpdate(); }
    } EndUpdate{RichEditMain};
    const std::string Before = RichEditMain.Text();
    const std::string After = HtmlToText(AWKStr1, Before, [] { Application->ProcessMessages(); });
    if (After == Before) return;
    RichEditMain.SetText(After);
    RichEditMain.SetModified(true);
}

}  // namespace Quillet
