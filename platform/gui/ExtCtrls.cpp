/*
 * Backs the panel, image and timer with Qt objects: a QFrame whose frame follows the two bevel
 * fields and holds a caption label made on first use, a QLabel that shows a pixmap, and a QTimer
 * behind a private implementation whose timeouts reach OnTimer through GuardedCall. Each setter
 * stores its field, then pushes it to the Qt object.
 */
#include "platform/gui/ExtCtrls.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, new QFrame) {
    Widget()->resize(185, 41);
    UpdateFrame();
}

void TPanel::SetCaption(const std::string& V) {
    auto* F = static_cast<QFrame*>(Widget());
    // The label is found by its object name among direct children, so later calls reuse one label.
    auto* L = F->findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly);
    if (!L) {
        L = new QLabel(F);
        L->setObjectName(QStringLiteral("caption"));
        L->setAlignment(Qt::AlignCenter);
        L->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    L->setText(StripAccel(V));
    L->setGeometry(F->rect());
    // Lowered so the panel's child controls stay drawn above the caption.
    L->lower();
    L->show();
}

void TPanel::SetBevelInner(TPanelBevel V) {
    FInner = V;
    UpdateFrame();
}

void TPanel::SetBevelOuter(TPanelBevel V) {
    FOuter = V;
    UpdateFrame();
}

// Qt draws one bevel: the outer one decides the look, the inner one adds
// its width.
void TPanel::UpdateFrame() {
    auto* F = static_cast<QFrame*>(Widget());
    // Example: outer bvNone with inner bvLowered gives a sunken panel of width 1; outer bvRaised
    // with inner bvLowered gives a raised one of width 2.
    const TPanelBevel Main = FOuter != bvNone ? FOuter : FInner;
    F->setFrameShape(Main == bvNone ? QFrame::NoFrame : QFrame::Panel);
    F->setFrameShadow(Main == bvLowered ? QFrame::Sunken : QFrame::Raised);
    F->setLineWidth(FOuter != bvNone && FInner != bvNone ? 2 : 1);
}

TImage::TImage(TComponent* AOwner) : TControl(AOwner, new QLabel) {
    Widget()->resize(105, 105);
}

void TImage::LoadFromFile(const std::string& Path) {
    static_cast<QLabel*>(Widget())->setPixmap(LoadPixmap(Path));
}

void TImage::SetStretch(bool V) {
    static_cast<QLabel*>(Widget())->setScaledContents(V);
}

struct TTimer::TImpl {
    QTimer Timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<TImpl>()) {
    FImpl->Timer.setInterval(FInterval);
    QObject::connect(&FImpl->Timer, &QTimer::timeout, &FImpl->Timer, [this] {
        if (OnTimer) GuardedCall([&] { OnTimer(this); });
    });
    // Runs from construction, since FEnabled starts true with a 1000 ms interval.
    FImpl->Timer.start();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int V) {
    FInterval = V;
    FImpl->Timer.setInterval(V);
    // An interval of zero or less stops the timer; a positive one restarts it when enabled.
    SetEnabled(FEnabled);
}

void TTimer::SetEnabled(bool V) {
    FEnabled = V;
    if (V && FInterval > 0)
        FImpl->Timer.start();
    else
        FImpl->Timer.stop();
}
