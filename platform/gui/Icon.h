// TIcon: one icon picture with a change event, and the
// HICON handle the notification area takes.
//
// Entry points: TIcon. Covered by tests/tray/TrayIconTest.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/TrayNotify.h"

class TIcon : public TObject {
public:
    TIcon();
    ~TIcon() override;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    // Loads the picture of an image file or a Qt resource path (":/...");
    // raises EFOpenError when it cannot be read. Fires OnChange.
    void LoadFromFile(const std::string& Path);
    // Copies Source's picture; nullptr empties the icon. Fires OnChange.
    void Assign(const TIcon* Source);
    // Releases the picture, leaving the icon empty. Fires OnChange.
    void ReleaseHandle();
    // Copies the window icon of Form (null: none), else the application's
    // icon; empty when neither has one. Fires OnChange.
    void AssignWindowIcon(const class TForm* Form);
    bool Empty() const;
    // The picture for the shell, valid while the icon lives and is not
    // changed; null when empty.
    HICON Handle() const;

    // Fires after every change of the picture.
    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<QIcon> FIcon;
};
