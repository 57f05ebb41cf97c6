// The clipboard as the programs see it: plain text in Shift-JIS.
//
// Entry point: Clipboard(). Text put in and taken out passes the code page
// 932 codec (platform/CP932.h): a character the code page lacks becomes
// "?" on the way in. Covered by tests/gui/ClipbrdTest.cpp.
#pragma once

#include <string>

class TClipboard {
public:
    // True when the clipboard holds text in any text format (plain text,
    // plain text in a named character set, UTF8_STRING, TEXT, STRING).
    bool HasText() const;
    // The clipboard's text (empty when it holds none), every line break as
    // CR LF whatever the desktop put there.
    std::string AsText() const;
    // Puts S on the clipboard as plain text; the desktop gets LF breaks.
    void SetAsText(const std::string& S);
    void Clear();
};

// The one clipboard object (made on first use; needs the application).
TClipboard& Clipboard();
