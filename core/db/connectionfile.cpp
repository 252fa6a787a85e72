#include "core/db/connectionfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <sys/stat.h>

#include "platform/base/usererror.h"

namespace db {

namespace {

const QString kIniName = QStringLiteral("data/connection.ini");

[[noreturn]] void refuse(const QString& why) {
  throw UserError(QStringLiteral("连接配置文件 %1 %2\r\n\r\n系统将退出！").arg(kIniName, why));
}

// Other users must not read what leads to the database password.
bool privateToOwner(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::optional<ServerSpec> readConnectionFile(const QString& iniPath) {
  const QFileInfo info(iniPath);
  if (!info.exists()) return std::nullopt;
  if (!info.isFile() || !info.isReadable()) refuse(QStringLiteral("无法读取！"));
  if (!privateToOwner(iniPath))
    refuse(QStringLiteral("可被其他用户读取，请将其权限改为仅所有者可读写（chmod 600）！"));

  QSettings ini(iniPath, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) refuse(QStringLiteral("格式有误！"));
  const auto text = [&](const char* key) { return ini.value(QLatin1String(key)).toString().trimmed(); };

  // libpq and the readers of this file take a key in any case and any
  // section; a password in the clear is refused wherever it stands, also
  // beside engine=sqlite.
  for (const QString& key : ini.allKeys())
    if (key.section(QLatin1Char('/'), -1).trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
      refuse(QStringLiteral("不得以明文保存密码，请改用密码文件（passfile）！"));

  const QString engine = text("engine").toLower();
  if (engine == QLatin1String("sqlite")) return std::nullopt;
  if (engine != QLatin1String("postgresql"))
    refuse(QStringLiteral("中的数据库类型“%1”无法识别（应为 sqlite 或 postgresql）！").arg(text("engine")));

  ServerSpec server;
  server.host = text("host");
  server.database = text("database");
  server.user = text("user");
  if (server.database.isEmpty()) refuse(QStringLiteral("缺少数据库名称（database）！"));
  if (const QString port = text("port"); !port.isEmpty()) {
    bool ok = false;
    server.port = port.toInt(&ok);
    if (!ok || server.port < 1 || server.port > 65535) refuse(QStringLiteral("中的端口“%1”无效！").arg(port));
  }
  if (const QString passFile = text("passfile"); !passFile.isEmpty()) {
    const QString path = QDir(info.absolutePath()).absoluteFilePath(passFile);
    // libpq would pass over such a file with a warning nobody sees, and
    // the server would then refuse the login without saying why.
    if (!QFileInfo(path).isFile()) refuse(QStringLiteral("指定的密码文件“%1”不存在！").arg(passFile));
    if (!privateToOwner(path))
      refuse(QStringLiteral("指定的密码文件“%1”可被其他用户读取，请将其权限改为 0600！").arg(passFile));
    server.passFile = path;
  }
  return server;
}

}  // namespace db
