#include "platform/Protect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "platform/Classes.h"
#include "tests/common/ScopedEnv.h"

namespace {

// Points the key file's folder into a temporary folder for one test.
class ProtectTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Templ[] = "/tmp/quillet-protect-XXXXXX";
        FDir = mkdtemp(Templ);
        FEnv = std::make_unique<TScopedEnv>("XDG_CONFIG_HOME", FDir + "/config");
    }
    void TearDown() override {
        FEnv.reset();
        std::filesystem::remove_all(FDir);
    }
    std::string KeyFile() const { return FDir + "/config/quillet/protect.key"; }

    std::string FDir;
    std::unique_ptr<TScopedEnv> FEnv;
};

TEST_F(ProtectTest, ProtectedFormIsPrintableAndOpensBackToTheSecret) {
    const std::string Secret = "p@ss w\x83\x5Crd";  // a two-byte character inside
    const std::string P = ProtectSecret(Secret);
    ASSERT_TRUE(IsProtectedSecret(P));
    EXPECT_EQ(P.find("p@ss"), std::string::npos);
    for (char C : P) EXPECT_TRUE(C > 0x20 && C < 0x7F) << "INI-safe text";
    EXPECT_NE(ProtectSecret(Secret), P) << "a fresh nonce each time";
    EXPECT_EQ(UnprotectSecret(P), Secret);
    EXPECT_EQ(ProtectSecret(""), "");
    EXPECT_EQ(UnprotectSecret(""), "");
}

TEST_F(ProtectTest, KeyFileIsPrivateToTheUser) {
    ASSERT_FALSE(ProtectSecret("x").empty());
    struct stat St {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((FDir + "/config/quillet").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0700u);
    EXPECT_EQ(std::filesystem::file_size(KeyFile()), 32u);
}

TEST_F(ProtectTest, PlainValueIsTheSecretItself) {
    EXPECT_EQ(UnprotectSecret("hunter2"), "hunter2");
    EXPECT_EQ(UnprotectSecret(" {QPROT1}x"), " {QPROT1}x");
    EXPECT_FALSE(std::filesystem::exists(KeyFile())) << "reading never makes a key";
}

TEST_F(ProtectTest, ValuesThatCannotBeOpenedGiveAnEmptySecret) {
    const std::string P = ProtectSecret("secret");
    std::string Flipped = P;
    Flipped[Flipped.size() / 2] = Flipped[Flipped.size() / 2] == 'A' ? 'B' : 'A';
    const std::string Cases[] = {
        Flipped,
        P.substr(0, P.size() - 4),
        kProtectPrefix,
        std::string(kProtectPrefix) + "AAAA",
        std::string(kProtectPrefix) + "not base64 at all!",
        std::string(kProtectPrefix) + std::string(400, '/'),
    };
    for (const std::string& C : Cases) {
        SCOPED_TRACE(C);
        EXPECT_EQ(UnprotectSecret(C), "");
    }
}

TEST_F(ProtectTest, AnotherUsersKeyOrALostKeyFileOpensNothing) {
    const std::string P = ProtectSecret("secret");
    SaveBytesToFile(KeyFile(), std::string(32, 'k'));  // someone else's key
    EXPECT_EQ(UnprotectSecret(P), "");
    std::filesystem::remove(KeyFile());
    EXPECT_EQ(UnprotectSecret(P), "");
    EXPECT_FALSE(std::filesystem::exists(KeyFile()));
}

TEST_F(ProtectTest, NoKeyCanBeMadeGivesNoStoredSecretRatherThanTheClearText) {
    SaveBytesToFile(FDir + "/config", "a file where the folder should be");
    EXPECT_EQ(ProtectSecret("secret"), "");
}

}  // namespace
