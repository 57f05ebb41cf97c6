#include "tray/UnitMain.h"

#include "palmout/AutoInst.h"
#include "palmout/DocDelivery.h"
#include "platform/FilePath.h"
#include "platform/IniFiles.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FormStyle.h"
#include "platform/gui/HotKey.h"
#include "platform/gui/IniBounds.h"
#include "platform/gui/Shell.h"
#include "platform/gui/SingleInstance.h"
#include "tray/UnitGlobal.h"
#include "tray/UnitPref.h"
#include "tray/UnitView.h"

namespace Tarnwell {

TFormTarnwellMain* FormTarnwellMain = nullptr;

namespace {

// The picture of the form and of its tray icon (tray/res/make_icons.py).
constexpr char kIconResource[] = ":/tray/Tarnwell.png";

// The settings file's sections and keys.
constexpr char kSecWindow[] = "Window";
constexpr char kSecUser[] = "User";
constexpr char kSecDB[] = "DB";
constexpr char kSecDOC[] = "DOC";
constexpr char kSecGlobal[] = "Global";

}  // namespace

TFormTarnwellMain::TFormTarnwellMain(TComponent* Owner)
    : TForm(Owner),
      TrayIconMain(this),
      PopupMenuMain(this),
      MenuView(this),
      MenuInstDir(this),
      N1(this),
      MenuPref(this),
      MenuExit(this),
      FTrayRetry(this) {
    SetName(kMainFormClassName + 1);  // "FormTarnwellMain"
    SetCaption("Tarnwell");
    SetBounds(190, 135, 171, 88);
    SetFormStyle(*this, fsStayOnTop);
    SetIconFile(kIconResource);

    // "ﾃｷｽﾄ内容を確認する..."
    MenuView.SetCaption("\xc3\xb7\xbd\xc4\x93\xe0\x97\x65\x82\xf0\x8a\x6d\x94\x46\x82\xb7\x82\xe9...");
    // "ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘを開く"
    MenuInstDir.SetCaption("\xb2\xdd\xbd\xc4\xb0\xd9\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xf0\x8a\x4a\x82\xad");
    N1.SetCaption("-");
    MenuPref.SetCaption("\x90\xdd\x92\xe8...");  // "設定..."
    MenuExit.SetCaption("\x8f\x49\x97\xb9");     // "終了"
    for (TMenuItem* Item : {&MenuView, &MenuInstDir, &N1, &MenuPref, &MenuExit})
        PopupMenuMain.Items.Add(*Item);
    MenuView.OnClick = [this](TObject* S) { MenuViewClick(S); };
    MenuInstDir.OnClick = [this](TObject* S) { MenuInstDirClick(S); };
    MenuPref.OnClick = [this](TObject* S) { MenuPrefClick(S); };
    MenuExit.OnClick = [this](TObject* S) { MenuExitClick(S); };
    PopupMenuMain.OnPopup = [this](TObject* S) { PopupMenuMainPopup(S); };

    // The icon as the form's stream gives it: tip "Tarnwell", not yet
    // visible (FormCreate puts it up).
    TrayIconMain.ReadState();
    TrayIconMain.Icon().LoadFromFile(kIconResource);
    TrayIconMain.SetRBPopupMenu(&PopupMenuMain);
    TrayIconMain.SetTipHelp("Tarnwell");
    TrayIconMain.OnClick = [this](TObject* S) { TrayIconMainClick(S); };
    TrayIconMain.OnDblClick = [this](TObject* S) { TrayIconMainDblClick(S); };
    TrayIconMain.Loaded();

    FTrayRetry.SetEnabled(false);
    FTrayRetry.SetInterval(kTrayRetryMs);
    FTrayRetry.OnTimer = [this](TObject*) { RetryTrayEntry(); };

    OnCreate = [this](TObject* S) { FormCreate(S); };
    // The close request is where FormClose runs. When writing the settings
    // fails the error is shown once and the program ends all the same: a
    // read-only program folder must not make the exit impossible.
    OnCloseQuery = [this](TObject* S, bool& CanClose) {
        CanClose = true;
        GuardedCall([&] { FormClose(S); });
    };
    OnDestroy = [this](TObject* S) { FormDestroy(S); };
    // A second start finds this window by the form's class name.
    RegisterWindowClass(kMainFormClassName, Window());
}

TFormTarnwellMain::~TFormTarnwellMain() {
    RegisterWindowClass(kMainFormClassName, nullptr);
    UnregisterHotKey(Handle(), DocHotKeyID);
    if (Application) Application->OnIdle = nullptr;
    if (FormTarnwellMain == this) FormTarnwellMain = nullptr;
}

void TFormTarnwellMain::FormCreate(TObject*) {
    try {
        TrayIconMain.SetVisible(true);
    } catch (const ENotifyIconError&) {
        // No tray entry: the tool is still reached through its hot key,
        // and the icon goes in when a tray appears (RetryTrayEntry).
    }
    FTrayRetry.SetEnabled(TrayIconMain.Visible() && !TrayIconMain.Added());
    Application->OnIdle = [this](TObject* Sender, bool& Done) { ApplicationIdle(Sender, Done); };
    TrayIconMain.SetTipHelp(kTipText);
    // A DllError leaves here: the settings are then neither read nor
    // (at close) written, and no hot key is registered.
    FUserData = std::make_unique<TUserData>(ProgramDir());
    UserData = FUserData.get();
    LoadSettings();
    FSettingsLoaded = true;
    if (!TrayIconMain.Visible()) {
        try {
            TrayIconMain.SetVisible(true);
        } catch (const ENotifyIconError&) {
        }
    }
    if (!HotKeyText.empty()) RegisterDocHotKey(TextToShortCut(HotKeyText));
    FTrayRetry.SetEnabled(TrayIconMain.Visible() && !TrayIconMain.Added());
}

void TFormTarnwellMain::RetryTrayEntry() {
    if (TrayIconMain.Visible() && !TrayIconMain.Added()) {
        // Only false followed by true asks the tray again.
        TrayIconMain.SetVisible(false);
        try {
            TrayIconMain.SetVisible(true);
        } catch (const ENotifyIconError&) {
        }
    }
    FTrayRetry.SetEnabled(TrayIconMain.Visible() && !TrayIconMain.Added());
}

void TFormTarnwellMain::FormClose(TObject*) {
    if (FSettingsLoaded) SaveSettings();
}

void TFormTarnwellMain::FormDestroy(TObject*) {
    UserData = nullptr;
    FUserData.reset();
    // Removed whatever HotKeyText says now: a key registered at start and
    // cleared since must not outlive the program either.
    UnregisterHotKey(Handle(), DocHotKeyID);
}

void TFormTarnwellMain::ApplicationIdle(TObject*, bool&) {
    if (FormView) {
        TFormView& V = *FormView;
        const bool HasText = Clipboard().HasText();
        V.ToolButtonUndo.SetEnabled(V.RichEditView.CanUndo());
        V.ToolButtonPaste.SetEnabled(HasText);
        const bool Selected = V.RichEditView.SelLength() > 0;
        V.ToolButtonCut.SetEnabled(Selected);
        V.ToolButtonCopy.SetEnabled(Selected);
        V.PopupUndo.SetEnabled(V.ToolButtonUndo.Enabled());
        V.PopupPaste.SetEnabled(V.ToolButtonPaste.Enabled());
        V.PopupCut.SetEnabled(V.ToolButtonCut.Enabled());
        V.PopupCopy.SetEnabled(V.ToolButtonCopy.Enabled());
        // The state the menu's opening gives, kept while the menu shows:
        // nothing to view without text on the clipboard.
        MenuView.SetEnabled(!V.Visible() && HasText);
    }
    if (FormPref) MenuPref.SetEnabled(!FormPref->Visible());
}

bool TFormTarnwellMain::LoadSettings() {
    TIniFile Ini(ProgramFileWithExt(".INI"));
    // The hidden form's bounds are kept although it never shows.
    ReadControlBounds(Ini, kSecWindow, *this);
    InstallUserName = Ini.ReadString(kSecUser, "Name", "");
    DBNameType = Ini.ReadInteger(kSecDB, "Name", 1);
    CompressDoc = Ini.ReadBool(kSecDOC, "Compress", true);
    IncludeBinary = Ini.ReadBool(kSecDOC, "Binary", false);
    HotKeyText = Ini.ReadString(kSecGlobal, "HotKey", "");
    return true;
}

bool TFormTarnwellMain::SaveSettings() {
    TIniFile Ini(ProgramFileWithExt(".INI"));
    WriteControlBounds(Ini, kSecWindow, *this);
    Ini.WriteString(kSecUser, "Name", InstallUserName);
    Ini.WriteInteger(kSecDB, "Name", DBNameType);
    Ini.WriteBool(kSecDOC, "Compress", CompressDoc);
    Ini.WriteBool(kSecDOC, "Binary", IncludeBinary);
    Ini.WriteString(kSecGlobal, "HotKey", HotKeyText);
    return true;
}

void TFormTarnwellMain::RegisterDocHotKey(TShortCut ShortCut) {
    const uint32_t Key = ShortCut & 0xFF;
    UnregisterHotKey(Handle(), DocHotKeyID);
    uint32_t Modifiers = 0;
    if (ShortCut & scShift) Modifiers += MOD_SHIFT;
    if (ShortCut & scAlt) Modifiers += MOD_ALT;
    if (ShortCut & scCtrl) Modifiers += MOD_CONTROL;
    // Text that names no key gives no hot key at all.
    if (Key != 0) RegisterHotKey(Handle(), DocHotKeyID, Modifiers, Key);
}

std::string TFormTarnwellMain::GetDesktopCorePath() {
    return TUserData::GetRegCorePath();
}

void TFormTarnwellMain::WMHotKey(TMessage& Message) {
    if (Message.WParam == static_cast<uintptr_t>(DocHotKeyID)) TrayIconMainDblClick(this);
}

void TFormTarnwellMain::WndProc(TMessage& Message) {
    if (Message.Msg == WM_HOTKEY) WMHotKey(Message);
}

void TFormTarnwellMain::PopupMenuMainPopup(TObject*) {
    if (FormView && !FormView->Visible()) MenuView.SetEnabled(Clipboard().HasText());
}

void TFormTarnwellMain::MenuViewClick(TObject*) {
    if (FormView) FormView->ShowModal();
}

void TFormTarnwellMain::MenuPrefClick(TObject*) {
    if (!FormPref || FormPref->ShowModal() != mrOk) return;
    if (!HotKeyText.empty())
        RegisterDocHotKey(TextToShortCut(HotKeyText));
    else
        UnregisterHotKey(Handle(), DocHotKeyID);
}

void TFormTarnwellMain::MenuInstDirClick(TObject*) {
    if (!UserData) {
        ErrorBox(kMsgNoBridge, Application->Title());
        return;
    }
    const int Index = FormPref ? FormPref->AutoInstallComboBox.ItemIndex() : -1;
    if (Index < 0) {
        // No user chosen: there is no install folder to open.
        ShowMessage(kMsgNoInstallUser);
        return;
    }
    const std::string Folder = InstallFolder(GetDesktopCorePath(), UserData->GetUserDirectory(Index));
    // A folder name that would lead out of the core folder opens nothing.
    if (!Folder.empty()) OpenFolder(Folder + "/");
}

void TFormTarnwellMain::TrayIconMainClick(TObject*) {
    // The main form stays hidden; an open dialog comes forward.
    BringApplicationToFront();
}

void TFormTarnwellMain::MenuExitClick(TObject*) {
    Close();
}

}  // namespace Tarnwell
