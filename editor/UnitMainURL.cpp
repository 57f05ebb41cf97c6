// Opening a web page by its URL.
#include "editor/Messages.h"
#include "editor/UnitDL.h"
#include "editor/UnitMain.h"
#include "editor/UnitURL.h"

namespace Quillet {

// The editor is not cleared first, and neither the caption nor the
// remembered file names change: after a download the caption still names
// the file opened before. A download that leaves the editor empty (failed,
// cancelled or an empty page into an empty editor) is reported by message
// 4; one into a non-empty editor says nothing.
void TFormMainQuillet::URLU1Click(TObject*) {
    QuerySaveChanges();
    if (FormURL->ShowModal() != mrOk) return;
    const std::string URL = FormURL->EditURL.Text();
    const bool HTML = FormURL->CheckBoxHTML.Checked();
    if (URL.empty()) return;
    FormDL->Show();
    // Hidden on every way out, so that the main window is enabled again.
    struct THideDL {
        ~THideDL() { FormDL->Hide(); }
    } HideDL;
    FormDL->DownloadToEditor(URL, HTML);
    FormDL->Hide();
    if (RichEditMain.Text().empty()) PlainBox(MsgDownloadFailed.Text);
}

}  // namespace Quillet
