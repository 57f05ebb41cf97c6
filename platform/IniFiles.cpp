// Windows profile files. See IniFiles.h.
#include "platform/IniFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileName.h"
#include "platform/IsInteger.h"
#include "platform/SjisCompare.h"

namespace {

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

std::string_view Trim(std::string_view S) {
    size_t B = 0, E = S.size();
    while (B < E && IsBlank(S[B])) ++B;
    while (E > B && IsBlank(S[E - 1])) --E;
    return S.substr(B, E - B);
}

bool IsBlankLine(const std::string& S) {
    return Trim(S).empty();
}

// The section name of a "[Name]" line (blanks around it and inside the
// brackets dropped), or false for any other line. A header without its
// closing bracket names the rest of the line.
bool SectionOf(const std::string& Line, std::string_view& Name) {
    const std::string_view T = Trim(Line);
    if (T.empty() || T[0] != '[') return false;
    const size_t Close = T.find(']', 1);
    Name = Trim(T.substr(1, Close == std::string_view::npos ? std::string_view::npos : Close - 1));
    return true;
}

// Key and value of a "Key=Value" line, both trimmed; false without "=".
bool KeyOf(const std::string& Line, std::string_view& Key, std::string_view& Value) {
    const size_t Eq = Line.find('=');
    if (Eq == std::string::npos) return false;
    const std::string_view L(Line);
    Key = Trim(L.substr(0, Eq));
    Value = Trim(L.substr(Eq + 1));
    return true;
}

}  // namespace

TIniFile::TIniFile(const std::string& FileName) : FFileName(FileName) {}

void TIniFile::Load() {
    if (FLoaded) return;
    FLoaded = true;
    FLines.clear();
    std::string Bytes;
    try {
        Bytes = LoadBytesFromFile(FFileName);
    } catch (const Exception&) {
        return;  // a missing or unreadable file reads as empty
    }
    size_t I = 0;
    while (I < Bytes.size()) {
        size_t J = Bytes.find_first_of("\r\n", I);
        TLine L;
        if (J == std::string::npos) {
            L.Text = Bytes.substr(I);
            I = Bytes.size();
        } else {
            L.Text = Bytes.substr(I, J - I);
            const size_t EndLen = (Bytes[J] == '\r' && J + 1 < Bytes.size() && Bytes[J + 1] == '\n') ? 2 : 1;
            L.End = Bytes.substr(J, EndLen);
            I = J + EndLen;
        }
        FLines.push_back(std::move(L));
    }
}

namespace {

// 読み取り専用のファイルです。
constexpr char kReadOnlyFile[] =
    "\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x90\xEA\x97\x70\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5"
    "\x82\xB7\x81\x42";

// The reason line of a file failure's message ("<name> を開けません。",
// CR LF, the reason): its last line, or the whole message when it has one
// line only.
std::string ReasonOf(const Exception& E) {
    const std::string Message = E.Message();
    const size_t Break = Message.rfind("\r\n");
    return Break == std::string::npos ? Message : Message.substr(Break + 2);
}

}  // namespace

void TIniFile::Reload() {
    // Another program (or a second copy of this one) may have written the
    // file since it was read: a write starts from the disk's bytes so that
    // their keys survive too. A file that exists but cannot be read (a
    // folder or a named pipe in its place too) must not be replaced by the
    // one key being written.
    const std::string Native = ToNativeFileName(FFileName);
    struct stat St {};
    if (::stat(Native.c_str(), &St) == 0) {
        // A read-only file is refused here already, with the settings
        // file's own message.
        if (IsReadOnlyFile(FFileName)) WriteFailed(kReadOnlyFile);
        try {
            (void)LoadBytesFromFile(FFileName);
        } catch (const Exception& E) {
            WriteFailed(ReasonOf(E));
        }
    } else if (errno != ENOENT) {
        WriteFailed(SysErrorMessage(errno));
    }
    FLoaded = false;
    Load();
}

void TIniFile::WriteFailed(const std::string& Reason) const {
    // "<path> に書き込めません。" and the reason on a line of its own
    throw EIniFileException(FFileName +
                            "\x20\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81"
                            "B\r\n" +
                            Reason);
}

int TIniFile::FindSection(const std::string& Section) const {
    const std::string_view Want = Trim(Section);
    for (size_t I = 0; I < FLines.size(); ++I) {
        std::string_view Name;
        if (SectionOf(FLines[I].Text, Name) && SjisSameText(Name, Want)) return static_cast<int>(I);
    }
    return -1;
}

int TIniFile::FindKey(int Header, const std::string& Ident) const {
    const std::string_view Want = Trim(Ident);
    for (size_t I = static_cast<size_t>(Header) + 1; I < FLines.size(); ++I) {
        std::string_view Name, Key, Value;
        if (SectionOf(FLines[I].Text, Name)) break;
        if (KeyOf(FLines[I].Text, Key, Value) && SjisSameText(Key, Want)) return static_cast<int>(I);
    }
    return -1;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) {
    Load();
    const int H = FindSection(Section);
    if (H < 0) return Default;
    const int K = FindKey(H, Ident);
    if (K < 0) return Default;
    std::string_view Key, Value;
    KeyOf(FLines[static_cast<size_t>(K)].Text, Key, Value);
    return std::string(Value);
}

int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) {
    int32_t Value = Default;
    return IsInteger(ReadString(Section, Ident, std::string()), Value) ? Value : Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const std::string& Section) {
    Load();
    return FindSection(Section) >= 0;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    Reload();
    std::string Clean = Value;
    for (char& C : Clean)
        if (C == '\r' || C == '\n') C = ' ';
    std::vector<TLine> Lines = FLines;
    const TLine New{Ident + "=" + Clean, "\r\n"};
    const int H = FindSection(Section);
    const int K = H < 0 ? -1 : FindKey(H, Ident);
    if (K >= 0) {
        Lines[static_cast<size_t>(K)].Text = New.Text;
    } else if (H >= 0) {
        // After the section's last line that is not blank, so that blank
        // lines before the next section stay between the sections.
        size_t Last = static_cast<size_t>(H);
        std::string_view Name;
        for (size_t I = Last + 1; I < Lines.size() && !SectionOf(Lines[I].Text, Name); ++I)
            if (!IsBlankLine(Lines[I].Text)) Last = I;
        if (Lines[Last].End.empty()) Lines[Last].End = "\r\n";
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Last) + 1, New);
    } else {
        if (!Lines.empty() && Lines.back().End.empty()) Lines.back().End = "\r\n";
        Lines.push_back({"[" + Section + "]", "\r\n"});
        Lines.push_back(New);
    }
    std::string Bytes;
    for (const TLine& L : Lines) Bytes += L.Text + L.End;
    try {
        SaveBytesToFile(FFileName, Bytes);
    } catch (const Exception& E) {
        WriteFailed(ReasonOf(E));
    }
    FLines = std::move(Lines);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}
