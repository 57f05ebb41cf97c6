// The preferences dialog: layout, and the exchange between its controls
// and the shared settings.
#include "tray/UnitPref.h"

#include "palmout/AutoInst.h"
#include "platform/gui/FormStyle.h"
#include "platform/gui/Menus.h"
#include "tray/UnitGlobal.h"

namespace Tarnwell {

TFormPref* FormPref = nullptr;

// The command and the idle handler look the form up through the global;
// a run that ended must not leave it dangling for the next.
TFormPref::~TFormPref() {
    if (FormPref == this) FormPref = nullptr;
}

TFormPref::TFormPref(TComponent* Owner)
    : TForm(Owner),
      ButtonOK(this),
      ButtonCancel(this),
      GroupBoxInst(this),
      Label1(this),
      AutoInstallComboBox(this),
      RadioGroupDBName(this),
      RadioButtonNameType1(this),
      RadioButtonNameType2(this),
      RadioButtonNameType3(this),
      GroupBoxOptions(this),
      CheckBoxCompress(this),
      CheckBoxBinary(this),
      LabelHotKey(this),
      HotKeyPref(this) {
    SetName("FormPref");
    SetCaption("Tarnwell \x90\xDD\x92\xE8");  // Tarnwell 設定
    SetFont(DefaultFormFont());               // ＭＳ Ｐゴシック, 12 pixels, Shift-JIS
    SetBorderStyle(bsDialog);
    SetFormStyle(*this, fsStayOnTop);  // after the border, which rebuilds the window's flags
    Position = poScreenCenter;
    SetClientSize(259, 322);

    GroupBoxInst.SetName("GroupBoxInst");
    GroupBoxInst.SetCaption("\xB2\xDD\xBD\xC4\xB0\xD9");  // ｲﾝｽﾄｰﾙ
    GroupBoxInst.SetBounds(8, 8, 243, 56);
    Label1.SetName("Label1");
    Label1.SetParent(&GroupBoxInst);
    Label1.SetCaption("\xD5\xB0\xBB\xDE\x96\xBC(&U)");  // ﾕｰｻﾞ名(&U)
    Label1.SetBounds(10, 24, 60, 12);
    Label1.SetFocusControl(&AutoInstallComboBox);
    AutoInstallComboBox.SetName("AutoInstallComboBox");
    AutoInstallComboBox.SetParent(&GroupBoxInst);
    AutoInstallComboBox.SetStyle(csDropDownList);
    AutoInstallComboBox.SetBounds(76, 20, 157, 20);

    // The frame is made before the radio buttons, so they lie above it.
    RadioGroupDBName.SetName("RadioGroupDBName");
    RadioGroupDBName.SetCaption("\xC3\xDE\xB0\xC0\xCD\xDE\xB0\xBD\x96\xBC");  // ﾃﾞｰﾀﾍﾞｰｽ名
    RadioGroupDBName.SetBounds(8, 72, 243, 92);
    struct TRadioDef {
        TRadioButton& Button;
        const char* Name;
        const char* Caption;
    };
    const TRadioDef Radios[] = {
        {RadioButtonNameType1, "RadioButtonNameType1",
         "20000226235959Tarnwell \x8C`\x8E\xAE"},  // 20000226235959Tarnwell 形式
        {RadioButtonNameType2, "RadioButtonNameType2",
         "20000226235959 \x8C`\x8E\xAE"},               // 20000226235959 形式
        {RadioButtonNameType3, "RadioButtonNameType3",  // 作成するときにﾃﾞｰﾀﾍﾞｰｽ名を尋ねる
         "\x8D\xEC\x90\xAC\x82\xB7\x82\xE9\x82\xC6\x82\xAB\x82\xC9\xC3\xDE\xB0\xC0\xCD\xDE\xB0\xBD\x96\xBC"
         "\x82\xF0"
         "\x90q\x82\xCB\x82\xE9"},
    };
    int Top = 92;
    for (const TRadioDef& R : Radios) {
        R.Button.SetName(R.Name);
        R.Button.SetCaption(R.Caption);
        R.Button.SetBounds(20, Top, 225, 17);
        Top += 22;
    }
    RadioButtonNameType1.SetChecked(true);

    GroupBoxOptions.SetName("GroupBoxOptions");
    GroupBoxOptions.SetCaption("\xB5\xCC\xDF\xBC\xAE\xDD");  // ｵﾌﾟｼｮﾝ
    GroupBoxOptions.SetBounds(8, 172, 243, 108);
    CheckBoxCompress.SetName("CheckBoxCompress");
    CheckBoxCompress.SetParent(&GroupBoxOptions);
    CheckBoxCompress.SetCaption(
        "\xC3\xB7\xBD\xC4\x82\xF0\x88\xB3\x8Fk\x82\xB7\x82\xE9(&C)");  // ﾃｷｽﾄを圧縮する(&C)
    CheckBoxCompress.SetBounds(12, 20, 220, 17);
    CheckBoxBinary.SetName("CheckBoxBinary");
    CheckBoxBinary.SetParent(&GroupBoxOptions);
    CheckBoxBinary.SetCaption(
        "\xCA\xDE\xB2\xC5\xD8\x82\xF0\x8A\xDC\x82\xDF\x82\xE9(&B)");  // ﾊﾞｲﾅﾘを含める(&B)
    CheckBoxBinary.SetBounds(12, 42, 220, 17);
    LabelHotKey.SetName("LabelHotKey");
    LabelHotKey.SetParent(&GroupBoxOptions);
    LabelHotKey.SetCaption("DOC\x90\xB6\x90\xAC\x82\xCCHotKey(&H)");  // DOC生成のHotKey(&H)
    LabelHotKey.SetBounds(12, 64, 120, 12);
    HotKeyPref.SetName("HotKeyPref");
    HotKeyPref.SetParent(&GroupBoxOptions);
    HotKeyPref.SetBounds(12, 80, 219, 19);
    // A global hot key without a modifier would take the key from every
    // program; such a combination is refused, with nothing put in its place.
    HotKeyPref.InvalidKeys = hcNone;
    HotKeyPref.Modifiers = 0;
    HotKeyPref.SetHotKey(0);

    ButtonOK.SetName("ButtonOK");
    ButtonOK.SetCaption("OK");
    ButtonOK.SetBounds(96, 290, 75, 25);
    ButtonOK.SetDefault(true);
    ButtonOK.OnClick = [this](TObject* Sender) { ButtonOKClick(Sender); };
    ButtonCancel.SetName("ButtonCancel");
    ButtonCancel.SetCaption("\xB7\xAC\xDD\xBE\xD9");  // ｷｬﾝｾﾙ
    ButtonCancel.SetBounds(176, 290, 75, 25);
    ButtonCancel.SetCancel(true);
    ButtonCancel.OnClick = [this](TObject* Sender) { ButtonCancelClick(Sender); };

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

// A run without the bridge has no users to offer: the list stays disabled
// and empty as with a Palm Desktop that has none.
void TFormPref::FormCreate(TObject*) {
    const int Count = UserData ? UserData->GetUserCount() : 0;
    if (Count == 0) {
        AutoInstallComboBox.SetEnabled(false);
        return;
    }
    AutoInstallComboBox.SetEnabled(true);
    AutoInstallComboBox.Items().Clear();
    for (int i = 0; i < Count; ++i) AutoInstallComboBox.Items().Add(UserData->GetUserName(i));
    SelectUser();
}

void TFormPref::FormShow(TObject*) {
    SelectUser();
    switch (DBNameType) {
        case 1:
            RadioButtonNameType1.SetChecked(true);
            break;
        case 2:
            RadioButtonNameType2.SetChecked(true);
            break;
        case 3:
            RadioButtonNameType3.SetChecked(true);
            break;
        default:
            break;  // the button turned on last stays on
    }
    CheckBoxCompress.SetChecked(CompressDoc);
    CheckBoxBinary.SetChecked(IncludeBinary);
    HotKeyPref.SetHotKey(HotKeyText.empty() ? 0 : TextToShortCut(HotKeyText));
}

// Byte for byte: the list's own IndexOf would do today, but user names
// that differ only in letter case are different users to the Palm Desktop.
void TFormPref::SelectUser() {
    TStrings& Items = AutoInstallComboBox.Items();
    for (int i = 0; i < Items.Count(); ++i) {
        if (Items[i] == InstallUserName) {
            AutoInstallComboBox.SetItemIndex(i);
            return;
        }
    }
    if (AutoInstallComboBox.ItemIndex() != -1) return;
    const int Last = UserData ? UserData->GetLastUserIndex() : -1;
    if (Last >= 0 && Last < Items.Count()) AutoInstallComboBox.SetItemIndex(Last);
}

void TFormPref::ButtonOKClick(TObject*) {
    InstallUserName = AutoInstallComboBox.ItemIndex() >= 0 ? AutoInstallComboBox.Text() : std::string();
    if (RadioButtonNameType1.Checked())
        DBNameType = 1;
    else if (RadioButtonNameType2.Checked())
        DBNameType = 2;
    else if (RadioButtonNameType3.Checked())
        DBNameType = 3;
    CompressDoc = CheckBoxCompress.Checked();
    IncludeBinary = CheckBoxBinary.Checked();
    const TShortCut Key = HotKeyPref.HotKey();
    HotKeyText = Key == 0 ? std::string() : ShortCutToText(Key);
    SetModalResult(mrOk);
}

void TFormPref::ButtonCancelClick(TObject*) {
    SetModalResult(mrCancel);
}

}  // namespace Tarnwell
