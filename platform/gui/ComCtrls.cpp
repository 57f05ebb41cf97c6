/*
 * Implements the image list, the tool bar with its buttons and the status bar with its panels over
 * Qt widgets. Tool buttons and status panels keep their settings in fields and pass them to a Qt
 * widget only once one exists: a button gets its QToolButton when TToolBar::Add places it, and a
 * panel gets its QLabel in AddPanel. When Qt deletes such a widget, its destroyed signal nulls the
 * pointer kept to it, so later setters skip it.
 */
#include "platform/gui/ComCtrls.h"

#include <QAbstractTextDocumentLayout>
#include <QDragEnterEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "platform/CP932.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

// ---------------------------------------------------------------- TImageList

struct TImageList::TImpl {
    // Icons in the order added, so the index Add returns is the position in this vector.
    std::vector<QIcon> Icons;
};

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<TImpl>()) {}
TImageList::~TImageList() = default;

// The new icon is at the end, so its index is Count() - 1: the first picture added gets 0.
int TImageList::Add(const std::string& Path) {
    FImpl->Icons.emplace_back(LoadPixmap(Path));
    return Count() - 1;
}

int TImageList::AddFromData(const std::string& Bytes) {
    QPixmap Pix;
    // A failed load throws before emplace_back, so the list is left unchanged.
    if (!Pix.loadFromData(reinterpret_cast<const uchar*>(Bytes.data()), static_cast<uint>(Bytes.size())))
        throw EReadError("The image data is no picture");
    FImpl->Icons.emplace_back(Pix);
    return Count() - 1;
}

int TImageList::Count() const {
    return static_cast<int>(FImpl->Icons.size());
}

QIcon TImageList::Icon(int Index) const {
    // A tool button's default ImageIndex, -1, lands here and yields an icon with no picture.
    if (Index < 0 || Index >= Count()) return QIcon();
    return FImpl->Icons[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------- tool bar

TToolButton::TToolButton(TComponent* AOwner) : TComponent(AOwner) {}

// Takes itself out of its bar's list so the bar never reaches a destroyed button. FButton is
// nullptr here when Qt already deleted the widget (see the destroyed connection in Place), and
// deleting nullptr does nothing.
TToolButton::~TToolButton() {
    if (FBar) {
        auto& B = FBar->FButtons;
        B.erase(std::remove(B.begin(), B.end(), this), B.end());
    }
    delete FButton;
}

void TToolButton::Place(TToolBar& Bar) {
    FBar = &Bar;
    auto* QBar = static_cast<QToolBar*>(Bar.Widget());
    // A separator gets no QToolButton, so FButton stays nullptr and every setter only stores its
    // value.
    if (Style == tbsSeparator) {
        QBar->addSeparator();
        return;
    }
    FButton = new QToolButton;
    FButton->setAutoRaise(true);
    FButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Icons are drawn at the size of the bar's image list, or 16 by 16 when the bar has none.
    FButton->setIconSize(
        QSize(Bar.Images() ? Bar.Images()->Width : 16, Bar.Images() ? Bar.Images()->Height : 16));
    // Clears FButton when Qt deletes the widget with the tool bar, so the setters and the
    // destructor skip it from then on.
    QObject::connect(FButton, &QToolButton::destroyed, [this] { FButton = nullptr; });
    // With FButton as context the connection goes away with the widget. The handler runs under the
    // exception guard, and Click checks FEnabled again.
    QObject::connect(FButton, &QToolButton::clicked, FButton, [this] { GuardedCall([&] { Click(); }); });
    QBar->addWidget(FButton);
    // Settings stored before placing (hint, enabled state, menu, picture) are applied now that the
    // widget exists.
    SetHint(FHint);
    SetEnabled(FEnabled);
    SetDropdownMenu(FMenu);
    UpdateIcon();
}

void TToolButton::UpdateIcon() {
    // Needs the widget, a bar and an image list. Otherwise the index is only stored, and it is
    // applied once Place or TToolBar::SetImages calls this again.
    if (FButton && FBar && FBar->Images()) FButton->setIcon(FBar->Images()->Icon(FImageIndex));
}

void TToolButton::SetImageIndex(int V) {
    FImageIndex = V;
    UpdateIcon();
}

void TToolButton::SetHint(const std::string& V) {
    FHint = V;
    if (FButton) FButton->setToolTip(ToQ(V));
}

void TToolButton::SetEnabled(bool V) {
    FEnabled = V;
    if (FButton && FButton->isEnabled() != V) FButton->setEnabled(V);
}

void TToolButton::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

void TToolButton::SetDropdownMenu(TPopupMenu* Menu) {
    FMenu = Menu;
    if (!FButton) return;
    // Only a drop-down button with a menu gets the split face whose arrow opens the menu; in every
    // other case the menu is taken off.
    if (Style == tbsDropDown && Menu) {
        FButton->setPopupMode(QToolButton::MenuButtonPopup);
        FButton->setMenu(Menu->Menu());
    } else {
        FButton->setMenu(nullptr);
    }
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner, new QToolBar) {
    auto* B = static_cast<QToolBar*>(Widget());
    B->setMovable(false);
    B->setFloatable(false);
    // Only the height matters here: as an alTop strip, the bar gets its width from the parent's
    // layout.
    B->resize(B->width(), 29);
    SetAlign(alTop);
}

void TToolBar::SetImages(TImageList* Images) {
    FImages = Images;
    // Buttons added earlier pick up their pictures from the new list.
    for (TToolButton* B : FButtons) B->UpdateIcon();
}

void TToolBar::SetBorderWidth(int V) {
    if (auto* B = static_cast<QToolBar*>(Widget())) B->setContentsMargins(V, V, V, V);
}

void TToolBar::SetShowHint(bool V) {
    FShowHint = V;
    // Turning hints off clears the tool tips; each button keeps its hint in FHint, so turning them
    // on restores it.
    for (TToolButton* B : FButtons)
        if (B->Button()) B->Button()->setToolTip(V ? ToQ(B->Hint()) : QString());
}

void TToolBar::Add(TToolButton& Button) {
    // A button already on a bar (FBar is set by Place) is ignored, so each button is placed at
    // most once and keeps its position.
    if (Button.FBar) return;
    FButtons.push_back(&Button);
    Button.Place(*this);
}

TToolButton* TToolBar::Buttons(int Index) const {
    // Indexes follow the order of Add, from 0 to ButtonCount() - 1.
    if (Index < 0 || Index >= ButtonCount()) throw ERangeError("Tool button index out of range");
    return FButtons[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------- TStatusBar

void TStatusPanel::SetText(const std::string& V) {
    FText = V;
    // Until AddPanel gives the panel a label, the text is only stored.
    if (FLabel) FLabel->setText(ToQ(V));
}

void TStatusPanel::SetWidth(int V) {
    FWidth = V;
    if (FLabel) FLabel->setFixedWidth(V);
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner, new QStatusBar) {
    auto* B = static_cast<QStatusBar*>(Widget());
    B->resize(B->width(), 19);
    SetAlign(alBottom);
}

// The destroyed connections are cut so that their lambdas cannot write FLabel into panels that
// FPanels has already freed when the bar's widget deletes the labels.
TStatusBar::~TStatusBar() {
    // The labels die with the bar's widget, after the panels.
    for (auto& P : FPanels)
        if (P->FLabel) QObject::disconnect(P->FLabel, &QObject::destroyed, nullptr, nullptr);
}

int TStatusBar::AddPanel(int Width) {
    auto P = std::make_unique<TStatusPanel>();
    // PlainText shows the text as it is, never as markup; the sunken panel frame marks each panel
    // off from the next.
    P->FLabel = new QLabel;
    P->FLabel->setTextFormat(Qt::PlainText);
    P->FLabel->setFrameShape(QFrame::Panel);
    P->FLabel->setFrameShadow(QFrame::Sunken);
    // Raw stays valid because moving the unique_ptr into FPanels keeps the same panel object.
    QObject::connect(P->FLabel, &QObject::destroyed, [Raw = P.get()] { Raw->FLabel = nullptr; });
    static_cast<QStatusBar*>(Widget())->addWidget(P->FLabel);
    P->SetWidth(Width);
    FPanels.push_back(std::move(P));
    // Panels are appended, so the first one gets index 0.
    return PanelCount() - 1;
}

TStatusPanel& TStatusBar::Panels(int Index) {
    if (Index < 0 || Index >= PanelCount()) throw ERangeError("Status panel index out of range");
    return *FPanels[static_cast<size_t>(Index)];
}

void TStatusBar::SetSimplePanel(bool V) {
    auto* B = static_cast<QStatusBar*>(Widget());
    // The simple label is made once, on first use, with stretch 1 so that it fills the bar's
    // width.
    if (!FSimple) {
        FSimple = new QLabel;
        B->addWidget(FSimple, 1);
    }
    // The simple label and the panels are shown in turn, never together.
    FSimple->setVisible(V);
    for (auto& P : FPanels)
        if (P->FLabel) P->FLabel->setVisible(!V);
}

void TStatusBar::SetSimpleText(const std::string& V) {
    // Makes the simple label without entering simple mode, so text set in advance appears when
    // SetSimplePanel(true) is called.
    if (!FSimple) {
        SetSimplePanel(false);
    }
    FSimple->setText(ToQ(V));
}
