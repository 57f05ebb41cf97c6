// Our extra controls: panel, image and timer.
//
// Entry points: TPanel, TImage, TTimer. Covered by tests/gui/StdCtrlsTest.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/Controls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// A container with bevels and an optional centred caption.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    void SetCaption(const std::string& V);
    void SetBevelInner(TPanelBevel V);
    void SetBevelOuter(TPanelBevel V);

private:
    TPanelBevel FInner = bvNone;
    TPanelBevel FOuter = bvRaised;
    void UpdateFrame();
};

// Shows a picture.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    // From an image file or Qt resource path; raises EFOpenError.
    void LoadFromFile(const std::string& Path);
    void SetStretch(bool V);
};

// Fires OnTimer every Interval milliseconds while Enabled.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    int Interval() const { return FInterval; }
    void SetInterval(int V);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V);
    TNotifyEvent OnTimer;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    int FInterval = 1000;
    bool FEnabled = true;
};
