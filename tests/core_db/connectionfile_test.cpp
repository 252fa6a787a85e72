/*
 * Checks how the connection file decides between the local database file and a PostgreSQL server,
 * and which files are refused. Each test writes its files with chosen permissions into a temporary
 * folder and reads them back through readConnectionFile, which gives no value for the local file,
 * a filled server description, or a UserError whose text is compared in full. The last test goes
 * through the data module instead, where the refusal shows as a message and as flags on the
 * module.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "core/db/connectionfile.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"

namespace {

// Every refusal expected here is this opening, a reason, and the closing text below.
const QString kIni = QStringLiteral("连接配置文件 data/connection.ini ");
const QString kEnd = QStringLiteral("\r\n\r\n系统将退出！");

// The mode is set after the content is written and the file closed, so it holds whatever the
// process's default permissions are. A failed ASSERT leaves only this function; the calling test
// goes on.
void writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions mode) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
  f.close();
  ASSERT_TRUE(f.setPermissions(mode));
}

// In chmod terms this is 0600 and the next one 0644.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kWorldReadable = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

}  // namespace

// Both cases use one path, so the absent file has to be tried before the second is written. The
// engine name is accepted in mixed case, and a host beside it does not turn the result into a
// server.
TEST(ConnectionFile, AbsentFileOrSqliteMeansTheLocalFile) {
  QTemporaryDir dir;
  EXPECT_FALSE(db::readConnectionFile(dir.filePath("connection.ini")));
  writeFile(dir.filePath("connection.ini"), "engine=SQLite\nhost=ignored\n", kOwnerOnly);
  EXPECT_FALSE(db::readConnectionFile(dir.filePath("connection.ini")));
}

TEST(ConnectionFile, ServerWithPasswordFileBesideIt) {
  QTemporaryDir dir;
  writeFile(dir.filePath("pgpass"), "*:*:*:garm:secret\n", kOwnerOnly);
  writeFile(dir.filePath("connection.ini"),
            "engine=postgresql\nhost=192.168.1.10\nport=5433\ndatabase=shop\nuser=garm\npassfile=pgpass\n",
            kOwnerOnly);
  const auto s = db::readConnectionFile(dir.filePath("connection.ini"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->host, "192.168.1.10");
  EXPECT_EQ(s->port, 5433);
  EXPECT_EQ(s->database, "shop");
  EXPECT_EQ(s->user, "garm");
  // The bare name in the file comes back as a path in the connection file's own folder, not in the
  // working directory.
  EXPECT_EQ(s->passFile, dir.filePath("pgpass"));
  // The password stays in its file and is not copied into the description.
  EXPECT_TRUE(s->password.isEmpty());
}

// Runs a table of files that differ from a usable one in one respect. The password cases show that
// the key is found in any letter case, under a section, and even where the engine is sqlite; a
// group-writable file gets the same reason as a readable one.
TEST(ConnectionFile, UnusableFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    QByteArray ini;
    QFileDevice::Permissions mode;
    QString message;
  } cases[] = {
      {"world-readable", "engine=postgresql\ndatabase=shop\n", kWorldReadable,
       kIni + "可被其他用户读取，请将其权限改为仅所有者可读写（chmod 600）！" + kEnd},
      {"group-writable", "engine=postgresql\ndatabase=shop\n", kOwnerOnly | QFileDevice::WriteGroup,
       kIni + "可被其他用户读取，请将其权限改为仅所有者可读写（chmod 600）！" + kEnd},
      {"password in the clear", "engine=postgresql\ndatabase=shop\npassword=secret\n", kOwnerOnly,
       kIni + "不得以明文保存密码，请改用密码文件（passfile）！" + kEnd},
      {"password in capitals", "engine=postgresql\ndatabase=shop\nPassword=secret\n", kOwnerOnly,
       kIni + "不得以明文保存密码，请改用密码文件（passfile）！" + kEnd},
      {"password under a section", "engine=postgresql\ndatabase=shop\n[server]\nPASSWORD = secret\n", kOwnerOnly,
       kIni + "不得以明文保存密码，请改用密码文件（passfile）！" + kEnd},
      {"password beside sqlite", "engine=sqlite\n[General]\npassWord=secret\n", kOwnerOnly,
       kIni + "不得以明文保存密码，请改用密码文件（passfile）！" + kEnd},
      {"unknown engine", "engine=oracle\ndatabase=shop\n", kOwnerOnly,
       kIni + "中的数据库类型“oracle”无法识别（应为 sqlite 或 postgresql）！" + kEnd},
      {"no engine", "database=shop\n", kOwnerOnly, kIni + "中的数据库类型“”无法识别（应为 sqlite 或 postgresql）！" + kEnd},
      {"no database", "engine=postgresql\nhost=h\n", kOwnerOnly, kIni + "缺少数据库名称（database）！" + kEnd},
      {"bad port", "engine=postgresql\ndatabase=shop\nport=70000\n", kOwnerOnly, kIni + "中的端口“70000”无效！" + kEnd},
      {"missing password file", "engine=postgresql\ndatabase=shop\npassfile=nothere\n", kOwnerOnly,
       kIni + "指定的密码文件“nothere”不存在！" + kEnd},
      {"readable password file", "engine=postgresql\ndatabase=shop\npassfile=open\n", kOwnerOnly,
       kIni + "指定的密码文件“open”可被其他用户读取，请将其权限改为 0600！" + kEnd},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    // Written for every case though only the last one names it; "nothere" is never made.
    writeFile(dir.filePath("open"), "*:*:*:garm:secret\n", kWorldReadable);
    writeFile(dir.filePath("connection.ini"), c.ini, c.mode);
    try {
      db::readConnectionFile(dir.filePath("connection.ini"));
      // Reached only when nothing was thrown; an exception of another type is not caught below and
      // fails the test too.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), c.message) << c.name;
    }
  }
}

// The refusal comes before anything is made: no database file appears.
TEST(ConnectionFile, DataModuleRefusesAReadableFileAndEnds) {
  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
  // The file has to be in place before create() is called, since the refusal happens during that
  // call.
  writeFile(folder.file("data/connection.ini"), "engine=postgresql\nhost=127.0.0.1\ndatabase=shop\n", kWorldReadable);
  TF_DataModule& m = TF_DataModule::create();
  EXPECT_EQ(messages.last(), kIni + "可被其他用户读取，请将其权限改为仅所有者可读写（chmod 600）！" + kEnd);
  // create() still returns a module after a refusal, so a caller learns of it from these flags and
  // not from an exception.
  EXPECT_TRUE(m.terminateRequested());
  EXPECT_TRUE(m.startRefused());
  EXPECT_FALSE(QFile::exists(folder.file("data/qmx.mdb")));
  EXPECT_FALSE(m.ADOConn.isOpen());
}
