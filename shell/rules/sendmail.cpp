#include "shell/rules/sendmail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "core/services/secret.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace {

QString iniValue(const char* key, const QString& fallback = {}) {
  const QString path = paths::dataFile(QStringLiteral("mail.ini"));
  if (!QFileInfo::exists(path)) return fallback;
  QSettings ini(path, QSettings::IniFormat);
  return ini.value(QStringLiteral("smtp/") + QLatin1String(key), fallback).toString().trimmed();
}

}  // namespace

TF_SendMail::TF_SendMail(QObject* parent) : QObject(parent) { setObjectName("TF_SendMail"); }

int TF_SendMail::smtpPort() {
  bool ok = false;
  const int port = iniValue("port", QStringLiteral("25")).toInt(&ok);
  return ok && port > 0 && port < 65536 ? port : 25;
}

net::SmtpServer TF_SendMail::serverFor(const Account& account, QString* from) {
  net::SmtpServer s;
  s.port = smtpPort();
  const QString ca = iniValue("ca_file");
  if (!ca.isEmpty()) s.caFile = QDir::isAbsolutePath(ca) ? ca : paths::dataFile(ca);
  if (account.type == 2) {
    const QString path = paths::dataFile(QStringLiteral("mail.ini"));
    // The public sender's code is a credential: only a private file may hold it.
    if (QFileInfo::exists(path) &&
        (QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
      throw UserError(QStringLiteral("data/mail.ini 可被其他用户读取，请将其权限改为仅所有者可读写（chmod 600）！"));
    s.host = iniValue("public_host");
    s.user = iniValue("public_address");
    s.password = secret::reveal(iniValue("public_code"));
  } else {
    s.host = account.host.trimmed();
    s.user = account.address.trimmed();
    s.password = account.code.trimmed();
  }
  s.requireTls = account.needTls;
  if (from) *from = s.user;
  return s;
}

void TF_SendMail::testmail(const Account& typed) {
  net::MailMessage m;
  const net::SmtpServer server = serverFor(typed, &m.from);
  m.to = typed.address.trimmed();
  m.subject = QStringLiteral("测试邮件");
  m.body = QStringLiteral("测试邮件，没有其他信息了。");
  try {
    if (net::sendMail(server, m) == net::SendResult::Sent) state::editMode = QStringLiteral("ok");
  } catch (const net::SmtpError& e) {
    throw UserError(e.text());
  }
}
