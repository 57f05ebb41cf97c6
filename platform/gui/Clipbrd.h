// The clipboard as the programs see it: plain text in Shift-JIS.
//
// Entry point: Clipboard(). Text put in and taken out passes the code page
// 932 codec (platform/CP932.h): a character the code page lacks becomes
// "?" on the way in. Covered by tests/gui/ClipbrdTest.cpp.
#pragma once

#include <string>

class TClipboard {
public:
    // True when the clipboard holds text in the plain-text format.
    bool HasText() const;
    // The clipboard's text (empty when it holds none). Line breaks as they
    // are on the clipboard.
    std::string AsText() const;
    void SetAsText(const std::string& S);
    void Clear();
};

// The one clipboard object (made on first use; needs the application).
TClipboard& Clipboard();
