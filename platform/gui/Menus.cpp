/*
 * Converts shortcuts to and from their text form through the key table, and builds menus as trees
 * of TMenuItem, each wrapping one QAction plus a QMenu made once it needs one. Insert and Add
 * detach an item from any earlier parent first; Attach and Detach keep FItems and the Qt menu or
 * bar in the same order. A TMainMenu's Items is the root and puts its children on a QMenuBar
 * instead of a submenu. A dying item first runs its free notifications, then leaves its parent and
 * lets go of its children, so either side may die first.
 */
#include "platform/gui/Menus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cctype>

#include "platform/gui/Forms.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/QtText.h"

// ---------------------------------------------------------------- shortcuts

namespace {

// Gives an empty string for a code the table lacks, which ShortCutToText treats as no shortcut.
std::string KeyName(uint16_t K) {
    const TKeyDef* Def = FindKeyByVk(K);
    return Def ? Def->Name : std::string();
}

// Both strings must end together, so "ctrl" matches "Ctrl" but "Ctr" does not.
bool EqualNoCase(const std::string& A, const char* B) {
    size_t i = 0;
    for (; i < A.size() && B[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(A[i])) != std::toupper(static_cast<unsigned char>(B[i])))
            return false;
    return i == A.size() && !B[i];
}

}  // namespace

// Only the key's low byte is kept; for example Ctrl with 'S' (0x53) gives 0x4053.
TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
    return static_cast<TShortCut>((Key & 0xFF) | (Shift & ssShift ? scShift : 0) |
                                  (Shift & ssCtrl ? scCtrl : 0) | (Shift & ssAlt ? scAlt : 0));
}

std::string ShortCutToText(TShortCut S) {
    const std::string Name = KeyName(static_cast<uint16_t>(S & 0xFF));
    if (Name.empty()) return std::string();
    std::string T;
    if (S & scShift) T += "Shift+";
    if (S & scCtrl) T += "Ctrl+";
    if (S & scAlt) T += "Alt+";
    return T + Name;
}

TShortCut TextToShortCut(const std::string& Text) {
    TShortCut Mods = 0;
    std::string Rest = Text;
    // Peel "word+" prefixes; a "+" that ends the text belongs to the key's
    // name ("Num +").
    for (;;) {
        const size_t Plus = Rest.find('+');
        // Example: "Ctrl+Num +" peels "Ctrl" and leaves "Num +", whose only plus is its last
        // character, so the loop stops and "Num +" is looked up whole.
        if (Plus == std::string::npos || Plus + 1 >= Rest.size()) break;
        const std::string Word = Rest.substr(0, Plus);
        // An empty or unknown word, as in "+A" or "Meta+A", rejects the whole text; a repeated
        // modifier is just set again.
        if (EqualNoCase(Word, "Shift"))
            Mods |= scShift;
        else if (EqualNoCase(Word, "Ctrl"))
            Mods |= scCtrl;
        else if (EqualNoCase(Word, "Alt"))
            Mods |= scAlt;
        else
            return 0;
        Rest = Rest.substr(Plus + 1);
    }
    const TKeyDef* Def = FindKeyByName(Rest);
    return Def ? static_cast<TShortCut>(Mods | Def->Vk) : 0;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FAction(new QAction) {
    QObject::connect(FAction, &QAction::triggered, FAction, [this] { GuardedCall([&] { Click(); }); });
}

TMenuItem::~TMenuItem() {
    // A listener may forget this item or even take it out of its menu.
    const auto Notifies = std::move(FFreeNotifies);
    FFreeNotifies.clear();
    for (const auto& N : Notifies) N.second();
    if (FParent) FParent->Detach(*this);
    // The children outlive this item; clearing their parent keeps them from later detaching from
    // it.
    for (TMenuItem* C : FItems) C->FParent = nullptr;
    delete FSubMenu;
    delete FAction;
}

void TMenuItem::SetCaption(const std::string& V) {
    FCaption = V;
    // A separator carries no text, which the style would draw in its line.
    FAction->setSeparator(V == "-");
    FAction->setText(V == "-" ? QString() : ToQ(V));
    if (FSubMenu) FSubMenu->setTitle(ToQ(V));
}

void TMenuItem::SetShortCut(TShortCut V) {
    FShortCut = V;
    FAction->setShortcut(ToQKeySequence(V));
}

void TMenuItem::SetEnabled(bool V) {
    FEnabled = V;
    if (FAction->isEnabled() != V) FAction->setEnabled(V);
}

void TMenuItem::SetChecked(bool V) {
    FChecked = V;
    // An action once checkable stays so; Qt ignores setChecked on an action that is not checkable.
    FAction->setCheckable(V || FAction->isCheckable());
    FAction->setChecked(V);
}

void TMenuItem::SetVisible(bool V) {
    FVisible = V;
    FAction->setVisible(V);
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

QMenu* TMenuItem::SubMenu() {
    // Made on first use; setMenu makes the action the entry that opens this menu.
    if (!FSubMenu) {
        FSubMenu = new QMenu;
        FSubMenu->setTitle(ToQ(FCaption));
        FAction->setMenu(FSubMenu);
    }
    return FSubMenu;
}

void TMenuItem::Add(TMenuItem& Item) {
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem& Item) {
    if (Index < 0 || Index > Count()) throw ERangeError("Menu index out of range");
    if (&Item == this) throw Exception("A menu item cannot hold itself");
    // An item is detached from its current menu first, so it sits in at most one menu.
    if (Item.FParent) Item.FParent->Detach(Item);
    Attach(Index, Item);
}

void TMenuItem::Attach(int Index, TMenuItem& Item) {
    // The action now at Index is the one to insert before; at the end it is null, which makes Qt
    // append.
    QAction* Before = Index < Count() ? FItems[static_cast<size_t>(Index)]->FAction : nullptr;
    if (FBar) {
        // A top-level menu shows as a menu even before its first item.
        Item.SubMenu();
        FBar->insertAction(Before, Item.FAction);
    } else {
        SubMenu()->insertAction(Before, Item.FAction);
    }
    FItems.insert(FItems.begin() + Index, &Item);
    Item.FParent = this;
}

void TMenuItem::Detach(TMenuItem& Item) {
    const auto It = std::find(FItems.begin(), FItems.end(), &Item);
    if (It == FItems.end()) return;
    FItems.erase(It);
    if (FBar)
        FBar->removeAction(Item.FAction);
    else if (FSubMenu)
        FSubMenu->removeAction(Item.FAction);
    Item.FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem& Item) {
    Detach(Item);
}

void TMenuItem::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw ERangeError("Menu index out of range");
    Detach(*FItems[static_cast<size_t>(Index)]);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw ERangeError("Menu index out of range");
    return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem& Item) const {
    const auto It = std::find(FItems.begin(), FItems.end(), &Item);
    return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

int TMenuItem::MenuIndex() const {
    return FParent ? FParent->IndexOf(*this) : -1;
}

void TMenuItem::FreeNotification(const void* Listener, std::function<void()> Fn) {
    RemoveFreeNotification(Listener);
    FFreeNotifies.emplace_back(Listener, std::move(Fn));
}

void TMenuItem::RemoveFreeNotification(const void* Listener) {
    std::erase_if(FFreeNotifies, [Listener](const auto& N) { return N.first == Listener; });
}

std::string PlainMenuCaption(const std::string& Text) {
    // "&" (0x26) is never the second byte of a Shift-JIS character.
    std::string Out;
    for (char C : Text) {
        if (C == '&') Out += '&';
        Out += C;
    }
    return Out;
}

std::string PlainMenuCaptionText(const std::string& Caption) {
    std::string Out;
    // Example: "A&&B" gives "A&B"; a lone "&" is kept as it is.
    for (size_t I = 0; I < Caption.size(); ++I) {
        Out += Caption[I];
        if (Caption[I] == '&' && I + 1 < Caption.size() && Caption[I + 1] == '&') ++I;
    }
    return Out;
}

void ReleaseMenuItem(std::unique_ptr<TMenuItem> Item) {
    if (!Item) return;
    if (TMenuItem* P = Item->Parent()) P->Remove(*Item);
    // The queued call runs after control returns to the event loop; without an application the
    // unique_ptr still owns the item and frees it on return.
    if (QCoreApplication* App = QCoreApplication::instance()) {
        TMenuItem* Raw = Item.release();
        QMetaObject::invokeMethod(
            App, [Raw] { delete Raw; }, Qt::QueuedConnection);
    }
}

// ---------------------------------------------------------------- TMainMenu, TPopupMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), Items(this), FBar(new QMenuBar) {
    // Giving Items the bar makes it the root, whose children go onto the bar rather than into a
    // submenu.
    Items.FBar = FBar;
    // If the bar is destroyed first, both pointers are cleared so nothing later touches it.
    QObject::connect(FBar, &QObject::destroyed, [this] {
        FBar = nullptr;
        Items.FBar = nullptr;
    });
}

TMainMenu::~TMainMenu() {
    // The items (members of the form) may outlive the bar by a moment.
    while (Items.Count() > 0) Items.Delete(Items.Count() - 1);
    Items.FBar = nullptr;
    if (FBar) {
        QMenuBar* B = FBar;
        // FBar is already null when the destroyed handler runs during the delete.
        FBar = nullptr;
        delete B;
    }
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), Items(this) {
    // Hooked to the root's own submenu, the same one Menu() and Popup use, so OnPopup fires before
    // each opening.
    QObject::connect(Items.SubMenu(), &QMenu::aboutToShow, Items.SubMenu(), [this] {
        if (OnPopup) GuardedCall([&] { OnPopup(this); });
    });
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
    Menu()->popup(QPoint(X, Y));
}
