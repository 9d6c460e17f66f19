/*
 * Hashes new passwords and checks typed ones against stored hashes, using libsodium's
 * crypto_pwhash string format, which keeps the salt and the cost settings inside the stored
 * string. Each entry point calls initSodium first, so the library is started before any hash or
 * check.
 */
#include "app/passwords.h"
#include "app/helpers.h"

#include <sodium.h>
#include <mutex>

namespace tamsel {

namespace {

void initSodium()
{
    // call_once starts the library once even when several threads log in together; if the lambda
    // throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw TamselError(QStringLiteral("The password library could not be started."));
    });
}

} // namespace

QString hashPassword(const QString &plain)
{
    initSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw TamselError(QStringLiteral("The password could not be hashed (not enough memory)."));
    // crypto_pwhash_str writes a NUL-terminated ASCII string into out, so reading it as Latin-1
    // gives the stored text unchanged.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    const QString s = stored.trimmed();
    // Spaces around the stored value are ignored, so a padded column still counts as a hash.
    return s.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX))
        || s.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    if (!isPasswordHash(stored))
        return false;
    initSodium();
    const QByteArray hash = stored.trimmed().toLatin1();
    // A string that fills the whole buffer would leave no room for the NUL that
    // crypto_pwhash_str_verify needs; it is taken as no match. The zeroed buf keeps the copy
    // terminated.
    if (hash.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    memcpy(buf, hash.constData(), size_t(hash.size()));
    const QByteArray utf8 = plain.toUtf8();
    return crypto_pwhash_str_verify(buf, utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace tamsel
