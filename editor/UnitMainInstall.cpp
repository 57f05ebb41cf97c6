// Installing the text for a Palm Desktop user, and opening a user's
// install folder. Without the bridge (its creation failed at start-up)
// both commands stop here with an error box: nothing may reach the
// missing object.
#include "editor/UnitMain.h"

namespace Quillet {

void TFormMainQuillet::MenuInstallClick(TObject*) {
    if (!BridgeReady()) return;
}
void TFormMainQuillet::MenuOpenInstDirClick(TObject*) {
    if (!BridgeReady()) return;
}

}  // namespace Quillet
