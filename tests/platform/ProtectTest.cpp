/*
 * Tests turning a secret into printable protected text and back again, keyed by a 32-byte key file
 * kept under the configuration folder. The fixture points XDG_CONFIG_HOME into a fresh temporary
 * folder, so each test makes its key there and the key is removed with that folder. ProtectSecret
 * makes the key on first use. UnprotectSecret and OpenSecret only read the key, and give an empty
 * secret when the key is missing, refused or different, or when the text is damaged. A key file
 * that others may read or write, that another user owns, or that is a link is refused and replaced
 * on the next protection.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/Classes.h"
#include "platform/Protect.h"
#include "tests/common/ScopedEnv.h"

namespace {

// Points the key file's folder into a temporary folder for one test.
class ProtectTest : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, so the template must be a writable array; the folder
    // name is copied into FDir before Templ goes out of scope.
    void SetUp() override {
        char Templ[] = "/tmp/quillet-protect-XXXXXX";
        FDir = mkdtemp(Templ);
        FEnv = std::make_unique<TScopedEnv>("XDG_CONFIG_HOME", FDir + "/config");
    }
    void TearDown() override {
        // The environment is restored before the folder goes, so that no later code sees a
        // configuration home that points at a removed folder.
        FEnv.reset();
        std::filesystem::remove_all(FDir);
    }
    // The place where the protection code is expected to keep its key, under the overridden
    // configuration home.
    std::string KeyFile() const { return FDir + "/config/quillet/protect.key"; }

    std::string FDir;
    std::unique_ptr<TScopedEnv> FEnv;
};

TEST_F(ProtectTest, ProtectedFormIsPrintableAndOpensBackToTheSecret) {
    const std::string Secret = "p@ss w\x83\x5Crd";  // a two-byte character inside
    const std::string P = ProtectSecret(Secret);
    ASSERT_TRUE(IsProtectedSecret(P));
    // The clear text must not show through in the protected form.
    EXPECT_EQ(P.find("p@ss"), std::string::npos);
    for (char C : P) EXPECT_TRUE(C > 0x20 && C < 0x7F) << "INI-safe text";
    EXPECT_NE(ProtectSecret(Secret), P) << "a fresh nonce each time";
    EXPECT_EQ(UnprotectSecret(P), Secret);
    // Empty in gives empty out in both directions; nothing is added to an empty secret.
    EXPECT_EQ(ProtectSecret(""), "");
    EXPECT_EQ(UnprotectSecret(""), "");
}

TEST_F(ProtectTest, KeyFileIsPrivateToTheUser) {
    // Protecting a value is what creates the key file, whose rights the checks below then read.
    ASSERT_FALSE(ProtectSecret("x").empty());
    struct stat St {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &St), 0);
    // Masking with 0777 keeps only the permission bits, so file-type bits do not affect the
    // compare.
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((FDir + "/config/quillet").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0700u);
    EXPECT_EQ(std::filesystem::file_size(KeyFile()), 32u);
}

TEST_F(ProtectTest, PlainValueIsTheSecretItself) {
    EXPECT_EQ(UnprotectSecret("hunter2"), "hunter2");
    // Only a value that begins with the protected form's start counts as protected; with a space
    // in front, the value is returned as given.
    EXPECT_EQ(UnprotectSecret(" {QPROT1}x"), " {QPROT1}x");
    EXPECT_FALSE(std::filesystem::exists(KeyFile())) << "reading never makes a key";
}

TEST_F(ProtectTest, ValuesThatCannotBeOpenedGiveAnEmptySecret) {
    const std::string P = ProtectSecret("secret");
    std::string Flipped = P;
    // The middle character becomes another base64 letter, so the text still decodes and only its
    // content differs.
    Flipped[Flipped.size() / 2] = Flipped[Flipped.size() / 2] == 'A' ? 'B' : 'A';
    // A changed byte, a cut tail, the prefix alone, a too-short body, non-base64 text and an
    // overlong body must each open to an empty string.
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
    // A key of the right size but other contents must make opening fail rather than give wrong
    // text.
    SaveBytesToFile(KeyFile(), std::string(32, 'k'));  // someone else's key
    EXPECT_EQ(UnprotectSecret(P), "");
    // With the key gone, opening fails and must not create a new key.
    std::filesystem::remove(KeyFile());
    EXPECT_EQ(UnprotectSecret(P), "");
    EXPECT_FALSE(std::filesystem::exists(KeyFile()));
}

TEST_F(ProtectTest, OpenSecretTellsAValueThatCannotBeOpened) {
    const std::string P = ProtectSecret("secret");
    std::string Secret = "stale";
    // OpenSecret returns true for a protected value it opens, for plain text and for empty, and
    // writes the result over what Secret held.
    EXPECT_TRUE(OpenSecret(P, Secret));
    EXPECT_EQ(Secret, "secret");
    EXPECT_TRUE(OpenSecret("typed", Secret));
    EXPECT_EQ(Secret, "typed");
    EXPECT_TRUE(OpenSecret("", Secret));
    EXPECT_EQ(Secret, "");
    std::filesystem::remove(KeyFile());
    Secret = "stale";
    // When a protected value cannot be opened, the result is false and Secret is cleared rather
    // than left stale.
    EXPECT_FALSE(OpenSecret(P, Secret));
    EXPECT_EQ(Secret, "");
}

// Regression: a key file that group or others could read was used as it
// was. Such a key is no secret: it is refused, and the next protection
// makes a new private one in its place.
TEST_F(ProtectTest, AKeyFileOthersMayReadOrWriteIsRefusedAndReplaced) {
    // Each mode grants group or others read or write access.
    for (const mode_t Mode : {0640, 0604, 0660, 0606, 0644, 0620}) {
        SCOPED_TRACE(Mode);
        const std::string P = ProtectSecret("secret");
        ASSERT_EQ(UnprotectSecret(P), "secret");
        ASSERT_EQ(::chmod(KeyFile().c_str(), Mode), 0);
        std::string Secret;
        EXPECT_FALSE(OpenSecret(P, Secret));
        // Protection after a refused key writes a new 0600 key, and P no longer opens, which shows
        // the key really changed.
        const std::string Q = ProtectSecret("again");
        ASSERT_FALSE(Q.empty());
        struct stat St {};
        ASSERT_EQ(::stat(KeyFile().c_str(), &St), 0);
        EXPECT_EQ(St.st_mode & 0777, 0600u);
        EXPECT_EQ(UnprotectSecret(Q), "again");
        EXPECT_EQ(UnprotectSecret(P), "") << "the refused key is gone";
    }
}

TEST_F(ProtectTest, AKeyFileOfAnotherOwnerOrALinkIsRefusedAndReplaced) {
    const std::string P = ProtectSecret("secret");
    std::filesystem::rename(KeyFile(), FDir + "/elsewhere.key");
    // The link resolves to the very key that made P, yet opening must still fail.
    std::filesystem::create_symlink(FDir + "/elsewhere.key", KeyFile());
    EXPECT_EQ(UnprotectSecret(P), "") << "a link is no key of ours";
    const std::string Q = ProtectSecret("again");
    EXPECT_FALSE(std::filesystem::is_symlink(KeyFile()));
    EXPECT_EQ(UnprotectSecret(Q), "again");
    EXPECT_TRUE(std::filesystem::exists(FDir + "/elsewhere.key")) << "the link's file is left alone";
    if (::geteuid() != 0) GTEST_SKIP() << "only root can hand the key file to another user";
    // Needs root; without root the part above still runs and the rest is skipped.
    ASSERT_EQ(::chown(KeyFile().c_str(), 65534, 65534), 0);
    EXPECT_EQ(UnprotectSecret(Q), "");
    const std::string R = ProtectSecret("third");
    struct stat St {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &St), 0);
    // The replacement key belongs to the effective user.
    EXPECT_EQ(St.st_uid, ::geteuid());
    EXPECT_EQ(UnprotectSecret(R), "third");
}

TEST_F(ProtectTest, NoKeyCanBeMadeGivesNoStoredSecretRatherThanTheClearText) {
    // A plain file stands where the configuration folder must be made, so no key can be written
    // and ProtectSecret returns empty instead of a value to store.
    SaveBytesToFile(FDir + "/config", "a file where the folder should be");
    EXPECT_EQ(ProtectSecret("secret"), "");
}

}  // namespace
