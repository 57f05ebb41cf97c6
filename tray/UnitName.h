// UnitName: Tarnwell's name prompt, shown by the clipboard-to-DOC command
// when the database name is to be asked for (naming scheme 3). A class of
// the tray tool, apart from the editor's dialog of the same name.
//
// Entry points: TFormName (created once at start-up, after FormPref, as
// FormName), FormShow, ButtonOKClick. The edit keeps its text between
// uses. OK with an empty name is refused with a message and the prompt
// stays open; the close box answers mrCancel. Covered by
// tests/tray/PrefTest.cpp and tests/tray/ClipboardDocTest.cpp.
#pragma once

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace Tarnwell {

// "名前が入力されていません！"
inline constexpr char kMsgNoName[] =
    "\x96\xBC\x91O\x82\xAA\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81I";

class TFormName : public TForm {
public:
    explicit TFormName(TComponent* Owner);
    // Clears FormName when it points here.
    ~TFormName() override;

    // Controls in tab order.
    TLabel LabelName;    // focuses EditStryName
    TEdit EditStryName;  // typing stops at 31 characters
    TButton ButtonOK;    // default button; no cancel button

    // Brings the prompt forward and puts the focus into the edit.
    void FormShow(TObject* Sender);
    // An empty name: the message kMsgNoName, the prompt stays open;
    // otherwise mrOk. Any non-empty text is taken, blanks included.
    void ButtonOKClick(TObject* Sender);
};

extern TFormName* FormName;

}  // namespace Tarnwell
