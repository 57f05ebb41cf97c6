// The clipboard-to-DOC command of the main form, and the naming pieces it
// stands on (UnitMainDoc.h).
#include "tray/UnitMainDoc.h"

#include "palmout/DocDelivery.h"
#include "platform/Classes.h"
#include "platform/FilePath.h"
#include "platform/Windows.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "tray/UnitGlobal.h"
#include "tray/UnitMain.h"
#include "tray/UnitName.h"
#include "tray/UnitPref.h"

namespace Tarnwell {

std::function<TDateTime()> DocClock;

namespace {

// The name of scheme 1 after the time stamp.
constexpr char kSchemeOneTail[] = "Tarnwell";

bool IsTrailByte(uint8_t B) {
    return (B >= 0x40 && B <= 0x7E) || (B >= 0x80 && B <= 0xFC);
}

// Anything at the name, a folder included, counts as taken.
bool PathTaken(const std::string& Path) {
    return FileExists(Path) || DirectoryExists(Path);
}

// The index of the first user list item equal to Name byte for byte, or -1.
int FindInstallUser(const std::string& Name) {
    if (!FormPref) return -1;
    TStrings& Items = FormPref->AutoInstallComboBox.Items();
    for (int i = 0; i < Items.Count(); ++i)
        if (Items[i] == Name) return i;
    return -1;
}

}  // namespace

std::string SchemeDocName(int Type, const TDateTime& When) {
    if (Type != 1 && Type != 2) return std::string();
    std::string Name = FormatDateTime("yyyymmddhhnnss", When);
    if (Type == 1) Name += kSchemeOneTail;
    return Name;
}

std::string DocFileBaseName(const std::string& DocName) {
    std::string Out;
    Out.reserve(DocName.size());
    for (size_t i = 0; i < DocName.size(); ++i) {
        const uint8_t B = static_cast<uint8_t>(DocName[i]);
        if (IsDBCSLeadByte(B)) {
            if (i + 1 < DocName.size() && IsTrailByte(static_cast<uint8_t>(DocName[i + 1]))) {
                Out += DocName[i];
                Out += DocName[++i];
            } else {
                Out += '_';  // a broken character would take the next byte with it
            }
        } else if (B == '/' || B == 0) {
            Out += '_';
        } else {
            Out += DocName[i];
        }
    }
    return Out;
}

std::string UniqueDocName(const std::string& Name,
                          const std::function<bool(const std::string& BaseName)>& Taken) {
    if (!Taken(DocFileBaseName(Name))) return Name;
    for (int n = 1; n <= kMaxDocNameSuffix; ++n) {
        const std::string Candidate = Name + "(" + std::to_string(n) + ")";
        if (!Taken(DocFileBaseName(Candidate))) return Candidate;
    }
    // "<Name>(1) から <Name>(9999) までの名前がすべて使われているため、ｲﾝｽﾄｰﾙできません。"
    throw Exception(Name + "(1) \x82\xA9\x82\xE7 " + Name + "(" + std::to_string(kMaxDocNameSuffix) +
                    ") "
                    "\x82\xDC\x82\xC5\x82\xCC\x96\xBC\x91O\x82\xAA\x82\xB7\x82\xD7\x82\xC4\x8Eg\x82\xED\x82"
                    "\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xBD\x82\xDF\x81"
                    "A\xB2\xDD\xBD\xC4\xB0\xD9\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
                    "B");
}

std::string DocTextOf(const std::string& ClipboardText) {
    TStringList Lines;
    Lines.SetText(ClipboardText);
    return Lines.Text();
}

// The command, in order: a showing name prompt means a run is asking
// already; no text on the clipboard is told; the name by the scheme (the
// prompt may cancel silently); a free name; the database built into a
// private folder and queued from there (palmout/DocDelivery.h); the folder
// goes on every way out.
// The results of the writer and of the queueing are not looked at: the
// ready message follows whenever a user was found.
void TFormTarnwellMain::TrayIconMainDblClick(TObject*) {
    if (FormName && FormName->Visible()) return;
    if (!Clipboard().HasText()) {
        ShowMessage(kMsgNoClipText);
        return;
    }
    std::string Name;
    if (DBNameType == 3) {
        if (!FormName || FormName->ShowModal() != mrOk) return;
        Name = FormName->EditStryName.Text();
    } else {
        Name = SchemeDocName(DBNameType, DocClock ? DocClock() : Now());
    }

    const int User = FindInstallUser(InstallUserName);
    const std::string ProgramFolder = ProgramDir();
    const std::string Inbox = UserData && User >= 0 ? InstallFolderOf(*UserData, User) : std::string();
    Name = UniqueDocName(Name, [&](const std::string& Base) {
        const std::string File = Base + kDocFileExt;
        return PathTaken(ProgramFolder + File) || (!Inbox.empty() && PathTaken(Inbox + "/" + File));
    });

    const std::string Text = DocTextOf(Clipboard().AsText());
    // The file and its private folder go on every way out.
    TDocDelivery Delivery(DocFileBaseName(Name) + kDocFileExt, "tarnwell");
    const bool Built = Delivery.Build(Text, Name, DocOptions());
    if (User < 0) {
        ShowMessage(kMsgNoUser);
        return;
    }
    // A database that was not built, or that the Palm Desktop refused, is
    // not ready for the next HotSync: saying so would lose the text silently.
    const bool Queued = Built && UserData && Delivery.QueueFor(*UserData, User);
    ShowMessage(Queued ? kMsgInstallReady : kMsgInstallFailed);
}

}  // namespace Tarnwell
