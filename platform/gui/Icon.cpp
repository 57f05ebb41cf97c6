#include "platform/gui/Icon.h"

#include <QIcon>
#include <QPixmap>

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

bool TIcon::Empty() const { return FIcon->isNull(); }

HICON TIcon::Handle() const { return FIcon->isNull() ? nullptr : FIcon.get(); }

void TIcon::Changed() {
    if (OnChange) OnChange(this);
}
