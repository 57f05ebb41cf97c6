// The main window's controls, menus and tool bar as the window is designed:
// names, captions, shortcuts, pictures, hints and the handlers they fire.
#include "editor/UnitMain.h"

namespace Quillet {

namespace {

using THandler = void (TFormMainQuillet::*)(TObject*);

// One menu item of the design: a caption of "-" is a separator.
struct TItemDef {
    // Pointer to one of the form's own item members, so a single constant table can serve the
    // form; AddItems reaches the item with Form.*Item.
    TMenuItem TFormMainQuillet::*Item;
    const char* Name;
    const char* Caption;
    // 0 leaves the item without a shortcut. Ctrl builds the Ctrl combinations, and a plain virtual
    // key such as VK_F3 is stored as it is.
    TShortCut Key;
    // Null for separators, and AddItems then sets no OnClick.
    THandler Handler;
};

// ORs the Ctrl modifier flag with the key's character code: Ctrl('N') is scCtrl | 'N'. The cast
// through uint8_t keeps a char with its high bit set from sign-extending into the modifier bits.
constexpr TShortCut Ctrl(char Key) {
    return static_cast<TShortCut>(scCtrl | static_cast<uint8_t>(Key));
}

using F = TFormMainQuillet;

// ﾌｧｲﾙ(&F)
constexpr TItemDef kFileMenu[] = {
    {&F::MenuNew, "MenuNew", "\x90V\x8BK\x8D\xEC\x90\xAC(&N)", Ctrl('N'), &F::MenuNewClick},  // 新規作成(&N)
    {&F::MenuOpen, "MenuOpen", "\x8AJ\x82\xAD(&O)...", Ctrl('O'), &F::MenuOpenClick},         // 開く(&O)...
    {&F::URLU1, "URLU1", "URL\x82\xA9\x82\xE7\x8AJ\x82\xAD(&U)...", 0, &F::URLU1Click},  // URLから開く(&U)...
    {&F::MenuSave, "MenuSave", "\x95\xDB\x91\xB6(&S)...", Ctrl('S'), &F::MenuSaveClick},  // 保存(&S)...
    {&F::MenuInstall, "MenuInstall", "\xB2\xDD\xBD\xC4\xB0\xD9(&I)...", Ctrl('I'),  // ｲﾝｽﾄｰﾙ(&I)...
     &F::MenuInstallClick},
    {&F::MenuOpenInstDir, "MenuOpenInstDir",  // ｲﾝｽﾄｰﾙﾃﾞｨﾚｸﾄﾘを開く(&D)...
     "\xB2\xDD\xBD\xC4\xB0\xD9\xC3\xDE\xA8\xDA\xB8\xC4\xD8\x82\xF0\x8AJ\x82\xAD(&D)...", 0,
     &F::MenuOpenInstDirClick},
    {&F::FileN2, "FileN2", "-", 0, nullptr},
    {&F::MenuSetting, "MenuSetting", "\x90\xDD\x92\xE8(&C)...", 0, &F::MenuSettingClick},  // 設定(&C)...
    {&F::T1, "T1", "\x92\xE8\x8C^\x95\xB6\x82\xCC\x95\xD2\x8FW(&T)...", Ctrl('T'),
     &F::T1Click},                            // 定型文の編集(&T)...
    {&F::FileN1, "FileN1", "-", 0, nullptr},  // the recent files go in after it
    {&F::MenuQuit, "MenuQuit", "\x8FI\x97\xB9(&Q)", Ctrl('Q'), &F::MenuQuitClick},  // 終了(&Q)
};

// 編集(&E)
constexpr TItemDef kEditMenu[] = {
    {&F::MenuUndo, "MenuUndo", "\x8C\xB3\x82\xC9\x96\xDF\x82\xB7(&U)", Ctrl('Z'),
     &F::MenuUndoClick},  // 元に戻す(&U)
    {&F::EditN1, "EditN1", "-", 0, nullptr},
    {&F::EditCut, "EditCut", "\xB6\xAF\xC4(&T)", Ctrl('X'), &F::EditCutClick},         // ｶｯﾄ(&T)
    {&F::EditCopy, "EditCopy", "\xBA\xCB\xDF\xB0(&C)", Ctrl('C'), &F::EditCopyClick},  // ｺﾋﾟｰ(&C)
    {&F::EditPaste, "EditPaste", "\xCD\xDF\xB0\xBD\xC4(&P)", Ctrl('V'), &F::EditPasteClick},  // ﾍﾟｰｽﾄ(&P)
    {&F::EditN2, "EditN2", "-", 0, nullptr},
    {&F::MenuBM, "MenuBM", "\xCC\xDE\xAF\xB8\xCF\xB0\xB8\x82\xF0\x91}\x93\xFC(&B)",
     Ctrl('B'),  // ﾌﾞｯｸﾏｰｸを挿入(&B)
     &F::MenuBMClick},
    {&F::EditDay, "EditDay", "\x93\xFA\x95t\x82\xF0\x91}\x93\xFC(&D)", Ctrl('D'),
     &F::EditDayClick},  // 日付を挿入(&D)
    {&F::EditN3, "EditN3", "-", 0, nullptr},
    {&F::MenuEditHTML, "MenuEditHTML",
     "HTML\x81\xA8\x83"
     "e\x83L\x83X\x83g\x8F\x88\x97\x9D(&H)",
     0,  // HTML→テキスト処理(&H)
     &F::MenuEditHTMLClick},
};

// 検索(&S)
constexpr TItemDef kFindMenu[] = {
    {&F::FindFind, "FindFind", "\x8C\x9F\x8D\xF5(&F)...", Ctrl('F'), &F::FindFindClick},  // 検索(&F)...
    {&F::FindReplace, "FindReplace", "\x92u\x8A\xB7(&R)...", Ctrl('R'), &F::FindReplaceClick},  // 置換(&R)...
    {&F::FindNext, "FindNext", "\x8E\x9F\x82\xF0\x8C\x9F\x8D\xF5(&N)", VK_F3,
     &F::FindNextClick},  // 次を検索(&N)
};

// ﾍﾙﾌﾟ(&H)
constexpr TItemDef kHelpMenu[] = {
    {&F::MenuHelpContents, "MenuHelpContents", "\x96\xDA\x8E\x9F(&C)", 0,
     &F::MenuHelpContentsClick},  // 目次(&C)
    {&F::HelpAbout, "HelpAbout", "\xCA\xDE\xB0\xBC\xDE\xAE\xDD\x8F\xEE\x95\xF1(&A)...",
     0,  // ﾊﾞｰｼﾞｮﾝ情報(&A)...
     &F::HelpAboutClick},
};

// The editor's context menu: the same commands as the Edit menu.
constexpr TItemDef kPopupEdit[] = {
    {&F::PopupUndo, "PopupUndo", "\x8C\xB3\x82\xC9\x96\xDF\x82\xB7(&U)", 0,
     &F::MenuUndoClick},  // 元に戻す(&U)
    {&F::N1, "N1", "-", 0, nullptr},
    {&F::PopupCut, "PopupCut", "\xB6\xAF\xC4(&T)", 0, &F::EditCutClick},                // ｶｯﾄ(&T)
    {&F::PopupCopy, "PopupCopy", "\xBA\xCB\xDF\xB0(&C)", 0, &F::EditCopyClick},         // ｺﾋﾟｰ(&C)
    {&F::PopupPaste, "PopupPaste", "\xCD\xDF\xB0\xBD\xC4(&P)", 0, &F::EditPasteClick},  // ﾍﾟｰｽﾄ(&P)
};

// One tool button of the design; Picture -1 is a separator.
constexpr TToolButtonDef<TFormMainQuillet> kToolButtons[] = {
    {&F::ToolButton1, "ToolButton1", -1, "", nullptr},
    {&F::ToolButtonOpen, "ToolButtonOpen", 0, "\xCC\xA7\xB2\xD9\x82\xF0\x8AJ\x82\xAD",
     &F::MenuOpenClick},  // ﾌｧｲﾙを開く
    {&F::ToolButtonClose, "ToolButtonClose", 1,
     "\xCC\xA7\xB2\xD9\x82\xF0\x95\xDB\x91\xB6\x82\xB7\x82\xE9",  // ﾌｧｲﾙを保存する
     &F::MenuSaveClick},
    {&F::ToolButton4, "ToolButton4", -1, "", nullptr},
    {&F::ToolButtonUndo, "ToolButtonUndo", 2,
     "\x93\xE0\x97"
     "e\x82\xF0\x8C\xB3\x82\xC9\x96\xDF\x82\xB7",  // 内容を元に戻す
     &F::MenuUndoClick},
    {&F::ToolButton2, "ToolButton2", -1, "", nullptr},
    {&F::ToolButtonCut, "ToolButtonCut", 3,
     "\x83J\x83"
     "b\x83g",
     &F::EditCutClick},                                                                       // カット
    {&F::ToolButtonCopy, "ToolButtonCopy", 4, "\x83R\x83s\x81[", &F::EditCopyClick},          // コピー
    {&F::ToolButtonPaste, "ToolButtonPaste", 5, "\x83y\x81[\x83X\x83g", &F::EditPasteClick},  // ペースト
    {&F::ToolButton9, "ToolButton9", -1, "", nullptr},
    {&F::ToolButtonBM, "ToolButtonBM", 6,  // ブックマークを挿入する
     "\x83u\x83"
     "b\x83N\x83}\x81[\x83N\x82\xF0\x91}\x93\xFC\x82\xB7\x82\xE9",
     &F::MenuBMClick},
    {&F::ToolButtonTime, "ToolButtonTime", 7, "", &F::EditDayClick},  // drop-down, no hint
};

// The pictures of ImageList1 by index: open folder, floppy disk, curved
// arrow, scissors, two pages, clipboard with a page, slanted tag, clock.
constexpr const char* kPictures[] = {
    ":/editor/ToolOpen.png", ":/editor/ToolSave.png",  ":/editor/ToolUndo.png",     ":/editor/ToolCut.png",
    ":/editor/ToolCopy.png", ":/editor/ToolPaste.png", ":/editor/ToolBookmark.png", ":/editor/ToolTime.png",
};

// ﾃｷｽﾄﾌｧｲﾙ(*.TXT)|*.TXT|DOCﾌｧｲﾙ(*.PRC)|*.PRC|DOCﾌｧｲﾙ(*.PDB)|*.PDB
#define QUILLET_DOC_FILTERS                                                                                 \
    "\xC3\xB7\xBD\xC4\xCC\xA7\xB2\xD9(*.TXT)|*.TXT|DOC\xCC\xA7\xB2\xD9(*.PRC)|*.PRC|DOC\xCC\xA7\xB2\xD9(*." \
    "PDB)|*.PDB"
// ...|HTMLﾌｧｲﾙ(*.HTML,*.HTML)|*.HTML;*.HTM|すべてのﾌｧｲﾙ(*.*)|*.*
constexpr char kOpenFilter[] = QUILLET_DOC_FILTERS
    "|HTML\xCC\xA7\xB2\xD9(*.HTML,*.HTML)|*.HTML;*.HTM|\x82\xB7\x82\xD7\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9(*.*)|"
    "*.*";
// The save dialog lists only the three document kinds, so its indexes 1 to 3 mean TXT, PRC and PDB
// (SaveExtOf). The open filter adds HTML and all files as indexes 4 and 5.
constexpr char kSaveFilter[] = QUILLET_DOC_FILTERS;
#undef QUILLET_DOC_FILTERS

// Taking the table by array reference lets N be deduced, so no count is passed. Items are named,
// captioned and given their shortcut in table order, so the table's order is the menu's order.
template <size_t N>
void AddItems(F& Form, TMenuItem& Parent, const TItemDef (&Defs)[N]) {
    for (const TItemDef& S : Defs) {
        TMenuItem& Item = Form.*S.Item;
        Item.SetName(S.Name);
        Item.SetCaption(S.Caption);
        Item.SetShortCut(S.Key);
        // The lambda holds the form by reference and the member-function pointer by value, so each
        // item calls its own handler on this form. The items are members of the same form.
        if (S.Handler) Item.OnClick = [&Form, H = S.Handler](TObject* Sender) { (Form.*H)(Sender); };
        Parent.Add(Item);
    }
}

// A top-level item gets only a name and a caption; its children are added by AddItems right after.
void AddTopMenu(TMainMenu& Menu, TMenuItem& Top, const char* Name, const char* Caption) {
    Top.SetName(Name);
    Top.SetCaption(Caption);
    Menu.Items.Add(Top);
}

}  // namespace

// Each top menu is added to the bar before its items, in the order File, Edit, Search, Help. That
// order is the menu bar's order from left to right.
void TFormMainQuillet::BuildMenus() {
    AddTopMenu(MainMenu, MenuFile, "MenuFile", "\xCC\xA7\xB2\xD9(&F)");  // ﾌｧｲﾙ(&F)
    AddItems(*this, MenuFile, kFileMenu);
    AddTopMenu(MainMenu, MenuEdit, "MenuEdit", "\x95\xD2\x8FW(&E)");  // 編集(&E)
    AddItems(*this, MenuEdit, kEditMenu);
    AddTopMenu(MainMenu, MenuFind, "MenuFind", "\x8C\x9F\x8D\xF5(&S)");  // 検索(&S)
    AddItems(*this, MenuFind, kFindMenu);
    AddTopMenu(MainMenu, MenuHelp, "MenuHelp", "\xCD\xD9\xCC\xDF(&H)");  // ﾍﾙﾌﾟ(&H)
    AddItems(*this, MenuHelp, kHelpMenu);
    // The bar is attached only once all four menus are filled.
    SetMenu(&MainMenu);

    PopupMenuEdit.SetName("PopupMenuEdit");
    // The popup items reuse the Edit menu's handlers with Key 0, so each Ctrl shortcut is bound
    // once, through the Edit menu.
    AddItems(*this, PopupMenuEdit.Items, kPopupEdit);
    PopupMenuTime.SetName("PopupMenuTime");
    // Captions made at run time (dates and times) show as they are.
    PopupMenuTime.AutoHotkeys = false;
    // Runs each time the drop-down opens, which is when the time items are made.
    PopupMenuTime.OnPopup = [this](TObject* Sender) { PopupMenuTimePopup(Sender); };

    HistoryMenu1.SetName("HistoryMenu1");
    // FileN1 was added to MenuFile just above, directly before MenuQuit, so the recent files land
    // between the separator and Quit.
    HistoryMenu1.SetTargetMenuItem(&FileN1);  // a separator: the items go right after it
    // The name arrives by const reference. The handler copies it before doing anything, because
    // the menu rebuilds while the handler runs.
    HistoryMenu1.OnHistorySelected = [this](const std::string& FileName) {
        HistoryMenu1HistorySelected(FileName);
    };
}

// The image list is filled before SetImages and before the buttons, whose Picture values index
// kPictures in the order they are added here.
void TFormMainQuillet::BuildToolBar() {
    ImageList1.SetName("ImageList1");
    ImageList1.Width = 16;
    ImageList1.Height = 16;
    for (const char* Picture : kPictures) ImageList1.Add(Picture);

    ToolBarMain.SetName("ToolBarMain");
    ToolBarMain.SetAlign(alTop);
    ToolBarMain.SetHeight(34);
    ToolBarMain.SetBorderWidth(2);
    ToolBarMain.SetImages(&ImageList1);
    ToolBarMain.SetShowHint(true);
    // The time button's face runs the date command, its arrow drops the
    // time menu down.
    ToolButtonTime.Style = tbsDropDown;
    ToolButtonTime.SetDropdownMenu(&PopupMenuTime);
    // Walks kToolButtons in order. Picture -1 entries become separators; the others take their
    // image index, hint and click handler.
    AddToolButtons(ToolBarMain, *this, kToolButtons);
}

// alClient fills the space the top tool bar and the bottom status bar leave, so the editor resizes
// with the window.
void TFormMainQuillet::BuildEditor() {
    RichEditMain.SetName("RichEditMain");
    RichEditMain.SetAlign(alClient);
    // With HideSelection off, the selection stays visible while the find or replace dialog has the
    // focus.
    RichEditMain.SetHideSelection(false);
    RichEditMain.SetScrollBars(ssVertical);
    RichEditMain.SetWordWrap(true);
    // Tab keys go into the text instead of moving the focus to another control.
    RichEditMain.SetWantTabs(true);
    RichEditMain.SetPopupMenu(&PopupMenuEdit);
    // The window's font stays in place until LoadSettings or the settings dialog replaces it.
    RichEditMain.SetFont(Font());  // the window's until the settings load sets it
    RichEditMain.OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        RichEditMainKeyDown(Sender, Key, Shift);
    };

    StatusBarMain.SetName("StatusBarMain");
    StatusBarMain.SetAlign(alBottom);
    StatusBarMain.SetSimplePanel(false);
    // LoadDocument writes a DOC database's name into panel 0, so the panel must exist before any
    // load, the command-line one included.
    StatusBarMain.AddPanel(50);  // panel 0: the last DOC database's name
}

void TFormMainQuillet::BuildDialogs() {
    OpenDialog1.SetName("OpenDialog1");
    OpenDialog1.Filter = kOpenFilter;
    // Index 3 is the DOC (*.PDB) entry in both filters, so the first open and the first save
    // propose a .PDB database. ProposeForSave later sets the open index from the file's extension,
    // and MenuSaveClick turns an open index of 1 into a save index of 2.
    OpenDialog1.FilterIndex = 3;
    SaveDialog1.SetName("SaveDialog1");
    SaveDialog1.Filter = kSaveFilter;
    SaveDialog1.FilterIndex = 3;
    // The dialog asks before overwriting a file, hides the read-only box and refuses a read-only
    // target.
    SaveDialog1.Options = ofOverwritePrompt | ofHideReadOnly | ofNoReadOnlyReturn;

    FindDialog1.SetName("FindDialog1");
    // frDown with frHideUpDown: every search runs downward, and the user gets no direction
    // buttons.
    FindDialog1.SetOptions(frDown | frHideUpDown);
    FindDialog1.OnFind = [this](TObject* Sender) { FindDialog1Find(Sender); };
    ReplaceDialog1.SetName("ReplaceDialog1");
    // The replace dialog's options are left at their defaults; only its two events are wired.
    ReplaceDialog1.OnFind = [this](TObject* Sender) { ReplaceDialog1Find(Sender); };
    ReplaceDialog1.OnReplace = [this](TObject* Sender) { ReplaceDialog1Replace(Sender); };

    AWKStr1.SetName("AWKStr1");
    // CR LF matches the line ends the editor's text uses, which MenuEditHTMLClick passes to
    // HtmlToText together with this component.
    AWKStr1.LineSeparator = mcls_CRLF;
    AWKStr1.SetUseFuzzyCharDic(false);
    AWKStr1.SetUseSynonymDic(false);
}

}  // namespace Quillet
