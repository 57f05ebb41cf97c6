/*
 * Wraps Qt widgets as the standard controls. Each constructor creates its widget, gives it a
 * starting size and routes the widget's signals to the control's events through GuardedCall. Texts
 * cross between Shift-JIS and Qt through ToQ, FromQ and the editor-text converters. The combo box
 * and list box expose their items through a TStrings subclass that reads and writes the widget
 * directly, so there is no second copy of the items. Buttons find their form by walking the owner
 * chain, which is how the default, cancel and modal-result settings reach it. Setters check that
 * the widget exists before using it.
 */
#include "platform/gui/StdCtrls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include "platform/CP932.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

namespace {

// Raises ERangeError unless 0 <= Index < Count. With Count 3, index 2 passes and index 3 raises.
void CheckIndex(int Index, int Count) {
    if (Index < 0 || Index >= Count)
        throw ERangeError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Holds user input to a number of characters (a two-byte character of
// the code page counts one, as does a character it lacks, which the
// program reads as "?").
class TCharLimit : public QValidator {
public:
    TCharLimit(QObject* Parent, int Max) : QValidator(Parent), FMax(Max) {}
    // Counts characters after a round trip through Shift-JIS, so a character the code page lacks
    // still counts as one. With FMax 5, a sixth character makes the input Invalid, and the line
    // edit refuses the change.
    State validate(QString& Input, int&) const override {
        return static_cast<int>(SjisToUnicode(FromQ(Input)).size()) <= FMax ? Acceptable : Invalid;
    }
    int FMax;
};

// The widget's own style, as the application's but for the character a
// password edit shows for each one typed.
class TPasswordStyle : public QProxyStyle {
public:
    explicit TPasswordStyle(QChar C) : FChar(C) {}
    // Only the password-character hint is answered with FChar; every other hint goes to the
    // wrapped style.
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* W,
                  QStyleHintReturn* R) const override {
        if (Hint == SH_LineEdit_PasswordCharacter) return FChar.unicode();
        return QProxyStyle::styleHint(Hint, Option, W, R);
    }
    QChar FChar;
};

template <class W>
W* As(const TControl* C) {
    // The widget is cast without a check, so W must match the widget type that the control's
    // constructor created.
    return static_cast<W*>(C->Widget());
}

}  // namespace

// ---------------------------------------------------------------- TStrings

int TStrings::IndexOf(const std::string& S) const {
    // Linear search. When strings repeat, the first match wins; -1 is returned when nothing
    // matches.
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) == S) return i;
    return -1;
}

void TStrings::Assign(const TStringList& List) {
    // The items are cleared first, so afterwards only List's items remain, in List's order.
    Clear();
    for (int i = 0; i < List.Count(); ++i) Add(List[i]);
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, new QLabel) {
    // Plain text, so a caption is never read as rich text.
    As<QLabel>(this)->setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const std::string& V) {
    FCaption = V;
    auto* L = As<QLabel>(this);
    if (!L) return;
    // Qt reads "&" as an access key only when the label has a buddy.
    L->setText(FFocusControl ? ToQ(V) : StripAccel(V));
    // Only an unwrapped label with AutoSize on is resized to fit its new text; a wrapping label
    // keeps the size it was given.
    if (FAutoSize && !L->wordWrap()) L->adjustSize();
}

void TLabel::SetFocusControl(TControl* C) {
    FFocusControl = C;
    if (auto* L = As<QLabel>(this)) L->setBuddy(C ? C->Widget() : nullptr);
    // The caption is set again so that its "&" is kept or stripped to match whether the label now
    // has a buddy.
    SetCaption(FCaption);
}

void TLabel::SetWordWrap(bool V) {
    // No flag is stored; SetCaption reads the wrap state back from the label.
    if (auto* L = As<QLabel>(this)) L->setWordWrap(V);
}

void TLabel::SetAutoSize(bool V) {
    FAutoSize = V;
    // The caption is applied again so that switching AutoSize on fits the label at once; switching
    // it off leaves the current size.
    SetCaption(FCaption);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* AOwner) : TControl(AOwner, new QLineEdit) {
    auto* E = As<QLineEdit>(this);
    // The width is fixed, and the height comes from the size hint so that it fits the font.
    E->resize(121, E->sizeHint().height());
    KeepSystemKeysFromTyping(E);
    // textChanged comes from user edits and from SetText alike, so OnChange fires for both.
    QObject::connect(E, &QLineEdit::textChanged, E, [this] {
        if (OnChange) GuardedCall([&] { OnChange(this); });
    });
}

std::string TEdit::Text() const {
    return Widget() ? FromQ(As<QLineEdit>(this)->text()) : std::string();
}

void TEdit::SetText(const std::string& V) {
    if (auto* E = As<QLineEdit>(this)) E->setText(ToQ(V));
}

void TEdit::SetMaxLength(int V) {
    FMaxLength = V;
    auto* E = As<QLineEdit>(this);
    if (!E) return;
    // The previous validator is deleted first, so repeated calls leave at most one. A value of 0
    // or less removes the limit.
    delete E->validator();
    E->setValidator(V > 0 ? new TCharLimit(E, V) : nullptr);
}

void TEdit::SetPasswordChar(char C) {
    auto* E = As<QLineEdit>(this);
    if (!E) return;
    // Only a non-zero C installs a style. The old style is deleted only when it is the edit's own
    // child, that is, one set by an earlier call; a zero C keeps whatever style is there and just
    // turns echo back to Normal.
    if (C) {
        // The style is the edit's child, gone with it.
        auto* Style = new TPasswordStyle(ToQ(std::string(1, C)).front());
        Style->setParent(E);
        QStyle* Old = E->style();
        E->setStyle(Style);
        if (Old && Old->parent() == E) delete Old;
    }
    E->setEchoMode(C ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetReadOnly(bool V) {
    if (auto* E = As<QLineEdit>(this)) E->setReadOnly(V);
}

void TEdit::SetImeDisabled(bool V) {
    // The input-method attribute is set to the opposite of V.
    if (Widget()) Widget()->setAttribute(Qt::WA_InputMethodEnabled, !V);
}

void TEdit::SelectAll() {
    if (auto* E = As<QLineEdit>(this)) E->selectAll();
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* AOwner) : TControl(AOwner, new QPushButton) {
    auto* B = As<QPushButton>(this);
    // autoDefault is off so that focus alone never makes a button the default; only SetDefault
    // does.
    B->setAutoDefault(false);
    B->resize(75, 25);
    // A user click goes through Click, so the enabled check, ModalResult and OnClick apply exactly
    // as for a call from code.
    QObject::connect(B, &QPushButton::clicked, B, [this] { GuardedCall([&] { Click(); }); });
}

void TButton::SetCaption(const std::string& V) {
    FCaption = V;
    if (auto* B = As<QPushButton>(this)) B->setText(ToQ(V));
}

TForm* TButton::OwnerForm() const {
    // Walks up through every owner, not just the first, so a button inside a group box still finds
    // its form. Returns nullptr when no owner is a TForm.
    for (TComponent* O = Owner(); O; O = O->Owner())
        if (auto* F = dynamic_cast<TForm*>(O)) return F;
    return nullptr;
}

void TButton::SetDefault(bool V) {
    FDefault = V;
    if (auto* B = As<QPushButton>(this)) B->setDefault(V);
    if (TForm* F = OwnerForm()) {
        // The form's slot is cleared only when it still points to this button, so turning this one
        // off never removes a button that has since taken its place.
        if (V)
            F->DefaultButton = this;
        else if (F->DefaultButton == this)
            F->DefaultButton = nullptr;
    }
}

void TButton::SetCancel(bool V) {
    FCancel = V;
    if (TForm* F = OwnerForm()) {
        if (V)
            F->CancelButton = this;
        else if (F->CancelButton == this)
            F->CancelButton = nullptr;
    }
}

void TButton::Click() {
    if (!Enabled()) return;
    // ModalResult is set before OnClick runs, so the handler sees it and can change it.
    if (ModalResult != mrNone)
        if (TForm* F = OwnerForm()) F->SetModalResult(ModalResult);
    if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TCheckBox, TRadioButton

TButtonControl::TButtonControl(TComponent* AOwner, QAbstractButton* Button) : TControl(AOwner, Button) {
    Button->resize(113, 17);
    // Qt emits clicked for user clicks but not for setChecked, so changes made from code fire
    // OnClick through SetChecked instead.
    QObject::connect(Button, &QAbstractButton::clicked, Button, [this] {
        if (OnClick) GuardedCall([&] { OnClick(this); });
    });
}

void TButtonControl::SetCaption(const std::string& V) {
    FCaption = V;
    if (auto* B = As<QAbstractButton>(this)) B->setText(ToQ(V));
}

bool TButtonControl::Checked() const {
    return Widget() && As<QAbstractButton>(this)->isChecked();
}

bool TButtonControl::ChangeChecked(bool V) {
    // When the state does not change, false is returned and nothing fires; callers fire OnClick
    // only when this returns true.
    if (!Widget() || Checked() == V) return false;
    As<QAbstractButton>(this)->setChecked(V);
    return true;
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner, new QCheckBox) {}

void TCheckBox::SetChecked(bool V) {
    if (ChangeChecked(V) && OnClick) OnClick(this);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner, new QRadioButton) {}

void TRadioButton::SetChecked(bool V) {
    // Unlike the check box, a radio button fires only when it becomes checked; unchecking it is
    // silent.
    if (ChangeChecked(V) && V && OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TComboBox

struct TComboBox::TItems : TStrings {
    explicit TItems(TComboBox& O) : Owner(O) {}
    TComboBox& Owner;
    QComboBox* Box() const { return As<QComboBox>(&Owner); }
    // The count is 0 once the widget is gone, so Strings then raises for any index.
    int Count() const override { return Box() ? Box()->count() : 0; }
    std::string Strings(int Index) const override {
        CheckIndex(Index, Count());
        return FromQ(Box()->itemText(Index));
    }
    int Add(const std::string& S) override {
        Insert(Count(), S);
        // The item went in at the old Count, so the new Count minus one is its index.
        return Count() - 1;
    }
    void Insert(int Index, const std::string& S) override {
        // Index == Count is allowed and appends; CheckIndex is called only to raise. With Count 2,
        // Insert(2) appends and Insert(3) raises.
        if (Index < 0 || Index > Count()) CheckIndex(Index, Count());
        // A Qt combo box picks its first item by itself; our TComboBox
        // stays without a selection until one is made.
        const int Before = Box()->currentIndex();
        const QString Text = Box()->currentText();
        Box()->insertItem(Index, ToQ(S));
        // The reset to -1 can change an editable box's edit text, so the text saved before the
        // insert is put back.
        if (Before < 0) {
            Box()->setCurrentIndex(-1);
            if (Box()->isEditable()) Box()->setEditText(Text);
        }
    }
    void Delete(int Index) override {
        CheckIndex(Index, Count());
        Box()->removeItem(Index);
    }
    void Clear() override {
        if (Box()) Box()->clear();
    }
};

TComboBox::TComboBox(TComponent* AOwner)
    : TControl(AOwner, new QComboBox), FItems(std::make_unique<TItems>(*this)) {
    auto* B = As<QComboBox>(this);
    B->setEditable(true);
    // NoInsert stops Enter in the edit from adding the typed text as a new item.
    B->setInsertPolicy(QComboBox::NoInsert);
    B->resize(145, B->sizeHint().height());
    KeepSystemKeysFromTyping(B);
    // activated is emitted for an item the user picks, not for SetItemIndex.
    QObject::connect(B, &QComboBox::activated, B, [this] {
        if (OnChange) GuardedCall([&] { OnChange(this); });
    });
    QObject::connect(B, &QComboBox::editTextChanged, B, [this] {
        auto* Box = As<QComboBox>(this);
        // editTextChanged is also emitted for text set from code, but only typing marks the line
        // edit as modified, so only user edits fire OnChange.
        if (OnChange && Box && Box->lineEdit() && Box->lineEdit()->isModified())
            GuardedCall([&] { OnChange(this); });
    });
}

// Defined here, where TItems is complete, as std::unique_ptr requires.
TComboBox::~TComboBox() = default;

TStrings& TComboBox::Items() {
    return *FItems;
}
int TComboBox::ItemIndex() const {
    return Widget() ? As<QComboBox>(this)->currentIndex() : -1;
}

void TComboBox::SetItemIndex(int V) {
    // An out-of-range index clears the selection rather than being passed to Qt.
    if (auto* B = As<QComboBox>(this)) B->setCurrentIndex(V >= 0 && V < B->count() ? V : -1);
}

void TComboBox::SetStyle(TComboBoxStyle V) {
    // csDropDown is editable; csDropDownList allows only the listed items.
    if (auto* B = As<QComboBox>(this)) B->setEditable(V == csDropDown);
}

std::string TComboBox::Text() const {
    return Widget() ? FromQ(As<QComboBox>(this)->currentText()) : std::string();
}

void TComboBox::SetText(const std::string& V) {
    auto* B = As<QComboBox>(this);
    if (!B) return;
    if (B->isEditable()) {
        B->setEditText(ToQ(V));
    } else {
        // findText returns -1 when no item matches, so an unknown text clears the selection.
        B->setCurrentIndex(B->findText(ToQ(V)));
    }
}

// ---------------------------------------------------------------- TListBox

struct TListBox::TItems : TStrings {
    explicit TItems(TListBox& O) : Owner(O) {}
    TListBox& Owner;
    QListWidget* List() const { return As<QListWidget>(&Owner); }
    int Count() const override { return List() ? List()->count() : 0; }
    std::string Strings(int Index) const override {
        CheckIndex(Index, Count());
        return FromQ(List()->item(Index)->text());
    }
    int Add(const std::string& S) override {
        Insert(Count(), S);
        return Count() - 1;
    }
    void Insert(int Index, const std::string& S) override {
        if (Index < 0 || Index > Count()) CheckIndex(Index, Count());
        List()->insertItem(Index, ToQ(S));
    }
    void Delete(int Index) override {
        CheckIndex(Index, Count());
        // takeItem removes the item and hands it over, so it is deleted here.
        delete List()->takeItem(Index);
    }
    void Clear() override {
        if (List()) List()->clear();
    }
};

TListBox::TListBox(TComponent* AOwner)
    : TControl(AOwner, new QListWidget), FItems(std::make_unique<TItems>(*this)) {
    auto* L = As<QListWidget>(this);
    L->setSelectionMode(QAbstractItemView::SingleSelection);
    L->resize(121, 97);
    QObject::connect(L, &QListWidget::itemClicked, L, [this] {
        if (OnClick) GuardedCall([&] { OnClick(this); });
    });
    QObject::connect(L, &QListWidget::itemDoubleClicked, L, [this] {
        if (OnDblClick) GuardedCall([&] { OnDblClick(this); });
    });
}

TListBox::~TListBox() = default;

TStrings& TListBox::Items() {
    return *FItems;
}

int TListBox::ItemIndex() const {
    auto* L = As<QListWidget>(this);
    if (!L) return -1;
    // The selection is read rather than the current row, so a row that is current but not selected
    // reads as -1.
    const auto Sel = L->selectedItems();
    return Sel.isEmpty() ? -1 : L->row(Sel.first());
}

void TListBox::SetItemIndex(int V) {
    auto* L = As<QListWidget>(this);
    if (!L) return;
    if (V >= 0 && V < L->count()) {
        // ClearAndSelect moves the current row and makes it the only selected one.
        L->setCurrentRow(V, QItemSelectionModel::ClearAndSelect);
    } else {
        // Both the selection and the current row are cleared, so ItemIndex reads -1 afterwards.
        L->clearSelection();
        L->setCurrentRow(-1);
    }
}

// ---------------------------------------------------------------- TMemo

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner, new QPlainTextEdit) {
    auto* E = As<QPlainTextEdit>(this);
    E->resize(185, 89);
    KeepSystemKeysFromTyping(E);
    QObject::connect(E, &QPlainTextEdit::textChanged, E, [this] {
        if (OnChange) GuardedCall([&] { OnChange(this); });
    });
}

std::string TMemo::Text() const {
    // The raw document text goes through EditorTextToSjis, the counterpart of SjisToEditorText
    // used in SetText.
    return Widget() ? EditorTextToSjis(As<QPlainTextEdit>(this)->document()->toRawText()) : std::string();
}

void TMemo::SetText(const std::string& V) {
    if (auto* E = As<QPlainTextEdit>(this)) E->setPlainText(SjisToEditorText(V));
}

void TMemo::SetReadOnly(bool V) {
    if (auto* E = As<QPlainTextEdit>(this)) E->setReadOnly(V);
}

void TMemo::SetWordWrap(bool V) {
    // Wraps at the widget's width, or not at all.
    if (auto* E = As<QPlainTextEdit>(this))
        E->setLineWrapMode(V ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner, new QGroupBox) {
    // A TWinControl, so other controls can be placed inside it.
    Widget()->resize(185, 105);
}

void TGroupBox::SetCaption(const std::string& V) {
    FCaption = V;
    if (auto* G = As<QGroupBox>(this)) G->setTitle(ToQ(V));
}
