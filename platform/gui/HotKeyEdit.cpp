// THotKey of ComCtrls.h: the hot-key edit over a read-only line edit that
// takes the key presses itself, so that what it shows is always a value it
// can store (no key sequences, no "..." while typing, no placeholder).
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/HotKey.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/QtText.h"

namespace {

// "なし": no hot key.
constexpr char kNoneText[] = "\x82\xC8\x82\xB5";

bool IsModifierKey(int Key) {
    return Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt || Key == Qt::Key_Meta ||
           Key == Qt::Key_AltGr || Key == Qt::Key_Super_L || Key == Qt::Key_Super_R ||
           Key == Qt::Key_CapsLock || Key == Qt::Key_NumLock;
}

// The modifier a modifier key gives.
Qt::KeyboardModifiers ModifierOfKey(int Key) {
    if (Key == Qt::Key_Shift) return Qt::ShiftModifier;
    if (Key == Qt::Key_Control) return Qt::ControlModifier;
    if (Key == Qt::Key_Alt) return Qt::AltModifier;
    return Qt::NoModifier;
}

TShortCut ModifiersOf(Qt::KeyboardModifiers M) {
    return static_cast<TShortCut>((M & Qt::ShiftModifier ? scShift : 0) |
                                  (M & Qt::ControlModifier ? scCtrl : 0) | (M & Qt::AltModifier ? scAlt : 0));
}

// Esc, Enter and Tab with no modifier belong to the form.
bool BelongsToForm(const QKeyEvent& E) {
    if (ModifiersOf(E.modifiers()) != 0 || (E.modifiers() & Qt::MetaModifier)) return false;
    const int K = E.key();
    return K == Qt::Key_Escape || K == Qt::Key_Return || K == Qt::Key_Enter || K == Qt::Key_Tab ||
           K == Qt::Key_Backtab;
}

// The virtual-key code of a typed key: under X11 from the key's code (the
// key the grab will take), else from Qt's key; 0 for a key not in the table.
uint16_t TypedVk(const QKeyEvent& E) {
    uint16_t Vk = 0;
    if (E.nativeScanCode() != 0 && VirtualKeyOfXKeyCode(E.nativeScanCode(), Vk)) return Vk;
    const TKeyDef* Def =
        FindKeyByQtKey(E.key(), E.modifiers() & Qt::KeypadModifier, E.modifiers() & Qt::ShiftModifier);
    return Def ? Def->Vk : 0;
}

class TQtHotKeyEdit final : public QLineEdit {
public:
    explicit TQtHotKeyEdit(THotKey* Owner) : FOwner(Owner) {
        setReadOnly(true);
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    // The value's text, or the held modifiers while a key is awaited.
    void ShowPrefix(Qt::KeyboardModifiers M) {
        const TShortCut Mods = ModifiersOf(M);
        std::string T;
        if (Mods & scShift) T += "Shift+";
        if (Mods & scCtrl) T += "Ctrl+";
        if (Mods & scAlt) T += "Alt+";
        setText(ToQ(T));
    }

protected:
    bool event(QEvent* E) override {
        // Window and menu shortcuts must not take the keys typed here.
        if (E->type() == QEvent::ShortcutOverride && !BelongsToForm(*static_cast<QKeyEvent*>(E))) {
            E->accept();
            return true;
        }
        return QLineEdit::event(E);
    }
    void keyPressEvent(QKeyEvent* E) override {
        if (BelongsToForm(*E)) {
            E->ignore();  // on to the form: cancel or default button
            return;
        }
        if (IsModifierKey(E->key())) {
            // X reports the state before the event: add the key's own.
            ShowPrefix(E->modifiers() | ModifierOfKey(E->key()));
            return;
        }
        const uint16_t Vk = TypedVk(*E);
        if (Vk == 0 || (E->modifiers() & Qt::MetaModifier)) {
            // No key a hot key can hold: refused, the value stays.
            QApplication::beep();
            FOwner->SetHotKey(FOwner->HotKey());
            return;
        }
        GuardedCall(
            [&] { FOwner->TypeCombination(static_cast<TShortCut>(Vk | ModifiersOf(E->modifiers()))); });
    }
    void keyReleaseEvent(QKeyEvent* E) override {
        if (!IsModifierKey(E->key())) return;
        // Modifiers let go without a key: back to the value.
        const Qt::KeyboardModifiers Held = E->modifiers() & ~ModifierOfKey(E->key());
        if (ModifiersOf(Held) == 0)
            FOwner->SetHotKey(FOwner->HotKey());
        else
            ShowPrefix(Held);
    }
    void focusOutEvent(QFocusEvent* E) override {
        FOwner->SetHotKey(FOwner->HotKey());
        QLineEdit::focusOutEvent(E);
    }

private:
    THotKey* FOwner;
};

}  // namespace

THotKey::THotKey(TComponent* AOwner) : TControl(AOwner, new TQtHotKeyEdit(this)) {
    Widget()->resize(121, 19);
    ShowValue();
}

void THotKey::SetHotKey(TShortCut V) {
    // A value no key of the table has is none.
    FValue = FindKeyByVk(static_cast<uint16_t>(V & 0xFF)) ? V : 0;
    ShowValue();
}

void THotKey::TypeCombination(TShortCut V) {
    FValue = ApplyRules(V);
    ShowValue();
    if (OnChange) OnChange(this);
}

void THotKey::ShowValue() {
    auto* E = static_cast<QLineEdit*>(Widget());
    if (!E) return;
    const std::string Text = ShortCutToText(FValue);
    E->setText(ToQ(Text.empty() ? std::string(kNoneText) : Text));
}
