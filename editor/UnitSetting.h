// UnitSetting: the settings dialog of the File menu: the editor's font
// and background colour, the bookmark mark and the proxy for downloads.
//
// Entry points: TFormSetting and its form object FormSetting (created once
// at start-up, after the main window has read the settings file). Each
// showing fills the controls afresh from the editor and the shared
// variables; the dialog changes nothing itself. The main window's
// MenuSettingClick applies the controls after mrOk (UnitMainDialogs.cpp).
// The sample StaticTextFont holds the working copy of the font and colour.
//
// Failure: a port that is no integer, or the proxy on without a server,
// keeps the dialog open behind an error box. Covered by
// tests/editor/SettingDialogsTest.cpp.
#pragma once

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/StdCtrls.h"

namespace Quillet {

class TFormSetting : public TForm {
public:
    explicit TFormSetting(TComponent* Owner);

    TGroupBox GroupBoxEditor;
    TLabel LabelFont;
    TStaticText StaticTextFont;  // the sample: chosen font on chosen colour
    TButton ButtonFont;
    TButton ButtonColor;
    TLabel LabelBM;
    TEdit EditBM;
    TGroupBox GroupBoxProxy;
    TCheckBox CheckBoxUseProxy;
    TLabel LabelProxy;
    TEdit EditProxy;
    TLabel LabelPort;
    TEdit EditPort;  // decimal text; any integer text passes OK
    TLabel LabelUser;
    TEdit EditUser;
    TLabel LabelPass;
    TEdit EditPass;        // shows "*" for each character
    TButton ButtonOK;      // default button
    TButton ButtonCancel;  // cancel button (Esc)
    TFontDialog FontDialog1;
    TColorDialog ColorDialog1;

    // Once, at creation: without a settings file the proxy starts off, on
    // port 80, with everything else empty.
    void FormCreate(TObject* Sender);
    // Fills the sample from the editor and the edits from the shared
    // variables.
    void FormShow(TObject* Sender);
    // The font dialog starts from the editor's font (not the sample's);
    // OK puts the chosen font into the sample.
    void ButtonFontClick(TObject* Sender);
    // The colour dialog starts from the sample's colour; OK puts the
    // chosen colour into the sample.
    void ButtonColorClick(TObject* Sender);
    // The four proxy edits are enabled exactly while the box is checked.
    void CheckBoxUseProxyClick(TObject* Sender);
    // Checks the port (always) and the server (with the proxy on); closes
    // with mrOk only when both pass, else shows the error box and stays.
    void ButtonOKClick(TObject* Sender);
    void ButtonCancelClick(TObject* Sender);  // closes with mrCancel

private:
    void BuildEditorGroup();
    void BuildProxyGroup();
};

extern TFormSetting* FormSetting;

}  // namespace Quillet
