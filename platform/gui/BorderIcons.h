// Which buttons a form's title bar offers, as the form's
// BorderIcons set: the system menu (with the close box), minimize and
// maximize. A form without biSystemMenu has no close box.
//
// Entry points: SetBorderIcons, BorderIconsOf. TForm::SetBorderStyle
// rebuilds the window's flags, so set the icons after the border. Without a
// close box the desktop may still ask the window to close (a window
// manager's own key, for one): the form's OnCloseQuery decides as always.
// A window manager that minimises or maximises a form without the button
// anyway (some offer both to every window) sees the form take the state
// back at once (TForm's window does it).
// Covered by tests/gui/BorderIconsTest.cpp.
#pragma once

class TForm;

enum TBorderIcon : int { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = int;

void SetBorderIcons(TForm& Form, TBorderIcons Icons);
TBorderIcons BorderIconsOf(const TForm& Form);
