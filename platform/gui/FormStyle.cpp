/*
 * Sets and reads the stay-on-top flag of a form's Qt window, showing the window again when the
 * flag change hid it.
 */
#include "platform/gui/FormStyle.h"

#include <QWidget>

#include "platform/gui/Forms.h"

void SetFormStyle(TForm& Form, TFormStyle Style) {
    QWidget* W = Form.Window();
    if (!W) return;
    const bool WasVisible = W->isVisible();
    W->setWindowFlag(Qt::WindowStaysOnTopHint, Style == fsStayOnTop);
    // Changing a flag hides a shown window.
    if (WasVisible) W->show();
}

TFormStyle FormStyleOf(const TForm& Form) {
    const QWidget* W = Form.Window();
    // A form without a window reads as fsNormal.
    return W && (W->windowFlags() & Qt::WindowStaysOnTopHint) ? fsStayOnTop : fsNormal;
}
