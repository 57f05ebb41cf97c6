// The main window's creation, idle-time enabling, edit commands, help,
// closing and destruction.
#include "editor/UnitMain.h"

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "palmout/AutoInst.h"
#include "platform/FilePath.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/EndSession.h"

namespace Quillet {

TFormMainQuillet* FormMainQuillet = nullptr;

TFormMainQuillet::TFormMainQuillet(TComponent* Owner)
    : TForm(Owner),
      ToolBarMain(this),
      ToolButton1(this),
      ToolButtonOpen(this),
      ToolButtonClose(this),
      ToolButton4(this),
      ToolButtonUndo(this),
      ToolButton2(this),
      ToolButtonCut(this),
      ToolButtonCopy(this),
      ToolButtonPaste(this),
      ToolButton9(this),
      ToolButtonBM(this),
      ToolButtonTime(this),
      RichEditMain(this),
      StatusBarMain(this),
      MainMenu(this),
      MenuFile(this),
      MenuNew(this),
      MenuOpen(this),
      URLU1(this),
      MenuSave(this),
      MenuInstall(this),
      MenuOpenInstDir(this),
      FileN2(this),
      MenuSetting(this),
      T1(this),
      FileN1(this),
      MenuQuit(this),
      MenuEdit(this),
      MenuUndo(this),
      EditN1(this),
      EditCut(this),
      EditCopy(this),
      EditPaste(this),
      EditN2(this),
      MenuBM(this),
      EditDay(this),
      EditN3(this),
      MenuEditHTML(this),
      MenuFind(this),
      FindFind(this),
      FindReplace(this),
      FindNext(this),
      MenuHelp(this),
      MenuHelpContents(this),
      HelpAbout(this),
      PopupMenuEdit(this),
      PopupUndo(this),
      N1(this),
      PopupCut(this),
      PopupCopy(this),
      PopupPaste(this),
      PopupMenuTime(this),
      OpenDialog1(this),
      SaveDialog1(this),
      FindDialog1(this),
      ReplaceDialog1(this),
      AWKStr1(this),
      ImageList1(this),
      HistoryMenu1(this) {
    SetName("FormMainQuillet");
    SetCaption("Quillet");  // FormCreate puts the "NewFile" caption in at once
    // The designed place (420, 454) is not used: the desktop places the
    // window when it is made; the size stays.
    SetWidth(513);
    SetHeight(427);
    Position = poDefaultPosOnly;
    SetColor(clBtnFace);
    TFont Design = DefaultFormFont();  // ＭＳ Ｐゴシック, 12 pixels, Shift-JIS
    SetFont(Design);
    SetIconFile(":/editor/Quillet.png");

    BuildMenus();
    BuildToolBar();  // after the menus: the time button drops PopupMenuTime down
    BuildEditor();
    BuildDialogs();

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    OnDropFiles = [this](TObject*, const std::vector<std::string>& Files) { WMDropFiles(Files); };
}

// FormDestroy normally freed the bridge already. The idle handler points
// at this window, so it goes with it.
TFormMainQuillet::~TFormMainQuillet() {
    if (UserData == FUserData.get()) UserData = nullptr;
    if (FIdleInstalled && Application) Application->OnIdle = nullptr;
}

// A failing step (above all a DllError from the bridge) ends the creation
// there; the application's guard shows its message with the caption
// "Quillet", and the window opens as an editor all the same. Nothing after
// the failing step runs: no drop target, no idle handler, the caption stays
// "Quillet", the settings are not read (so they are not written at close).
void TFormMainQuillet::FormCreate(TObject*) {
    FUserData = std::make_unique<TUserData>(ProgramDir());
    UserData = FUserData.get();
    DragAcceptFiles(true);
    Application->OnIdle = [this](TObject* Sender, bool& Done) { ApplicationIdle(Sender, Done); };
    FIdleInstalled = true;
    SetCaption(kNewFileCaption);
    Application->SetTitle(kNewFileCaption);
    LoadSettings();
    FSettingsRead = true;
    OpenDialog1.InitialDir = InitDir;
    SaveDialog1.InitialDir = InitDir;
    // The command line's first argument names a file to open; the open
    // itself belongs to the document handling.
    if (!CommandLine.empty()) OpenCommandLineFile(CommandLine.front());
}

void TFormMainQuillet::FormCloseQuery(TObject*, bool& CanClose) {
    QuerySaveChanges();
    // A file opened during this run (open dialog, drop, command line) gives
    // the folder the next run starts in.
    if (!OpenDialog1.FileName.empty()) InitDir = ExtractFilePath(OpenDialog1.FileName);
    if (FSettingsRead) SaveSettings();
    CanClose = true;
}

void TFormMainQuillet::FormDestroy(TObject*) {
    UserData = nullptr;
    FUserData.reset();
}

// Enables the edit commands in the menu, the context menu and the tool bar
// together; nothing else is enabled or disabled here. Done stays as it came
// (true), so the loop then waits for the next message.
void TFormMainQuillet::ApplicationIdle(TObject*, bool&) {
    MenuUndo.SetEnabled(RichEditMain.CanUndo());
    PopupUndo.SetEnabled(MenuUndo.Enabled());
    ToolButtonUndo.SetEnabled(MenuUndo.Enabled());

    EditPaste.SetEnabled(Clipboard().HasText());
    PopupPaste.SetEnabled(EditPaste.Enabled());
    ToolButtonPaste.SetEnabled(EditPaste.Enabled());

    EditCut.SetEnabled(RichEditMain.SelLength() > 0);
    PopupCut.SetEnabled(EditCut.Enabled());
    ToolButtonCut.SetEnabled(EditCut.Enabled());

    EditCopy.SetEnabled(RichEditMain.SelLength() > 0);
    PopupCopy.SetEnabled(EditCopy.Enabled());
    ToolButtonCopy.SetEnabled(EditCopy.Enabled());
}

void TFormMainQuillet::MenuUndoClick(TObject*) {
    RichEditMain.Undo();
}

void TFormMainQuillet::EditCutClick(TObject*) {
    RichEditMain.CutToClipboard();
}

void TFormMainQuillet::EditCopyClick(TObject*) {
    RichEditMain.CopyToClipboard();
}

void TFormMainQuillet::EditPasteClick(TObject*) {
    RichEditMain.PasteFromClipboard();
}

void TFormMainQuillet::MenuQuitClick(TObject*) {
    Close();
}

// The help lies beside the program under its name; the platform shows the
// ".html" page of that name in place of a ".HLP" file.
void TFormMainQuillet::MenuHelpContentsClick(TObject*) {
    Application->HelpFile = ProgramFileWithExt(".HLP");
    Application->HelpContents();
}

void TFormMainQuillet::QuerySaveChanges() {
    if (!RichEditMain.Modified() || EndingUnattended()) return;
    if (YesNoBox(MsgSaveChanges.Text, MsgSaveChanges.Caption) == mrYes) MenuSave.Click();
}

void TFormMainQuillet::QuerySessionEnd(TSessionCommit& Request) {
    if (!RichEditMain.Modified() || !Request.AllowsInteraction()) return;
    const int Answer = YesNoCancelBox(MsgSaveChanges.Text, MsgSaveChanges.Caption);
    if (Answer == mrYes) MenuSave.Click();
    if (Answer == mrCancel || (Answer == mrYes && RichEditMain.Modified())) Request.Cancel();
}

bool TFormMainQuillet::BridgeReady() const {
    if (UserData) return true;
    ErrorBox(MsgNoBridge.Text, MsgNoBridge.Caption);
    return false;
}

}  // namespace Quillet
