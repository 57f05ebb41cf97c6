/*
 * Implements the control base over Qt widgets. Each TControl owns one widget and marks it with a
 * pointer back to itself, so FromWidget can find the control; when Qt deletes the widget, the
 * control's pointer to it is nulled. Position and size are read from the widget. Every setter goes
 * through SetBounds, which asks the parent to lay out again when the control is aligned.
 * TWinControl keeps its children in a list, and from the first child on an event filter on its
 * client widget reruns AlignControls on every resize, cutting strips off the free rectangle in a
 * fixed order of passes. A control without its own font reads its parent's.
 */
#include "platform/gui/Controls.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLayout>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/QtText.h"

namespace {

// The name of the dynamic Qt property through which a widget carries the TControl that owns it.
constexpr const char* kControlProperty = "quilletControl";

// Lays out the aligned children of a container each time it is resized.
class TAlignFilter : public QObject {
public:
    TAlignFilter(QObject* Parent, TWinControl* Owner) : QObject(Parent), FOwner(Owner) {}
    // Returning false lets the event go on to the widget as usual; the layout runs on both resizes
    // and layout requests.
    bool eventFilter(QObject*, QEvent* E) override {
        if (E->type() == QEvent::Resize || E->type() == QEvent::LayoutRequest)
            GuardedCall([&] { FOwner->AlignControls(); });
        return false;
    }

private:
    TWinControl* FOwner;
};

}  // namespace

int TFont::PixelHeight() const {
    // Height wins when set, so Height -12 gives 12. Otherwise points are converted at 96 dots per
    // inch, so Size 9 gives round(12.0) = 12.
    if (Height != 0) return std::abs(Height);
    return static_cast<int>(std::lround(Size * 96.0 / 72.0));
}

void TFont::SetPixelHeight(int Pixels) {
    // Height keeps the pixels as a negative number, and Size follows, rounded: 12 pixels give
    // round(9.0) = 9 points, and 13 give round(9.75) = 10.
    Height = -std::abs(Pixels);
    Size = static_cast<int>(std::lround(std::abs(Pixels) * 72.0 / 96.0));
}

TFont DefaultFormFont() {
    TFont F;
    F.SetPixelHeight(12);
    return F;
}

QWidget* ParentWidgetOf(TComponent* AOwner) {
    auto* W = dynamic_cast<TWinControl*>(AOwner);
    return W ? W->ClientWidget() : nullptr;
}

TControl::TControl(TComponent* AOwner, QWidget* AWidget, bool TopLevel)
    : TComponent(AOwner), FWidget(AWidget), FFont(DefaultFormFont()), FTopLevel(TopLevel) {
    // Stores this pointer on the widget so that FromWidget can map the widget, or any widget
    // inside it, back to this control.
    FWidget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    // Nulls FWidget when Qt deletes the widget (for instance with its Qt parent); every member
    // here checks FWidget before using it.
    QObject::connect(FWidget, &QObject::destroyed, [this] { FWidget = nullptr; });
    // Top-level windows get no parent. Other controls enter their owner only when the owner is a
    // container.
    if (!TopLevel)
        if (auto* P = dynamic_cast<TWinControl*>(AOwner)) SetParent(P);
}

TControl::~TControl() {
    // Leaves the parent's child list first, so AlignControls never reaches this control again.
    if (FParent) FParent->RemoveChild(this);
    if (FWidget) {
        QWidget* W = FWidget;
        // Clearing the property first means that FromWidget, walking up from W or its children
        // while they are being deleted, passes W by instead of returning this half-destroyed
        // control.
        W->setProperty(kControlProperty, QVariant());
        delete W;
    }
}

TControl* TControl::FromWidget(QWidget* W) {
    // Walks up the Qt parents, so a widget inside a control, such as a viewport, maps to that
    // control.
    for (; W; W = W->parentWidget()) {
        const QVariant V = W->property(kControlProperty);
        if (V.isValid()) return static_cast<TControl*>(V.value<void*>());
    }
    return nullptr;
}

int TControl::Left() const {
    return FWidget ? FWidget->x() : 0;
}
int TControl::Top() const {
    return FWidget ? FWidget->y() : 0;
}
int TControl::Width() const {
    return FWidget ? FWidget->width() : 0;
}
int TControl::Height() const {
    return FWidget ? FWidget->height() : 0;
}
void TControl::SetLeft(int V) {
    SetBounds(V, Top(), Width(), Height());
}
void TControl::SetTop(int V) {
    SetBounds(Left(), V, Width(), Height());
}
void TControl::SetWidth(int V) {
    SetBounds(Left(), Top(), V, Height());
}
void TControl::SetHeight(int V) {
    SetBounds(Left(), Top(), Width(), V);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!FWidget) return;
    // A top-level window is moved by its frame and sized by its client area; setGeometry would
    // place the client area itself.
    if (FTopLevel) {
        FWidget->move(ALeft, ATop);
        FWidget->resize(AWidth, AHeight);
    } else {
        FWidget->setGeometry(ALeft, ATop, AWidth, AHeight);
    }
    // An aligned control is laid out again by its parent, which overrides the given bounds in the
    // aligned direction; an alTop control, for instance, keeps only its height.
    if (FParent && FAlign != alNone) FParent->AlignControls();
}

bool TControl::Visible() const {
    // A top-level window reports whether it is really shown. A child reports its own flag, which
    // stays true even while a hidden parent keeps the widget off screen.
    if (FTopLevel) return FWidget && FWidget->isVisible();
    return FVisible;
}

void TControl::SetVisible(bool V) {
    FVisible = V;
    if (FWidget) FWidget->setVisible(V);
    // Re-aligning lets the siblings take up, or give back, the room a hidden control frees.
    if (FParent && FAlign != alNone) FParent->AlignControls();
}

// The control's own state: a control inside a disabled container stays
// Enabled: this is the control's own flag, not whether it can be used now.
bool TControl::Enabled() const {
    return FWidget && !FWidget->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool V) {
    if (FWidget && Enabled() != V) FWidget->setEnabled(V);
}

void TControl::SetHint(const std::string& V) {
    FHint = V;
    if (FWidget) FWidget->setToolTip(ToQ(V));
}

TFont TControl::Font() const {
    // Walks up the parents until one has its own font. A control with no own font and no parent
    // gives the default form font set in its constructor.
    if (!FFontSet && FParent) return FParent->Font();
    return FFont;
}

void TControl::SetFont(const TFont& V) {
    FFont = V;
    FFontSet = true;
    ApplyFontAndColor();
}

void TControl::SetColor(TColor V) {
    FColor = V;
    ApplyFontAndColor();
}

void TControl::ApplyFontAndColor() {
    if (!FWidget) return;
    // Without an own font, the widget keeps the font Qt gives it.
    if (FFontSet) FWidget->setFont(ToQFont(FFont));
    QPalette P = FWidget->palette();
    if (FFontSet) P.setColor(FWidget->foregroundRole(), ToQColor(FFont.Color));
    if (FColor != clDefault) {
        P.setColor(FWidget->backgroundRole(), ToQColor(FColor));
        // Qt paints a palette background only when auto-fill is on.
        FWidget->setAutoFillBackground(true);
    }
    FWidget->setPalette(P);
}

void TControl::SetAlign(TAlign V) {
    FAlign = V;
    if (FParent) FParent->AlignControls();
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    if (FParent) FParent->RemoveChild(this);
    FParent = AParent;
    if (FWidget) {
        // The widget goes into the new parent's client widget, so its bounds count from there. It
        // shows only when it has a parent and its own flag is on.
        FWidget->setParent(AParent ? AParent->ClientWidget() : nullptr);
        FWidget->setVisible(FVisible && AParent);
    }
    // AddChild also lays the control out when it has an alignment.
    if (AParent) AParent->AddChild(this);
}

void TControl::SetPopupMenu(TPopupMenu* Menu) {
    // The signal is connected when the first menu is set. The slot reads FPopupMenu on each right
    // click, so replacing one menu with another takes effect without a new connection.
    const bool First = FPopupMenu == nullptr;
    FPopupMenu = Menu;
    if (!FWidget) return;
    // With CustomContextMenu, Qt emits customContextMenuRequested instead of showing the widget's
    // own context menu.
    FWidget->setContextMenuPolicy(Menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (Menu && First) {
        QObject::connect(FWidget, &QWidget::customContextMenuRequested, FWidget, [this](const QPoint& Pos) {
            // A scroll area reports the position in its viewport.
            QWidget* From = FWidget;
            if (auto* A = qobject_cast<QAbstractScrollArea*>(FWidget)) From = A->viewport();
            const QPoint G = From->mapToGlobal(Pos);
            GuardedCall([&] { ShowPopupMenuAt(G.x(), G.y()); });
        });
    }
}

void TControl::ShowPopupMenuAt(int ScreenX, int ScreenY) {
    if (FPopupMenu) FPopupMenu->Popup(ScreenX, ScreenY);
}

void TControl::SetFocus() {
    if (FWidget) FWidget->setFocus(Qt::OtherFocusReason);
}

bool TControl::Focused() const {
    if (!FWidget) return false;
    // Also true when the focus is on a widget inside this one.
    const QWidget* F = FWidget->window()->focusWidget();
    return F && (F == FWidget || FWidget->isAncestorOf(F));
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* AWidget, bool TopLevel)
    : TControl(AOwner, AWidget, TopLevel) {}

TWinControl::~TWinControl() {
    // Children that outlive their container (declared before it) let go.
    for (TControl* C : FControls) C->FParent = nullptr;
}

// Containers whose children go into an inner widget override this; by default it is the control's
// own widget.
QWidget* TWinControl::ClientWidget() const {
    return Widget();
}

int TWinControl::ClientWidth() const {
    return ClientWidget() ? ClientWidget()->width() : 0;
}
int TWinControl::ClientHeight() const {
    return ClientWidget() ? ClientWidget()->height() : 0;
}

void TWinControl::SetClientSize(int W, int H) {
    if (!Widget() || !ClientWidget()) return;
    // A window that was never shown has not placed its client yet: lay it
    // out first, or the client's start size would be taken for its size.
    if (QLayout* L = Widget()->layout()) L->activate();
    // Only the change in client size is applied to the window, so the frame and the bars around
    // the client keep their size. For example, a 380x280 client in a 400x320 window, asked for
    // 400x300, gives a window of 420x340.
    const int DW = W - ClientWidth(), DH = H - ClientHeight();
    Widget()->resize(Widget()->width() + DW, Widget()->height() + DH);
}

void TWinControl::AddChild(TControl* C) {
    if (FControls.empty() && ClientWidget()) {
        // The filter is made together with the first child. As a Qt child of the client widget, it
        // is deleted along with it.
        auto* F = new TAlignFilter(ClientWidget(), this);
        ClientWidget()->installEventFilter(F);
    }
    FControls.push_back(C);
    if (C->Align() != alNone) AlignControls();
}

void TWinControl::RemoveChild(TControl* C) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), C), FControls.end());
}

// The layout order: top strips, bottom strips, left, right, then
// the client control takes the rest. Each strip keeps its own height
// (or width); hidden controls take no room.
void TWinControl::AlignControls() {
    QWidget* Client = ClientWidget();
    if (!Client) return;
    // R is the room still free; each control placed cuts its strip off R.
    QRect R = Client->rect();
    // Within a pass, controls are taken in the order of the child list, which is the order in
    // which they joined this container.
    for (TAlign Pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* C : FControls) {
            QWidget* W = C->Widget();
            if (!W || C->Align() != Pass || !C->FVisible) continue;
            switch (Pass) {
                case alTop:
                    // A top strip keeps its own height and takes the full width of R.
                    W->setGeometry(R.left(), R.top(), R.width(), W->height());
                    R.setTop(R.top() + W->height());
                    break;
                case alBottom:
                    // QRect's bottom is inclusive. In a client 300 pixels high the bottom is 299,
                    // so a 19-pixel bar goes at y 281 and R's bottom becomes 280.
                    W->setGeometry(R.left(), R.bottom() + 1 - W->height(), R.width(), W->height());
                    R.setBottom(R.bottom() - W->height());
                    break;
                case alLeft:
                    W->setGeometry(R.left(), R.top(), W->width(), R.height());
                    R.setLeft(R.left() + W->width());
                    break;
                case alRight:
                    // QRect's right edge is inclusive too, so the strip starts at right + 1 minus
                    // its width.
                    W->setGeometry(R.right() + 1 - W->width(), R.top(), W->width(), R.height());
                    R.setRight(R.right() - W->width());
                    break;
                default:
                    // The client control gets whatever room is left; max(0) keeps its size from
                    // going negative when the strips use up all the room.
                    W->setGeometry(R.left(), R.top(), std::max(0, R.width()), std::max(0, R.height()));
                    break;
            }
        }
    }
}
