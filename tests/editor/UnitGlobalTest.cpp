// The shared settings variables' start values, the fixed-text numbering and
// the paths of the program's own files.
#include <gtest/gtest.h>

#include "editor/UnitGlobal.h"
#include "platform/FilePath.h"
#include "platform/SysUtils.h"

namespace {

// Non-empty values are set first so the reset has something to clear. The editor's first-run
// "(BM)" is therefore not the reset value, which is empty.
TEST(UnitGlobal, VariablesStartEmptyZeroOrFalse) {
    Quillet::BookmarkMark = "(BM)";
    Quillet::ProxySettings.Port = 80;
    Quillet::ProxySettings.Enable = true;
    Quillet::CompressDoc = true;
    Quillet::FixedTexts[8] = "x";
    Quillet::ResetGlobals();
    EXPECT_EQ(Quillet::BookmarkMark, "");
    EXPECT_EQ(Quillet::InitDir, "");
    EXPECT_EQ(Quillet::UserData, nullptr);
    EXPECT_EQ(Quillet::ProxySettings.Server, "");
    EXPECT_EQ(Quillet::ProxySettings.Port, 0);
    EXPECT_FALSE(Quillet::ProxySettings.Enable);
    EXPECT_FALSE(Quillet::CompressDoc);
    EXPECT_FALSE(Quillet::IncludeBinary);
    for (int N = 1; N <= 8; ++N) EXPECT_EQ(Quillet::FixedTexts[N], "") << N;
}

TEST(UnitGlobal, FixedTextsAreNumberedOneToEight) {
    Quillet::TFixedTexts Texts;
    Texts[1] = "first";
    Texts[8] = "last";
    EXPECT_EQ(Texts[1], "first");
    EXPECT_EQ(Texts[8], "last");
    // 0, 9 and -1 lie outside 1 to 8 and throw ERangeError rather than reaching memory.
    for (int Bad : {0, 9, -1}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(Texts[Bad], ERangeError);
    }
}

TEST(UnitGlobal, ProgramFilesLieBesideTheProgramUnderItsName) {
    ::ProgramPathOverride.clear();
    const std::string Self = ProgramFileName();
    EXPECT_EQ(::ProgramFileWithExt(".INI"), Self + ".INI");  // the test program has no extension
    EXPECT_EQ(::ProgramDir(), ExtractFilePath(Self));

    ::ProgramPathOverride = "/opt/\x83\x5C\x83t\x83g/Quillet";  // ソフト: trail byte 0x5C
    EXPECT_EQ(::ProgramFileWithExt(".HLP"), "/opt/\x83\x5C\x83t\x83g/Quillet.HLP");
    EXPECT_EQ(::ProgramFileWithExt(".DFF"), "/opt/\x83\x5C\x83t\x83g/Quillet.DFF");
    EXPECT_EQ(::ProgramDir(), "/opt/\x83\x5C\x83t\x83g/");
    ::ProgramPathOverride.clear();
}

}  // namespace
