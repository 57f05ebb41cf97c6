// Inserting dates, times and the eight fixed texts. A date or time goes in
// at the start of the selection and leaves the selected text after it; a
// fixed text replaces the selection.
#include "editor/UnitDay.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitText.h"

namespace Quillet {

namespace {

// A menu caption that shows Text as it is ("&" is no access key there).
std::string PlainCaption(const std::string& Text) {
    std::string Caption;
    for (char C : Text) {
        if (C == '&') Caption += '&';
        Caption += C;
    }
    return Caption;
}

}  // namespace

// The result of the fixed-text dialog is not used: its OK stores the texts.
void TFormMainQuillet::T1Click(TObject*) {
    FormText->ShowModal();
}

void TFormMainQuillet::InsertBeforeSelection(const std::string& Text) {
    RichEditMain.SetSelStart(RichEditMain.SelStart());
    RichEditMain.SetSelText(Text);
}

void TFormMainQuillet::EditDayClick(TObject*) {
    if (FormDay->ShowModal() != mrOk) return;
    if (ActiveControl() != &RichEditMain) return;
    const int Line = FormDay->ListBoxFormat.ItemIndex();
    if (Line < 0) return;
    // The line as it was formatted when the dialog opened.
    InsertBeforeSelection(FormDay->ListBoxFormat.Items()[Line]);
}

// Rebuilt at every opening, so the captions show the time of that opening.
// A format that cannot be applied gets no item. A caption of "-" alone
// shows as a separator line (TMenuItem makes it one).
void TFormMainQuillet::PopupMenuTimePopup(TObject*) {
    while (!FTimeItems.empty()) FTimeItems.pop_back();  // the last one first
    FTimeTexts.clear();
    for (int i = 0; i < FormDay->DateFormats.Count(); ++i) {
        std::string Text;
        try {
            Text = FormatDateTime(FormDay->DateFormats[i], DateClock());
        } catch (const EConvertError&) {
            continue;
        }
        auto Item = std::make_unique<TMenuItem>(this);
        Item->SetCaption(Text == "-" ? Text : PlainCaption(Text));
        Item->Tag = static_cast<int>(FTimeTexts.size());
        Item->OnClick = [this](TObject* Sender) { TimeMenuItemClick(Sender); };
        PopupMenuTime.Items.Add(*Item);
        FTimeTexts.push_back(Text);
        FTimeItems.push_back(std::move(Item));
    }
}

void TFormMainQuillet::TimeMenuItemClick(TObject* Sender) {
    const auto* Item = dynamic_cast<TMenuItem*>(Sender);
    if (!Item || Item->Tag < 0 || Item->Tag >= static_cast<int>(FTimeTexts.size())) return;
    if (ActiveControl() != &RichEditMain) return;
    InsertBeforeSelection(FTimeTexts[static_cast<size_t>(Item->Tag)]);
}

// Ctrl with a digit 1 to 8 of the main keyboard (not the numeric pad),
// whatever other modifiers are held. The key goes on to the editor.
void TFormMainQuillet::RichEditMainKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
    if (!(Shift & ssCtrl) || Key < 0x31 || Key > 0x38) return;
    const std::string& Text = FixedTexts[Key - 0x30];
    if (!Text.empty()) RichEditMain.SetSelText(Text);
}

}  // namespace Quillet
