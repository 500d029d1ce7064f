/*
 * Turns a password into a storable libsodium string and checks typed text against one; both
 * functions initialise the library first and encode the password identically, as UTF-8.
 */
#include "security/Password.h"

#include <sodium.h>

#include <stdexcept>

namespace {
void initSodium()
{
    // The static runs the call once; sodium_init returns 1 when already initialised, hence the
    // test for >= 0.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

QString HashUserPassword(const QString& password)
{
    initSodium();
    const QByteArray pw = password.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The string is zero-terminated ASCII and carries its own salt and cost limits.
    return QString::fromLatin1(out);
}

bool CheckUserPassword(const QString& stored, const QString& typed)
{
    if (stored.isEmpty()) return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray pw = typed.trimmed().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}
