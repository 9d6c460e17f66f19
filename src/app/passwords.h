#pragma once
// Log-in passwords are kept only as salted, slow hashes (libsodium's crypto_pwhash_str,
// Argon2id at the interactive limits).  Nothing stores or compares a password in clear
// except the upgrade of an old employee row whose password was kept as typed.

#include <QString>

namespace tamsel {

// A new salted hash of the password; raises TamselError when the library fails (out of memory).
QString hashPassword(const QString &plain);
// True when stored is a hash made by hashPassword and plain matches it.
bool verifyPassword(const QString &plain, const QString &stored);
// True when stored looks like a password hash (and not a password kept as typed).
bool isPasswordHash(const QString &stored);

} // namespace tamsel
