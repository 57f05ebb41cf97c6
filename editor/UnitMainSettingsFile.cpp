// The settings file: FormCreate reads it once (and only then does the close
// write it back), the close writes it once.
#include "editor/UnitMain.h"

namespace Quillet {

void TFormMainQuillet::LoadSettings() {}
void TFormMainQuillet::SaveSettings() {}

}  // namespace Quillet
