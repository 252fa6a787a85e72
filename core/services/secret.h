#pragma once
#include <QString>

// Credentials the program hands to a peer (the mailbox authorization code,
// the payment merchant key) are stored encrypted with a key of the
// installation: data/secret.key, 32 random bytes made on first use with
// mode 0600. The key never enters the database, a log or a message box.
namespace secret {

inline const QString kKeyReadable = QStringLiteral(
    "密钥文件 data/secret.key 可被其他用户读取，请将其权限改为仅所有者可读写（chmod 600）！");
inline const QString kKeyMissing = QStringLiteral(
    "本机没有密钥文件 data/secret.key，加密保存的密码无法读取，请从保存这些密码的电脑复制该文件（权限 600）！");
inline const QString kKeyForeign = QStringLiteral(
    "加密保存的密码不是用本机的密钥文件 data/secret.key 保存的，无法读取，请从保存这些密码的电脑复制该文件！");

// "" stays "". Otherwise "enc1:" + base64(nonce | secretbox).
QString protect(const QString& plain);

// The plain text of a stored value. A value without the "enc1:" mark is an
// older plain value and is returned as it is; one that does not open with
// this installation's key, or finds no key, gives empty text and tells the
// operator why, once per key file. A key readable by others throws
// UserError(kKeyReadable), in protect() too.
QString reveal(const QString& stored);

bool isProtected(const QString& stored);

// What to store when `plain` is saved over `stored`: protect(plain), except
// that an empty box over a protected value this workstation cannot open
// keeps that value, so that a save on a workstation without the key does
// not wipe what another one stored.
QString protectOver(const QString& plain, const QString& stored);

}  // namespace secret
