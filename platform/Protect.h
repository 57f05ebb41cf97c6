// Protection of a stored secret (the editor's proxy password) for the
// current user of this computer, so that the settings file never holds it
// in the clear.
//
// Entry points: ProtectSecret, OpenSecret, UnprotectSecret,
// IsProtectedSecret.
//
// The secret is sealed (libsodium's secretbox: XSalsa20-Poly1305, a fresh
// random nonce each time) under a key made from a random per-user key file
// and this computer's machine id. The key file is
// $XDG_CONFIG_HOME/quillet/protect.key (~/.config/quillet/ when the
// variable is unset, empty or not absolute), created on first protection
// with mode 0600 in a folder of mode 0700. A key file that is not a
// regular file of this user with mode 0600 or stricter (readable or
// writable by group or others, another owner, a link) is refused: opening
// fails, and the next protection replaces it with a new private key. The
// protected form is the
// prefix kProtectPrefix followed by base64 of nonce and sealed bytes: plain
// printable text that an INI line holds. Nothing is ever logged.
// Covered by tests/platform/ProtectTest.cpp.
#pragma once

#include <string>

// Starts every protected form; a plain password is not expected to.
inline constexpr const char kProtectPrefix[] = "{QPROT1}";

// The protected form of Secret; an empty secret stays empty. When no key
// can be had (the key file cannot be created or read) the result is empty:
// the secret is then lost at the next start rather than stored in the
// clear. Raises nothing.
std::string ProtectSecret(const std::string& Secret);

// Opens Stored into Secret: true with the secret itself for a value
// without kProtectPrefix, true with the opened secret for a protected one;
// false (Secret empty) for a protected value that cannot be opened, so the
// caller may keep the stored text and ask for the secret again. Never
// creates the key file. Raises nothing.
bool OpenSecret(const std::string& Stored, std::string& Secret);

// The secret back from Stored. A value without kProtectPrefix is the
// secret itself (a password typed into the file by hand). A protected
// value that cannot be opened (another user or computer, a lost key file,
// damaged text) gives an empty secret; never the stored text. Never
// creates the key file. Raises nothing.
std::string UnprotectSecret(const std::string& Stored);

// True when Stored begins with kProtectPrefix.
bool IsProtectedSecret(const std::string& Stored);
