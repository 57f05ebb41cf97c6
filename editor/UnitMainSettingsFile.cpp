// The settings file: FormCreate reads it once (and only then does the close
// write it back), the close writes it once. Sections and keys are read and
// written in one order, so a file written from nothing holds Fonts,
// Setting, Proxy, Window, Quillet, Strings and History in that order.
#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "platform/FilePath.h"
#include "platform/IniFiles.h"
#include "platform/Protect.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/IniBounds.h"

namespace Quillet {

namespace {

// A stored size outside this range (a damaged file) keeps the current
// size instead of asking the toolkit for a font it cannot lay out.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 999;
// Only the four style bits count (bold, italic, underline, strike-out).
constexpr int kStyleBits = fsBold | fsItalic | fsUnderline | fsStrikeOut;

const char kFonts[] = "Fonts";
const char kSetting[] = "Setting";
const char kProxy[] = "Proxy";
const char kWindow[] = "Window";
const char kQuillet[] = "Quillet";
const char kStrings[] = "Strings";

std::string TextKey(int N) {
    return "Text" + std::to_string(N);
}

}  // namespace

void TFormMainQuillet::LoadFont(TIniFile& Ini, const TComponent& Control, TFont& Font) {
    const std::string& Base = Control.Name();
    Font.Name = Ini.ReadString(kFonts, Base + "FontName", Font.Name);
    const int Size = Ini.ReadInteger(kFonts, Base + "FontSize", Font.Size);
    if (Size != Font.Size && Size >= kMinFontSize && Size <= kMaxFontSize) {
        Font.Size = Size;
        Font.Height = 0;  // the size in points decides from now on
    }
    Font.Color = Ini.ReadInteger(kFonts, Base + "FontColor", Font.Color);
    // A style whose low byte is 0 leaves the font's style as it is.
    const int Style = Ini.ReadInteger(kFonts, Base + "FontStyle", 0);
    if ((Style & 0xFF) != 0) Font.Style = Style & kStyleBits;
}

void TFormMainQuillet::SaveFont(TIniFile& Ini, const TComponent& Control, const TFont& Font) {
    const std::string& Base = Control.Name();
    Ini.WriteString(kFonts, Base + "FontName", Font.Name);
    Ini.WriteInteger(kFonts, Base + "FontSize", Font.Size);
    Ini.WriteInteger(kFonts, Base + "FontColor", Font.Color);
    Ini.WriteInteger(kFonts, Base + "FontStyle", Font.Style & kStyleBits);
}

void TFormMainQuillet::LoadSettings() {
    const std::string FileName = ProgramFileWithExt(".INI");
    TIniFile Ini(FileName);

    TFont F = RichEditMain.Font();
    LoadFont(Ini, RichEditMain, F);
    // The editor holds plain text: its font is the font of all its text.
    RichEditMain.SetFont(F);
    RichEditMain.SetSelStart(0);
    RichEditMain.SetModified(false);

    RichEditMain.SetColor(Ini.ReadInteger(kSetting, "Color", clWhite));
    BookmarkMark = Ini.ReadString(kSetting, "BM", "(BM)");
    InitDir = Ini.ReadString(kSetting, "InitDir", "");

    ProxySettings.Server = Ini.ReadString(kProxy, "Server", "");
    ProxySettings.Port = Ini.ReadInteger(kProxy, "Port", 0);
    ProxySettings.User = Ini.ReadString(kProxy, "User", "");
    // A stored password that cannot be opened is kept as it stands (see
    // SaveSettings): it may open again once the key file is back.
    const std::string StoredPass = Ini.ReadString(kProxy, "Pass", "");
    FUnopenedPass.clear();
    if (!OpenSecret(StoredPass, ProxySettings.Pass)) FUnopenedPass = StoredPass;
    ProxySettings.Enable = Ini.ReadBool(kProxy, "Enable", false);

    ReadControlBounds(Ini, kWindow, *this);

    CompressDoc = Ini.ReadBool(kQuillet, "Compress", true);
    IncludeBinary = Ini.ReadBool(kQuillet, "Binary", true);

    for (int N = 1; N <= TFixedTexts::Count; ++N) FixedTexts[N] = Ini.ReadString(kStrings, TextKey(N), "");

    HistoryMenu1.SetFileName(FileName);
    HistoryMenu1.Open();
    if (!FUnopenedPass.empty()) ErrorBox(MsgProxyPassLost.Text, MsgProxyPassLost.Caption);
}

// A failed write stops at its key (those before it stay written): the
// error is shown once and the window closes all the same, so that a
// settings file that cannot be written never traps the program open; the
// recent-file list is then not written either.
void TFormMainQuillet::SaveSettings() {
    try {
        TIniFile Ini(ProgramFileWithExt(".INI"));
        SaveFont(Ini, RichEditMain, RichEditMain.Font());

        Ini.WriteInteger(kSetting, "Color", RichEditMain.Color());
        Ini.WriteString(kSetting, "BM", BookmarkMark);
        Ini.WriteString(kSetting, "InitDir", InitDir);

        Ini.WriteString(kProxy, "Server", ProxySettings.Server);
        Ini.WriteInteger(kProxy, "Port", ProxySettings.Port);
        Ini.WriteString(kProxy, "User", ProxySettings.User);
        // Until a new password is entered, one that could not be opened
        // is written back untouched rather than as an empty one.
        const bool KeepStored = ProxySettings.Pass.empty() && !FUnopenedPass.empty();
        Ini.WriteString(kProxy, "Pass", KeepStored ? FUnopenedPass : ProtectSecret(ProxySettings.Pass));
        Ini.WriteBool(kProxy, "Enable", ProxySettings.Enable);

        WriteControlBounds(Ini, kWindow, *this);

        Ini.WriteBool(kQuillet, "Compress", CompressDoc);
        Ini.WriteBool(kQuillet, "Binary", IncludeBinary);

        for (int N = 1; N <= TFixedTexts::Count; ++N) Ini.WriteString(kStrings, TextKey(N), FixedTexts[N]);

        HistoryMenu1.Close();
    } catch (const EIniFileException& E) {
        Application->ShowException(E);
        HistoryMenu1.SetFileName(std::string());  // nothing more is written
        HistoryMenu1.Close();
    }
}

}  // namespace Quillet
