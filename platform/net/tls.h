#pragma once
#include <QString>

namespace net {

// What the operator is told when a client kept the password back because
// the server offers no encrypted connection.
inline const QString kNoTlsText = QStringLiteral("服务器不支持加密连接，密码未发送。");

}  // namespace net
