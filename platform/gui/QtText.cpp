/*
 * Converts the program's Shift-JIS strings, colours, fonts, keys and shortcut values to their Qt
 * forms and back. Text goes through the code page's UTF-16 routines, and file names through the
 * native file-name routines and QFile's encoding. Keys go through the shared key table, with a
 * small fallback map for key events. The editor conversions also turn every line break into "\n"
 * on the way in, and KeepSystemKeysFromTyping stops modifier combinations from inserting text.
 */
#include "platform/gui/QtText.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <cstdlib>

#include "platform/CP932.h"
#include "platform/FileName.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/Menus.h"

QString ToQ(const std::string& S) {
    const std::u16string U = SjisToUtf16(S);
    // QString copies the UTF-16 buffer, so the local string may go out of scope.
    return QString(reinterpret_cast<const QChar*>(U.data()), static_cast<qsizetype>(U.size()));
}

std::string FromQ(const QString& S) {
    return Utf16ToSjis(
        std::u16string_view(reinterpret_cast<const char16_t*>(S.utf16()), static_cast<size_t>(S.size())));
}

// Converts once and copies once: line breaks are mended in the UTF-16
// string the code page gives, which then becomes the result. The other way
// the code page writes the breaks as it encodes.
QString SjisToEditorText(const std::string& S) {
    std::u16string U = SjisToUtf16(S);
    char16_t* D = U.data();
    const size_t N = U.size();
    size_t O = 0;
    // Compacts in place; O never passes i, so no write overtakes unread input. Example:
    // "a\r\nb\rc" becomes "a\nb\nc".
    for (size_t i = 0; i < N; ++i) {
        const char16_t C = D[i];
        if (C == u'\r') {
            D[O++] = u'\n';
            // The "\n" after a "\r" is skipped, so a CR LF pair yields one break.
            if (i + 1 < N && D[i + 1] == u'\n') ++i;
        } else {
            D[O++] = C;
        }
    }
    return QString(reinterpret_cast<const QChar*>(D), static_cast<qsizetype>(O));
}

std::string EditorTextToSjis(QStringView S) {
    return Utf16ToSjisCrLf(std::u16string_view(S.utf16(), static_cast<size_t>(S.size())));
}

QString StripAccel(const std::string& Caption) {
    const QString Q = ToQ(Caption);
    QString Out;
    for (qsizetype i = 0; i < Q.size(); ++i) {
        // Example: "&File && Edit" shows as "File & Edit"; a trailing lone "&" is dropped.
        if (Q[i] == u'&') {
            if (i + 1 < Q.size() && Q[i + 1] == u'&') {
                Out += u'&';
                ++i;
            }
            continue;
        }
        Out += Q[i];
    }
    return Out;
}

QString FileNameToQ(const std::string& Sjis) {
    return QFile::decodeName(QByteArray::fromStdString(ToNativeFileName(Sjis)));
}

std::string FileNameFromQ(const QString& Native) {
    return FromNativeFileName(QFile::encodeName(Native).toStdString());
}

QPixmap LoadPixmap(const std::string& Path) {
    // A path starting with ":" names a Qt resource and is converted as text, not as a file name.
    const QString P = Path.rfind(":", 0) == 0 ? ToQ(Path) : FileNameToQ(Path);
    QPixmap Pix;
    if (!Pix.load(P)) throw EFOpenError("Cannot read the image " + Path);
    return Pix;
}

namespace {

// System colours: a TColor's system index (low byte) to a palette role.
QColor SystemColor(TColor C) {
    const QPalette P = QGuiApplication::palette();
    // Any index not listed falls back to the window colour.
    switch (C & 0xFF) {
        case 5:
            return P.color(QPalette::Base);  // window background
        case 8:
            return P.color(QPalette::Text);  // window text
        case 15:
            return P.color(QPalette::Button);  // button face
        case 13:
            return P.color(QPalette::Highlight);
        case 14:
            return P.color(QPalette::HighlightedText);
        case 18:
            return P.color(QPalette::ButtonText);
        default:
            return P.color(QPalette::Window);
    }
}

}  // namespace

QColor ToQColor(TColor C) {
    // The top bit marks a system colour; otherwise red is the low byte, then green, then blue, so
    // 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    if (C & 0x80000000u) return SystemColor(C);
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

TColor FromQColor(const QColor& C) {
    // Alpha is dropped and the top bit is never set, so the result is always a plain RGB colour.
    return static_cast<TColor>(C.red() | C.green() << 8 | C.blue() << 16);
}

QFont ToQFont(const TFont& F) {
    QFont Q(ToQ(F.Name));
    // Height wins over Size and is taken as a pixel size whatever its sign; with both zero Qt's
    // default size stays.
    if (F.Height != 0)
        Q.setPixelSize(std::abs(F.Height));
    else if (F.Size > 0)
        Q.setPointSize(F.Size);
    Q.setBold(F.Style & fsBold);
    Q.setItalic(F.Style & fsItalic);
    Q.setUnderline(F.Style & fsUnderline);
    Q.setStrikeOut(F.Style & fsStrikeOut);
    return Q;
}

TFont FromQFont(const QFont& Q, const TFont& Base) {
    TFont F = Base;
    F.Name = FromQ(Q.family());
    // Qt reports -1 for whichever of pixel and point size was not set, so this picks the one in
    // use; a fractional point size is rounded.
    if (Q.pixelSize() > 0) {
        F.SetPixelHeight(Q.pixelSize());
    } else {
        F.Size = Q.pointSize() > 0 ? Q.pointSize() : static_cast<int>(std::lround(Q.pointSizeF()));
        F.Height = 0;
    }
    F.Style = (Q.bold() ? fsBold : 0) | (Q.italic() ? fsItalic : 0) | (Q.underline() ? fsUnderline : 0) |
              (Q.strikeOut() ? fsStrikeOut : 0);
    return F;
}

namespace {

struct TKeyPair {
    int Qt;
    uint16_t Vk;
};
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
};

// Letters, digits and F1 to F12 map by offset, a digit with the keypad modifier becoming a numpad
// key (Qt::Key_5 gives VK_NUMPAD0 + 5); anything else not in kKeys gives 0.
uint16_t VkOfQtKey(int K, bool Keypad) {
    if (K >= Qt::Key_A && K <= Qt::Key_Z) return static_cast<uint16_t>('A' + (K - Qt::Key_A));
    if (K >= Qt::Key_0 && K <= Qt::Key_9)
        return static_cast<uint16_t>(Keypad ? VK_NUMPAD0 + (K - Qt::Key_0) : '0' + (K - Qt::Key_0));
    if (K >= Qt::Key_F1 && K <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (K - Qt::Key_F1));
    for (const auto& P : kKeys)
        if (P.Qt == K) return P.Vk;
    return 0;
}

}  // namespace

uint16_t VirtualKeyOf(const QKeyEvent& E) {
    // On X11 the main keyboard's digit row has the key codes 10 ("1") to 19
    // ("0") whatever the layout; with Shift held Qt reports the shifted
    // symbol instead of the digit, so take the digit from the key code.
    const quint32 Code = E.nativeScanCode();
    if (Code >= 10 && Code <= 19 && !(E.modifiers() & Qt::KeypadModifier) &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        return static_cast<uint16_t>(Code == 19 ? '0' : '1' + (Code - 10));
    return VkOfQtKey(E.key(), E.modifiers() & Qt::KeypadModifier);
}

TShiftState ShiftStateOf(const QKeyEvent& E) {
    const auto M = E.modifiers();
    return (M & Qt::ShiftModifier ? ssShift : 0) | (M & Qt::ControlModifier ? ssCtrl : 0) |
           (M & Qt::AltModifier ? ssAlt : 0);
}

QKeySequence ToQKeySequence(uint16_t S) {
    const TKeyDef* Def = FindKeyByVk(static_cast<uint16_t>(S & 0xFF));
    // An unknown key gives an empty sequence, which leaves a menu action without a shortcut.
    if (!Def) return QKeySequence();
    // Keypad keys carry the keypad modifier so the sequence matches the keypad key and not the
    // main key with the same Qt code.
    int M = Def->Keypad ? static_cast<int>(Qt::KeypadModifier) : 0;
    if (S & scShift) M |= Qt::SHIFT;
    if (S & scCtrl) M |= Qt::CTRL;
    if (S & scAlt) M |= Qt::ALT;
    return QKeySequence(Def->QtKey | M);
}

uint16_t FromQKeyCombination(QKeyCombination K) {
    // Passing Shift lets a shifted symbol map back to its key: Shift with Qt::Key_Exclam gives '1'
    // with scShift.
    const TKeyDef* Def = FindKeyByQtKey(K.key(), K.keyboardModifiers() & Qt::KeypadModifier,
                                        K.keyboardModifiers() & Qt::ShiftModifier);
    if (!Def) return 0;
    const auto M = K.keyboardModifiers();
    return static_cast<uint16_t>(Def->Vk | (M & Qt::ShiftModifier ? scShift : 0) |
                                 (M & Qt::ControlModifier ? scCtrl : 0) | (M & Qt::AltModifier ? scAlt : 0));
}

namespace {

class TSystemKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Obj, QEvent* E) override {
        if (E->type() != QEvent::KeyPress) return false;
        const auto* K = static_cast<QKeyEvent*>(E);
        // Only presses that carry text with Ctrl, Alt or Meta held are changed; every other event
        // passes through.
        if (K->text().isEmpty() ||
            !(K->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // A copy with empty text goes to the same object, so key handlers still see the key but no
        // character is typed; the original is consumed with the copy's accepted state.
        QKeyEvent Bare(K->type(), K->key(), K->modifiers(), K->nativeScanCode(), K->nativeVirtualKey(),
                       K->nativeModifiers(), QString(), K->isAutoRepeat(), K->count());
        QCoreApplication::sendEvent(Obj, &Bare);
        E->setAccepted(Bare.isAccepted());
        return true;
    }
};

}  // namespace

void KeepSystemKeysFromTyping(QWidget* W) {
    // Parented to the widget, the filter is freed with it.
    W->installEventFilter(new TSystemKeyFilter(W));
}
