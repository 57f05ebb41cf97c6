/*
 * Tests the registry calls, which here read and write a text file of bracketed key sections and
 * Name=value lines. The tests cover opening keys, reading values into caller buffers, falling back
 * to a second root, editing in place and finding the file. The file holds UTF-8, while the calls
 * take and give code page 932 text, so names whose trail byte is 0x5C, the key separator, must not
 * be split there. The Registry fixture derives from TPalmEnv, which supplies Dir and RegistryFile.
 * Write and Read go straight to that file, so each test sets up and checks the exact text the
 * calls see.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Directories.h"
#include "platform/FilePath.h"
#include "platform/Registry.h"
#include "platform/SjisBuffer.h"
#include "platform/SysUtils.h"
#include "tests/common/PipeGuard.h"
#include "tests/palmout/AutoInstTestEnv.h"

namespace {

// "ソフト" (software): its first trail byte is 0x5C, the key separator.
const std::string kSoft = "\x83\x5C\x83\x74\x83\x67";
// The same word in UTF-8, as the registry file stores it; kSoft is what the calls take and return.
const std::string kSoftUtf8 = "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88";

class Registry : public TPalmEnv {
protected:
    void Write(const std::string& Text) const { WriteFile(RegistryFile, Text); }
    std::string Read() const { return ReadFile(RegistryFile); }
    // The value's text, or "<missing>".
    static std::string Query(const char* KeyPath, const char* Name, uint32_t BufferSize = 256) {
        HKEY Key = nullptr;
        // A key that does not open gives "<no key>", which keeps it apart from a missing value.
        if (RegOpenKeyA(HKEY_CURRENT_USER, KeyPath, &Key) != ERROR_SUCCESS) return "<no key>";
        std::string Buf(BufferSize, '\0');
        uint32_t Size = BufferSize;
        const long R = RegQueryStringValueA(Key, Name, Buf.data(), &Size);
        RegCloseKey(Key);
        // Only a missing value is singled out; other results, ERROR_MORE_DATA among them, still
        // return what was copied.
        if (R == ERROR_FILE_NOT_FOUND) return "<missing>";
        // The copy is cut at its first NUL, so the filler past the terminator is dropped.
        return Buf.substr(0, Buf.find('\0'));
    }
};

TEST_F(Registry, MissingFileIsAnEmptyRegistry) {
    EXPECT_FALSE(RegKeyOpens("Software\\U.S. Robotics"));
    EXPECT_TRUE(RegKeyOpens(""));  // the root itself
    // The arguments are a first root, a second root, a subkey, a value name and a buffer size;
    // with no file, every read is the empty string.
    EXPECT_EQ(RegReadString("Software\\U.S. Robotics", "Software\\Palm Computing", "Pilot Desktop\\Core",
                            "Path", 256),
              "");
}

// Regression: a named pipe as the registry file blocked the bridge's
// first look in its open for good. It is an empty registry, and a write
// onto it is refused with the pipe left as it is.
TEST_F(Registry, APipeAsTheFileIsAnEmptyRegistryThatIsNotWritten) {
    // Opening a FIFO for reading would wait for a writer, so the calls must notice the file's kind
    // instead of opening it.
    ASSERT_EQ(::mkfifo(RegistryFile.c_str(), 0644), 0);
    const TPipeGuard Guard(RegistryFile);
    EXPECT_FALSE(RegKeyOpens("Software\\U.S. Robotics"));
    EXPECT_EQ(RegReadString("Software\\U.S. Robotics", "Software\\Palm Computing", "Pilot Desktop\\Core",
                            "Path", 256),
              "");
    // A write is refused with EFCreateError rather than replacing the pipe with a regular file.
    EXPECT_THROW(RegSetStringValue("Software\\U.S. Robotics\\Pilot Desktop\\Core", "Path", "/core"),
                 EFCreateError);
    EXPECT_FALSE(Guard.Released()) << "a read waited for a writer";
    EXPECT_EQ(FileKindOf(RegistryFile), fkPipe);
}

TEST_F(Registry, KeysOpenWithTheirSectionsAndParents) {
    // The file mixes LF and CRLF line ends and has a comment line and a section name in UTF-8.
    Write(
        "; comment\n"
        "[Software\\U.S. Robotics\\Pilot Desktop\\Core]\r\n"
        "Path=/core\r\n"
        "[Software\\" +
        kSoftUtf8 + "]\n");
    struct Case {
        std::string Path;
        bool Opens;
    };
    // A key opens when it names a section or a prefix of one made of whole parts; a trailing
    // backslash is allowed, and ASCII letters match without case.
    const Case Cases[] = {
        {"Software", true},
        {"software\\u.s. robotics", true},  // without ASCII case
        {"Software\\U.S. Robotics\\", true},
        {"Software\\U.S. Robotics\\Pilot Desktop\\Core", true},
        {"Software\\U.S.", false},  // a part must match whole
        {"Software\\Palm Computing", false},
        {"Software\\U.S. Robotics\\Pilot Desktop\\Core\\More", false},
        {"Software\\" + kSoft, true},
        {"Software\\\x83", false},                      // not cut at the trail byte 0x5C
        {"Software\\\x83\x7C\x83\x74\x83\x67", false},  // 0x5C and 0x7C are no case pair
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Path);
        EXPECT_EQ(RegKeyOpens(C.Path.c_str()), C.Opens);
    }
}

TEST_F(Registry, ReadsValuesAsWritten) {
    // A value is everything after the first '='; spaces and later '=' signs are kept, '#' starts a
    // comment, and when a section repeats, the later value wins.
    Write(
        "[Software\\A]\n"
        "Path=/x = y \n"
        "LastUserName=" +
        kSoftUtf8 +
        "\n"
        "Empty=\n"
        "# Hidden=1\n"
        "Twice=first\n"
        "[Software\\A]\n"
        "Twice=second\n");
    EXPECT_EQ(Query("Software\\A", "Path"), "/x = y ");
    // Value names also match without ASCII case.
    EXPECT_EQ(Query("Software\\A", "PATH"), "/x = y ");
    EXPECT_EQ(Query("Software\\A", "LastUserName"), kSoft);  // UTF-8 file, Shift-JIS text
    EXPECT_EQ(Query("Software\\A", "Empty"), "");
    EXPECT_EQ(Query("Software\\A", "Hidden"), "<missing>");
    EXPECT_EQ(Query("Software\\A", "Twice"), "second");
    EXPECT_EQ(Query("Software\\A", "Other"), "<missing>");
    EXPECT_EQ(Query("Software", "Path"), "<missing>");  // values do not climb
}

TEST_F(Registry, CutsLongValuesAtACharacterBoundary) {
    // The size counts the terminating NUL. "abcdef" needs 7, so size 4 stores "abc", returns
    // ERROR_MORE_DATA and sets Size to 7. The Kanji value is 'a' plus three two-byte characters, 7
    // bytes plus NUL; size 7 leaves 6 bytes and fits only 'a' and two characters, and size 3 would
    // split a character, so only 'a' is kept.
    Write("[K]\nAscii=abcdef\nKanji=a" + kSoftUtf8 + "\n");
    HKEY Key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "K", &Key), ERROR_SUCCESS);
    struct Case {
        const char* Name;
        uint32_t Size;
        long Result;
        std::string Text;
        uint32_t SizeAfter;
    };
    const Case Cases[] = {
        {"Ascii", 7, ERROR_SUCCESS, "abcdef", 7},    {"Ascii", 4, ERROR_MORE_DATA, "abc", 7},
        {"Kanji", 8, ERROR_SUCCESS, "a" + kSoft, 8}, {"Kanji", 7, ERROR_MORE_DATA, "a\x83\x5C\x83\x74", 8},
        {"Kanji", 3, ERROR_MORE_DATA, "a", 8},  // no lone lead byte
        {"Kanji", 1, ERROR_MORE_DATA, "", 8},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + " " + std::to_string(C.Size));
        char Buf[16];
        std::fill(std::begin(Buf), std::end(Buf), '#');
        uint32_t Size = C.Size;
        EXPECT_EQ(RegQueryStringValueA(Key, C.Name, Buf, &Size), C.Result);
        EXPECT_EQ(std::string(Buf), C.Text);
        EXPECT_EQ(Size, C.SizeAfter);
        // The byte just past the stated size stays '#', so nothing was written beyond the buffer.
        EXPECT_EQ(Buf[C.Size], '#');  // nothing written past the buffer
    }
    RegCloseKey(Key);
    // Size 5 leaves 4 bytes: 'a' and one character take 3, and the next character needs 2 more, so
    // it is left out.
    EXPECT_EQ(RegReadString("K", nullptr, "", "Kanji", 5), "a\x83\x5C");
}

TEST_F(Registry, OpenKeysKeepWhatWasReadAndTheRootReadsAfresh) {
    Write("[K]\nV=old\n");
    HKEY Key = nullptr;
    // An open key keeps the values it read when it was opened; rewriting the file afterwards does
    // not reach it.
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "K", &Key), ERROR_SUCCESS);
    Write("[K]\nV=new\n");
    char Buf[8] = {};
    uint32_t Size = sizeof Buf;
    RegQueryStringValueA(Key, "V", Buf, &Size);
    EXPECT_STREQ(Buf, "old");
    RegCloseKey(Key);
    // A fresh open from the root reads the file again and sees the new value.
    EXPECT_EQ(Query("K", "V"), "new");
}

TEST_F(Registry, FallsBackToTheSecondRootOnlyWhenTheFirstDoesNotOpen) {
    Write("[Second\\Sub]\nV=2\n");
    // "First" does not open, so the subkey is read under "Second".
    EXPECT_EQ(RegReadString("First", "Second", "Sub", "V", 8), "2");
    // With no second root, nothing is tried after the first.
    EXPECT_EQ(RegReadString("First", nullptr, "Sub", "V", 8), "");
    Write("[First\\Other]\n[Second\\Sub]\nV=2\n");
    // "First" now opens as the parent of First\Other, even though Sub is not under it, so the
    // second root is never tried.
    EXPECT_EQ(RegReadString("First", "Second", "Sub", "V", 8), "");
}

TEST_F(Registry, SetStringValueEditsTheFileInPlace) {
    // The registry file sits in folders that do not exist yet, so the first write must make them.
    RegistryFile = Dir + "/new/folder/registry";
    ::setenv("QUILLET_REGISTRY", RegistryFile.c_str(), 1);
    RegSetStringValue("Software\\U.S. Robotics\\Pilot Desktop\\Core", "Path", "/core");
    RegSetStringValue("Software\\U.S. Robotics\\Pilot Desktop\\Preferences", "LastUserName", kSoft);
    EXPECT_EQ(Query("Software\\U.S. Robotics\\Pilot Desktop\\Preferences", "LastUserName"), kSoft);
    // The Shift-JIS value is stored as UTF-8 in the file.
    EXPECT_NE(Read().find("LastUserName=" + kSoftUtf8 + "\n"), std::string::npos);

    // An edit keeps comments, blank lines, other sections and the section's own spelling. It
    // rewrites the matching line using the name as passed, so PATH becomes Path, and it appends a
    // new value after the section's last value line, before the blank line.
    Write("# keep me\n[software\\u.s. robotics\\pilot desktop\\core]\nPATH=/old\nOther=1\n\n[Z]\nV=z\n");
    RegSetStringValue("Software\\U.S. Robotics\\Pilot Desktop\\Core", "Path", "/new");
    RegSetStringValue("Software\\U.S. Robotics\\Pilot Desktop\\Core", "Added", "a");
    EXPECT_EQ(Read(),
              "# keep me\n[software\\u.s. robotics\\pilot "
              "desktop\\core]\nPath=/new\nOther=1\nAdded=a\n\n[Z]\nV=z\n");

    // Each is refused: a newline in a value, '=' in a name, ']' or CR in a key path, and an empty
    // key path.
    for (const auto& [Path, Name, Value] :
         {std::tuple<std::string, std::string, std::string>{"K", "N", "a\nb"},
          {"K", "N=", "v"},
          {"K]", "N", "v"},
          {"", "N", "v"},
          {"K\r", "N", "v"}}) {
        SCOPED_TRACE(Path + "|" + Name);
        EXPECT_THROW(RegSetStringValue(Path, Name, Value), Exception);
    }
}

// The order is QUILLET_REGISTRY when set, else XDG_CONFIG_HOME if it is absolute, else
// HOME/.config, the last two with the fixed subpath appended.
TEST(RegistryFileName, ComesFromTheOverrideOrTheConfigFolder) {
    ::setenv("HOME", "/home/someone", 1);
    ::unsetenv("QUILLET_REGISTRY");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryFileName(), "/home/someone/.config/quillet/registry");
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    EXPECT_EQ(RegistryFileName(), "/home/someone/.config/quillet/registry");
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(RegistryFileName(), "/cfg/quillet/registry");
    ::setenv("QUILLET_REGISTRY", "/tmp/r", 1);
    EXPECT_EQ(RegistryFileName(), "/tmp/r");
}

TEST(CopySjisToBuffer, NeverSplitsACharacterNorPassesTheBuffer) {
    struct Case {
        std::string Text;
        uint32_t Size;
        std::string Stored;
    };
    // The return counts the bytes stored, NUL included. kSoft with size 4 leaves 3 bytes: one
    // character fits and the second would need 2 more, so the return is 3. With size 2, a lead
    // byte without its trail is never stored.
    const Case Cases[] = {
        {"abc", 4, "abc"}, {"abc", 3, "ab"},      {kSoft, 4, "\x83\x5C"}, {kSoft, 3, "\x83\x5C"},
        {kSoft, 2, ""},    {"a\x83", 3, "a\x83"},  // a lone lead byte at the end is one byte
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Size);
        char Buf[8];
        std::fill(std::begin(Buf), std::end(Buf), '#');
        EXPECT_EQ(CopySjisToBuffer(C.Text, Buf, C.Size), C.Stored.size() + 1);
        EXPECT_EQ(std::string(Buf), C.Stored);
        EXPECT_EQ(Buf[C.Size], '#');
    }
    char One = '#';
    // Size 0 writes nothing, not even a NUL, and returns 0.
    EXPECT_EQ(CopySjisToBuffer("abc", &One, 0), 0u);
    EXPECT_EQ(One, '#');
}

TEST_F(Registry, ForceDirectoriesMakesEveryMissingFolder) {
    // Doubled and trailing slashes are accepted.
    ForceDirectories(Dir + "/a/b//c/");
    EXPECT_TRUE(std::filesystem::is_directory(Dir + "/a/b/c"));
    ForceDirectories(Dir + "/a/b");  // there already
    Write("x");
    // A path that goes through a plain file raises EFCreateError.
    EXPECT_THROW(ForceDirectories(RegistryFile + "/sub"), EFCreateError);
}

}  // namespace
