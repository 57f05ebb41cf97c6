// Our control base over Qt widgets: colours, fonts, key
// codes and shift states, and TControl/TWinControl, which every visible
// control of platform/gui derives from.
//
// Entry points: TControl (bounds, visibility, enabling, hint, font, colour,
// focus, alignment, popup menu), TWinControl (a control that holds others,
// laying out the aligned ones on every resize), TFont, TColor,
// the VK_ key codes and TShiftState.
//
// Ownership: a control owns its Qt widget; the widget's Qt parent is the
// widget of the control's parent. A control is normally a member of its
// form and dies before the form's own widget. Text is Shift-JIS at every
// interface. Covered by tests/gui/FormsTest.cpp and tests/gui/StdCtrlsTest.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Classes.h"

class QWidget;
class QFont;
class QColor;
class TPopupMenu;
class TWinControl;

// Colours as the settings files store them: 0x00BBGGRR, or a system colour
// (high bit set) that follows the desktop's palette.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clDefault = static_cast<TColor>(0x20000000);

// Font style bits, as stored in the settings files.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// The Shift-JIS character set number a TFont carries.
constexpr int SHIFTJIS_CHARSET = 128;
constexpr int DEFAULT_CHARSET = 1;

// A font description (a value, copied in and out of controls). Size is in
// points; Height, when not 0, is the character height in pixels, stored
// negative, and takes precedence when applied.
// The design font of the forms is "ＭＳ Ｐゴシック" 12 pixels high, which
// shows as IPAPGothic (substituted at application start).
struct TFont {
    std::string Name = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
    int Size = 9;
    int Height = 0;
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    int Charset = SHIFTJIS_CHARSET;
    // The pixel height (from Height, or from Size at 96 dots per inch).
    int PixelHeight() const;
    // Sets Height to -Pixels and Size to the matching points.
    void SetPixelHeight(int Pixels);
    bool operator==(const TFont&) const = default;
};

// The default form font: "ＭＳ Ｐゴシック", 12 pixels, Shift-JIS, window text.
TFont DefaultFormFont();

// Shift state bits of key and mouse events.
enum TShiftStateBit : int { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = int;

// Windows virtual-key codes as the key events report them: letters and
// main-keyboard digits are their ASCII capitals and digits ('A', '1').
enum : uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is the virtual-key code; a handler that sets it to 0 keeps the
// control from acting on the key.
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A visible control. Bounds are in pixels relative to the parent's client
// area. Every event a control fires runs inside the application's
// exception guard (Forms.h): an exception that escapes a handler is shown
// in an error box and the program goes on.
class TControl : public TComponent {
public:
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int V);
    void SetTop(int V);
    void SetWidth(int V);
    void SetHeight(int V);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    bool Visible() const;
    void SetVisible(bool V);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Disabling a control disables the controls it holds.
    bool Enabled() const;
    void SetEnabled(bool V);

    // The tool tip (shown when ShowHint of the form is on, which is the default).
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& V);

    // The control's own font once set, else its parent's (as the class
    // library's ParentFont).
    TFont Font() const;
    void SetFont(const TFont& V);
    // Background colour; clDefault leaves the style's own.
    TColor Color() const { return FColor; }
    void SetColor(TColor V);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign V);

    // Puts the control into another container (a form, group box, panel);
    // its bounds then count from that container.
    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* AParent);

    // The menu shown on a right click (not owned); nullptr for none.
    void SetPopupMenu(TPopupMenu* Menu);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }

    void SetFocus();
    // True when this control holds the keyboard focus of its window.
    bool Focused() const;

    // Tag, free for the program's use.
    int Tag = 0;

    // The underlying widget, for the platform layer and for tests; nullptr
    // once Qt destroyed it.
    QWidget* Widget() const { return FWidget; }
    // The control that owns Widget (or one of its ancestors), or nullptr.
    static TControl* FromWidget(QWidget* W);

protected:
    // Takes ownership of AWidget; unless TopLevel, the control's parent is
    // Owner when that is a TWinControl (its widget becomes AWidget's Qt parent).
    TControl(TComponent* AOwner, QWidget* AWidget, bool TopLevel = false);
    // Re-applies font and colour to the widget (controls with a separate
    // viewport override it).
    virtual void ApplyFontAndColor();
    virtual void ShowPopupMenuAt(int ScreenX, int ScreenY);

private:
    QWidget* FWidget = nullptr;
    TWinControl* FParent = nullptr;
    TPopupMenu* FPopupMenu = nullptr;
    std::string FHint;
    TFont FFont;
    TColor FColor = clDefault;
    TAlign FAlign = alNone;
    bool FFontSet = false;
    bool FVisible = true;
    bool FTopLevel = false;
    friend class TWinControl;
};

// A control that holds others. Children with an alignment are laid out
// on every resize: alTop and alBottom take full
// width strips in the order they were aligned, then alLeft/alRight, and
// alClient takes what is left.
class TWinControl : public TControl {
public:
    ~TWinControl() override;
    // The widget that child controls are placed in.
    virtual QWidget* ClientWidget() const;
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int W, int H);
    // Lays out the aligned children now (also done on every resize).
    void AlignControls();
    const std::vector<TControl*>& Controls() const { return FControls; }

protected:
    TWinControl(TComponent* AOwner, QWidget* AWidget, bool TopLevel = false);

private:
    void AddChild(TControl* C);
    void RemoveChild(TControl* C);
    std::vector<TControl*> FControls;
    friend class TControl;
};

// Qt widget of the control that should host new controls owned by AOwner:
// the owner's client widget when the owner is a TWinControl, else nullptr.
QWidget* ParentWidgetOf(TComponent* AOwner);
