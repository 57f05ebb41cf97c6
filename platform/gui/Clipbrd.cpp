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
// desktop's clipboard with LF breaks (the desktop's form). The text is
// converted once; U+2028 and U+2029, which the code page lacks, stay "?"
// there rather than becoming breaks.
std::string TClipboard::AsText() const {
    QString T = QGuiApplication::clipboard()->text();
    T.replace(QChar::LineSeparator, u'?').replace(QChar::ParagraphSeparator, u'?');
    return EditorTextToSjis(T);
}

void TClipboard::SetAsText(const std::string& S) { QGuiApplication::clipboard()->setText(SjisToEditorText(S)); }

void TClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

TClipboard& Clipboard() {
    static TClipboard C;
    return C;
}
