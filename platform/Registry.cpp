/*
 * Keeps a HKEY_CURRENT_USER registry in an INI-style text file and serves it through Win32-shaped
 * calls. LoadRegistry parses the whole file into a read-only TRegData snapshot of sections.
 * RegOpenKeyA takes a fresh snapshot when opening below HKEY_CURRENT_USER and shares its parent's
 * snapshot otherwise, so a chain of handles sees one consistent read. RegQueryStringValueA looks
 * values up in that snapshot, and RegReadString wraps the whole open, query and close sequence.
 * RegSetStringValue edits the file's lines in place rather than the snapshot, so comments and
 * layout survive, and writes the whole file back.
 */
#include "platform/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/CP932.h"
#include "platform/Classes.h"
#include "platform/Directories.h"
#include "platform/FileName.h"
#include "platform/SjisBuffer.h"
#include "platform/Windows.h"

namespace {

using TPath = std::vector<std::string>;  // key path split at "\"

unsigned char AsciiUpper(unsigned char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<unsigned char>(C - 32) : C;
}

// Key and value names compare without ASCII case, but the trail byte of a
// two-byte character is compared as it is: 0x83 0x41 and 0x83 0x61 are two
// different katakana, not "A" and "a".
bool SameName(const std::string& A, const std::string& B) {
    // The sizes must match first, so the loop never reads past B. Bytes must also match to go on,
    // so A's lead bytes mark the same character starts in B.
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i) {
        // A lead byte that is the last byte has no trail byte, so it falls through to the
        // single-byte comparison.
        if (IsDBCSLeadByte(A[i]) && i + 1 < A.size()) {
            if (A[i] != B[i] || A[i + 1] != B[i + 1]) return false;
            ++i;
            continue;
        }
        if (AsciiUpper(static_cast<unsigned char>(A[i])) != AsciiUpper(static_cast<unsigned char>(B[i])))
            return false;
    }
    return true;
}

// Splits at "\" bytes that are not the trail byte of a two-byte character
// ("\x83\x5C" is one character). Empty parts (doubled, leading or trailing
// separators) are dropped.
TPath SplitPath(const std::string& S) {
    TPath Out;
    std::string Part;
    // For example, "\\Software\\\\A\\" yields {"Software", "A"}.
    for (size_t i = 0; i < S.size(); ++i) {
        if (IsDBCSLeadByte(S[i]) && i + 1 < S.size()) {
            Part += S[i];
            Part += S[++i];
        } else if (S[i] == '\\') {
            if (!Part.empty()) Out.push_back(Part);
            Part.clear();
        } else {
            Part += S[i];
        }
    }
    if (!Part.empty()) Out.push_back(Part);
    return Out;
}

// True when Prefix's parts begin Path's parts.
bool StartsWith(const TPath& Path, const TPath& Prefix) {
    // Only the prefix's parts are compared, so a longer Path passes: {"Software","A","B"} starts
    // with {"Software","A"}.
    if (Prefix.size() > Path.size()) return false;
    for (size_t i = 0; i < Prefix.size(); ++i)
        if (!SameName(Path[i], Prefix[i])) return false;
    return true;
}

std::string Trim(const std::string& S) {
    // Only spaces and tabs are stripped, and an all-blank line gives empty text.
    const size_t B = S.find_first_not_of(" \t");
    if (B == std::string::npos) return {};
    const size_t E = S.find_last_not_of(" \t");
    return S.substr(B, E - B + 1);
}

// The file's lines, in Shift-JIS, without their line ends.
std::vector<std::string> ReadLines(const std::string& Native) {
    std::vector<std::string> Lines;
    std::string Bytes;
    try {
        Bytes = LoadBytesFromFile(FromNativeFileName(Native));
    } catch (const Exception&) {
        return Lines;  // no file: an empty registry
    }
    // The whole file is converted once, so every later parse and every SameName works on Shift-JIS
    // bytes.
    const std::string Text = Utf8ToSjis(Bytes);
    size_t Pos = 0;
    // A final "\n" adds no empty last line, because the loop stops once Pos reaches the end.
    while (Pos < Text.size()) {
        size_t End = Text.find('\n', Pos);
        if (End == std::string::npos) End = Text.size();
        std::string Line = Text.substr(Pos, End - Pos);
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        Lines.push_back(std::move(Line));
        Pos = End + 1;
    }
    return Lines;
}

bool IsComment(const std::string& Line) {
    const std::string T = Trim(Line);
    // Blank lines count as comments, so both the loader and the writer's value scan skip them.
    return T.empty() || T[0] == ';' || T[0] == '#';
}

// A "[path]" line gives its path; any other line gives false.
bool SectionLine(const std::string& Line, std::string& Path) {
    const std::string T = Trim(Line);
    // For example, "[]" gives an empty path, which SplitPath turns into a section of the root key
    // itself.
    if (T.size() < 2 || T.front() != '[' || T.back() != ']') return false;
    Path = T.substr(1, T.size() - 2);
    return true;
}

struct TSection {
    TPath Path;
    std::vector<std::pair<std::string, std::string>> Values;  // name, value
};

struct TRegData {
    std::vector<TSection> Sections;
};

// Sections are kept in file order with duplicates. A key written in two sections keeps both, and
// lookups scan all of them.
std::shared_ptr<const TRegData> LoadRegistry() {
    auto Data = std::make_shared<TRegData>();
    TSection* Current = nullptr;
    for (const std::string& Line : ReadLines(RegistryFileName())) {
        std::string Path;
        if (IsComment(Line)) continue;
        if (SectionLine(Line, Path)) {
            Data->Sections.push_back({SplitPath(Path), {}});
            // Current is taken again after every push_back, since growing the vector may move
            // earlier sections.
            Current = &Data->Sections.back();
            continue;
        }
        const size_t Eq = Line.find('=');
        // Values before any section, and lines without "=", are ignored.
        if (Current == nullptr || Eq == std::string::npos) continue;
        // The name is trimmed but the value is kept byte for byte: "Path = x" stores the value "
        // x".
        Current->Values.emplace_back(Trim(Line.substr(0, Eq)), Line.substr(Eq + 1));
    }
    return Data;
}

}  // namespace

struct TRegKey {
    std::shared_ptr<const TRegData> Data;  // null for HKEY_CURRENT_USER
    // The key's full path below HKEY_CURRENT_USER, empty for the root itself.
    TPath Path;
};

// Constant-initialised, so the root can be used during static start-up.
static TRegKey CurrentUserRoot;
HKEY const HKEY_CURRENT_USER = &CurrentUserRoot;

static bool KeyExists(const TRegData& Data, const TPath& Path) {
    // The empty path is the root, which exists even without a file. Any section at or below a path
    // makes that path exist: "[Software\A\B]" alone lets "Software" and "Software\A" open.
    if (Path.empty()) return true;
    for (const TSection& S : Data.Sections)
        if (StartsWith(S.Path, Path)) return true;
    return false;
}

long RegOpenKeyA(HKEY Key, const char* SubKey, HKEY* Result) {
    // A null Result cannot be cleared, so it is refused first. After that *Result is cleared
    // before any other check, so every later failure leaves a null handle.
    if (Result == nullptr) return ERROR_INVALID_HANDLE;
    *Result = nullptr;
    if (Key == nullptr) return ERROR_INVALID_HANDLE;
    // The handle API is C-shaped: the new key is owned by the caller until
    // RegCloseKey.
    auto New = std::make_unique<TRegKey>();
    // Opening below the root reads the file afresh. Below any other key the parent's snapshot is
    // shared, so one chain of opens never mixes two reads.
    New->Data = (Key == HKEY_CURRENT_USER) ? LoadRegistry() : Key->Data;
    New->Path = Key->Path;
    // A null or empty SubKey adds no parts and gives a new handle to the same key.
    for (std::string& Part : SplitPath(SubKey ? SubKey : "")) New->Path.push_back(std::move(Part));
    // On this return New still owns the key and frees it.
    if (!KeyExists(*New->Data, New->Path)) return ERROR_FILE_NOT_FOUND;
    *Result = New.release();
    return ERROR_SUCCESS;
}

long RegCloseKey(HKEY Key) {
    // The root is a static object and is never freed. Every other handle was allocated by
    // RegOpenKeyA.
    if (Key != HKEY_CURRENT_USER) delete Key;
    return ERROR_SUCCESS;
}

long RegQueryStringValueA(HKEY Key, const char* Name, char* Buffer, uint32_t* Size) {
    if (Key == nullptr || Size == nullptr) return ERROR_INVALID_HANDLE;
    // The root handle has no snapshot, so a query on it reads the file on each call.
    std::shared_ptr<const TRegData> Data = Key->Data ? Key->Data : LoadRegistry();
    const std::string ValueName = Name ? Name : "";
    const std::string* Found = nullptr;
    for (const TSection& S : Data->Sections) {
        // Only sections naming exactly this key count: the part counts must be equal and the parts
        // must match, so values of subkeys are not seen.
        if (S.Path.size() != Key->Path.size() || !StartsWith(S.Path, Key->Path)) continue;
        for (const auto& [N, V] : S.Values)
            if (SameName(N, ValueName)) Found = &V;  // the last one written wins
    }
    if (Found == nullptr) return ERROR_FILE_NOT_FOUND;
    // For "abc", Need is 4. With *Size 4 everything fits, 4 is stored and ERROR_SUCCESS is
    // returned. With *Size 3, "ab" and a NUL are stored, Stored is 3, *Size becomes 4 and
    // ERROR_MORE_DATA is returned. A null Buffer stores 0, so it also reports Need.
    const uint32_t Need = static_cast<uint32_t>(Found->size() + 1);
    const uint32_t Stored = CopySjisToBuffer(*Found, Buffer, *Size);
    const bool Whole = Stored == Need;
    *Size = Whole ? Stored : Need;
    return Whole ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

bool RegKeyOpens(const char* Path) {
    HKEY Key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, Path, &Key) != ERROR_SUCCESS) return false;
    RegCloseKey(Key);
    return true;
}

std::string RegReadString(const char* Root, const char* FallbackRoot, const char* SubKey, const char* Name,
                          uint32_t BufferSize) {
    HKEY RootKey = nullptr;
    // The fallback is tried only when Root does not open. If it also fails or is null, nothing was
    // opened and nothing needs closing.
    if (RegOpenKeyA(HKEY_CURRENT_USER, Root, &RootKey) != ERROR_SUCCESS &&
        (FallbackRoot == nullptr || RegOpenKeyA(HKEY_CURRENT_USER, FallbackRoot, &RootKey) != ERROR_SUCCESS))
        return {};
    // The zero fill makes a missing subkey or value come back as empty text. The query's result is
    // ignored, so a value that was cut comes back as its cut prefix.
    std::vector<char> Buffer(BufferSize, '\0');
    HKEY Key = nullptr;
    if (RegOpenKeyA(RootKey, SubKey, &Key) == ERROR_SUCCESS) {
        uint32_t Size = BufferSize;
        RegQueryStringValueA(Key, Name, Buffer.data(), &Size);
        RegCloseKey(Key);
    }
    RegCloseKey(RootKey);
    // strnlen stops at the buffer's end even if no NUL is present.
    return std::string(Buffer.data(), ::strnlen(Buffer.data(), Buffer.size()));
}

static std::string HomeFolder() {
    // HOME wins when it is set and not empty, then the home folder from the password database,
    // then "/".
    if (const char* Home = std::getenv("HOME"); Home && *Home) return Home;
    if (const passwd* Pw = ::getpwuid(::getuid()); Pw && Pw->pw_dir) return Pw->pw_dir;
    return "/";
}

std::string RegistryFileName() {
    if (const char* Override = std::getenv("QUILLET_REGISTRY"); Override && *Override) return Override;
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    const char* Config = std::getenv("XDG_CONFIG_HOME");
    // For example, with XDG_CONFIG_HOME unset and HOME=/home/u, the file is
    // /home/u/.config/quillet/registry.
    const std::string Base = (Config && Config[0] == '/') ? std::string(Config) : HomeFolder() + "/.config";
    return Base + "/quillet/registry";
}

void RegSetStringValue(const std::string& Path, const std::string& Name, const std::string& Value) {
    const auto HasBreak = [](const std::string& S) { return S.find_first_of("\r\n") != std::string::npos; };
    // These checks run before the file is read. They refuse line breaks, a "=" in Name, blanks
    // around Name and a path with no parts. The reader trims blanks from names, so a name stored
    // with them could never match.
    if (HasBreak(Path) || HasBreak(Name) || HasBreak(Value) || Name.find('=') != std::string::npos ||
        Path.find(']') != std::string::npos || Trim(Name) != Name || SplitPath(Path).empty())
        throw Exception("Cannot store registry value \"" + Name + "\" of key \"" + Path + "\".");
    const std::string File = RegistryFileName();
    std::vector<std::string> Lines = ReadLines(File);
    const TPath Target = SplitPath(Path);

    // The value is replaced in the last section of that key (the one a
    // read would find last), or added to it, or a new section is appended.
    size_t SectionEnd = 0;
    bool InTarget = false, HaveTarget = false;
    size_t ValueLine = 0;
    bool HaveValue = false;
    for (size_t i = 0; i < Lines.size(); ++i) {
        std::string P;
        if (SectionLine(Lines[i], P)) {
            // A section counts only when its path equals Target in every part, the same test
            // RegQueryStringValueA uses to pick sections.
            InTarget = SplitPath(P).size() == Target.size() && StartsWith(SplitPath(P), Target);
            if (InTarget) {
                HaveTarget = true;
                // A later section of the same key starts over, so only a value in the last such
                // section is replaced.
                HaveValue = false;
                SectionEnd = i + 1;
            }
            continue;
        }
        // Lines of other sections, including those after the target, are skipped until the next
        // matching header.
        if (!InTarget) continue;
        if (!IsComment(Lines[i])) {
            const size_t Eq = Lines[i].find('=');
            if (Eq != std::string::npos && SameName(Trim(Lines[i].substr(0, Eq)), Name)) {
                ValueLine = i;
                HaveValue = true;
            }
        }
        // SectionEnd follows the last non-blank line, comments included, so a new value goes
        // before the blank lines ahead of the next header. With the header at 0, "A=1" at 1, a
        // blank line at 2 and the next header at 3, SectionEnd is 2.
        if (!Trim(Lines[i]).empty()) SectionEnd = i + 1;
    }
    const std::string NewLine = Name + "=" + Value;
    if (HaveValue) {
        Lines[ValueLine] = NewLine;
    } else if (HaveTarget) {
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd), NewLine);
    } else {
        // The heading comment is written only into a new or empty file.
        if (Lines.empty())
            Lines.push_back("; HKEY_CURRENT_USER for Quillet, Tarnwell and the Palm Desktop stand-in");
        Lines.push_back("[" + Path + "]");
        Lines.push_back(NewLine);
    }
    std::string Text;
    // Every line ends in LF, so a file with CR LF ends is rewritten with LF ends.
    for (const std::string& L : Lines) Text += L + "\n";
    const size_t Slash = File.rfind('/');
    // The parent folder is made first unless it is the file system root. The text goes back to
    // UTF-8 for the file.
    if (Slash != std::string::npos && Slash > 0) ForceDirectories(FromNativeFileName(File.substr(0, Slash)));
    SaveBytesToFile(FromNativeFileName(File), SjisToUtf8(Text));
}
