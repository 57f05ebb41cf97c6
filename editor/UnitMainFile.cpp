// Document handling: new, open, save, dropped files, the recent-file list
// and the file named on the command line.
#include "editor/UnitMain.h"

namespace Quillet {

void TFormMainQuillet::MenuNewClick(TObject*) {}
void TFormMainQuillet::MenuOpenClick(TObject*) {}
void TFormMainQuillet::MenuSaveClick(TObject*) {}
void TFormMainQuillet::WMDropFiles(const std::vector<std::string>&) {}
void TFormMainQuillet::HistoryMenu1HistorySelected(const std::string&) {}
void TFormMainQuillet::OpenCommandLineFile(const std::string&) {}

}  // namespace Quillet
