/*
 * Encrypts credentials with a key file of this installation and opens them again. protect obtains
 * the key through installationKey, which creates the file when it is absent; reveal and
 * protectOver go through openValue, which never creates one. openValue reports its outcome as a
 * value, so reveal can tell the operator about it while protectOver stays silent and only decides
 * what to store.
 */
#include "core/services/secret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace secret {

namespace {

const QLatin1String kMark("enc1:");

QString keyPath() { return paths::dataFile(QStringLiteral("secret.key")); }

// Other users must not read the key, just as connection.ini is refused.
void requirePrivate(const QString& path) {
  // A mode of 0640 leaves a group bit set and is refused; 0600 passes. When stat fails nothing is
  // thrown here, and opening the file reports the problem.
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw UserError(kKeyReadable);
}

// A fault of the key is told once per key file, not at every value read.
void tellOnce(const QString& text) {
  // Kept for the life of the process. The key path is part of the entry, so another data folder
  // gets its own notice.
  static QSet<QString> told;
  const QString key = keyPath() + QLatin1Char('\n') + text;
  if (told.contains(key)) return;
  told.insert(key);
  msg::notify(text);
}

QByteArray readKey(const QString& path) {
  requirePrivate(path);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("the installation key cannot be read");
  const QByteArray key = f.readAll();
  // secretbox reads exactly this many bytes from the key, so a shorter file must not get past this
  // point.
  if (key.size() != crypto_secretbox_KEYBYTES) throw std::runtime_error("the installation key is damaged");
  return key;
}

QByteArray installationKey() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  const QString path = keyPath();
  if (QFile::exists(path)) return readKey(path);
  QByteArray key(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(key.data(), size_t(key.size()));
  QDir().mkpath(paths::dataFolder());
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
  // no partial key that later calls would take for the real one.
  QSaveFile out(path);
  // Made private before the key is written into it.
  if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("the installation key cannot be written");
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.write(key);
  if (!out.commit()) throw std::runtime_error("the installation key cannot be written");
  ::chmod(QFile::encodeName(path).constData(), 0600);
  return key;
}

// Opens a protected value with this installation's key, telling nothing.
enum class Opened { Yes, Malformed, NoKey, OtherKey };
Opened openValue(const QString& stored, QString* plain) {
  const QByteArray box = QByteArray::fromBase64(stored.mid(kMark.size()).toLatin1());
  // The 24-byte nonce and 16-byte authentication code make 40 bytes; anything shorter cannot be a
  // box, and the message size below would turn negative.
  const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (box.size() < overhead) return Opened::Malformed;
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  // A workstation without the key of the one that stored the value: a new
  // key made here would open nothing either.
  if (!QFile::exists(keyPath())) return Opened::NoKey;
  const QByteArray key = readKey(keyPath());
  QByteArray message(box.size() - overhead, '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  // Opening verifies the authentication code, so a different key or altered bytes make it fail,
  // and *plain is then left untouched.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 size_t(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                 reinterpret_cast<const unsigned char*>(key.constData())) != 0)
    return Opened::OtherKey;
  *plain = QString::fromUtf8(message);
  return Opened::Yes;
}

}  // namespace

bool isProtected(const QString& stored) { return stored.startsWith(kMark); }

QString protect(const QString& plain) {
  if (plain.isEmpty()) return {};
  const QByteArray key = installationKey();
  const QByteArray message = plain.toUtf8();
  // Layout is nonce, authentication code, encrypted text: a 5-byte message makes 45 bytes, or 60
  // base64 characters after the mark.
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  // A fresh nonce for each call, so the same text stored twice gives different values; a nonce
  // must not be reused with one key.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), nonce,
                        reinterpret_cast<const unsigned char*>(key.constData()));
  return kMark + QString::fromLatin1(box.toBase64());
}

QString protectOver(const QString& plain, const QString& stored) {
  QString ignored;
  // An empty box over a value that does open is a deliberate clearing and goes on to protect,
  // which returns empty text.
  if (plain.isEmpty() && isProtected(stored) && openValue(stored, &ignored) != Opened::Yes) return stored;
  return protect(plain);
}

QString reveal(const QString& stored) {
  if (!isProtected(stored)) return stored;
  QString plain;
  switch (openValue(stored, &plain)) {
    case Opened::Yes: return plain;
    case Opened::NoKey: tellOnce(kKeyMissing); break;
    case Opened::OtherKey: tellOnce(kKeyForeign); break;
    // A value too short to be a box reads as empty without a notice.
    case Opened::Malformed: break;
  }
  return {};
}

}  // namespace secret
