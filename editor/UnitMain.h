// UnitMain: Quillet's main window, a plain-text editor under a menu bar
// and a tool bar, above a one-panel status bar.
//
// Entry points: TFormMainQuillet (created first by the program entry, as
// FormMainQuillet) with its controls and handlers; QuerySaveChanges, the
// question every command asks before it replaces or abandons the text.
// The window owns the one Palm Desktop bridge (UserData of UnitGlobal)
// from FormCreate to FormDestroy.
//
// Failure: an exception that leaves a handler goes to the application's
// default handler. When FormCreate fails (above all a DllError from the
// bridge), the steps after the failing one do not run and the window still
// opens as an editor; such a run never writes the settings back (they were
// not read) and its install commands refuse with an error box instead of
// reaching the missing bridge. Covered by tests/editor/UnitMainTest.cpp.
//
// The feature code lives beside this file: UnitMain.cpp (creation, idle
// enabling, the edit commands, closing), UnitMainBuild.cpp (the controls
// and menus), and one file per group of commands: UnitMainFile.cpp
// (documents), UnitMainSettingsFile.cpp (the settings file),
// UnitMainDialogs.cpp (settings dialog, about box), UnitMainInstall.cpp,
// UnitMainURL.cpp, UnitMainFind.cpp, UnitMainInsert.cpp, UnitMainHTML.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/HistMenu.h"
#include "platform/IniFiles.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "regex/AWKStr.h"

class TUserData;
struct TDocOptions;
class TSessionCommit;

namespace Quillet {

// Caption and application title of a new text.
// "NewFile - Quillet Ver1.22"
inline constexpr char kNewFileCaption[] = "NewFile - Quillet Ver1.22";
// What follows a loaded file's name in the caption.
inline constexpr char kCaptionSuffix[] = " - Quillet Ver1.22";

class TFormMainQuillet : public TForm {
public:
    explicit TFormMainQuillet(TComponent* Owner);
    ~TFormMainQuillet() override;

    // Controls and components, in the window's field order.
    TToolBar ToolBarMain;
    TToolButton ToolButton1, ToolButtonOpen, ToolButtonClose, ToolButton4, ToolButtonUndo, ToolButton2,
        ToolButtonCut, ToolButtonCopy, ToolButtonPaste, ToolButton9, ToolButtonBM, ToolButtonTime;
    TRichEdit RichEditMain;
    TStatusBar StatusBarMain;
    TMainMenu MainMenu;
    TMenuItem MenuFile, MenuNew, MenuOpen, URLU1, MenuSave, MenuInstall, MenuOpenInstDir, FileN2, MenuSetting,
        T1, FileN1, MenuQuit;
    TMenuItem MenuEdit, MenuUndo, EditN1, EditCut, EditCopy, EditPaste, EditN2, MenuBM, EditDay, EditN3,
        MenuEditHTML;
    TMenuItem MenuFind, FindFind, FindReplace, FindNext;
    TMenuItem MenuHelp, MenuHelpContents, HelpAbout;
    TPopupMenu PopupMenuEdit;
    TMenuItem PopupUndo, N1, PopupCut, PopupCopy, PopupPaste;
    TPopupMenu PopupMenuTime;  // filled at each opening
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;
    TFindDialog FindDialog1;
    TReplaceDialog ReplaceDialog1;
    // The pattern component of the HTML-to-text command: CR LF line ends,
    // both dictionaries off.
    TAWKStr AWKStr1;
    TImageList ImageList1;  // the eight tool-bar pictures, indexes 0 to 7
    // The recent files, right after the separator FileN1 in the File menu;
    // opened by LoadSettings, closed (saved) by SaveSettings.
    THistoryMenu HistoryMenu1;

    // Window events.
    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void ApplicationIdle(TObject* Sender, bool& Done);
    void WMDropFiles(const std::vector<std::string>& Files);

    // File menu.
    void MenuNewClick(TObject* Sender);
    void MenuOpenClick(TObject* Sender);
    void URLU1Click(TObject* Sender);
    void MenuSaveClick(TObject* Sender);
    // The document's bytes as a save writes them: the bytes the last load
    // gave while the editor still shows that text (a database's lone LF
    // line ends survive an unedited save), otherwise the editor's text with
    // CR LF line ends.
    std::string DocumentBytes() const;
    // The DOC writer the Save command calls (BuildDocImage of
    // palmout/DocDelivery.h); tests put a failing one in.
    static std::function<bool(const std::string& Text, const std::string& Name, const TDocOptions& Options,
                              std::string& Image)>
        DocWriter;
    // The machine's available memory in bytes, -1 when unknown (what a
    // load is checked against); tests put a small one in.
    static std::function<int64_t()> AvailableMemory;
    // False, after telling the user (the too-large box with both sizes),
    // when Text of Lines lines (LineCountOf), already held by the caller,
    // would not fit the available memory once in the editor, or (the box
    // with the editor's limit instead) holds more bytes than the editor's
    // positions count. Changes nothing.
    bool RoomForText(const std::string& Text, size_t Lines);
    void MenuInstallClick(TObject* Sender);
    void MenuOpenInstDirClick(TObject* Sender);
    void MenuSettingClick(TObject* Sender);
    void T1Click(TObject* Sender);
    void MenuQuitClick(TObject* Sender);
    // Edit menu.
    void MenuUndoClick(TObject* Sender);
    void EditCutClick(TObject* Sender);
    void EditCopyClick(TObject* Sender);
    void EditPasteClick(TObject* Sender);
    void MenuBMClick(TObject* Sender);
    void EditDayClick(TObject* Sender);
    void MenuEditHTMLClick(TObject* Sender);
    // Search menu and the find and replace dialogs.
    void FindFindClick(TObject* Sender);
    void FindReplaceClick(TObject* Sender);
    void FindNextClick(TObject* Sender);
    void FindDialog1Find(TObject* Sender);
    void ReplaceDialog1Find(TObject* Sender);
    void ReplaceDialog1Replace(TObject* Sender);
    // Help menu.
    void MenuHelpContentsClick(TObject* Sender);
    void HelpAboutClick(TObject* Sender);
    // The time drop-down, the fixed-text keys and the recent-file list.
    void PopupMenuTimePopup(TObject* Sender);
    void TimeMenuItemClick(TObject* Sender);
    void RichEditMainKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void HistoryMenu1HistorySelected(const std::string& FileName);

    // The save-changes question: when the editor's text is modified, asks
    // (Yes/No); Yes clicks MenuSave, whose own dialog may still be
    // cancelled. There is no Cancel: the asking command always goes on.
    // While the program ends for a signal or the session's quit
    // (EndingUnattended) nobody can answer: nothing is asked or saved.
    void QuerySaveChanges();
    // The desktop session's question before it ends: when the text is
    // modified and the session lets the program ask, the save-changes
    // question with Cancel. Yes clicks MenuSave; Cancel, or a Yes whose save
    // did not take place (its dialog cancelled, a failure told), calls the
    // end of the session off. Without leave to ask nothing happens: the
    // quit that follows leaves the text unsaved.
    void QuerySessionEnd(TSessionCommit& Request);

    // The settings file: read once by FormCreate, written once at close.
    void LoadSettings();
    void SaveSettings();

    // True once FormCreate has read the settings; a run that never read
    // them must not write the start values over the stored ones.
    bool SettingsRead() const { return FSettingsRead; }

private:
    void BuildToolBar();
    void BuildEditor();
    void BuildMenus();
    void BuildDialogs();
    // Opens the file the command line names (the last step of FormCreate).
    void OpenCommandLineFile(const std::string& Argument);
    // True when the Palm Desktop bridge exists; otherwise tells the user in
    // an error box that this run cannot install.
    bool BridgeReady() const;

    std::unique_ptr<TUserData> FUserData;
    bool FSettingsRead = false;
    bool FIdleInstalled = false;
    // Search state (find, replace and find next).
    TSearchTypes FSearchOptions = 0;
    bool FFound = false;
    std::string FSearchText;
    // The 32-byte database name of the last DOC database opened.
    std::array<char, 32> FDocName{};
    // Items the time drop-down made at its last opening.
    std::vector<std::unique_ptr<TMenuItem>> FTimeItems;

    // Document handling (UnitMainFile.cpp).
    // The load steps shared by every road: false when the name is no
    // regular file (a folder, a pipe, a device), when a ".PRC"/".PDB" file
    // is no DOC database, or when the text is too large (the user was
    // told; nothing changed). Raises the file and stream errors; a failed
    // load changes nothing.
    bool LoadDocument(const std::string& FileName);
    // The load of the Open command and the history: nothing for a missing file.
    void OpenFile(const std::string& FileName);
    // Makes FileName the save proposal (the open dialog's name and kind),
    // as a drop and the command line do.
    void ProposeForSave(const std::string& FileName);
    // The DOC part of the Save command; false when it wrote nothing.
    bool SaveDocDatabase(const std::string& FileName, const std::string& Text);
    // False, after telling the user, when the file is too large to load.
    bool RoomForLoad(const std::string& FileName, bool Doc);
    // The check of RoomForLoad and RoomForText (UnitMainFile.cpp).
    bool RoomFor(int64_t Bytes, int64_t Lines, int64_t Held);
    // The bytes of the last load (what DocumentBytes gives for its text).
    std::string FLoadedBytes;
    // The name the last load read; empty after New.
    std::string FLoadedFile;
    // Named (a save's name with the extension its index added) spelled
    // as the document's own file or a file in its folder spells it when
    // only the extension's letter case differs; otherwise Named.
    std::string SpelledAsOnDisk(const std::string& Named) const;

    // The settings file (UnitMainSettingsFile.cpp).
    // The four font keys named after Control's Name, into or from Font;
    // each read defaults to Font's current value. SaveFont raises
    // EIniFileException when a write fails.
    void LoadFont(TIniFile& Ini, const TComponent& Control, TFont& Font);
    void SaveFont(TIniFile& Ini, const TComponent& Control, const TFont& Font);
    // The stored proxy password when it could not be opened at the load
    // (the user was told); written back as it was while no new password
    // has been entered. Empty otherwise.
    std::string FUnopenedPass;

    // Install (UnitMainInstall.cpp).

    // Web page download (UnitMainURL.cpp).

    // Find, replace and bookmark (UnitMainFind.cpp).
    // FSearchText and FSearchOptions := the dialog's search text and boxes.
    void TakeSearchFrom(const TFindDialog& Dialog);
    // True when the selection is the search text (the single Replace's test).
    bool SelectionIsHit() const;

    // Dates, times and fixed texts (UnitMainInsert.cpp).
    // Collapses the selection to its start and inserts Text there.
    void InsertBeforeSelection(const std::string& Text);
    // The texts of the time drop-down's items, by their Tag.
    std::vector<std::string> FTimeTexts;
};

extern TFormMainQuillet* FormMainQuillet;

}  // namespace Quillet
