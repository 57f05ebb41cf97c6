// Per-user protection of stored secrets. See Protect.h.
#include "platform/Protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/Classes.h"

namespace {

using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope, on every way out.
struct TKeyGuard {
    TKey Key{};
    ~TKeyGuard() { sodium_memzero(Key.data(), Key.size()); }
};

std::string ConfigDir() {
    const char* Xdg = std::getenv("XDG_CONFIG_HOME");
    if (Xdg && Xdg[0] == '/') return std::string(Xdg) + "/quillet";
    const char* Home = std::getenv("HOME");
    return std::string(Home ? Home : "") + "/.config/quillet";
}

bool ReadExactly(int Fd, unsigned char* P, size_t N) {
    while (N > 0) {
        const ssize_t R = ::read(Fd, P, N);
        if (R < 0 && errno == EINTR) continue;
        if (R <= 0) return false;
        P += R;
        N -= static_cast<size_t>(R);
    }
    unsigned char Extra;
    return ::read(Fd, &Extra, 1) == 0;  // a longer file is no key of ours
}

// What ReadKeyFile found.
enum TKeyState { ksMissing, ksRefused, ksRead };

// A key file is used only when it is a regular file of this user that no
// one else may read or write: a key that others could read (or plant) is
// no secret, and is refused as if it were missing, so a new private key
// takes its place. Refused tells the file's identity for that replacement.
TKeyState ReadKeyFile(const std::string& Path, TKey& Key, struct stat* Refused = nullptr) {
    // A named pipe in its place must not hold the start: the open does
    // not wait, and the kind test below refuses it.
    const int Fd = OpenNoWait(Path, O_NOFOLLOW);
    if (Fd < 0) {
        struct stat St {};
        if (errno == ENOENT || ::lstat(Path.c_str(), &St) != 0) return ksMissing;
        if (Refused) *Refused = St;  // a link or a file we may not read
        return ksRefused;
    }
    struct stat St {};
    TKeyState State = ksRefused;
    if (::fstat(Fd, &St) == 0) {
        const bool Private = S_ISREG(St.st_mode) && St.st_uid == ::geteuid() && (St.st_mode & 077) == 0;
        if (Private && ReadExactly(Fd, Key.data(), Key.size())) State = ksRead;
        if (State == ksRefused && Refused) *Refused = St;
    }
    ::close(Fd);
    return State;
}

// Makes the folders up to Dir, the last one private.
bool MakeConfigDir(const std::string& Dir) {
    for (size_t I = 1; I <= Dir.size(); ++I) {
        if (I < Dir.size() && Dir[I] != '/') continue;
        const std::string Part = Dir.substr(0, I);
        if (::mkdir(Part.c_str(), I == Dir.size() ? 0700 : 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat St {};
    return ::stat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// A new random key, written to a private temporary file and linked into
// place, so that two programs starting at once agree on one key: the one
// that loses the race reads the winner's.
bool CreateKeyFile(const std::string& Dir, const std::string& Path, TKey& Key) {
    if (!MakeConfigDir(Dir)) return false;
    std::string Temp = Path + ".~XXXXXX";
    std::vector<char> Templ(Temp.begin(), Temp.end());
    Templ.push_back('\0');
    const int Fd = ::mkstemp(Templ.data());  // mode 0600
    if (Fd < 0) return false;
    Temp.assign(Templ.data());
    randombytes_buf(Key.data(), Key.size());
    bool Ok = ::fchmod(Fd, 0600) == 0 &&
              ::write(Fd, Key.data(), Key.size()) == static_cast<ssize_t>(Key.size()) && ::fsync(Fd) == 0;
    Ok = (::close(Fd) == 0) && Ok;
    Ok = Ok && ::link(Temp.c_str(), Path.c_str()) == 0;
    ::unlink(Temp.c_str());
    return Ok || ReadKeyFile(Path, Key) == ksRead;
}

// Removes a refused key file, unless another program has put a new key in
// its place since it was looked at.
void RemoveRefusedKey(const std::string& Path, const struct stat& Refused) {
    struct stat Now {};
    if (::lstat(Path.c_str(), &Now) == 0 && Now.st_dev == Refused.st_dev && Now.st_ino == Refused.st_ino)
        ::unlink(Path.c_str());
}

// The sealing key: the key file's bytes hashed with this computer's
// machine id, so a copied home folder does not open on another computer.
bool SealingKey(bool Create, TKey& Out) {
    if (sodium_init() < 0) return false;
    const std::string Dir = ConfigDir();
    const std::string Path = Dir + "/protect.key";
    TKeyGuard File;
    struct stat Refused {};
    const TKeyState State = ReadKeyFile(Path, File.Key, &Refused);
    if (State != ksRead) {
        if (!Create) return false;
        if (State == ksRefused) RemoveRefusedKey(Path, Refused);
        if (!CreateKeyFile(Dir, Path, File.Key)) return false;
    }
    std::string Context = "quillet proxy password\n";
    char Id[128];
    const int Fd = ::open("/etc/machine-id", O_RDONLY | O_CLOEXEC);
    if (Fd >= 0) {
        const ssize_t N = ::read(Fd, Id, sizeof Id);
        if (N > 0) Context.append(Id, static_cast<size_t>(N));
        ::close(Fd);
    }
    return crypto_generichash(Out.data(), Out.size(), reinterpret_cast<const unsigned char*>(Context.data()),
                              Context.size(), File.Key.data(), File.Key.size()) == 0;
}

const size_t kPrefixLen = std::strlen(kProtectPrefix);

}  // namespace

bool IsProtectedSecret(const std::string& Stored) {
    return Stored.compare(0, kPrefixLen, kProtectPrefix) == 0;
}

std::string ProtectSecret(const std::string& Secret) {
    if (Secret.empty()) return std::string();
    TKeyGuard K;
    if (!SealingKey(true, K.Key)) return std::string();
    std::vector<unsigned char> Box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + Secret.size());
    unsigned char* Nonce = Box.data();
    randombytes_buf(Nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(Nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(Secret.data()), Secret.size(), Nonce,
                          K.Key.data());
    std::string B64(sodium_base64_ENCODED_LEN(Box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(B64.data(), B64.size(), Box.data(), Box.size(), sodium_base64_VARIANT_ORIGINAL);
    B64.resize(std::strlen(B64.c_str()));
    return kProtectPrefix + B64;
}

std::string UnprotectSecret(const std::string& Stored) {
    std::string Secret;
    return OpenSecret(Stored, Secret) ? Secret : std::string();
}

bool OpenSecret(const std::string& Stored, std::string& Secret) {
    Secret.clear();
    if (!IsProtectedSecret(Stored)) {
        Secret = Stored;
        return true;
    }
    const std::string B64 = Stored.substr(kPrefixLen);
    std::vector<unsigned char> Box(B64.size() / 4 * 3 + 3);
    size_t Len = 0;
    if (sodium_init() < 0 ||
        sodium_base642bin(Box.data(), Box.size(), B64.data(), B64.size(), nullptr, &Len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        Len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    TKeyGuard K;
    if (!SealingKey(false, K.Key)) return false;
    const unsigned char* Nonce = Box.data();
    const unsigned char* Sealed = Nonce + crypto_secretbox_NONCEBYTES;
    const size_t SealedLen = Len - crypto_secretbox_NONCEBYTES;
    std::string Plain(SealedLen - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(Plain.data()), Sealed, SealedLen, Nonce,
                                   K.Key.data()) != 0)
        return false;
    Secret = std::move(Plain);
    return true;
}
