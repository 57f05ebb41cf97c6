// Inserting dates, times and the eight fixed texts.
#include "editor/UnitMain.h"

namespace Quillet {

void TFormMainQuillet::T1Click(TObject*) {}
void TFormMainQuillet::EditDayClick(TObject*) {}
void TFormMainQuillet::PopupMenuTimePopup(TObject*) {}
void TFormMainQuillet::TimeMenuItemClick(TObject*) {}
void TFormMainQuillet::RichEditMainKeyDown(TObject*, uint16_t&, TShiftState) {}

}  // namespace Quillet
