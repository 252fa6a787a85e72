/*
 * Hashes operator passwords with libsodium and checks them against stored values. hash and matches
 * expect text that has already been through normalize. needsRehash picks out the stored values
 * that a caller can replace with the result of hash.
 */
#include "core/services/password.h"

#include <sodium.h>

#include <stdexcept>

#include "core/services/text.h"

namespace passwords {

namespace {
const char kHashPrefix[] = "$argon2";

// sodium_init may be called repeatedly; it returns 1 when the library is already set up, and only
// a negative result is a failure.
void initSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

bool isHash(const QString& stored) { return stored.startsWith(QLatin1String(kHashPrefix)); }
}  // namespace

QString normalize(const QString& typed) { return sanitizeTextKeepStar(typed.trimmed()); }

QString hash(const QString& normalized) {
  if (normalized.isEmpty()) return QString();
  initSodium();
  const QByteArray pwd = normalized.toUtf8();
  // The size includes the closing zero. The text carries its own salt and cost settings, so
  // verifying needs nothing else stored.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pwd.constData(), quint64(pwd.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return QString::fromLatin1(out);
}

bool matches(const QString& stored, const QString& normalized) {
  if (stored.isEmpty()) return normalized.isEmpty();
  if (normalized.isEmpty()) return false;
  const QByteArray pwd = normalized.toUtf8();
  if (isHash(stored)) {
    initSodium();
    const QByteArray h = stored.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), pwd.constData(), quint64(pwd.size())) == 0;
  }
  const QByteArray plain = stored.toUtf8();
  // Sizes are compared first because sodium_memcmp reads the same number of bytes from both sides.
  return plain.size() == pwd.size() && sodium_memcmp(plain.constData(), pwd.constData(), size_t(pwd.size())) == 0;
}

bool needsRehash(const QString& stored) { return !stored.isEmpty() && !isHash(stored); }

}  // namespace passwords
