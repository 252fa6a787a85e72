/*
 * Runs a first start, a log entry, an error, a protected value, a backup and a new account set,
 * then checks the permission bits of each file found in the data and backup folders.
 */
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/backup/backup.h"
#include "core/datamodule/datamodule.h"
#include "core/services/secret.h"
#include "platform/base/errorlog.h"
#include "platform/base/paths.h"
#include "shell/rules/ztglsteps.h"
#include "tests/support/fixture.h"

namespace {

// The umask belongs to the whole process, so the destructor puts the old one back for the tests
// that follow.
struct Umask {
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

// A failed stat gives 0, which can't equal 0600, so a vanished file fails the check too.
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

}  // namespace

// Everything the program writes into its data folder and its backups holds
// password hashes, business rows or protected values: owner only, whatever
// the umask of the user who starts it.
TEST(FileModes, OwnerOnlyAfterAFirstStartABackupAndANewAccountSet) {
  // Under 022 a file created with 0666 ends as 0644, so 0600 must come from the program itself.
  const Umask commonUmask(022);
  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
  TF_DataModule& m = TF_DataModule::create();
  ASSERT_FALSE(m.terminateRequested()) << messages.last().toStdString();
  m.execSQL("insert into qmx_log (a_name, log_note) values (?, ?)", {"admin", "一行"});
  errorlog::append("一条错误", "语句：select 1");
  secret::protect("授权码");

  const QString backups = folder.file("bak");
  ASSERT_TRUE(QDir().mkpath(backups));
  backup::backupToFile(m.ADOConn, backups + "/shop.DAT");
  m.connectCodeInfo();
  const QString code = ztgl::createAccountSet(m.ADOConnZT, std::nullopt, {QStringLiteral("分店"), {}, false, false});
  db::Database set;
  set.open(paths::dataFile("qmx_" + code + ".mdb"));
  set.exec("insert into qmx_log (a_name, log_note) values ('admin', 'x')");

  const QStringList expected = {"qmx.mdb",   "qmx.mdb-wal",  "qmx.mdb-shm",  "codeinfo.dll", "qmx_" + code + ".mdb",
                                "qmx_" + code + ".mdb-wal", "error.log", "secret.key"};
  // Listed while the databases are still open, since SQLite removes the -wal and -shm files when
  // the last connection closes.
  const QStringList present = QDir(paths::dataFolder()).entryList(QDir::Files | QDir::Hidden);
  // Without this the mode check below would pass on files that were never written.
  for (const QString& name : expected) EXPECT_TRUE(present.contains(name)) << name.toStdString();
  QStringList checked;
  for (const QString& name : present) checked << paths::dataFile(name);
  for (const QString& name : QDir(backups).entryList(QDir::Files | QDir::Hidden)) checked << backups + "/" + name;
  EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1);
  for (const QString& path : checked)
    EXPECT_EQ(modeOf(path), mode_t(0600)) << path.toStdString() << " has mode " << std::oct << modeOf(path);
  set.close();
  m.closeConnections();
}
