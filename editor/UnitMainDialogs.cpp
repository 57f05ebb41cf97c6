// The settings dialog and the about box, as the main window runs them.
#include "editor/UnitMain.h"

namespace Quillet {

void TFormMainQuillet::MenuSettingClick(TObject*) {}
void TFormMainQuillet::HelpAboutClick(TObject*) {}

}  // namespace Quillet
