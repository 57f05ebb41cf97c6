// Menus: our menu bar, menu items and popup menus
// over Qt actions, and the shortcut values with their text form.
//
// Entry points: TMenuItem, TMainMenu, TPopupMenu, ShortCut, ShortCutToText,
// TextToShortCut.
//
// Ownership: a menu never owns its items. Items are members of their form
// or are held by whoever made them at run time (std::unique_ptr); an item
// that is destroyed leaves its parent menu, and a parent that is destroyed
// first lets go of its children. Clicks run inside the application's
// exception guard. Covered by tests/gui/MenusTest.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Controls.h"

class QAction;
class QMenu;
class QMenuBar;
class TForm;

// A shortcut as TShortCut holds it: the virtual-key code in the
// low byte, plus scShift, scCtrl and scAlt. 0 is none.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The shortcut of Key with the modifiers of Shift.
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
// "Shift+", "Ctrl+", "Alt+" (in that order) and the key's name: a letter or
// digit, "F1".."F12", "BkSp", "Tab", "Enter", "Esc", "Space", "PgUp",
// "PgDn", "End", "Home", "Left", "Up", "Right", "Down", "Ins", "Del". An
// unnamed key or 0 gives "".
std::string ShortCutToText(TShortCut S);
// The inverse of ShortCutToText; the modifier words are matched without
// regard to case and in any order. Text that names no key gives 0.
TShortCut TextToShortCut(const std::string& Text);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    // "-" makes the item a separator. "&" marks the access key.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut V);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V);
    bool Checked() const { return FChecked; }
    void SetChecked(bool V);
    bool Visible() const { return FVisible; }
    void SetVisible(bool V);
    // Free for the program's use.
    int Tag = 0;

    // Fires on a click, on the shortcut, and from Click().
    TNotifyEvent OnClick;
    // Fires OnClick (also when disabled; the caller decides).
    void Click();

    // Children (a submenu). Add appends; Insert puts Item before the child
    // at Index (Index = Count appends). Raises ERangeError for a bad index.
    void Add(TMenuItem& Item);
    void Insert(int Index, TMenuItem& Item);
    // Takes Item out (it stays alive).
    void Remove(TMenuItem& Item);
    // Takes out the child at Index (it stays alive; its owner frees it).
    void Delete(int Index);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const;
    int IndexOf(const TMenuItem& Item) const;
    TMenuItem* Parent() const { return FParent; }
    // The position of this item in its parent, or -1.
    int MenuIndex() const;

    QAction* Action() const { return FAction; }
    // The submenu's Qt menu, made on first use.
    QMenu* SubMenu();

    // A free notification: Fn runs at the start of this
    // item's destruction, while it still sits in its menu. One entry per
    // Listener (a later call replaces it); a listener that dies first must
    // call RemoveFreeNotification.
    void FreeNotification(const void* Listener, std::function<void()> Fn);
    void RemoveFreeNotification(const void* Listener);

private:
    void Attach(int Index, TMenuItem& Item);
    void Detach(TMenuItem& Item);
    void UpdateAction();
    std::string FCaption;
    TShortCut FShortCut = 0;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    QAction* FAction = nullptr;
    QMenu* FSubMenu = nullptr;
    QMenuBar* FBar = nullptr;  // set on the root item of a menu bar
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    std::vector<std::pair<const void*, std::function<void()>>> FFreeNotifies;
    friend class TMainMenu;
};

// A caption that shows Text as it is: each "&" doubled, so that none marks
// an access key. PlainMenuCaptionText undoes it (a doubled "&" back to one).
std::string PlainMenuCaption(const std::string& Text);
std::string PlainMenuCaptionText(const std::string& Caption);

// Takes Item out of its menu at once and destroys it after the event now
// being handled has returned: for an item whose own click handler ends its
// life (Qt still uses the item's action after the handler). Without a
// running application the item is destroyed at once.
void ReleaseMenuItem(std::unique_ptr<TMenuItem> Item);

// The menu bar of a form (TForm::SetMenu). Its top-level items are the
// children of Items.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    TMenuItem Items;
    QMenuBar* Bar() const { return FBar; }

private:
    QMenuBar* FBar;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    TMenuItem Items;
    // When off, captions are shown as they are; kept for the class
    // library's AutoHotkeys setting (Qt adds no access keys of its own).
    bool AutoHotkeys = true;
    // Fires each time the menu is about to open.
    TNotifyEvent OnPopup;
    // Opens the menu at a screen position and returns at once.
    void Popup(int X, int Y);
    QMenu* Menu() { return Items.SubMenu(); }
};
