// UnitDay: the date dialog, which lists the current date and time in each
// of the date formats and lets the user pick the line to insert.
//
// Entry points: TFormDay and its form object FormDay (created once at
// start-up, after the main window's settings load, reused); DateClock,
// where the dialog and the main window's time drop-down read "now".
// DateFormats is filled once, at creation, from the date-format file beside
// the program (ProgramFileWithExt(".DFF"), one format per line, "#" lines
// and empty lines skipped) or, when that file is missing or unreadable,
// from the 28 built-in formats. A format that cannot be applied is left
// out of the list; nothing is reported. Covered by
// tests/editor/InsertTest.cpp.
#pragma once

#include <functional>
#include <string>

#include "platform/Classes.h"
#include "platform/DateUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

// The current date and time for the date list and the time drop-down;
// Now by default, a fixed value in tests.
extern std::function<TDateTime()> DateClock;

// The formats used when there is no date-format file, in list order.
extern const char* const kBuiltInDateFormats[28];

class TFormDay : public TForm {
public:
    explicit TFormDay(TComponent* Owner);

    TListBox ListBoxFormat;  // one line per format that could be applied
    TButton ButtonOK;        // default button
    TButton ButtonClose;     // cancel button

    // The format strings (Shift-JIS), filled by FormCreate. The main
    // window's time drop-down reads them too.
    TStringList DateFormats;
    // The list index chosen last; 0 at creation, kept between showings
    // (also across Cancel), not stored in the settings.
    int32_t SelectedIndex = 0;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    // Fills the list with the date and time of the moment in each format
    // and selects the line at SelectedIndex (none when it lies beyond).
    void FormShow(TObject* Sender);
    // With a line selected: SelectedIndex := its index, close with mrOk;
    // otherwise nothing happens.
    void ButtonOKClick(TObject* Sender);
    void ListBoxFormatDblClick(TObject* Sender);
    // Closes with mrCancel; SelectedIndex stays.
    void ButtonCloseClick(TObject* Sender);

private:
    // Reads the date-format file into DateFormats; false when there is no
    // such file or it could not be read to its end (DateFormats unchanged).
    bool LoadFormatFile();
};

extern TFormDay* FormDay;

}  // namespace Quillet
