// The clipboard-to-DOC command of the main form. A placeholder until the
// command lands: it does nothing yet.
#include "tray/UnitMain.h"

namespace Tarnwell {

void TFormTarnwellMain::TrayIconMainDblClick(TObject* /*Sender*/) {}

}  // namespace Tarnwell
