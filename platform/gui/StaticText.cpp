/*
 * Shows a caption in a QLabel set up as plain, left- and top-aligned and frameless; the caption
 * loses its access-key marks on the way in, and the border style picks the label's frame shape.
 */
#include "platform/gui/StaticText.h"

#include <QLabel>

#include "platform/gui/QtText.h"

namespace {

QLabel* LabelOf(const TControl* C) {
    return static_cast<QLabel*>(C->Widget());
}

}  // namespace

TStaticText::TStaticText(TComponent* AOwner) : TControl(AOwner, new QLabel) {
    QLabel* L = LabelOf(this);
    L->setTextFormat(Qt::PlainText);
    L->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L->setFrameStyle(QFrame::NoFrame);
}

void TStaticText::SetCaption(const std::string& V) {
    FCaption = V;
    if (QLabel* L = LabelOf(this)) L->setText(StripAccel(V));
}

void TStaticText::SetBorderStyle(TStaticBorderStyle V) {
    FBorderStyle = V;
    QLabel* L = LabelOf(this);
    if (!L) return;
    switch (V) {
        case sbsNone:
            L->setFrameStyle(QFrame::NoFrame);
            break;
        case sbsSingle:
            L->setFrameStyle(QFrame::Box | QFrame::Plain);
            break;
        case sbsSunken:
            L->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
    }
    // Each border style is drawn with a one-pixel line.
    L->setLineWidth(1);
}
