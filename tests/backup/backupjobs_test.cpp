/*
 * Runs the backup code against real files and a real database: the file names, the stored settings
 * row, the pruning of old files and the copy itself. Settings reach the job through the database,
 * so a test saves keep-days and a folder first and then calls the job with an explicit moment,
 * which decides the file name or the pruning limit. Written backups are opened again as databases
 * and queried, which proves more than that a file exists. The last test writes from a second
 * connection on its own thread, so there the order of counter reads, stop and join matters.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "core/backup/backupjobs.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"

namespace {

// The flush comes before the time is set, because a buffered write reaching the disk at close
// would move the modification time to the present. A failed ASSERT leaves only this helper, not
// the test that called it.
void touch(const QString& path, const QDateTime& written) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.flush();
  ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
}

QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss"); }

class BackupJobsTest : public testsupport::ProgramFolderTest {
 protected:
  QString subfolder(const QString& name) {
    const QString path = this->folder->file(name);
    QDir().mkpath(path);
    return path;
  }
  // Starts from fresh settings, so fields other than keep-days and folder are saved at their
  // defaults. Without a path the folder is saved empty.
  void saveDays(int days, const QString& path = {}) {
    backup::BackupSettings s;
    s.keepDays = days;
    s.folder = path;
    backup::saveBackupSettings(db(), s);
  }
};

TEST_F(BackupJobsTest, NamesCarryTheTitleTheStampAndTheClosingMark) {
  const QDateTime t = at("2021-05-15 14:03:09");
  // The stamp is two-digit year, month, day, hour, minute and second, so 2021-05-15 14:03:09
  // becomes 21_05_15_14_03_09.
  EXPECT_EQ(backup::backupFileName(t), "Garmora21_05_15_14_03_09.DAT");
  EXPECT_EQ(backup::backupFileName(t, true), "Garmora(数据结算)21_05_15_14_03_09.DAT");
  for (const char* name : {"Garmora21_05_15_14_03_09.DAT", "Garmora(数据结算)21_05_15_14_03_09.DAT"})
    EXPECT_TRUE(backup::isProgramBackupName(QString::fromUtf8(name))) << name;
  // Pruning relies on this refusal to spare foreign files. The whole name must match: another mark
  // in the brackets, a prefix, a suffix, a stamp without seconds or a lower-case extension is
  // enough to fail.
  for (const char* name : {"other.DAT", "Garmora(恢复前)21_05_15_14_03_09.DAT", "Garmora21_05_15_14_03_09.DAT.bak",
                           "Garmora21_05_15_14_03.DAT", "xGarmora21_05_15_14_03_09.DAT", "Garmora21_05_15_14_03_09.dat",
                           "qmx_100002.DAT"})
    EXPECT_FALSE(backup::isProgramBackupName(QString::fromUtf8(name))) << name;
}

TEST_F(BackupJobsTest, SettingsRowIsInsertedOnceThenUpdatedInPlace) {
  EXPECT_FALSE(backup::readBackupSettings(db()));
  backup::BackupSettings s;
  s.autoBackup = true;
  s.hours = 3;
  s.keepDays = 7;
  s.folder = "/somewhere";
  s.exitBackup = true;
  backup::saveBackupSettings(db(), s);
  const QVariant id = db().scalar("select id from qmx_backup");
  // A second row left by an older save goes; the first keeps its id.
  db().exec("insert into qmx_backup (back_auto,back_days) values (0,15)");
  // A null hours value must come back as null and not as 0, and keep-days 0 must be stored as a
  // real value.
  s.hours = QVariant();
  s.keepDays = 0;
  backup::saveBackupSettings(db(), s);
  EXPECT_EQ(db().scalar("select count(*) from qmx_backup").toInt(), 1);
  EXPECT_EQ(db().scalar("select id from qmx_backup").toLongLong(), id.toLongLong());
  const auto got = backup::readBackupSettings(db());
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->autoBackup);
  EXPECT_TRUE(got->hours.isNull());
  EXPECT_EQ(got->keepDays, 0);
  EXPECT_EQ(got->folder, "/somewhere");
  EXPECT_TRUE(got->exitBackup);
}

TEST_F(BackupJobsTest, PruningDeletesOnlyTheProgramsOldBackups) {
  const QString dir = subfolder("backups");
  struct File {
    const char* name;
    const char* written;
    bool stays;
  };
  // With now at 2021-05-15 16:30 and seven days to keep, the limit is the start of 2021-05-08, not
  // 16:30 on that day. So the file of 05-08 00:00 stays and the one written a minute earlier goes.
  // Where a name holds a stamp, it agrees with the modification time. The 2020 files that stay are
  // old enough to go and are spared by their names alone.
  const File files[] = {
      {"Garmora21_05_07_23_59_00.DAT", "2021-05-07 23:59:00", false},
      {"Garmora21_05_08_00_00_00.DAT", "2021-05-08 00:00:00", true},
      {"Garmora(数据结算)21_01_01_10_00_00.DAT", "2021-01-01 10:00:00", false},
      {"Garmora21_05_15_09_00_00.DAT", "2021-05-15 09:00:00", true},
      {"other.DAT", "2020-01-01 00:00:00", true},
      {"Garmora(恢复前)20_01_01_00_00_00.DAT", "2020-01-01 00:00:00", true},
      {"qmx_100002.DAT", "2020-01-01 00:00:00", true},
      {"Garmora20_01_01_00_00_00.txt", "2020-01-01 00:00:00", true},
  };
  for (const File& f : files) touch(QDir(dir).filePath(QString::fromUtf8(f.name)), at(f.written));
  const QDateTime now = at("2021-05-15 16:30:00");

  // Without a row, or with keep-days 0, every file stays.
  EXPECT_EQ(backup::deleteBackupFiles(db(), dir, now), 0);
  saveDays(0);
  EXPECT_EQ(backup::deleteBackupFiles(db(), dir, now), 0);

  saveDays(7);
  EXPECT_EQ(backup::deleteBackupFiles(db(), dir, now), 2);
  for (const File& f : files)
    EXPECT_EQ(QFileInfo::exists(QDir(dir).filePath(QString::fromUtf8(f.name))), f.stays) << f.name;
}

TEST_F(BackupJobsTest, AutomaticBackupNeedsAFolderThenBacksUpAndPrunes) {
  const QDateTime now = QDateTime::currentDateTime();
  // No settings row and a row with an empty folder both end in an empty result rather than an
  // error.
  EXPECT_EQ(backup::backupDatabase(db(), now), QString());
  saveDays(5, "");
  EXPECT_EQ(backup::backupDatabase(db(), now), QString());

  const QString dir = subfolder("auto");
  // Thirty days old against five to keep, so the backup below must also prune it.
  touch(QDir(dir).filePath("Garmora20_01_01_00_00_00.DAT"), now.addDays(-30));
  db().exec("insert into qmx_log (log_time,a_name,log_note) values ('2021-01-01 10:00:00','admin','before')");
  // A folder with and without its trailing separator gives the same file.
  saveDays(5, dir + "/");
  const QString written = backup::backupDatabase(db(), now);
  EXPECT_EQ(written, QDir(dir).absoluteFilePath(backup::backupFileName(now)));
  EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath("Garmora20_01_01_00_00_00.DAT")));

  db::Database copy;
  copy.open(written);
  EXPECT_EQ(copy.scalar("pragma integrity_check").toString(), "ok");
  EXPECT_EQ(copy.scalar("select count(*) from qmx_log where log_note='before'").toInt(), 1);
  // Closed before the next backup, which writes to this same path.
  copy.close();

  // Two backups within one second replace each other.
  db().exec("insert into qmx_log (log_time,a_name,log_note) values ('2021-01-01 10:00:00','admin','after')");
  saveDays(5, dir);
  EXPECT_EQ(backup::backupDatabase(db(), now), written);
  // One file is left: the old one was pruned and the second backup took the name of the first.
  EXPECT_EQ(QDir(dir).entryList({"*.DAT"}, QDir::Files).size(), 1);
  copy.open(written);
  EXPECT_EQ(copy.scalar("select count(*) from qmx_log where log_note='after'").toInt(), 1);
}

TEST_F(BackupJobsTest, MissingFolderIsSaidAndWritesNothing) {
  try {
    backup::backupInto(db(), folder->file("nowhere"), QDateTime::currentDateTime());
    FAIL() << "no error";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), backup::kFolderMissing);
  }
  // The job must not create the folder it was missing.
  EXPECT_FALSE(QFileInfo::exists(folder->file("nowhere")));
}

TEST_F(BackupJobsTest, BackupWhileAnotherWorkstationWritesHoldsEveryCommittedRow) {
  db::Database other;
  openAnotherWorkstation(other);
  std::atomic<bool> stop{false};
  std::atomic<int> committed{0};
  // The counter rises only after the commit, so it may lag the database by one row but never lead
  // it. Each row's note is its own number, counted from 1.
  std::thread writer([&] {
    while (!stop) {
      db::ScopedTransaction t(other);
      other.exec("insert into qmx_log (log_time,a_name,log_note) values ('2021-01-01 10:00:00','w',?)",
                 {QString::number(committed + 1)});
      t.commit();
      ++committed;
    }
  });
  while (committed < 20) std::this_thread::yield();
  // Read before the backup starts, so at least this many rows must be in the copy.
  const int before = committed;
  QString written;
  // EXPECT rather than ASSERT, because leaving the test here would destroy a running thread and
  // end the whole program.
  EXPECT_NO_THROW(written = backup::backupInto(db(), subfolder("snap"), QDateTime::currentDateTime()));
  const int after = committed;
  stop = true;
  writer.join();

  db::Database copy;
  copy.open(written);
  EXPECT_EQ(copy.scalar("pragma integrity_check").toString(), "ok");
  const int rows = copy.scalar("select count(*) from qmx_log where a_name='w'").toInt();
  EXPECT_GE(rows, before);
  // If the counter read 40, the 41st row may already have been committed but not yet counted,
  // hence the one extra.
  EXPECT_LE(rows, after + 1);
  // One consistent moment: the rows are exactly the first ones written.
  EXPECT_EQ(copy.scalar("select max(cast(log_note as integer)) from qmx_log where a_name='w'").toInt(), rows);
}

}  // namespace
