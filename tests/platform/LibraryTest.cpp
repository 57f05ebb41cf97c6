#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FilePath.h"
#include "platform/Library.h"

namespace {

// A small system library to load under names of our own: a copy of zlib
// (its copies have the file name only, no trace of where they came from).
const char* const kZlib = "/lib/x86_64-linux-gnu/libz.so.1";

class LoadLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kZlib)) GTEST_SKIP() << "no " << kZlib;
        char Templ[] = "/tmp/library-XXXXXX";
        ASSERT_NE(::mkdtemp(Templ), nullptr);
        Dir = std::string(Templ) + "/";
    }
    void TearDown() override {
        std::error_code Ignored;
        if (!Dir.empty()) std::filesystem::remove_all(Dir, Ignored);
    }
    void CopyZlib(const std::string& Path) const { std::filesystem::copy_file(kZlib, Path); }
    std::string Dir;
};

TEST_F(LoadLibrary, LoadsAPathAsGivenAndBindsByName) {
    CopyZlib(Dir + "Zlib.DLL");
    HMODULE H = LoadLibraryA((Dir + "Zlib.DLL").c_str());
    ASSERT_NE(H, nullptr) << LibraryErrorText();
    EXPECT_NE(GetProcAddress(H, "zlibVersion"), nullptr);
    EXPECT_EQ(GetProcAddress(H, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "zlibVersion"), nullptr);
    EXPECT_EQ(LoadLibraryA((Dir + "Zlib.DLL").c_str()), H);  // one library, one handle
    EXPECT_TRUE(FreeLibrary(H));
    EXPECT_TRUE(FreeLibrary(H));
}

TEST_F(LoadLibrary, SearchesThePlainNameInTheFolderFirstWithCase) {
    CopyZlib(Dir + "CondMgr.DLL");
    struct Case {
        const char* Folder;  // "@" stands for Dir
        const char* Name;
        bool Loads;
    };
    const Case Cases[] = {
        {"@", "CondMgr.DLL", true},
        {"@", "condmgr.dll", false},  // names keep their case
        {"@", "CONDMGR.DLL", false},
        {"", "CondMgr.DLL", false},  // the system's search does not see Dir
        {"@", "libz.so.1", true},    // not in Dir: the system's search finds it
        {"@", "", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Folder) + C.Name);
        const std::string Folder = std::string(C.Folder) == "@" ? Dir : C.Folder;
        HMODULE H = LoadLibraryFromFolder(Folder, C.Name);
        EXPECT_EQ(H != nullptr, C.Loads) << LibraryErrorText();
        if (H == nullptr) {
            EXPECT_FALSE(LibraryErrorText().empty());
        }
    }
    // A folder without its last "/" is taken as a folder all the same.
    EXPECT_NE(LoadLibraryFromFolder(Dir.substr(0, Dir.size() - 1), "CondMgr.DLL"), nullptr);
}

TEST_F(LoadLibrary, PlainNamesAreLookedForBesideTheProgram) {
    const std::string Name = "LibraryTest" + std::to_string(::getpid()) + ".DLL";
    const std::string Beside = ExtractFilePath(ProgramFileName()) + Name;
    ASSERT_NE(Beside, Name);
    EXPECT_EQ(LoadLibraryA(Name.c_str()), nullptr);
    CopyZlib(Beside);
    HMODULE H = LoadLibraryA(Name.c_str());
    std::filesystem::remove(Beside);
    ASSERT_NE(H, nullptr) << LibraryErrorText();
    EXPECT_NE(GetProcAddress(H, "zlibVersion"), nullptr);
}

}  // namespace
