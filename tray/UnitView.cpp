// The clipboard viewer: layout, its buttons and the edit commands.
#include "tray/UnitView.h"

#include "platform/gui/Clipbrd.h"
#include "tray/UnitMain.h"

namespace Tarnwell {

TFormView* FormView = nullptr;

// The command and the idle handler look the form up through the global;
// a run that ended must not leave it dangling for the next.
TFormView::~TFormView() {
    if (FormView == this) FormView = nullptr;
}

namespace {

using THandler = void (TFormView::*)(TObject*);
using V = TFormView;

// One tool button of the design; Picture -1 is a separator.
constexpr TToolButtonDef<TFormView> kToolButtons[] = {
    {&V::ToolButton1, "ToolButton1", -1, "", nullptr},
    {&V::ToolButtonUndo, "ToolButtonUndo", 2,
     "\x93\xE0\x97"
     "e\x82\xF0\x8C\xB3\x82\xC9\x96\xDF\x82\xB7",  // 内容を元に戻す
     &V::ToolButtonUndoClick},
    {&V::ToolButton2, "ToolButton2", -1, "", nullptr},
    {&V::ToolButtonCut, "ToolButtonCut", 3,
     "\x83J\x83"
     "b\x83g",
     &V::ToolButtonCutClick},                                                               // カット
    {&V::ToolButtonCopy, "ToolButtonCopy", 4, "\x83R\x83s\x81[", &V::ToolButtonCopyClick},  // コピー
    {&V::ToolButtonPaste, "ToolButtonPaste", 5, "\x83y\x81[\x83X\x83g",
     &V::ToolButtonPasteClick},  // ペースト
};

// One item of the context menu; a caption of "-" is a separator.
struct TItemDef {
    TMenuItem TFormView::*Item;
    const char* Name;
    const char* Caption;
    THandler Handler;
};

constexpr TItemDef kPopupItems[] = {
    {&V::PopupUndo, "PopupUndo", "\x8C\xB3\x82\xC9\x96\xDF\x82\xB7(&U)",
     &V::ToolButtonUndoClick},  // 元に戻す(&U)
    {&V::N1, "N1", "-", nullptr},
    {&V::PopupCut, "PopupCut", "\xB6\xAF\xC4(&T)", &V::ToolButtonCutClick},                // ｶｯﾄ(&T)
    {&V::PopupCopy, "PopupCopy", "\xBA\xCB\xDF\xB0(&C)", &V::ToolButtonCopyClick},         // ｺﾋﾟｰ(&C)
    {&V::PopupPaste, "PopupPaste", "\xCD\xDF\xB0\xBD\xC4(&P)", &V::ToolButtonPasteClick},  // ﾍﾟｰｽﾄ(&P)
};

// The editor's pictures, shared with the tray tool's resources: curved
// arrow, scissors, two pages, clipboard with a page. They sit at indexes
// 2 to 5, where the tool bar's buttons look for them; 0 and 1 are blank.
constexpr const char* kPictures[] = {":/tray/ToolUndo.png", ":/tray/ToolCut.png", ":/tray/ToolCopy.png",
                                     ":/tray/ToolPaste.png"};
constexpr int kFirstPicture = 2;

// A blank (fully transparent) 16 by 16 picture as XPM text.
std::string BlankPicture() {
    std::string Xpm = "/* XPM */\nstatic const char* blank[] = {\n\"16 16 1 1\",\n\"  c None\",\n";
    for (int Row = 0; Row < 16; ++Row) Xpm += "\"                \",\n";
    return Xpm + "};\n";
}

}  // namespace

TFormView::TFormView(TComponent* Owner)
    : TForm(Owner),
      ToolBarMain(this),
      ToolButton1(this),
      ToolButtonUndo(this),
      ToolButton2(this),
      ToolButtonCut(this),
      ToolButtonCopy(this),
      ToolButtonPaste(this),
      RichEditView(this),
      PanelBottom(this),
      ButtonCopy(this),
      ButtonDoc(this),
      ButtonClose(this),
      ImageList1(this),
      PopupMenuEdit(this),
      PopupUndo(this),
      N1(this),
      PopupCut(this),
      PopupCopy(this),
      PopupPaste(this) {
    SetName("FormView");
    SetCaption(
        "\xB8\xD8\xAF\xCC\xDF\xCE\xDE\xB0\xC4\xDE\x82\xCC\x93\xE0\x97"
        "e\x8Am\x94"
        "F");  // ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容確認
    SetFont(DefaultFormFont());
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetClientSize(352, 423);

    BuildPopupMenu();
    BuildToolBar();
    BuildButtons();  // the bottom strip before the editor takes the rest

    RichEditView.SetName("RichEditView");
    RichEditView.SetAlign(alClient);
    TFont Fixed = DefaultFormFont();
    Fixed.Name =
        "\x82l\x82r \x83S\x83V\x83"
        "b\x83N";  // ＭＳ ゴシック
    Fixed.SetPixelHeight(12);
    RichEditView.SetFont(Fixed);
    RichEditView.SetScrollBars(ssVertical);
    RichEditView.SetWantTabs(true);
    RichEditView.SetPopupMenu(&PopupMenuEdit);
    AlignControls();

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TFormView::BuildToolBar() {
    ImageList1.SetName("ImageList1");
    ImageList1.Width = 16;
    ImageList1.Height = 16;
    const std::string Blank = BlankPicture();
    for (int i = 0; i < kFirstPicture; ++i) ImageList1.AddFromData(Blank);
    for (const char* Picture : kPictures) ImageList1.Add(Picture);

    ToolBarMain.SetName("ToolBarMain");
    ToolBarMain.SetAlign(alTop);
    ToolBarMain.SetHeight(30);  // the buttons' height and the border
    ToolBarMain.SetBorderWidth(2);
    ToolBarMain.SetImages(&ImageList1);
    ToolBarMain.SetShowHint(true);
    AddToolButtons(ToolBarMain, *this, kToolButtons);
}

void TFormView::BuildPopupMenu() {
    PopupMenuEdit.SetName("PopupMenuEdit");
    for (const TItemDef& S : kPopupItems) {
        TMenuItem& Item = this->*S.Item;
        Item.SetName(S.Name);
        Item.SetCaption(S.Caption);
        if (S.Handler) Item.OnClick = [this, H = S.Handler](TObject* Sender) { (this->*H)(Sender); };
        PopupMenuEdit.Items.Add(Item);
    }
}

void TFormView::BuildButtons() {
    PanelBottom.SetName("PanelBottom");
    PanelBottom.SetAlign(alBottom);
    PanelBottom.SetHeight(41);
    struct TPushDef {
        TButton& Button;
        const char* Name;
        const char* Caption;
        int Left;
        THandler Handler;
    };
    const TPushDef Buttons[] = {
        {ButtonCopy, "ButtonCopy",
         "\x8F"
         "C\x90\xB3",
         104, &V::ButtonCopyClick},                                                           // 修正
        {ButtonDoc, "ButtonDoc", "DOC\x89\xBB", 184, &V::ButtonDocClick},                     // DOC化
        {ButtonClose, "ButtonClose", "\x95\xC2\x82\xB6\x82\xE9", 264, &V::ButtonCloseClick},  // 閉じる
    };
    for (const TPushDef& S : Buttons) {
        S.Button.SetName(S.Name);
        S.Button.SetParent(&PanelBottom);
        S.Button.SetCaption(S.Caption);
        S.Button.SetBounds(S.Left, 8, 75, 25);
        S.Button.OnClick = [this, H = S.Handler](TObject* Sender) { (this->*H)(Sender); };
    }
    ButtonCopy.SetDefault(true);
    ButtonClose.SetCancel(true);
}

// The platform's editor takes text of any length, so FormCreate has no
// limit to raise and does nothing.
void TFormView::FormCreate(TObject*) {}

void TFormView::FormShow(TObject*) {
    // The clipboard's text; a long one shows at once and goes on filling in
    // from the event loop.
    RichEditView.LoadFromClipboard();
    RichEditView.SetModified(false);
    RichEditView.SetSelStart(0);
    RichEditView.SetFocus();
}

void TFormView::CopyAllToClipboard() {
    RichEditView.SelectAll();
    RichEditView.CopyToClipboard();
}

void TFormView::ButtonCopyClick(TObject*) {
    CopyAllToClipboard();
    SetModalResult(mrOk);
}

// The viewer goes out of sight before the command's messages come up; the
// command builds from the clipboard, which holds the edited text by then.
void TFormView::ButtonDocClick(TObject*) {
    CopyAllToClipboard();
    Hide();
    if (FormTarnwellMain) FormTarnwellMain->TrayIconMainDblClick(this);
    SetModalResult(mrOk);
}

void TFormView::ButtonCloseClick(TObject*) {
    SetModalResult(mrCancel);
}

void TFormView::ToolButtonUndoClick(TObject*) {
    RichEditView.Undo();
}

void TFormView::ToolButtonCutClick(TObject*) {
    RichEditView.CutToClipboard();
}

void TFormView::ToolButtonCopyClick(TObject*) {
    RichEditView.CopyToClipboard();
}

void TFormView::ToolButtonPasteClick(TObject*) {
    RichEditView.PasteFromClipboard();
}

}  // namespace Tarnwell
