// The settings dialog's design and handlers.
#include "editor/UnitSetting.h"

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "platform/FilePath.h"
#include "textprep/IsInteger.h"

namespace Quillet {

// Null until the dialog is created once at start-up; the main window's settings command shows it
// through this pointer and reads its controls after mrOk.
TFormSetting* FormSetting = nullptr;

// The form owns every control, so they are freed with it. The body sets up the form, builds both
// group boxes, adds the two buttons and then wires the form events.
TFormSetting::TFormSetting(TComponent* Owner)
    : TForm(Owner),
      GroupBoxEditor(this),
      LabelFont(this),
      StaticTextFont(this),
      ButtonFont(this),
      ButtonColor(this),
      LabelBM(this),
      EditBM(this),
      GroupBoxProxy(this),
      CheckBoxUseProxy(this),
      LabelProxy(this),
      EditProxy(this),
      LabelPort(this),
      EditPort(this),
      LabelUser(this),
      EditUser(this),
      LabelPass(this),
      EditPass(this),
      ButtonOK(this),
      ButtonCancel(this),
      FontDialog1(this),
      ColorDialog1(this) {
    SetName("FormSetting");
    SetCaption("\x90\xDD\x92\xE8");  // 設定
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    // The client area of 321 by 303 holds the editor group (8 to 116) and the proxy group (122 to
    // 262), with the buttons at 270 to 295 below them.
    SetClientSize(321, 303);

    BuildEditorGroup();
    BuildProxyGroup();

    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(150, 270, 75, 25);
    // As the default button, OK is pressed by Enter, so Enter also runs the port and server checks
    // in ButtonOKClick.
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };

    ButtonCancel.SetCaption("\xB7\xAC\xDD\xBE\xD9");  // ｷｬﾝｾﾙ
    ButtonCancel.SetBounds(238, 270, 75, 25);
    // As the cancel button, it is pressed by Esc, which closes the dialog with mrCancel.
    ButtonCancel.SetCancel(true);
    ButtonCancel.OnClick = [this](TObject* Sender) { ButtonCancelClick(Sender); };

    // FormCreate runs once, but FormShow runs at every showing and refills every control, so edits
    // left over from a cancelled showing never carry over.
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TFormSetting::BuildEditorGroup() {
    GroupBoxEditor.SetCaption("\xB4\xC3\xDE\xA8\xC0");  // ｴﾃﾞｨﾀ
    GroupBoxEditor.SetBounds(8, 8, 305, 108);

    // Each control of this group has the group box as its parent, so its bounds are measured from
    // the box and not from the form.
    LabelFont.SetParent(&GroupBoxEditor);
    LabelFont.SetCaption(
        "\xCC\xAB\xDD\xC4\x82\xC6\x90"
        "F(&F)");  // ﾌｫﾝﾄと色(&F)
    LabelFont.SetBounds(12, 18, 80, 12);

    StaticTextFont.SetParent(&GroupBoxEditor);
    // テキストのサンプルです。
    StaticTextFont.SetCaption(
        "\x83"
        "e\x83L\x83X\x83g\x82\xCC\x83T\x83\x93\x83v\x83\x8B\x82\xC5\x82\xB7\x81"
        "B");
    StaticTextFont.SetBorderStyle(sbsSunken);
    // White only until the first showing; FormShow replaces the font and the colour with the
    // editor's.
    StaticTextFont.SetColor(clWhite);
    StaticTextFont.SetBounds(12, 34, 185, 41);

    ButtonFont.SetParent(&GroupBoxEditor);
    ButtonFont.SetCaption("\xCC\xAB\xDD\xC4(&O)");  // ﾌｫﾝﾄ(&O)
    ButtonFont.SetBounds(208, 18, 85, 25);
    ButtonFont.OnClick = [this](TObject* Sender) { ButtonFontClick(Sender); };

    ButtonColor.SetParent(&GroupBoxEditor);
    ButtonColor.SetCaption(
        "\x94w\x8Ci\x90"
        "F(&C)");  // 背景色(&C)
    ButtonColor.SetBounds(208, 50, 85, 25);
    ButtonColor.OnClick = [this](TObject* Sender) { ButtonColorClick(Sender); };

    LabelBM.SetParent(&GroupBoxEditor);
    LabelBM.SetCaption("\xCC\xDE\xAF\xB8\xCF\xB0\xB8(&B)");  // ﾌﾞｯｸﾏｰｸ(&B)
    LabelBM.SetBounds(12, 86, 80, 12);
    // The access key of this label moves the focus to EditBM.
    LabelBM.SetFocusControl(&EditBM);

    EditBM.SetParent(&GroupBoxEditor);
    EditBM.SetBounds(96, 82, 197, 20);
    // This text is overwritten with BookmarkMark by FormShow before the user sees it.
    EditBM.SetText("(BM)");
}

void TFormSetting::BuildProxyGroup() {
    GroupBoxProxy.SetCaption("PROXY");
    GroupBoxProxy.SetBounds(8, 122, 305, 140);

    CheckBoxUseProxy.SetParent(&GroupBoxProxy);
    CheckBoxUseProxy.SetCaption("PROXY\x82\xF0\x8Eg\x82\xA4(&U)");  // PROXYを使う(&U)
    CheckBoxUseProxy.SetBounds(12, 16, 200, 17);
    CheckBoxUseProxy.OnClick = [this](TObject* Sender) { CheckBoxUseProxyClick(Sender); };

    // Each row ties a label to its edit by reference, so one loop lays out all four rows. Focus
    // says whether the label's access key moves to the edit; only the server and port rows do
    // this. Width is the width of the edit.
    struct TRow {
        TLabel& Label;
        TEdit& Edit;
        const char* Caption;
        bool Focus;
        int Width;
    };
    const TRow Rows[] = {
        {LabelProxy, EditProxy, "PROXY\xBB\xB0\xCA\xDE(&S)", true, 197},        // PROXYｻｰﾊﾞ(&S)
        {LabelPort, EditPort, "\xCE\xDF\xB0\xC4(&P)", true, 65},                // ﾎﾟｰﾄ(&P)
        {LabelUser, EditUser, "\xD5\xB0\xBB\xDE\x96\xBC(&N)", false, 197},      // ﾕｰｻﾞ名(&N)
        {LabelPass, EditPass, "\xCA\xDF\xBD\xDC\xB0\xC4\xDE(&W)", false, 197},  // ﾊﾟｽﾜｰﾄﾞ(&W)
    };
    // Rows start below the check box, which ends at 33, and step by 24. The edits sit at 40, 64,
    // 88 and 112, and the last one ends at 132, inside the group's height of 140. Each label sits
    // 4 pixels lower so it lines up with the text of its edit.
    int Top = 40;
    for (const TRow& R : Rows) {
        R.Label.SetParent(&GroupBoxProxy);
        R.Label.SetCaption(R.Caption);
        R.Label.SetBounds(12, Top + 4, 80, 12);
        if (R.Focus) R.Label.SetFocusControl(&R.Edit);
        R.Edit.SetParent(&GroupBoxProxy);
        R.Edit.SetBounds(96, Top, R.Width, 20);
        Top += 24;
    }
    // Host names and port numbers are typed in ASCII.
    EditProxy.SetImeDisabled(true);
    EditPort.SetImeDisabled(true);
    EditPass.SetPasswordChar('*');
}

void TFormSetting::FormCreate(TObject*) {
    // With a settings file present, the proxy values already read from it are kept. Only a first
    // run without the file gets these defaults.
    if (FileExists(ProgramFileWithExt(".INI"))) return;
    ProxySettings.Server.clear();
    ProxySettings.Port = 80;
    ProxySettings.User.clear();
    ProxySettings.Pass.clear();
    ProxySettings.Enable = false;
}

void TFormSetting::FormShow(TObject*) {
    // Without the main window, the sample keeps the font and colour it had before.
    if (FormMainQuillet) {
        const TRichEdit& Editor = FormMainQuillet->RichEditMain;
        StaticTextFont.SetFont(Editor.Font());
        // The editor shows the window colour while it has none of its own.
        StaticTextFont.SetColor(Editor.Color() == clDefault ? clWindow : Editor.Color());
    }
    EditBM.SetText(BookmarkMark);
    EditProxy.SetText(ProxySettings.Server);
    EditPort.SetText(std::to_string(ProxySettings.Port));
    CheckBoxUseProxy.SetChecked(ProxySettings.Enable);
    EditUser.SetText(ProxySettings.User);
    EditPass.SetText(ProxySettings.Pass);
    // This explicit call matches the enabled state of the four edits to the restored check box,
    // independent of whether SetChecked raises OnClick.
    CheckBoxUseProxyClick(&CheckBoxUseProxy);
}

void TFormSetting::ButtonFontClick(TObject*) {
    // From the editor, so a second try in one showing starts over.
    if (FormMainQuillet) FontDialog1.Font = FormMainQuillet->RichEditMain.Font();
    // If the font dialog is cancelled, the sample keeps its current font.
    if (FontDialog1.Execute()) StaticTextFont.SetFont(FontDialog1.Font);
}

void TFormSetting::ButtonColorClick(TObject*) {
    // The dialog starts from the sample's colour and not the editor's, so a second try continues
    // from the colour chosen before.
    ColorDialog1.Color = StaticTextFont.Color();
    if (ColorDialog1.Execute()) StaticTextFont.SetColor(ColorDialog1.Color);
}

void TFormSetting::CheckBoxUseProxyClick(TObject*) {
    const bool On = CheckBoxUseProxy.Checked();
    // All four edits follow the box, so user and password are disabled too when the proxy is off.
    for (TEdit* E : {&EditProxy, &EditPort, &EditUser, &EditPass}) E->SetEnabled(On);
}

void TFormSetting::ButtonOKClick(TObject*) {
    // The port is checked even with the proxy off: it is stored either way.
    if (!IsInteger(EditPort.Text())) {
        // Returning without a modal result keeps the dialog open after the error box.
        ErrorBox(MsgBadPort.Text, MsgBadPort.Caption);
        return;
    }
    // Only an empty server is refused; a server of only spaces passes this check.
    if (CheckBoxUseProxy.Checked() && EditProxy.Text().empty()) {
        ErrorBox(MsgNoProxyServer.Text, MsgNoProxyServer.Caption);
        return;
    }
    // Setting the modal result closes the dialog. Storing the values is left to the caller.
    SetModalResult(mrOk);
}

void TFormSetting::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

}  // namespace Quillet
