// The recent-file list and its menu items. See HistMenu.h.
#include "editor/HistMenu.h"

#include <cstdio>

#include "editor/HistStrs.h"
#include "platform/IniFiles.h"
#include "platform/SjisCompare.h"

namespace Quillet {

namespace {

// A damaged "Count" must not make the load ask for billions of keys; the
// list itself never writes more than MaxHistory.
constexpr int32_t kMaxStoredCount = 1024;

int DecimalDigits(int N) {
    int D = 1;
    while (N >= 10) {
        N /= 10;
        ++D;
    }
    return D;
}

}  // namespace

// ---- THistoryList -----------------------------------------------------------

void THistoryList::AddHistory(const std::string& Name) {
    // Case-blind as a Japanese system compares names: ASCII letters only,
    // never the second byte of a two-byte character (a byte-wise folding
    // would take "\x83\x41" ア and "\x83\x61" ツ for one name).
    for (int I = 0; I < Count(); ++I) {
        if (SjisSameText(Strings(I), Name)) {
            const std::string Stored = Strings(I);
            Delete(I);
            Insert(0, Stored);
            return;
        }
    }
    Insert(0, Name);
    TrimToMax();
}

void THistoryList::TrimToMax() {
    while (Count() > 0 && Count() > MaxHistory) Delete(Count() - 1);
}

int THistoryList::Add(const std::string& S) {
    AddHistory(S);
    return 0;
}

// ---- THistoryMenu -----------------------------------------------------------

THistoryMenu::THistoryMenu(TComponent* AOwner) : TComponent(AOwner) {}

THistoryMenu::~THistoryMenu() {
    FDestroying = true;
    if (FActive) {
        try {
            SaveToIni();
        } catch (...) {
        }
    }
    if (FTargetMenuItem) FTargetMenuItem->RemoveFreeNotification(this);
    // FItems goes now: each item leaves its menu as it is destroyed.
}

void THistoryMenu::SetActive(bool V) {
    if (V == FActive) return;
    FActive = V;
    if (FLoading || FDestroying) return;
    if (V) {
        LoadFromIni();
        if (!FTargetMenuItem) {
            FActive = false;
            throw Exception(sHistNoTarget);
        }
        RebuildMenu();
    } else {
        SaveToIni();
        RemoveMenuItems();
    }
}

void THistoryMenu::SetHistoryNum(int32_t V) {
    if (V == FHistoryNum) return;
    FHistoryNum = V < FHistory.MaxHistory ? V : FHistory.MaxHistory;
    if (!FLoading && !FDestroying) RebuildMenu();
}

void THistoryMenu::SetTargetMenuItem(TMenuItem* V) {
    if (V == FTargetMenuItem) return;
    if (!V) {
        if (!FLoading && !FDestroying && FActive) Close();
        FActive = false;
        if (FTargetMenuItem) FTargetMenuItem->RemoveFreeNotification(this);
        FTargetMenuItem = nullptr;
        return;
    }
    // Items built at an old place go, so that a later removal never looks
    // for them under the new target.
    RemoveMenuItems();
    if (FTargetMenuItem) FTargetMenuItem->RemoveFreeNotification(this);
    FTargetMenuItem = V;
    V->FreeNotification(this, [this] { TargetFreed(); });
    if (V->Caption() == "-")
        FInsertMode = imAfterSeparator;
    else if (V->Parent() && V->Parent()->Name().empty())
        FInsertMode = imAppend;
    else
        FInsertMode = imSubItems;
    if (FActive && !FLoading && !FDestroying) RebuildMenu();
}

void THistoryMenu::TargetFreed() {
    // The items stay where they are until they are rebuilt or this
    // component goes; without a target nothing is built.
    FTargetMenuItem = nullptr;
}

void THistoryMenu::Loaded() {
    FLoading = false;
    if (FActive) {
        FActive = false;
        Open();
    }
}

void THistoryMenu::AddHistory(const std::string& Name) {
    if (Name.empty()) return;
    FHistory.AddHistory(Name);
    RebuildMenu();
}

void THistoryMenu::LoadFromIni() {
    FHistory.Clear();
    if (FFileName.empty()) return;
    TIniFile Ini(FFileName);
    int32_t N = Ini.ReadInteger(FSectionName, "Count", 0);
    if (N > kMaxStoredCount) N = kMaxStoredCount;
    // From the oldest up: each goes to the top, so "H0" ends first.
    for (int32_t I = N - 1; I >= 0; --I)
        FHistory.Add(Ini.ReadString(FSectionName, "H" + std::to_string(I), "BUG"));
}

void THistoryMenu::SaveToIni() {
    if (FFileName.empty()) return;
    TIniFile Ini(FFileName);
    Ini.WriteInteger(FSectionName, "Count", FHistory.Count());
    for (int I = 0; I < FHistory.Count(); ++I)
        Ini.WriteString(FSectionName, "H" + std::to_string(I), FHistory[I]);
}

void THistoryMenu::RemoveMenuItems() {
    if (FItemCount < 0 && FItems.empty()) return;
    for (auto& Item : FItems) {
        if (Item.get() == FClicked)
            ReleaseMenuItem(std::move(Item));
        else
            Item.reset();  // leaves its menu
    }
    FItems.clear();
    FItemCount = -1;
}

void THistoryMenu::RebuildMenu() {
    if (!FTargetMenuItem) return;
    RemoveMenuItems();
    if (FHistoryNum < 1 || FHistory.Count() == 0) {
        FItemCount = -1;
        return;
    }
    const int N = FHistory.Count() < FHistoryNum ? FHistory.Count() : FHistoryNum;
    TMenuItem* Host = FTargetMenuItem;  // the menu the items go into
    int At = Host->Count();
    if (FInsertMode == imAfterSeparator) {
        Host = FTargetMenuItem->Parent();
        if (!Host) return;  // a separator outside any menu has no place after it
        At = FTargetMenuItem->MenuIndex() + 1;
    }
    const bool Separator = FInsertMode == imAfterSeparator || (FInsertMode == imAppend && Host->Count() > 0);
    const auto Make = [this](const std::string& Caption) {
        auto Item = std::make_unique<TMenuItem>(this);
        Item->SetCaption(Caption);
        TMenuItem* Raw = Item.get();
        FItems.push_back(std::move(Item));
        return Raw;
    };
    std::unique_ptr<TMenuItem> Sep;
    if (Separator) {
        Sep = std::make_unique<TMenuItem>(this);
        Sep->SetCaption("-");
        if (FInsertMode == imAfterSeparator)
            Host->Insert(At, *Sep);  // the items go in before it
        else
            Host->Add(*Sep);
    }
    FPrefixWidth = DecimalDigits(N - 1) + 2;
    for (int I = 0; I < N; ++I) {
        const std::string Prefix = "&" + std::to_string(I) + " ";
        std::string Caption(
            static_cast<size_t>(FPrefixWidth) > Prefix.size() ? FPrefixWidth - Prefix.size() : 0, ' ');
        TMenuItem* Item = Make(Caption + Prefix + PlainMenuCaption(FHistory[I]));
        Item->OnClick = [this](TObject* Sender) { HistoryItemClick(Sender); };
        if (FInsertMode == imAfterSeparator)
            Host->Insert(At++, *Item);
        else
            Host->Add(*Item);
    }
    FItemCount = N - 1;
    if (Sep) {
        if (FInsertMode == imAfterSeparator)
            FItems.push_back(std::move(Sep));
        else
            FItems.insert(FItems.begin(), std::move(Sep));
        ++FItemCount;
    }
}

void THistoryMenu::HistoryItemClick(TObject* Sender) {
    auto* Item = dynamic_cast<TMenuItem*>(Sender);
    if (!Item || !OnHistorySelected) return;
    const std::string& Caption = Item->Caption();
    // A path's "&" is doubled in the caption so that it shows as itself.
    const std::string Path = PlainMenuCaptionText(
        Caption.size() > static_cast<size_t>(FPrefixWidth) ? Caption.substr(FPrefixWidth) : "");
    // The rebuilds below (and any the handler causes) take the item out of
    // the menu; it is destroyed only after Qt has finished with its click.
    TMenuItem* const Outer = FClicked;
    FClicked = Item;
    struct TRestore {
        TMenuItem*& Ref;
        TMenuItem* Old;
        ~TRestore() { Ref = Old; }
    } Restore{FClicked, Outer};
    OnHistorySelected(Path);
    AddHistory(Path);
}

}  // namespace Quillet
