// Opening a web page by its URL.
#include "editor/UnitMain.h"

namespace Quillet {

void TFormMainQuillet::URLU1Click(TObject*) {}

}  // namespace Quillet
