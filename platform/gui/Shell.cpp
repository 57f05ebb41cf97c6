#include "platform/gui/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "platform/FileName.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

std::function<bool(const std::string& NativeFolder)>& OpenFolderSeam() {
    static std::function<bool(const std::string&)> Seam;
    return Seam;
}

bool OpenFolder(const std::string& Folder) {
    const QString Q = FileNameToQ(Folder);
    if (Folder.empty() || !QFileInfo(Q).isDir()) return false;
    if (OpenFolderSeam()) return OpenFolderSeam()(ToNativeFileName(Folder));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q));
}

std::string HtmlHelpFileOf(const std::string& HelpFile) {
    // The extension starts at the last "." after the last "/"; neither byte
    // is ever a trail byte of code page 932.
    const size_t Slash = HelpFile.rfind('/');
    const size_t Dot = HelpFile.rfind('.');
    const bool HasExt = Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash);
    return (HasExt ? HelpFile.substr(0, Dot) : HelpFile) + ".html";
}

bool ShowHelpFile(const std::string& HtmlFile) {
    const QString Q = FileNameToQ(HtmlFile);
    if (!QFileInfo(Q).isFile()) {
        ErrorBox(
            "\x83\x77\x83\x8b\x83\x76\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8"
            "\x82\xdc\x82\xb9\x82\xf1\x81\x42\r\n" +
                HtmlFile,  // ヘルプファイルが見つかりません。
            Application ? Application->Title() : std::string());
        return false;
    }
    // One help window for the whole run, shown again on each request; it
    // goes with the Qt application (a widget must not outlive it).
    static QTextBrowser* Window = nullptr;
    if (!Window) {
        Window = new QTextBrowser;
        Window->setOpenExternalLinks(true);
        Window->resize(560, 480);
        qAddPostRoutine([] {
            delete Window;
            Window = nullptr;
        });
    }
    Window->setWindowTitle(ToQ("\x83\x77\x83\x8b\x83\x76"));  // ヘルプ
    Window->setSource(QUrl::fromLocalFile(Q));
    Window->show();
    Window->raise();
    Window->activateWindow();
    return true;
}

bool TApplication::HelpContents() {
    return ShowHelpFile(HtmlHelpFileOf(HelpFile));
}
