#include "platform/gui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/gui/QtText.h"

bool TClipboard::HasText() const {
    const QMimeData* M = QGuiApplication::clipboard()->mimeData();
    return M && M->hasText();
}

// Text comes out with CR LF breaks (the programs' form) and goes onto the
// desktop's clipboard with LF breaks (the desktop's form).
std::string TClipboard::AsText() const { return EditorTextToSjis(SjisToEditorText(FromQ(QGuiApplication::clipboard()->text()))); }

void TClipboard::SetAsText(const std::string& S) { QGuiApplication::clipboard()->setText(SjisToEditorText(S)); }

void TClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

TClipboard& Clipboard() {
    static TClipboard C;
    return C;
}
