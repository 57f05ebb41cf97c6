// TIniFile, the programs' settings file in Windows profile form: Shift-JIS
// text, CR LF line ends, "[Section]" lines and "Key=Value" lines.
//
// Entry points: TIniFile, EIniFileException.
//
// Section and key names match without regard to ASCII case (the second
// byte of a two-byte character is compared exactly). A write replaces the
// key's line in place, or adds the key after the last line of its section
// that is not blank, or adds the section at the end of the file; every
// other byte of the file stays as it was, so sections and keys this
// program does not know survive. Each write goes to disk at once and
// replaces the file whole (a crash never leaves half a file); a failed
// write raises EIniFileException and the keys written before it stay
// written. Reads of a missing or unreadable file, or of anything but a
// regular file (a named pipe never holds a read), give the defaults.
// Covered by tests/platform/IniFilesTest.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

// A profile write failed; the message names the file.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile : public TObject {
public:
    // Nothing is read or created yet; FileName is Shift-JIS.
    explicit TIniFile(const std::string& FileName);

    const std::string& FileName() const { return FFileName; }

    // The value with blanks (space, tab) before and after dropped, or
    // Default when the file, section or key is missing. A key with an
    // empty value reads as empty.
    std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default);
    // The value as a decimal or "0x"-hexadecimal 32-bit number (the
    // IsInteger rules); Default when missing, empty or not a number.
    int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default);
    // ReadInteger's number other than 0; Default when there is no number.
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);

    // Write Value as the key's line and save the file. A CR or LF in Value
    // would split the line and plant other keys, so each is written as a
    // blank. Raise EIniFileException ("<path> に書き込めません。" and the
    // reason on a line of its own) when the file cannot be read back whole
    // (it is no regular file, say), is read-only (no write bit, as the
    // read-only attribute) or cannot be replaced.
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    // Decimal digits, "-" first when negative.
    void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
    // "1" or "0".
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

    bool SectionExists(const std::string& Section);

private:
    // One line of the file, kept byte for byte with its own line end
    // ("\r\n", "\n", "\r" or "" for a last line without one).
    struct TLine {
        std::string Text;
        std::string End;
    };
    void Load();
    void Reload();  // reads the file again before a write; raises on failure
    // Index of the section's header line, or -1.
    int FindSection(const std::string& Section) const;
    // Index of the key's line inside the section starting at Header, or -1.
    int FindKey(int Header, const std::string& Ident) const;
    [[noreturn]] void WriteFailed(const std::string& Reason) const;

    std::string FFileName;
    std::vector<TLine> FLines;  // the parsed file; in step with the disk after every write
    bool FLoaded = false;
};
