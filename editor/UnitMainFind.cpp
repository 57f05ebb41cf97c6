// Find, replace and the bookmark.
#include "editor/UnitMain.h"

namespace Quillet {

void TFormMainQuillet::FindFindClick(TObject*) {}
void TFormMainQuillet::FindReplaceClick(TObject*) {}
void TFormMainQuillet::FindNextClick(TObject*) {}
void TFormMainQuillet::FindDialog1Find(TObject*) {}
void TFormMainQuillet::ReplaceDialog1Find(TObject*) {}
void TFormMainQuillet::ReplaceDialog1Replace(TObject*) {}
void TFormMainQuillet::MenuBMClick(TObject*) {}

}  // namespace Quillet
