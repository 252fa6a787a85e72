#pragma once
#include <QString>

// Credentials the program hands to a peer (the mailbox authorization code,
// the payment merchant key) are stored encrypted with a key of the
// installation: data/secret.key, 32 random bytes made on first use with
// mode 0600. The key never enters the database, a log or a message box.
namespace secret {

// "" stays "". Otherwise "enc1:" + base64(nonce | secretbox).
QString protect(const QString& plain);

// The plain text of a stored value. A value without the "enc1:" mark is an
// older plain value and is returned as it is; one that does not open with
// this installation's key gives empty text (as if never set).
QString reveal(const QString& stored);

bool isProtected(const QString& stored);

}  // namespace secret
