// The install dialog's design and handlers.
#include "editor/UnitInst.h"

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitUser.h"
#include "palmout/DocDelivery.h"
#include "platform/Classes.h"
#include "platform/FileName.h"
#include "textprep/jString.h"

namespace Quillet {

TFormInst* FormInst = nullptr;

namespace {

// ｲﾝｽﾄｰﾙできません
constexpr char kNotInstalledCaption[] = "\xB2\xDD\xBD\xC4\xB0\xD9\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// DOCﾌｧｲﾙを作成できませんでした。\r\nｲﾝｽﾄｰﾙされていません。
constexpr char kDocNotBuilt[] =
    "DOC\xCC\xA7\xB2\xD9\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82"
    "\xBD\x81"
    "B\r\n\xB2\xDD\xBD\xC4\xB0\xD9\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// Palm Desktopがﾌｧｲﾙを受け付けませんでした。\r\nｲﾝｽﾄｰﾙされていません。
constexpr char kNotQueued[] =
    "Palm "
    "Desktop\x82\xAA\xCC\xA7\xB2\xD9\x82\xF0\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82"
    "\xB5\x82\xBD\x81"
    "B\r\n\xB2\xDD\xBD\xC4\xB0\xD9\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

}  // namespace

TFormInst::TFormInst(TComponent* Owner)
    : TForm(Owner),
      Label1(this),
      AutoInstallComboBox(this),
      Label2(this),
      EditFile(this),
      GroupBoxExt(this),
      RadioButtonPRC(this),
      RadioButtonPDB(this),
      Label3(this),
      EditTitle(this),
      CheckBoxCompress(this),
      CheckBoxBinary(this),
      ButtonInst(this),
      Button2(this) {
    SetName("FormInst");
    SetCaption("\xB2\xDD\xBD\xC4\xB0\xD9");  // ｲﾝｽﾄｰﾙ
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetClientSize(297, 285);

    DesignUserRow(Label1, AutoInstallComboBox, 281);

    // ﾌｧｲﾙ名(&F) <ﾊﾟｽ、拡張子は含まない>
    Label2.SetCaption(
        "\xCC\xA7\xB2\xD9\x96\xBC(&F) <\xCA\xDF\xBD\x81"
        "A\x8Ag\x92\xA3\x8Eq\x82\xCD\x8A\xDC\x82\xDC\x82\xC8\x82\xA2>");
    Label2.SetBounds(8, 52, 200, 12);
    EditFile.SetBounds(8, 68, 281, 20);
    EditFile.OnChange = [this](TObject* Sender) { EditFileChange(Sender); };

    GroupBoxExt.SetCaption("\x8Ag\x92\xA3\x8Eq");  // 拡張子
    GroupBoxExt.SetBounds(8, 96, 281, 62);
    RadioButtonPRC.SetParent(&GroupBoxExt);
    RadioButtonPRC.SetCaption(
        "\x8Ag\x92\xA3\x8Eq\x82\xF0.PRC\x82\xC9\x82\xB7\x82\xE9(&C)");  // 拡張子を.PRCにする(&C)
    RadioButtonPRC.SetBounds(12, 16, 200, 17);
    RadioButtonPDB.SetParent(&GroupBoxExt);
    RadioButtonPDB.SetCaption(
        "\x8Ag\x92\xA3\x8Eq\x82\xF0.PDB\x82\xC9\x82\xB7\x82\xE9(&B)");  // 拡張子を.PDBにする(&B)
    RadioButtonPDB.SetBounds(12, 38, 200, 17);
    RadioButtonPDB.SetChecked(true);

    Label3.SetCaption("\xC0\xB2\xC4\xD9(&T)");  // ﾀｲﾄﾙ(&T)
    Label3.SetBounds(8, 166, 80, 12);
    EditTitle.SetBounds(8, 182, 281, 20);
    EditTitle.SetMaxLength(31);

    CheckBoxCompress.SetCaption(
        "\xC3\xB7\xBD\xC4\x82\xF0\x88\xB3\x8Fk\x82\xB7\x82\xE9(&P)");  // ﾃｷｽﾄを圧縮する(&P)
    CheckBoxCompress.SetBounds(8, 210, 200, 17);
    CheckBoxCompress.SetChecked(true);
    CheckBoxBinary.SetCaption("\xCA\xDE\xB2\xC5\xD8\x82\xF0\x8A\xDC\x82\xDE(&N)");  // ﾊﾞｲﾅﾘを含む(&N)
    CheckBoxBinary.SetBounds(8, 230, 200, 17);

    ButtonInst.SetCaption("\xB2\xDD\xBD\xC4\xB0\xD9");  // ｲﾝｽﾄｰﾙ
    ButtonInst.SetBounds(126, 252, 75, 25);
    ButtonInst.SetDefault(true);
    ButtonInst.OnClick = [this](TObject* Sender) { ButtonInstClick(Sender); };
    Button2.SetCaption("\xB7\xAC\xDD\xBE\xD9");  // ｷｬﾝｾﾙ
    Button2.SetBounds(214, 252, 75, 25);
    Button2.SetCancel(true);
    Button2.OnClick = [this](TObject* Sender) { Button2Click(Sender); };

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TFormInst::FormShow(TObject*) {
    FillUserCombo(AutoInstallComboBox);
    CheckBoxCompress.SetChecked(CompressDoc);
    CheckBoxBinary.SetChecked(IncludeBinary);
}

// The edit reports no change when it is set to the text it holds, so a
// title the user typed survives the same name proposed again.
void TFormInst::EditFileChange(TObject*) {
    EditTitle.SetText(EditFile.Text());
}

void TFormInst::ButtonInstClick(TObject*) {
    std::string Name = EditFile.Text();
    // "/" separates folders here; "\" does not, but a name holding one
    // would be a path on the Palm Desktop's own system, so both are
    // refused. MBPos goes by characters: the trail byte 0x5C of a two-byte
    // character is no "\".
    if (MBPos("/", Name) > 0 || MBPos("\\", Name) > 0) {
        ShowMessage(MsgNameHasPath.Text);
        return;
    }
    if (MBPos(".", Name) > 0) {
        ShowMessage(MsgNameHasExt.Text);
        return;
    }
    const int Index = AutoInstallComboBox.ItemIndex();
    if (Index < 0 || !UserData) return;
    Name += RadioButtonPRC.Checked() ? ".PRC" : ".PDB";
    // Told here, before a file is made: the file system's own error would
    // show our private folder's path.
    if (!FileNameFits(Name)) {
        ShowMessage(MsgNameTooLong.Text);
        return;
    }

    bool Built = false, Queued = false;
    {
        TBusyGuard Busy(*this);
        CompressDoc = CheckBoxCompress.Checked();
        IncludeBinary = CheckBoxBinary.Checked();
        TMemoryStream Source;
        if (FormMainQuillet) FormMainQuillet->RichEditMain.SaveToStream(Source);
        // The private folder keeps the chosen name (the older copy in the
        // install folder is found by it); folder and file go with this scope.
        TDocDelivery Delivery(Name, "quillet");
        Built = Delivery.Build(Source.Bytes(), EditTitle.Text(), DocOptions());
        if (Built) Queued = Delivery.QueueFor(*UserData, Index);
    }
    // A failure is told and the dialog stays, with everything as typed.
    if (!Built || !Queued) {
        ErrorBox(Built ? kNotQueued : kDocNotBuilt, kNotInstalledCaption);
        return;
    }
    SetModalResult(mrOk);
}

void TFormInst::Button2Click(TObject*) {
    SetModalResult(mrCancel);
}

}  // namespace Quillet
