#include "core/services/secret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/base/paths.h"

namespace secret {

namespace {

const QLatin1String kMark("enc1:");

QByteArray installationKey() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  const QString path = paths::dataFile(QStringLiteral("secret.key"));
  QFile f(path);
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("the installation key cannot be read");
    const QByteArray key = f.readAll();
    if (key.size() != crypto_secretbox_KEYBYTES) throw std::runtime_error("the installation key is damaged");
    return key;
  }
  QByteArray key(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(key.data(), size_t(key.size()));
  QDir().mkpath(paths::dataFolder());
  QSaveFile out(path);
  // Made private before the key is written into it.
  if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("the installation key cannot be written");
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.write(key);
  if (!out.commit()) throw std::runtime_error("the installation key cannot be written");
  ::chmod(QFile::encodeName(path).constData(), 0600);
  return key;
}

}  // namespace

bool isProtected(const QString& stored) { return stored.startsWith(kMark); }

QString protect(const QString& plain) {
  if (plain.isEmpty()) return {};
  const QByteArray key = installationKey();
  const QByteArray message = plain.toUtf8();
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), nonce,
                        reinterpret_cast<const unsigned char*>(key.constData()));
  return kMark + QString::fromLatin1(box.toBase64());
}

QString reveal(const QString& stored) {
  if (!isProtected(stored)) return stored;
  const QByteArray box = QByteArray::fromBase64(stored.mid(kMark.size()).toLatin1());
  const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (box.size() < overhead) return {};
  const QByteArray key = installationKey();
  QByteArray message(box.size() - overhead, '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 size_t(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                 reinterpret_cast<const unsigned char*>(key.constData())) != 0)
    return {};
  return QString::fromUtf8(message);
}

}  // namespace secret
