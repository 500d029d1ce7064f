#pragma once
// User passwords are kept as salted hashes (libsodium's crypto_pwhash_str), never as text. A typed
// password is trimmed at both ends before it is hashed or checked.
#include <QString>

// The hash to store for a password (already trimmed by the caller or not: it is trimmed here).
QString HashUserPassword(const QString& password);
// Whether the typed password matches the stored hash. An empty stored value never matches.
bool CheckUserPassword(const QString& stored, const QString& typed);
