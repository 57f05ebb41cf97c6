// Conversions at the edge between the programs' Shift-JIS strings and Qt:
// text, editor text with its line breaks, file names, colours, fonts and
// key codes. Used only inside platform/gui.
//
// Covered by tests/gui/ComCtrlsTest.cpp (editor text), tests/gui/MenusTest.cpp
// (keys) and tests/gui/FormsTest.cpp.
#pragma once

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QString>
#include <string>

#include "platform/gui/Controls.h"

class QKeyEvent;

// Shift-JIS <-> QString through the code page 932 codec (undecodable bytes
// travel as private-use characters; characters the code page lacks
// become "?").
QString ToQ(const std::string& S);
std::string FromQ(const QString& S);

// Text for a plain-text editor: CR LF, a lone CR and a lone LF each become
// one "\n". EditorTextToSjis writes every break as CR LF; it takes "\n",
// U+2029 and U+2028 (what Qt's documents hold), CR LF and a lone CR (what
// other programs' text may hold) as breaks.
QString SjisToEditorText(const std::string& S);
std::string EditorTextToSjis(QStringView S);

// A caption with its "&" access-key marks removed ("&&" gives "&").
QString StripAccel(const std::string& Caption);

// File names: Shift-JIS <-> the QString Qt uses for the native name.
// FileNameFromQ registers lossy names (platform/FileName.h).
QString FileNameToQ(const std::string& Sjis);
std::string FileNameFromQ(const QString& Native);

// A picture from an image file (Shift-JIS name) or a Qt resource path
// (":/..."); raises EFOpenError when it cannot be read.
class QPixmap LoadPixmap(const std::string& Path);

QColor ToQColor(TColor C);
TColor FromQColor(const QColor& C);
QFont ToQFont(const TFont& F);
// Colour and charset are not part of a QFont; they come from Base.
TFont FromQFont(const QFont& Q, const TFont& Base);

// Key codes: a key event's virtual-key code and shift state, and the Qt
// key sequence of a class-library shortcut.
uint16_t VirtualKeyOf(const QKeyEvent& E);
TShiftState ShiftStateOf(const QKeyEvent& E);
QKeySequence ToQKeySequence(uint16_t ShortCutValue);
uint16_t FromQKeyCombination(QKeyCombination K);

// Keeps keys held with Ctrl, Alt or the logo key from typing into the
// edit W: such a key reaches W without its text, so its command (copy,
// undo, a word jump) still works and a letter no access key took, or a
// numeric-pad digit with Ctrl, types nothing. The filter is W's child.
void KeepSystemKeysFromTyping(QWidget* W);
