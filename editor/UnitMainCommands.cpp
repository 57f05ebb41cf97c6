// The main window's commands whose work belongs to the document, search,
// insertion, install, download and settings units. They are wired to their
// menu items, tool buttons and events from the start; each does nothing
// until its unit joins the program, except that the install commands
// already refuse in a run without a Palm Desktop bridge.
#include "editor/UnitMain.h"

#include "textprep/HtmlToText.h"

namespace Quillet {

// Document handling: new, open, save, drop, recent files, command line.
void TFormMainQuillet::MenuNewClick(TObject*) {}
void TFormMainQuillet::MenuOpenClick(TObject*) {}
void TFormMainQuillet::MenuSaveClick(TObject*) {}
void TFormMainQuillet::WMDropFiles(const std::vector<std::string>&) {}
void TFormMainQuillet::HistoryMenu1HistorySelected(const std::string&) {}
void TFormMainQuillet::OpenCommandLineFile(const std::string&) {}

// Web page download.
void TFormMainQuillet::URLU1Click(TObject*) {}

// Install to a Palm Desktop user. Without the bridge (its creation failed
// at start-up) both commands stop here with an error box: nothing may
// reach the missing object.
void TFormMainQuillet::MenuInstallClick(TObject*) {
    if (!BridgeReady()) return;
}
void TFormMainQuillet::MenuOpenInstDirClick(TObject*) {
    if (!BridgeReady()) return;
}

// Settings and about dialogs.
void TFormMainQuillet::MenuSettingClick(TObject*) {}
void TFormMainQuillet::HelpAboutClick(TObject*) {}

// Date, time and fixed texts.
void TFormMainQuillet::T1Click(TObject*) {}
void TFormMainQuillet::EditDayClick(TObject*) {}
void TFormMainQuillet::PopupMenuTimePopup(TObject*) {}
void TFormMainQuillet::TimeMenuItemClick(TObject*) {}
void TFormMainQuillet::RichEditMainKeyDown(TObject*, uint16_t&, TShiftState) {}

// Find, replace and bookmark.
void TFormMainQuillet::FindFindClick(TObject*) {}
void TFormMainQuillet::FindReplaceClick(TObject*) {}
void TFormMainQuillet::FindNextClick(TObject*) {}
void TFormMainQuillet::FindDialog1Find(TObject*) {}
void TFormMainQuillet::ReplaceDialog1Find(TObject*) {}
void TFormMainQuillet::ReplaceDialog1Replace(TObject*) {}
void TFormMainQuillet::MenuBMClick(TObject*) {}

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

// The settings file. FormCreate reads it once (and only then does the close
// write it back), the close writes it once.
void TFormMainQuillet::LoadSettings() {}
void TFormMainQuillet::SaveSettings() {}

}  // namespace Quillet
