// Our standard controls over Qt widgets: label, edit,
// button, check box, radio button, combo box, list box, memo, group box.
//
// Every text is Shift-JIS; "&" in a caption marks the access key ("&&" is
// a plain "&"). Events run inside the application's exception guard.
// Programmatic changes fire the same events as the user's do
// (SetChecked fires OnClick when the state changes, SetText fires OnChange).
// Covered by tests/gui/StdCtrlsTest.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/Controls.h"

class TForm;

// The item list of a combo box or list box (its Items).
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    // Raises ERangeError outside 0..Count-1.
    virtual std::string Strings(int Index) const = 0;
    std::string operator[](int Index) const { return Strings(Index); }
    // Appends; returns the new index.
    virtual int Add(const std::string& S) = 0;
    virtual void Insert(int Index, const std::string& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    int IndexOf(const std::string& S) const;
    // Replaces the items with those of List.
    void Assign(const TStringList& List);
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V);
    // The control that the label's access key focuses.
    void SetFocusControl(TControl* C);
    void SetWordWrap(bool V);
    // A label with AutoSize fits its width to the caption (on by default).
    void SetAutoSize(bool V);

private:
    std::string FCaption;
    TControl* FFocusControl = nullptr;
    bool FAutoSize = true;
};

// One-line edit.
class TEdit : public TControl {
public:
    explicit TEdit(TComponent* AOwner);
    std::string Text() const;
    // Fires OnChange when the text changes.
    void SetText(const std::string& V);
    // The most characters the user may type or paste (a two-byte character
    // counts one); 0 for no limit.
    // (A text set by the program is not cut.)
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int V);
    // Shows every character as C (e.g. '*'); 0 shows the text.
    void SetPasswordChar(char C);
    void SetReadOnly(bool V);
    // Switches the input method off while the edit has the focus.
    void SetImeDisabled(bool V);
    void SelectAll();
    TNotifyEvent OnChange;

private:
    int FMaxLength = 0;
};

// Push button. Clicking sets the form's ModalResult to the button's own
// (when not mrNone), then fires OnClick. A default button is clicked by
// Enter anywhere in its form (unless the focused control takes Enter), a
// cancel button by Esc.
class TButton : public TControl {
public:
    explicit TButton(TComponent* AOwner);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V);
    void SetDefault(bool V);
    void SetCancel(bool V);
    bool Default() const { return FDefault; }
    bool Cancel() const { return FCancel; }
    int ModalResult = 0;
    TNotifyEvent OnClick;
    // Clicks the button as the user would (nothing when disabled).
    void Click();

private:
    TForm* OwnerForm() const;
    std::string FCaption;
    bool FDefault = false;
    bool FCancel = false;
};

// The common part of check boxes and radio buttons.
class TButtonControl : public TControl {
public:
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V);
    bool Checked() const;
    // Fires on a click by the user, and as SetChecked of the kind says.
    TNotifyEvent OnClick;

protected:
    TButtonControl(TComponent* AOwner, class QAbstractButton* Button);
    // Sets the state; true when it changed.
    bool ChangeChecked(bool V);

private:
    std::string FCaption;
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    // Fires OnClick when the state changes.
    void SetChecked(bool V);
};

// Radio buttons with the same parent form one group: checking one clears
// the others.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    // Fires OnClick when the button becomes checked.
    void SetChecked(bool V);
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TStrings& Items();
    // -1 when nothing is selected.
    int ItemIndex() const;
    void SetItemIndex(int V);
    void SetStyle(TComboBoxStyle V);
    // The edit text (csDropDown) or the selected item's text.
    std::string Text() const;
    void SetText(const std::string& V);
    // Fires when the user picks an item or edits the text.
    TNotifyEvent OnChange;

private:
    struct TItems;
    std::unique_ptr<TItems> FItems;
};

class TListBox : public TControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;
    TStrings& Items();
    int ItemIndex() const;
    void SetItemIndex(int V);
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

private:
    struct TItems;
    std::unique_ptr<TItems> FItems;
};

// Multi-line plain edit. Text comes and goes with CR LF line ends.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent* AOwner);
    std::string Text() const;
    void SetText(const std::string& V);
    void SetReadOnly(bool V);
    void SetWordWrap(bool V);
    TNotifyEvent OnChange;
};

// A framed container with a caption; controls put into it (SetParent)
// count their bounds from its client area.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& V);

private:
    std::string FCaption;
};
