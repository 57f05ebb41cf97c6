// Message boxes and the common dialogs: open, save, font, colour, find
// and replace.
//
// Entry points: SystemErrorBox, YesNoBox, YesNoCancelBox, ErrorBox,
// PlainBox/ShowMessage
// (one function for each kind of box the programs show), MessageBoxSeam,
// TOpenDialog, TSaveDialog, TFontDialog, TColorDialog, TFindDialog,
// TReplaceDialog, DialogSeam.
//
// Seams: every message box goes through MessageBoxSeam and every
// Execute() through DialogSeam when they are set, so tests answer them
// without a window. While the program ends with nobody to answer
// (EndingUnattended, EndSession.h) no box is shown: its text goes to
// standard error. Texts are Shift-JIS. Covered by tests/gui/DialogsTest.cpp
// and, under a window manager, tests/editor/xvfb_savebox.sh.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Controls.h"

// Flags of TApplication::MessageBox, as Windows numbers them.
enum : int {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40
};

// The kinds of message box the programs show.
enum TMsgKind {
    mkSystemError,  // system box without owner, error icon, OK (shown before any window exists)
    mkYesNo,        // owned by the application, exclamation icon, Yes and No
    mkYesNoCancel,  // as mkYesNo, with Cancel as well
    mkError,        // owned by the application, error icon, OK
    mkPlain,        // the message dialog with OK and no icon, captioned with the title
};

// When set, every message box calls it instead of showing a window; its
// answer is the button (mrOk, mrYes, mrNo, ...).
using TMessageBoxSeam =
    std::function<int(TMsgKind Kind, const std::string& Text, const std::string& Caption)>;
TMessageBoxSeam& MessageBoxSeam();

// Each returns the button that closed the box: mrOk, or mrYes/mrNo for the
// Yes/No box. Esc and the close box leave the Yes/No box open; only the
// program's end (its loop ended under the box) answers it mrNo.
int SystemErrorBox(const std::string& Text, const std::string& Caption);
int YesNoBox(const std::string& Text, const std::string& Caption);
// As YesNoBox with a Cancel button: mrYes, mrNo or mrCancel (closing the
// box any other way answers mrCancel).
int YesNoCancelBox(const std::string& Text, const std::string& Caption);
int ErrorBox(const std::string& Text, const std::string& Caption);
// Captioned with the application title of the moment.
int PlainBox(const std::string& Text);
inline void ShowMessage(const std::string& Text) {
    PlainBox(Text);
}

class TCommonDialog : public TComponent {
public:
    using TComponent::TComponent;
    // Shows the dialog; true when the user accepted it (OK, Open, Save).
    // While DialogSeam is set the seam answers instead; it may change the
    // dialog's fields as the user would.
    virtual bool Execute() = 0;

protected:
    // Runs the seam when set; returns true and fills Result then.
    bool AskSeam(bool& Result);
};

using TDialogSeam = std::function<bool(TCommonDialog& Dialog)>;
TDialogSeam& DialogSeam();

enum TOpenOption : int {
    ofOverwritePrompt = 1,
    ofHideReadOnly = 2,
    ofNoReadOnlyReturn = 4,
    ofFileMustExist = 8,
    ofPathMustExist = 16
};
using TOpenOptions = int;

// Filter: "Description|*.EXT|Description|*.A;*.B|...", pairs of a
// description and its masks; masks match without regard to letter case. FilterIndex counts
// from 1. FileName is a full path and InitialDir a folder (Shift-JIS;
// names the code page cannot hold are kept usable through the file-name
// map of platform/FileName.h). A name on disk that is no valid UTF-8 is
// not listed (Qt leaves such names out), but opens when typed as it reads.
class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    std::string FileName;
    std::string Title;
    std::string DefaultExt;
    TOpenOptions Options = ofHideReadOnly;
    bool Execute() override;

protected:
    bool Run(bool Save);
    // The dialog window itself, without the seam.
    bool RunWindow(bool Save);
};

// With ofNoReadOnlyReturn a chosen file that is read-only (IsReadOnlyFile)
// is refused with an error box ("<file> は読み取り専用のため保存できません。")
// and the dialog is shown (or the seam asked) again.
class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    bool Execute() override;
};

class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    // The font shown at start (the dialog shows the face it is really drawn
    // in, such as the substitute for a face not installed, at its size in
    // points) and, after OK, the chosen one; the same face and size keep
    // the font's own name and height.
    TFont Font;
    bool Execute() override;
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    TColor Color = clBlack;
    bool Execute() override;
};

enum TFindOption : int {
    frDown = 1,
    frMatchCase = 2,
    frWholeWord = 4,
    frFindNext = 8,
    frReplace = 16,
    frReplaceAll = 32,
    frHideUpDown = 64,
    frHideMatchCase = 128,
    frHideWholeWord = 256
};
using TFindOptions = int;

class QDialog;

// The modeless find dialog. Execute shows it (or brings it forward) and
// returns true at once; its Find Next button sets frFindNext and fires
// OnFind. The fields keep their values between showings.
class TFindDialog : public TCommonDialog {
public:
    explicit TFindDialog(TComponent* AOwner);
    ~TFindDialog() override;
    std::string FindText() const;
    void SetFindText(const std::string& V);
    TFindOptions Options() const;
    void SetOptions(TFindOptions V);
    TNotifyEvent OnFind;
    bool Execute() override;
    void CloseDialog();
    bool Showing() const;
    // What the Find Next button does; for tests.
    void FindNext();

protected:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    TFindDialog(TComponent* AOwner, bool WithReplace);
};

// The modeless replace dialog: also Replace (fires OnReplace with
// frReplace) and Replace All (frReplaceAll).
class TReplaceDialog : public TFindDialog {
public:
    explicit TReplaceDialog(TComponent* AOwner);
    std::string ReplaceText() const;
    void SetReplaceText(const std::string& V);
    TNotifyEvent OnReplace;
    // What the Replace and Replace All buttons do; for tests.
    void Replace(bool All);
};
