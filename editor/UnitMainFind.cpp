// Find, replace and the bookmark. The search goes forward from the caret
// only, never wraps and says nothing when it finds nothing; the search
// text and options change only at a Find Next of either dialog, so F3 and
// the single Replace use what the last Find Next took.
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"

namespace Quillet {

namespace {

// The dialog's two check boxes as the editor's search flags.
TSearchTypes SearchOptionsOf(const TFindDialog& Dialog) {
    TSearchTypes Options = 0;
    if (Dialog.Options() & frMatchCase) Options |= stMatchCase;
    if (Dialog.Options() & frWholeWord) Options |= stWholeWord;
    return Options;
}

}  // namespace

// Both dialogs are modeless: Execute shows them, or brings them forward.
void TFormMainQuillet::FindFindClick(TObject*) {
    FindDialog1.Execute();
}
void TFormMainQuillet::FindReplaceClick(TObject*) {
    ReplaceDialog1.Execute();
}

void TFormMainQuillet::FindNextClick(TObject*) {
    RichEditMain.SetSelStart(RichEditMain.SelStart() + RichEditMain.SelLength());
    const int Hit = RichEditMain.FindText(FSearchText, RichEditMain.SelStart(), -1, FSearchOptions);
    FFound = Hit >= 0;
    if (!FFound) return;
    RichEditMain.SetSelStart(Hit);
    RichEditMain.SetSelLength(TRichEdit::UnitLength(FSearchText));
}

void TFormMainQuillet::TakeSearchFrom(const TFindDialog& Dialog) {
    FSearchOptions = SearchOptionsOf(Dialog);
    FSearchText = Dialog.FindText();
}

void TFormMainQuillet::FindDialog1Find(TObject* Sender) {
    TakeSearchFrom(FindDialog1);
    FindNextClick(Sender);
}

void TFormMainQuillet::ReplaceDialog1Find(TObject* Sender) {
    TakeSearchFrom(ReplaceDialog1);
    FindNextClick(Sender);
}

// The selection equals the search text under the search's own letter
// rules (the whole-word option does not apply to what is already chosen).
bool TFormMainQuillet::SelectionIsHit() const {
    if (FSearchText.empty() || RichEditMain.SelLength() != TRichEdit::UnitLength(FSearchText)) return false;
    return RichEditMain.FindText(FSearchText, RichEditMain.SelStart(), RichEditMain.SelLength(),
                                 FSearchOptions & ~stWholeWord) == RichEditMain.SelStart();
}

// Replace All runs from the start of the selection to the end of the text
// with the replace dialog's text and options; each search starts after the
// previous replacement, so a replacement holding the search text is not
// found again. It is one edit (one undo step), so a large text with many
// hits is replaced at once, under the hourglass. Replace alone uses the
// last Find Next's search.
void TFormMainQuillet::ReplaceDialog1Replace(TObject* Sender) {
    if (ReplaceDialog1.Options() & frReplaceAll) {
        TBusyGuard Busy(*this);
        RichEditMain.SetSelStart(RichEditMain.SelStart());
        TakeSearchFrom(ReplaceDialog1);
        RichEditMain.ReplaceAll(FSearchText, ReplaceDialog1.ReplaceText(), RichEditMain.SelStart(),
                                FSearchOptions);
        FFound = false;
        ReplaceDialog1.CloseDialog();
        return;
    }
    if (SelectionIsHit()) RichEditMain.SetSelText(ReplaceDialog1.ReplaceText());
    FindNextClick(Sender);
}

// The text ends with the line "<" mark ">" (added once), and the mark goes
// in at the caret, in front of any selection, which stays.
void TFormMainQuillet::MenuBMClick(TObject*) {
    const int Start = RichEditMain.SelStart();
    const std::string MarkLine = "<" + BookmarkMark + ">";
    const int Lines = RichEditMain.LineCount();
    const std::string LastLine = Lines == 0 ? std::string() : RichEditMain.Lines(Lines - 1);
    if (LastLine != MarkLine) RichEditMain.AddLine(MarkLine);
    RichEditMain.SetSelStart(Start);
    RichEditMain.SetSelText(BookmarkMark);
}

}  // namespace Quillet
