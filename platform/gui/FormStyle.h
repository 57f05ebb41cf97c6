// A form's style: normal, or staying on top
// of the other windows of the desktop.
//
// Entry points: SetFormStyle, FormStyleOf. TForm::SetBorderStyle rebuilds
// the window's flags, so set the style after the border. Covered by
// tests/gui/HotKeyRulesTest.cpp.
#pragma once

class TForm;

enum TFormStyle { fsNormal, fsStayOnTop };

void SetFormStyle(TForm& Form, TFormStyle Style);
TFormStyle FormStyleOf(const TForm& Form);
