// Our common controls: image list, tool bar with its
// buttons, status bar with panels, the rich edit in plain-text mode and
// the hot-key edit.
//
// Entry points: TImageList, TToolBar, TToolButton, TStatusBar, TRichEdit,
// THotKey.
//
// TRichEdit holds Shift-JIS text: Text() gives every line break as CR LF
// and nothing after the last line; SetText takes CR LF, a lone LF or a
// lone CR as a break. Bytes that are no code page 932 character travel
// through the editor unchanged (platform/CP932.h). Positions and lengths
// (SelStart, SelLength, FindText) count characters: a one- or two-byte
// character is one, a line break is one. Ctrl+Z/X/C/V (and Shift+Del,
// Ctrl+Ins, Shift+Ins) are never taken by the editor itself: they go to
// the window's menu shortcuts, so menu, context menu, tool bar and keys
// all run the same handlers; a key whose menu item is disabled falls back
// to the editor's own Undo/CutToClipboard/CopyToClipboard/
// PasteFromClipboard (plain text only). Covered by tests/gui/ComCtrlsTest.cpp
// and tests/gui/RichEditFillTest.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Menus.h"

class QIcon;
class QToolButton;

// Pictures of one size for tool bars and menus.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;
    int Width = 16;
    int Height = 16;
    // Appends the picture in an image file or Qt resource path (":/...");
    // returns its index. Raises EFOpenError when the image cannot be read.
    int Add(const std::string& Path);
    // Appends a picture from image bytes (PNG, XPM, ...); raises
    // EReadError when they are no image.
    int AddFromData(const std::string& Bytes);
    int Count() const;
    // The picture at Index; an empty icon for a bad index.
    QIcon Icon(int Index) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsSeparator, tbsDropDown };

// A button of a tool bar; made with its owner, then placed by
// TToolBar::Add (left to right in the order added).
class TToolButton : public TComponent {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;
    TToolButton(const TToolButton&) = delete;
    TToolButton& operator=(const TToolButton&) = delete;

    // Set before Add (a separator has no button).
    TToolButtonStyle Style = tbsButton;
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int V);
    // Shown as the tool tip.
    void SetHint(const std::string& V);
    const std::string& Hint() const { return FHint; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V);
    // The face's click (for a drop-down button, the face only).
    TNotifyEvent OnClick;
    void Click();
    // The menu of a drop-down button's arrow (not owned).
    void SetDropdownMenu(TPopupMenu* Menu);

    QToolButton* Button() const { return FButton; }

private:
    void Place(TToolBar& Bar);
    void UpdateIcon();
    TToolBar* FBar = nullptr;
    QToolButton* FButton = nullptr;
    TPopupMenu* FMenu = nullptr;
    std::string FHint;
    int FImageIndex = -1;
    bool FEnabled = true;
    friend class TToolBar;
};

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    // Pictures of the buttons (not owned).
    void SetImages(TImageList* Images);
    TImageList* Images() const { return FImages; }
    void SetBorderWidth(int V);
    // Shows the buttons' hints as tool tips (on by default).
    void SetShowHint(bool V);
    // Appends Button (a separator when its Style says so).
    void Add(TToolButton& Button);
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TToolButton* Buttons(int Index) const;

private:
    TImageList* FImages = nullptr;
    std::vector<TToolButton*> FButtons;
    bool FShowHint = true;
    friend class TToolButton;
};

// One button of a form's tool bar as the form's design lists it: a
// Picture below 0 makes a separator; a button without a Handler has no
// click of its own.
template <class TOwner>
struct TToolButtonDef {
    TToolButton TOwner::*Button;
    const char* Name;
    int Picture;
    const char* Hint;
    void (TOwner::*Handler)(TObject*);
};

// Names and appends Owner's buttons to Bar in the order of Defs, each
// with its picture, hint and click handler.
template <class TOwner, size_t N>
void AddToolButtons(TToolBar& Bar, TOwner& Owner, const TToolButtonDef<TOwner> (&Defs)[N]) {
    for (const TToolButtonDef<TOwner>& S : Defs) {
        TToolButton& Button = Owner.*S.Button;
        Button.SetName(S.Name);
        if (S.Picture < 0) {
            Button.Style = tbsSeparator;
        } else {
            Button.SetImageIndex(S.Picture);
            Button.SetHint(S.Hint);
        }
        if (S.Handler) Button.OnClick = [&Owner, H = S.Handler](TObject* Sender) { (Owner.*H)(Sender); };
        Bar.Add(Button);
    }
}

class TStatusPanel {
public:
    std::string Text() const { return FText; }
    void SetText(const std::string& V);
    int Width() const { return FWidth; }
    void SetWidth(int V);

private:
    class QLabel* FLabel = nullptr;
    std::string FText;
    int FWidth = 50;
    friend class TStatusBar;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    // Appends a panel Width pixels wide; returns its index.
    int AddPanel(int Width);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    // Raises ERangeError for a bad index.
    TStatusPanel& Panels(int Index);
    // In simple mode the bar shows SimpleText instead of its panels.
    void SetSimplePanel(bool V);
    void SetSimpleText(const std::string& V);

private:
    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
    class QLabel* FSimple = nullptr;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TSearchType : int { stWholeWord = 1, stMatchCase = 2 };
using TSearchTypes = int;

// The rich edit control in plain-text mode.
class TRichEdit : public TControl {
public:
    explicit TRichEdit(TComponent* AOwner);
    ~TRichEdit() override;

    // The whole text, line breaks as CR LF, nothing added after the last line.
    std::string Text() const;
    // Replaces the whole text; clears the undo history and the modified
    // flag. A 0 byte is kept like any other (cutting the text there would
    // lose the rest).
    void SetText(const std::string& V);
    void Clear() { SetText(std::string()); }
    // As SetText, for a text that may be long (the viewer's clipboard): a
    // short one goes in at once; of a long one the first part (about 128
    // KiB, up to a line break) goes in at once, so the editor shows and
    // answers at once, and the rest is added at the end a piece at a time
    // from the event loop once the editor has painted, under a busy cursor
    // over the editor, waiting while the editor is hidden. Every call and every key sees the
    // whole text all the same: those that read past the part in, or edit
    // (and typing, input, drops), first add the rest at once. The caret,
    // the scroll position, the modified flag and the (empty) undo history
    // are those SetText would give; OnChange fires once.
    void SetTextInPieces(std::string V);
    // The clipboard's text as SetTextInPieces(Clipboard().AsText()) puts it
    // in, the conversion from the clipboard's form going piece by piece too.
    void LoadFromClipboard();
    // True while SetTextInPieces has text still to add.
    bool Filling() const;
    // What Text() gives after SetText(V): every line break as CR LF, each
    // character as the code page writes it back.
    static std::string EditorForm(const std::string& V);
    // Streams the text: LoadFromStream reads from the stream's position to
    // its end, SaveToStream writes Text() at the stream's position.
    void LoadFromStream(TStream& S);
    void SaveToStream(TStream& S) const;

    // Lines (without their breaks): a break at the very end does not
    // begin a further line, and an empty text has no lines.
    int LineCount() const;
    std::string Lines(int Index) const;  // ERangeError outside 0..LineCount-1
    // Appends S as a new last line (preceded by a break when the text does
    // not already end with one, followed by CR LF).
    void AddLine(const std::string& S);

    bool Modified() const;
    void SetModified(bool V);
    bool CanUndo() const;
    void Undo();
    void ClearUndo();

    int SelStart() const;
    // Puts the caret at V (clamped to the text) with nothing selected.
    void SetSelStart(int V);
    int SelLength() const;
    // Selects SelLength characters from SelStart (clamped to the text).
    void SetSelLength(int V);
    std::string SelText() const;
    // Replaces the selection with V (one undo step); the caret ends after it.
    void SetSelText(const std::string& V);
    void SelectAll();
    // Length of the text and of a Shift-JIS text in the editor's units.
    int TextLength() const;
    static int UnitLength(const std::string& S);

    // Finds S in [StartPos, StartPos + Length) (Length -1: to the end).
    // Returns the position or -1. Without stMatchCase the ASCII letters
    // and the full-width Latin letters match either case; with stWholeWord
    // a hit must not touch an ASCII letter, digit or "_" on either side
    // (two-byte characters are word boundaries).
    int FindText(const std::string& S, int StartPos, int Length, TSearchTypes Options) const;
    // Replaces every hit of S from StartPos to the end by R, each search
    // going on after the previous replacement (so R is never searched, and
    // the whole-word test sees the text as already replaced), in one undo
    // step. Hits are those FindText finds. The caret ends after the last
    // replacement, or at StartPos when there was none. Returns the number
    // of replacements.
    int ReplaceAll(const std::string& S, const std::string& R, int StartPos, TSearchTypes Options);

    // Plain text only, in Shift-JIS.
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    // Font of all text; Color is the background.
    void SetWordWrap(bool V);
    bool WordWrap() const { return FWordWrap; }
    void SetWantTabs(bool V);
    void SetHideSelection(bool V);
    void SetScrollBars(TScrollStyle V);
    void SetReadOnly(bool V);

    // Stops repainting until the matching EndUpdate (they nest).
    void BeginUpdate();
    void EndUpdate();

    // Every key press before the editor acts on it (Key = 0 stops it).
    TKeyEvent OnKeyDown;
    TNotifyEvent OnChange;

protected:
    void ApplyFontAndColor() override;

private:
    // Runs Edit, which puts text made from Shift-JIS into the document.
    void SetSjisText(const std::function<void()>& Edit);
    // Adds what SetTextInPieces has still to add, now; nothing otherwise.
    void FinishFill() const;
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    struct TFill;  // RichEditFill.h
    std::unique_ptr<TFill> FFill;
    bool FWordWrap = true;
    int FUpdateCount = 0;
};

// Classes of key combinations a hot-key edit can refuse, by the modifiers
// held with the key (a set of them is THKInvalidKeys).
enum THKInvalidKey : int {
    hcNone = 1,
    hcShift = 2,
    hcCtrl = 4,
    hcAlt = 8,
    hcShiftCtrl = 16,
    hcShiftAlt = 32,
    hcCtrlAlt = 64,
    hcShiftCtrlAlt = 128
};
using THKInvalidKeys = int;
// Modifiers a refused combination gets in place of its own.
enum THKModifier : int { hkShift = 1, hkCtrl = 2, hkAlt = 4, hkExt = 8 };
using THKModifiers = int;

// The hot-key edit: shows and takes a key combination. It shows the
// shortcut text of its value ("Ctrl+Alt+D"), "なし" for none, and the
// modifiers held while a combination is being typed. Only keys of the key
// table (KeyTable.h) with Shift, Ctrl and Alt are taken; another key, or
// one typed with the Windows (Super) key, is refused and the value stays.
// Esc, Enter and Tab without a modifier go to the form (cancel, default
// button, next control) and are never taken.
class THotKey : public TControl {
public:
    explicit THotKey(TComponent* AOwner);
    TShortCut HotKey() const { return FValue; }
    // Sets the value as it is (the rules below apply to typed keys only).
    void SetHotKey(TShortCut V);
    TNotifyEvent OnChange;
    // Internal: a combination typed into the edit (a value of the key
    // table); applies the rules, stores and shows it, fires OnChange.
    void TypeCombination(TShortCut V);

    // Typing rules, none by default: a typed combination whose class is in
    // InvalidKeys takes Modifiers (without hkExt) in place of its own; with
    // no substitute modifier it is refused and the value becomes 0.
    THKInvalidKeys InvalidKeys = 0;
    THKModifiers Modifiers = 0;
    // What a typed V becomes under the rules.
    TShortCut ApplyRules(TShortCut V) const;

private:
    void ShowValue();
    TShortCut FValue = 0;
};
