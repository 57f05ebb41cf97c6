// HistMenu: the editor's recent-file list. THistoryList keeps the names
// newest first; THistoryMenu shows such a list as numbered menu items next
// to a target item, reads and writes it in a section of an INI file and
// reports a chosen item through OnHistorySelected.
//
// Entry points: THistoryList, THistoryMenu, THistoryInsertMode.
//
// Ownership: the component owns its list and every menu item it puts into
// the menu (the separator included); the target item is the caller's and
// is only watched (the component forgets it when it is destroyed first).
// Failure: activating without a target raises Exception with sHistNoTarget
// (HistStrs.h); INI writes raise EIniFileException (platform/IniFiles.h).
// Covered by tests/editor/HistMenuTest.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/gui/Menus.h"

namespace Quillet {

// Full paths as the callers give them, entry 0 the newest.
class THistoryList : public TStringList {
public:
    // The list never holds more entries after an addition.
    int32_t MaxHistory = 32;

    // Puts Name at the top. An entry equal without regard to ASCII case
    // (SjisCompareText) moves to the top keeping its own letter case; a new name goes in
    // first and the oldest entries beyond MaxHistory drop off.
    void AddHistory(const std::string& Name);
    // Deletes entries from the end until at most MaxHistory remain.
    void TrimToMax();
    // The string list's Add as AddHistory; returns 0 (the top). This hides
    // TStringList::Add: call it on a THistoryList.
    int Add(const std::string& S);
};

// Where the items go, decided from the target when it is set.
enum THistoryInsertMode {
    imSubItems = 0,        // an ordinary item: the items become its submenu
    imAppend = 1,          // a top-level menu: appended to its drop-down
    imAfterSeparator = 2,  // a separator: right after it, then a new separator
};

// The chosen path, without its number prefix.
using THistorySelectedEvent = std::function<void(const std::string& FileName)>;

class THistoryMenu : public TComponent {
public:
    explicit THistoryMenu(TComponent* AOwner);
    // Saves an active list (errors are swallowed: a destructor never
    // throws) and takes its items out of the menu.
    ~THistoryMenu() override;
    THistoryMenu(const THistoryMenu&) = delete;
    THistoryMenu& operator=(const THistoryMenu&) = delete;

    // True while the list is loaded and its items are in the menu. At run
    // time true loads the list from the INI file and builds the items;
    // without a target it stays false and raises Exception(sHistNoTarget)
    // after the load. False saves the list and removes the items.
    bool Active() const { return FActive; }
    void SetActive(bool V);
    // How many entries are shown (at most MaxHistory); below 1 none.
    int32_t HistoryNum() const { return FHistoryNum; }
    void SetHistoryNum(int32_t V);
    TMenuItem* TargetMenuItem() const { return FTargetMenuItem; }
    // Setting nullptr closes an active list first (saved, items removed).
    // Moving an active list to another item removes the items at the old
    // place and builds them at the new one.
    void SetTargetMenuItem(TMenuItem* V);
    // The INI file; empty keeps the list in memory only (nothing is read
    // or written).
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& V) { FFileName = V; }
    const std::string& SectionName() const { return FSectionName; }
    void SetSectionName(const std::string& V) { FSectionName = V; }
    THistorySelectedEvent OnHistorySelected;

    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // Nothing for an empty name; else puts it at the top and rebuilds.
    void AddHistory(const std::string& Name);

    // Read-only view of the list and of the current items, for callers
    // and tests.
    const THistoryList& History() const { return FHistory; }
    THistoryInsertMode InsertMode() const { return FInsertMode; }
    int PrefixWidth() const { return FPrefixWidth; }
    // The items in the menu (the separator last), in menu order.
    int MenuItemCount() const { return static_cast<int>(FItems.size()); }
    TMenuItem* MenuItems(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

    // The end of loading the owner: a list read as active opens now.
    // BeginLoading marks the component as being loaded (setters store
    // only), while the form that owns it is still being built.
    void BeginLoading() { FLoading = true; }
    void Loaded();

    // The click handler of every item the component makes.
    void HistoryItemClick(TObject* Sender);

private:
    void LoadFromIni();
    void SaveToIni();
    void RebuildMenu();
    void RemoveMenuItems();
    void TargetFreed();

    THistoryList FHistory;
    bool FActive = false;
    int32_t FHistoryNum = 8;
    TMenuItem* FTargetMenuItem = nullptr;
    std::string FFileName;
    std::string FSectionName = "History";
    // Items in the menu minus one, the separator counted; -1 for none.
    int FItemCount = -1;
    int FPrefixWidth = 0;
    THistoryInsertMode FInsertMode = imSubItems;
    bool FLoading = false;
    bool FDestroying = false;
    // The items this component put into the menu, in menu order.
    std::vector<std::unique_ptr<TMenuItem>> FItems;
    // The item whose click is being handled: a rebuild hands it to
    // ReleaseMenuItem instead of destroying it under Qt's feet.
    TMenuItem* FClicked = nullptr;
};

}  // namespace Quillet
