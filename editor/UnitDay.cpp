// The date dialog's design, its format list and its handlers.
#include "editor/UnitDay.h"

#include "platform/FilePath.h"

namespace Quillet {

// Stays nullptr until the program creates the dialog; nothing in this file sets it.
TFormDay* FormDay = nullptr;

// FormShow calls this once per format, so with the default clock the lines of one showing can fall
// on either side of a second boundary.
std::function<TDateTime()> DateClock = [] { return Now(); };

const char* const kBuiltInDateFormats[28] = {
    "(yyyy/mm/dd)",
    "(yyyy/mm/dd hh:nn:ss)",
    "yyyy/mm",
    "mm/dd(aaa)",
    "dd(aaa)",
    "c",
    "mm.dd.yyyy",
    "yy/mm/dd",
    "yyyy/mm/dd",
    "yy/mm/dd (aaa)",
    "yy/m/d (aaa)",
    "yyyy/mm/dd (aaa)",
    "yyyy/m/d (aaa)",
    "yyyy-mm-dd",
    // 年, 月 and 日 as quoted text.
    "yyyy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\"",
    "yyyy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\"",
    "yyyy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\" aaaa",
    "yyyy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\" aaaa",
    "yy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\"",
    "yy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\" aaaa",
    "yy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\"",
    "yy\"\x94\x4e\"mm\"\x8c\x8e\"dd\"\x93\xfa\" aaaa",
    "hh:nn",
    "hh:nn:ss",
    "ampm h:n:s",
    "ampm hh:nn:ss",
    "AM/PM h:n:s",
    "AM/PM hh:nn:ss",
};

TFormDay::TFormDay(TComponent* Owner) : TForm(Owner), ListBoxFormat(this), ButtonOK(this), ButtonClose(this) {
    SetName("FormDay");
    SetCaption("\x93\xfa\x95\x74\x82\xcc\x91\x7d\x93\xfc");  // 日付の挿入
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetClientSize(273, 289);

    ListBoxFormat.SetName("ListBoxFormat");
    ListBoxFormat.SetBounds(8, 8, 257, 241);
    // A double-click does exactly what OK does, including nothing when no line is selected.
    ListBoxFormat.OnDblClick = [this](TObject* Sender) { ListBoxFormatDblClick(Sender); };

    ButtonOK.SetName("ButtonOK");
    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(104, 256, 75, 25);
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };

    ButtonClose.SetName("ButtonClose");
    ButtonClose.SetCaption("\xb7\xac\xdd\xbe\xd9");  // ｷｬﾝｾﾙ
    ButtonClose.SetBounds(190, 256, 75, 25);
    ButtonClose.SetCancel(true);
    ButtonClose.OnClick = [this](TObject* Sender) { ButtonCloseClick(Sender); };

    // FormCreate runs through this event, so DateFormats is filled once per form and not at each
    // showing.
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TFormDay::FormCreate(TObject*) {
    SelectedIndex = 0;
    // A readable file replaces the built-ins entirely, even when every line in it is skipped,
    // which leaves DateFormats empty.
    if (LoadFormatFile()) return;
    DateFormats.Clear();
    for (const char* Format : kBuiltInDateFormats) DateFormats.Add(Format);
}

void TFormDay::FormDestroy(TObject*) {
    DateFormats.Clear();
}

// Lines end at CR LF, a lone CR or a lone LF; the text is read whole
// first, so a read error leaves DateFormats as it was.
bool TFormDay::LoadFormatFile() {
    const std::string FileName = ProgramFileWithExt(".DFF");
    if (FileName.empty() || !FileExists(FileName)) return false;
    std::string Text;
    try {
        Text = LoadBytesFromFile(FileName);
    } catch (const Exception&) {
        return false;
    }
    TStringList Formats;
    size_t Pos = 0;
    while (Pos < Text.size()) {
        size_t End = Text.find_first_of("\r\n", Pos);
        if (End == std::string::npos) End = Text.size();
        const std::string Line = Text.substr(Pos, End - Pos);
        // Only a "#" in the first byte marks a comment; " #x" is kept as a format.
        if (!Line.empty() && Line[0] != '#') Formats.Add(Line);
        Pos = End;
        // Steps over one line end: for "a\r\nb", End is 1 and Pos goes 1, 2, 3, so "b" starts at
        // 3; in "\n\n" the second LF gives an empty line, which is skipped.
        if (Pos < Text.size() && Text[Pos] == '\r') ++Pos;
        if (Pos < Text.size() && Text[Pos] == '\n') ++Pos;
    }
    DateFormats.Clear();
    for (int i = 0; i < Formats.Count(); ++i) DateFormats.Add(Formats[i]);
    return true;
}

void TFormDay::FormShow(TObject*) {
    // Cleared first so that repeated showings do not stack lines.
    ListBoxFormat.Items().Clear();
    for (int i = 0; i < DateFormats.Count(); ++i) {
        try {
            ListBoxFormat.Items().Add(FormatDateTime(DateFormats[i], DateClock()));
        } catch (const EConvertError&) {
            // Left out: list lines and formats need not correspond.
        }
    }
    // The list can be shorter than DateFormats: 28 formats with one rejected give 27 lines, so a
    // kept 27 selects nothing.
    ListBoxFormat.SetItemIndex(SelectedIndex < ListBoxFormat.Items().Count() ? SelectedIndex : -1);
}

void TFormDay::ButtonOKClick(TObject*) {
    if (ListBoxFormat.ItemIndex() < 0) return;
    // This is a list index, not a DateFormats index, since lines may have been left out.
    SelectedIndex = ListBoxFormat.ItemIndex();
    SetModalResult(mrOk);
}

void TFormDay::ListBoxFormatDblClick(TObject* Sender) {
    ButtonOKClick(Sender);
}

void TFormDay::ButtonCloseClick(TObject*) {
    SetModalResult(mrCancel);
}

}  // namespace Quillet
