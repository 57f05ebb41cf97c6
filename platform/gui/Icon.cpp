#include "platform/gui/Icon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

TIcon::TIcon() : FIcon(std::make_unique<QIcon>()) {}

TIcon::~TIcon() = default;

void TIcon::LoadFromFile(const std::string& Path) {
    *FIcon = QIcon(LoadPixmap(Path));
    Changed();
}

void TIcon::Assign(const TIcon* Source) {
    if (Source == this) return;
    *FIcon = Source ? *Source->FIcon : QIcon();
    Changed();
}

void TIcon::ReleaseHandle() {
    *FIcon = QIcon();
    Changed();
}

void TIcon::AssignWindowIcon(const TForm* Form) {
    // Qt answers a window without an icon of its own with the
    // application's, which is the next place to look anyway.
    *FIcon = QIcon();
    if (Form && Form->Window()) *FIcon = Form->Window()->windowIcon();
    if (FIcon->isNull() && QApplication::instance()) *FIcon = QApplication::windowIcon();
    Changed();
}

bool TIcon::Empty() const {
    return FIcon->isNull();
}

HICON TIcon::Handle() const {
    return FIcon->isNull() ? nullptr : FIcon.get();
}

void TIcon::Changed() {
    if (OnChange) OnChange(this);
}
