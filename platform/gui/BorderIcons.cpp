/*
 * Maps the TBorderIcons bits onto the Qt window-flag hints of a form's window, and reads them back
 * from those flags.
 */
#include "platform/gui/BorderIcons.h"

#include <QWidget>

#include "platform/gui/Forms.h"

void SetBorderIcons(TForm& Form, TBorderIcons Icons) {
    QWidget* W = Form.Window();
    if (!W) return;
    const bool WasVisible = W->isVisible();
    Qt::WindowFlags F = W->windowFlags();
    // Without the customize hint the desktop puts its own buttons back.
    F |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The system menu bit drives both the menu and the close button. BorderIconsOf reads it back
    // from the close button hint alone.
    F.setFlag(Qt::WindowSystemMenuHint, (Icons & biSystemMenu) != 0);
    F.setFlag(Qt::WindowCloseButtonHint, (Icons & biSystemMenu) != 0);
    F.setFlag(Qt::WindowMinimizeButtonHint, (Icons & biMinimize) != 0);
    F.setFlag(Qt::WindowMaximizeButtonHint, (Icons & biMaximize) != 0);
    W->setWindowFlags(F);
    // Changing the flags hides a shown window.
    if (WasVisible) W->show();
}

TBorderIcons BorderIconsOf(const TForm& Form) {
    const QWidget* W = Form.Window();
    // A form without a window reports no icons, just as SetBorderIcons leaves it untouched.
    if (!W) return 0;
    const Qt::WindowFlags F = W->windowFlags();
    TBorderIcons Icons = 0;
    if (F & Qt::WindowCloseButtonHint) Icons |= biSystemMenu;
    if (F & Qt::WindowMinimizeButtonHint) Icons |= biMinimize;
    if (F & Qt::WindowMaximizeButtonHint) Icons |= biMaximize;
    return Icons;
}
