// The editor's settings file: first-run defaults and the file the first
// close writes (every key, in section order); what the load makes of
// unusual values; unknown keys surviving; the protected proxy password;
// a settings file that cannot be written.
#include <sys/stat.h>

#include <memory>

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "platform/CP932.h"
#include "platform/FilePath.h"
#include "platform/IniFiles.h"
#include "platform/Protect.h"
#include "tests/common/PipeGuard.h"
#include "tests/common/ScopedEnv.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::TFormMainQuillet;

namespace {

// ＭＳ Ｐゴシック
constexpr char kDesignFont[] = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

// Each run also gets its own key folder for the protected password.
class EditorSettingsFile : public TQuilletRun {
protected:
    void SetUp() override {
        TQuilletRun::SetUp();
        FEnv = std::make_unique<TScopedEnv>("XDG_CONFIG_HOME", Dir + "config");
        InstallStandIn();
    }
    // Drops the environment override before the base teardown, the reverse of SetUp's order.
    void TearDown() override {
        FEnv.reset();
        TQuilletRun::TearDown();
    }
    // Runs the steps inside a running editor, which closes when they end. If the editor never
    // started, it records a fatal failure, but that only returns from this helper, so the calling
    // test goes on.
    void RunAndClose(const std::function<void(TFormMainQuillet&)>& Steps) {
        Run(Steps);
        ASSERT_TRUE(Started);
    }
    // Holds the XDG_CONFIG_HOME override for the test's lifetime; TearDown resets it.
    std::unique_ptr<TScopedEnv> FEnv;
};

// "Section/Key=Value" for every key line, in file order.
std::vector<std::string> KeyLines(const std::string& Bytes) {
    std::vector<std::string> Out;
    std::string Section;
    size_t I = 0;
    while (I < Bytes.size()) {
        size_t E = Bytes.find("\r\n", I);
        if (E == std::string::npos) E = Bytes.size();
        const std::string Line = Bytes.substr(I, E - I);
        I = E + 2;
        // A line starting with '[' is a header with its first and last characters cut, so
        // "[Fonts]" gives "Fonts". Blank lines are skipped, and any other line, a "; kept" comment
        // included, counts as a key line. Example: "[Setting]\r\nBM=*\r\n" gives {"Setting/BM=*"};
        // a key before any header gives "/BM=*".
        if (!Line.empty() && Line[0] == '[')
            Section = Line.substr(1, Line.size() - 2);
        else if (!Line.empty())
            Out.push_back(Section + "/" + Line);
    }
    return Out;
}

// While the editor runs, the in-memory defaults are checked and the file must not exist yet. After
// the close, the written lines are checked: first by value, then by key name.
TEST_F(EditorSettingsFile, FirstRunGivesTheDefaultsAndTheFirstCloseWritesEveryKeyInOrder) {
    RunAndClose([&](TFormMainQuillet& F) {
        EXPECT_EQ(F.RichEditMain.Font().Name, kDesignFont);
        EXPECT_EQ(F.RichEditMain.Font().Style, 0);
        EXPECT_EQ(F.RichEditMain.Color(), clWhite);
        EXPECT_EQ(Quillet::BookmarkMark, "(BM)");
        EXPECT_TRUE(Quillet::CompressDoc);
        EXPECT_TRUE(Quillet::IncludeBinary);
        EXPECT_FALSE(Quillet::ProxySettings.Enable);
        // The fixed texts are indexed 1 to 8, not 0 to 7.
        for (int N = 1; N <= 8; ++N) EXPECT_EQ(Quillet::FixedTexts[N], "");
        EXPECT_FALSE(F.RichEditMain.Modified());
        EXPECT_TRUE(F.HistoryMenu1.Active());
        EXPECT_FALSE(NativeFileExists(SettingsFile)) << "only the close makes the file";
    });
    const std::string Bytes = ReadFileOrEmpty(SettingsFile);
    const std::vector<std::string> Lines = KeyLines(Bytes);
    const std::vector<std::string> Expected = {
        std::string("Fonts/RichEditMainFontName=") + kDesignFont,
        "Fonts/RichEditMainFontSize=9",
        "Fonts/RichEditMainFontColor=-2147483640",  // clWindowText, a system colour
        "Fonts/RichEditMainFontStyle=0",
        "Setting/Color=16777215",
        "Setting/BM=(BM)",
        "Setting/InitDir=",
    };
    // Only the first seven lines are compared by value; ASSERT_GE keeps Lines[I] in range.
    ASSERT_GE(Lines.size(), Expected.size());
    for (size_t I = 0; I < Expected.size(); ++I) EXPECT_EQ(Lines[I], Expected[I]);
    // The rest by key name (the window's place is the desktop's; the
    // proxy port is the settings dialog's first-run value).
    std::vector<std::string> Keys;
    // The key is the text up to the first '='; a line without '=' stays whole.
    for (const std::string& L : Lines) Keys.push_back(L.substr(0, L.find('=')));
    const std::vector<std::string> ExpectedKeys = {
        "Fonts/RichEditMainFontName",
        "Fonts/RichEditMainFontSize",
        "Fonts/RichEditMainFontColor",
        "Fonts/RichEditMainFontStyle",
        "Setting/Color",
        "Setting/BM",
        "Setting/InitDir",
        "Proxy/Server",
        "Proxy/Port",
        "Proxy/User",
        "Proxy/Pass",
        "Proxy/Enable",
        "Window/Top",
        "Window/Left",
        "Window/Width",
        "Window/Height",
        "Quillet/Compress",
        "Quillet/Binary",
        "Strings/Text1",
        "Strings/Text2",
        "Strings/Text3",
        "Strings/Text4",
        "Strings/Text5",
        "Strings/Text6",
        "Strings/Text7",
        "Strings/Text8",
        "History/Count",
    };
    // Exact equality pins all 27 keys with no extras, and the section order Fonts, Setting, Proxy,
    // Window, Quillet, Strings, History.
    EXPECT_EQ(Keys, ExpectedKeys);
    TIniFile Ini(SettingsFile);
    EXPECT_EQ(Ini.ReadInteger("Window", "Width", 0), 513);
    EXPECT_EQ(Ini.ReadInteger("Window", "Height", 0), 427);
    // "x" as the fallback makes a missing key fail, so this shows that the empty first-run
    // password is written as an empty value.
    EXPECT_EQ(Ini.ReadString("Proxy", "Pass", "x"), "");
    EXPECT_EQ(Ini.ReadString("Quillet", "Compress", ""), "1");
    EXPECT_EQ(Ini.ReadString("History", "Count", ""), "0");
}

// One file mixes hex with 0x, values padded with blanks and tabs, a missing Port, Enable=5,
// negative window places, an empty and a hex boolean, and a word where a size belongs.
TEST_F(EditorSettingsFile, UnusualValuesReadAsTheirNumbersOrTheDefaults) {
    SaveBytesToFile(SettingsFile,
                    "[Setting]\r\nColor=0x00FF00\r\nBM=  [mark]\t \r\nInitDir=/home/u/\r\n"
                    "[Proxy]\r\nServer= proxy.example \r\nUser=\r\nEnable=5\r\n"  // no Port at all
                    "[Window]\r\nTop=-2000\r\nLeft=-3000\r\nWidth=300\r\nHeight=200\r\n"
                    "[Quillet]\r\nCompress=\r\nBinary=0x0\r\n"
                    "[Strings]\r\nText1=  hello  \r\nText8=\x95\x5C\r\n"
                    "[Fonts]\r\nRichEditMainFontSize=huge\r\nRichEditMainFontColor=255\r\n");
    RunAndClose([&](TFormMainQuillet& F) {
        EXPECT_EQ(F.RichEditMain.Color(), 0x00FF00) << "hexadecimal with 0x";
        EXPECT_EQ(Quillet::BookmarkMark, "[mark]") << "blanks dropped";
        EXPECT_EQ(Quillet::InitDir, "/home/u/");
        EXPECT_EQ(Quillet::ProxySettings.Server, "proxy.example");
        EXPECT_EQ(Quillet::ProxySettings.Port, 0) << "a missing Port is 0 once the file exists";
        EXPECT_TRUE(Quillet::ProxySettings.Enable) << "any number but 0";
        EXPECT_EQ(F.Left(), -3000) << "stored places apply unchanged";
        EXPECT_EQ(F.Top(), -2000);
        EXPECT_EQ(F.Width(), 300);
        EXPECT_EQ(F.Height(), 200);
        EXPECT_TRUE(Quillet::CompressDoc) << "empty value: the default";
        // Binary=0x0 reads as the number 0, so the flag is false, while the empty Compress above
        // keeps its default.
        EXPECT_FALSE(Quillet::IncludeBinary);
        EXPECT_EQ(Quillet::FixedTexts[1], "hello");
        // A two-byte value whose trail byte is 0x5C is kept byte for byte.
        EXPECT_EQ(Quillet::FixedTexts[8], "\x95\x5C");
        EXPECT_EQ(F.RichEditMain.Font().Size, 9) << "a word is no size";
        EXPECT_EQ(F.RichEditMain.Font().Color, 255);
    });
}

// A value with letters in it is not a number, even "80x" with a leading 80. So Color=white,
// Enable=yes and Port=80x give clWhite, false and 0.
TEST_F(EditorSettingsFile, WordsWhereNumbersBelongGiveTheDefaults) {
    SaveBytesToFile(SettingsFile, "[Setting]\r\nColor=white\r\n[Proxy]\r\nEnable=yes\r\nPort=80x\r\n");
    RunAndClose([&](TFormMainQuillet& F) {
        EXPECT_EQ(F.RichEditMain.Color(), clWhite);
        EXPECT_FALSE(Quillet::ProxySettings.Enable);
        EXPECT_EQ(Quillet::ProxySettings.Port, 0);
    });
}

// Each pair is a stored text and the style the editor applies. "256" is not zero but gives 0, and
// "0x1F" (31) gives 15, so only the four style flags survive.
TEST_F(EditorSettingsFile, FontStyleAppliesOnlyWhenItsLowByteIsSet) {
    const struct {
        const char* Stored;
        int Style;
    } Cases[] = {
        {"0", 0}, {"3", fsBold | fsItalic}, {"256", 0}, {"0x1F", 15}, {"12", fsUnderline | fsStrikeOut},
    };
    // Each case writes a fresh file and starts a fresh run, so no case sees another's close.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Stored);
        SaveBytesToFile(SettingsFile, std::string("[Fonts]\r\nRichEditMainFontStyle=") + C.Stored + "\r\n");
        RunAndClose([&](TFormMainQuillet& F) { EXPECT_EQ(F.RichEditMain.Font().Style, C.Style); });
        // After the close, the file holds the applied style rather than the stored text, so "256"
        // is rewritten as 0 and "0x1F" as 15.
        EXPECT_EQ(TIniFile(SettingsFile).ReadInteger("Fonts", "RichEditMainFontStyle", -1), C.Style);
    }
}

// Values set in the first run are written by its close and read by the second start. Leading and
// trailing blanks are dropped on the way, so " <BM> " returns as "<BM>" and "  three" as "three".
TEST_F(EditorSettingsFile, FontColourAndBlanksComeBackAfterARestart) {
    RunAndClose([&](TFormMainQuillet& F) {
        TFont Font = F.RichEditMain.Font();
        Font.Name = "IPAGothic";
        Font.Size = 14;
        Font.Height = 0;
        Font.Color = clRed;
        Font.Style = fsBold | fsUnderline;
        F.RichEditMain.SetFont(Font);
        F.RichEditMain.SetColor(clNavy);
        Quillet::BookmarkMark = " <BM> ";
        Quillet::FixedTexts[3] = "  three";
        Quillet::CompressDoc = false;
    });
    RunAndClose([&](TFormMainQuillet& F) {
        const TFont Font = F.RichEditMain.Font();
        EXPECT_EQ(Font.Name, "IPAGothic");
        EXPECT_EQ(Font.Size, 14);
        EXPECT_EQ(Font.Color, clRed);
        EXPECT_EQ(Font.Style, fsBold | fsUnderline);
        EXPECT_EQ(F.RichEditMain.Color(), clNavy);
        EXPECT_EQ(Quillet::BookmarkMark, "<BM>");
        EXPECT_EQ(Quillet::FixedTexts[3], "three");
        EXPECT_FALSE(Quillet::CompressDoc);
    });
}

// The file starts with a comment, then an unknown key, a blank line, an unknown section and
// history lines beyond Count. All of them must survive the close, which adds only the missing
// keys.
TEST_F(EditorSettingsFile, KeysAndSectionsItDoesNotKnowSurviveTheSave) {
    SaveBytesToFile(SettingsFile,
                    "; kept\r\n[Setting]\r\nBM=*\r\nFuture=yes\r\n\r\n[Plugin]\r\nx=1\r\n"
                    "[History]\r\nCount=1\r\nH0=/a.txt\r\nH40=stale\r\n");
    RunAndClose([&](TFormMainQuillet&) {});
    const std::string Bytes = ReadFileOrEmpty(SettingsFile);
    // New keys go after their section's last line, new sections at the end.
    EXPECT_EQ(Bytes.rfind("; kept\r\n[Setting]\r\nBM=*\r\nFuture=yes\r\nColor=16777215\r\nInitDir=\r\n\r\n"
                          "[Plugin]\r\nx=1\r\n[History]\r\nCount=1\r\nH0=/a.txt\r\nH40=stale\r\n[Fonts]\r\n",
                          0),
              0u)
        << Bytes;
    TIniFile Ini(SettingsFile);
    // H40 stays though Count=1: entries past the count are not pruned.
    EXPECT_EQ(Ini.ReadString("History", "H40", ""), "stale");
    EXPECT_EQ(Ini.ReadString("History", "H0", ""), "/a.txt");
}

// Checks both the stored form and the raw bytes for the plain text. Clearing the variable before
// the second run makes its value come only from the file.
TEST_F(EditorSettingsFile, ThePasswordIsStoredProtectedAndReadBack) {
    RunAndClose([&](TFormMainQuillet&) { Quillet::ProxySettings.Pass = "s3cret pass"; });
    const std::string Stored = TIniFile(SettingsFile).ReadString("Proxy", "Pass", "");
    EXPECT_TRUE(IsProtectedSecret(Stored)) << Stored;
    EXPECT_EQ(ReadFileOrEmpty(SettingsFile).find("s3cret"), std::string::npos);
    Quillet::ProxySettings.Pass.clear();
    RunAndClose([&](TFormMainQuillet&) { EXPECT_EQ(Quillet::ProxySettings.Pass, "s3cret pass"); });
}

// A value without the protect prefix is taken as typed, and the close rewrites it in protected
// form. A prefixed value that this run's key cannot open reads as empty.
TEST_F(EditorSettingsFile, APlainPasswordIsTakenAsItIsAndAForeignOneAsEmpty) {
    SaveBytesToFile(SettingsFile, "[Proxy]\r\nPass=typed-by-hand\r\n");
    RunAndClose([&](TFormMainQuillet&) { EXPECT_EQ(Quillet::ProxySettings.Pass, "typed-by-hand"); });
    EXPECT_TRUE(IsProtectedSecret(TIniFile(SettingsFile).ReadString("Proxy", "Pass", "")))
        << "protected from now on";
    // Sealed under another user's key.
    SaveBytesToFile(SettingsFile, std::string("[Proxy]\r\nPass=") + kProtectPrefix +
                                      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n");
    RunAndClose([&](TFormMainQuillet&) { EXPECT_EQ(Quillet::ProxySettings.Pass, ""); });
}

// Regression: a stored password that could not be opened (a lost, a
// refused or another user's key) read as empty, and the next close wrote
// "Pass=" for good, without a word.
TEST_F(EditorSettingsFile, APasswordThatCannotBeOpenedIsKeptAndToldOnce) {
    // Sealed under a key this run does not have.
    const std::string Sealed =
        std::string(kProtectPrefix) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    // A user name is stored beside the sealed password.
    SaveBytesToFile(SettingsFile, "[Proxy]\r\nUser=me\r\nPass=" + Sealed + "\r\n");
    RunAndClose([&](TFormMainQuillet&) {
        EXPECT_EQ(Quillet::ProxySettings.Pass, "");
        // Exactly one error box appears during the run, carrying the lost-password message.
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkError);
        EXPECT_EQ(Boxes[0].Text, Quillet::MsgProxyPassLost.Text);
    });
    // The close adds no second box.
    EXPECT_EQ(Boxes.size(), 1u) << "told once";
    // The sealed text is written back unchanged instead of an empty Pass.
    EXPECT_EQ(TIniFile(SettingsFile).ReadString("Proxy", "Pass", ""), Sealed) << "kept as it stood";
    // A new password replaces it.
    Boxes.clear();
    RunAndClose([&](TFormMainQuillet&) { Quillet::ProxySettings.Pass = "new one"; });
    const std::string Stored = TIniFile(SettingsFile).ReadString("Proxy", "Pass", "");
    // A password set in the run replaces the sealed value on close.
    EXPECT_NE(Stored, Sealed);
    Quillet::ProxySettings.Pass.clear();
    Boxes.clear();
    // The new password opens with this run's key, and no box appears.
    RunAndClose([&](TFormMainQuillet&) { EXPECT_EQ(Quillet::ProxySettings.Pass, "new one"); });
    EXPECT_TRUE(Boxes.empty());
}

// A read-only settings file, or a named pipe in its place (which blocked
// the start in its open for good): the start reads the defaults, the
// close's write is told once with the reason, the window closes all the
// same, and the file stays as it was.
TEST_F(EditorSettingsFile, AFileThatCannotBeWrittenIsToldOnceAndTheWindowClosesAllTheSame) {
    // One read-only regular file and one named pipe, each with the reason line its error must end
    // with.
    const struct {
        const char* Name;
        bool Pipe;
        const char* Reason;
    } Cases[] = {
        {"read-only", false, "読み取り専用のファイルです。"},
        {"a named pipe", true, "名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        ::unlink(SettingsFile.c_str());
        Boxes.clear();
        if (C.Pipe) {
            ASSERT_EQ(::mkfifo(SettingsFile.c_str(), 0644), 0);
        } else {
            SaveBytesToFile(SettingsFile, "[Setting]\r\nBM=*\r\n");
            ASSERT_EQ(::chmod(SettingsFile.c_str(), 0444), 0);
        }
        // The guard lives through the whole case, so Released() below reports on the start and the
        // close together.
        const TPipeGuard Guard(SettingsFile);
        bool Closed = false;
        RunAndClose([&](TFormMainQuillet& F) {
            // The read-only file still loads BM=*, while the pipe yields the defaults.
            EXPECT_EQ(Quillet::BookmarkMark, C.Pipe ? "(BM)" : "*");
            F.Close();
            // Recorded inside the steps, right after Close, to show that the failed write did not
            // stop the termination.
            Closed = Application->Terminated();
        });
        EXPECT_TRUE(Closed) << "the window closes after the error";
        EXPECT_FALSE(Guard.Released()) << "a read waited for a writer";
        ASSERT_EQ(Boxes.size(), 1u);
        // The box text is Shift JIS: the path, the fixed words, a CRLF, then the reason.
        EXPECT_EQ(SjisToUtf8(Boxes[0].Text), SettingsFile + " に書き込めません。\r\n" + C.Reason);
        if (C.Pipe) {
            // The pipe is still a pipe: the close replaced it with nothing.
            EXPECT_EQ(FileKindOf(SettingsFile), fkPipe);
        } else {
            EXPECT_EQ(ReadFileOrEmpty(SettingsFile), "[Setting]\r\nBM=*\r\n");
        }
    }
}

}  // namespace
