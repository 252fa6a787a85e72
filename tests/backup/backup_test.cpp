/*
 * Checks backup and restore from end to end on file databases and on PostgreSQL, and the making
 * and dropping of account set databases on a server. The usual path is to fill a database, take a
 * snapshot of its rows and id counters, back it up, change the data, restore, and compare a new
 * snapshot with the first. Where a restore must be refused, the same comparison shows that the
 * current data stayed as they were. Tests that need a server skip themselves when none is
 * available.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <memory>

#include "core/accountsets/accountsets.h"
#include "core/backup/backup.h"
#include "core/db/failureinjection.h"
#include "core/schema/catalogue.h"
#include "core/schema/schema.h"
#include "core/upgrade/upgrade.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"
#include "tests/upgrade/older_databases.h"

namespace {

using Engine = db::Engine;

// Every row of every table as typed text, and every id counter.
using Snapshot = std::map<QString, QStringList>;

// Reads the tables the database itself lists, so tables outside the schema are covered too.
// Sorting by id makes two snapshots comparable whatever order the rows are stored in, which means
// that a table without an id column cannot be snapshotted.
Snapshot snapshotOf(db::Database& db, const QStringList& skip = {}) {
  Snapshot out;
  for (const QString& table : db.tables()) {
    if (skip.contains(table)) continue;
    QStringList& lines = out[table];
    // The counter goes first, so that it is among the three lines differences() prints for a
    // table.
    lines << "seq " + QString::number(db.idSequence(table));
    for (const auto& row : db.query("SELECT * FROM " + table + " ORDER BY id").rows) {
      QStringList cells;
      // The type name keeps values apart that print alike: a null gives NULL, the text "NULL"
      // gives QString:NULL, and an empty text gives QString: with nothing after it.
      for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : QString(v.typeName()) + ":" + db::valueText(v));
      lines << cells.join('|');
    }
  }
  return out;
}

// Returns an empty string when both snapshots are equal. It looks both ways, for tables that are
// missing and for tables that are extra.
QString differences(const Snapshot& got, const Snapshot& want) {
  QStringList out;
  for (const auto& [table, lines] : want) {
    const auto it = got.find(table);
    if (it == got.end()) {
      out << table + " missing";
      continue;
    }
    // The whole table is compared but just its first three lines are printed, so a difference
    // further down names the table without showing the row.
    if (it->second != lines) out << table + ": " + it->second.mid(0, 3).join(" / ") + " ≠ " + lines.mid(0, 3).join(" / ");
  }
  for (const auto& [table, lines] : got)
    if (!want.count(table)) out << table + " extra";
  return out.join('\n');
}

// Rows of several kinds: texts, numbers, nulls, more rows than one batch,
// and a deleted last row so that the counter runs ahead of the highest id.
void fill(db::Database& db) {
  // One transaction for the whole fill, so that the many single inserts below do not each pay for
  // a commit.
  db::ScopedTransaction t(db);
  const QString goods = "INSERT INTO qmx_goods (g_sn, g_name, g_jj, g_sj) VALUES (?, ?, ?, ?)";
  db.exec(goods, {"000001", QString("羊毛衫 'V' 领"), 12.5, 0.1});
  db.exec(goods, {"000002", QVariant(), QVariant(), 13.0});
  db.exec(goods, {"000003", "delete me", 1.0, 2.0});
  db.exec("DELETE FROM qmx_goods WHERE g_sn='000003'");
  db.exec("INSERT INTO qmx_jhd (j_sn, j_status, j_yfje) VALUES ('CJ0001', 1, 99.99)");
  for (int i = 0; i < 1234; ++i)
    db.exec("INSERT INTO qmx_log (log_time, a_name, log_note) VALUES (?, ?, ?)",
            {"2026-12-15 10:00:00", "管理员", "第" + QString::number(i) + "条"});
  t.commit();
}

// Updates, deletes and inserts, and empties one table, so that a restore has to put back old
// values, bring back lost rows and remove new ones to match the earlier snapshot.
void change(db::Database& db) {
  db::ScopedTransaction t(db);
  db.exec("UPDATE qmx_goods SET g_name='changed', g_jj=NULL");
  db.exec("DELETE FROM qmx_log WHERE id % 3 = 0");
  db.exec("INSERT INTO qmx_goods (g_sn, g_name) VALUES ('000004', 'new')");
  db.exec("DELETE FROM qmx_jhd");
  t.commit();
}

// Hidden files are listed too, so a leftover with a leading dot would show. The order by name lets
// callers compare with a fixed list.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A file that cannot be opened reads as empty, so a comparison with expected contents fails in the
// caller.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves just this helper: the failure is recorded, but the calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Runs its tests once for each engine. Backups and safety copies go to separate folders, so that a
// test can list either one alone.
class BackupTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("backups");
    QDir(dir.path()).mkpath("safety");
    if (GetParam() == Engine::Postgres) {
      // A skip in SetUp also keeps the test body from running, so the body never meets a Postgres
      // run without its database.
      if (!testsupport::pgAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (GARM_PG_HOST unset)";
      pg = std::make_unique<testsupport::PgDatabase>();
      schema::createAllTables(pg->db());
    } else {
      const QString path = dir.filePath("qmx.mdb");
      testsupport::makeFreshDatabase(path);
      file.open(path);
    }
  }

  // pg is set in the Postgres run alone, so it also tells which engine is in use.
  db::Database& db() { return pg ? pg->db() : file; }
  QString backups() const { return dir.filePath("backups"); }
  QString safety() const { return dir.filePath("safety"); }
  backup::RestoreOptions options() const {
    backup::RestoreOptions o;
    o.safetyFolder = safety();
    o.operatorName = "测试员";
    o.today = "2026-12-15";
    return o;
  }

  // Declared first and so destroyed last: the databases below are gone before the folder is
  // removed.
  QTemporaryDir dir;
  std::unique_ptr<testsupport::PgDatabase> pg;
  db::Database file;
};

// Follows one backup through its whole life: the file itself, the restore with its progress calls,
// the id counter afterwards and the safety copy. Bytes 18 and 19 of an SQLite header are both 1
// when the file does not use a write-ahead log.
TEST_P(BackupTest, RestoreBringsBackRowsAndCountersAndKeepsASafetyCopy) {
  fill(db());
  const Snapshot atBackup = snapshotOf(db());
  const qint64 goodsCounter = db().idSequence("qmx_goods");
  // Guards the test itself: if the counter equalled the highest id, a restore that merely took
  // max(id) would pass as well.
  ASSERT_GT(goodsCounter, db().scalar("SELECT max(id) FROM qmx_goods").toLongLong());
  const QString target = backups() + "/Garmora26_12_15_10_00_00.DAT";
  backup::backupToFile(db(), target);
  EXPECT_EQ(filesIn(backups()), QStringList{"Garmora26_12_15_10_00_00.DAT"});

  // The backup is one plain file database (no journal beside it) of the
  // whole schema, counters included.
  EXPECT_EQ(bytesOf(target).mid(18, 2), QByteArray("\x01\x01", 2));
  {
    // In a block of its own, so that this connection is gone before the restore reads the file.
    db::Database dat;
    dat.open(target);
    EXPECT_EQ(dat.tables().size(), db().tables().size());
    EXPECT_EQ(dat.scalar("SELECT count(*) FROM qmx_log").toInt(), 1234);
    EXPECT_EQ(dat.idSequence("qmx_goods"), goodsCounter);
    EXPECT_EQ(dat.scalar("SELECT g_name FROM qmx_goods WHERE g_sn='000001'").toString(), "羊毛衫 'V' 领");
  }

  change(db());
  // Without a real change, the comparison after the restore would prove nothing.
  ASSERT_NE(snapshotOf(db()), atBackup);
  // Kept for the end, since the safety copy must hold this state and not that of the backup.
  const Snapshot changed = snapshotOf(db());

  QStringList steps;
  backup::RestoreOptions o = options();
  o.progress = [&](const QString& step, int done, int total) {
    // A second connection, opened during the first progress call, must find the database locked
    // for writing while the restore is under way.
    if (done == 1) {
      // Other workstations wait until the restore is done.
      db::Database other;
      if (pg)
        other.openServer(pg->server());
      else
        other.open(file.path());
      EXPECT_TRUE(other.writeLockedElsewhere());
    }
    steps << step;
    // The step was just added, so done has to count 1, 2, 3 and so on without a gap or a repeat,
    // one call for each table.
    EXPECT_EQ(done, steps.size());
    EXPECT_EQ(total, db().tables().size());
  };
  const backup::RestoreReport report = backup::restoreFromFile(db(), target, o);
  EXPECT_FALSE(report.upgraded);
  EXPECT_EQ(report.fileVersion, upgrade::currentVersion());
  EXPECT_EQ(steps.size(), db().tables().size());
  const QString diff = differences(snapshotOf(db()), atBackup);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();

  // The next row takes an id after every one handed out before the backup.
  EXPECT_EQ(db().scalar("INSERT INTO qmx_goods (g_sn) VALUES ('000005') RETURNING id").toLongLong(),
            goodsCounter + 1);

  // The safety copy holds the data as they were just before the restore.
  ASSERT_TRUE(QFile::exists(report.safetyFile));
  // The copy must land in the folder given in the options, not beside the chosen backup.
  EXPECT_EQ(QFileInfo(report.safetyFile).absolutePath(), QFileInfo(safety()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(report.safetyFile).fileName().startsWith("Garmora(恢复前)"));
  EXPECT_TRUE(report.safetyFile.endsWith(".DAT"));
  db::Database previous;
  previous.open(report.safetyFile);
  const QString before = differences(snapshotOf(previous), changed);
  EXPECT_TRUE(before.isEmpty()) << before.toStdString();
}

// An exception from the progress callback stands in for a failure during the work. An older file
// already has the target's name and must survive byte for byte.
TEST_P(BackupTest, FailedBackupLeavesNoFileAndKeepsTheOlderOne) {
  fill(db());
  const QString target = backups() + "/Garmora26_12_15_10_00_00.DAT";
  writeBytes(target, "older backup");
  int calls = 0;
  const backup::Progress failing = [&](const QString&, int done, int) {
    ++calls;
    // On a file database the first call fails, whatever its count. On the server the call for the
    // second step does, so the backup is already under way.
    if (done == 2 || GetParam() == Engine::Sqlite) throw std::runtime_error("injected failure");
  };
  EXPECT_THROW(backup::backupToFile(db(), target, failing), std::runtime_error);
  // Shows that the exception came from the callback and not from something before it.
  EXPECT_GE(calls, 1);
  EXPECT_EQ(filesIn(backups()), QStringList{"Garmora26_12_15_10_00_00.DAT"});
  EXPECT_EQ(bytesOf(target), "older backup");
}

// Here the process dies, so that none of its own cleaning up can run. The final name must not
// exist afterwards, and the leftovers must be cleared by the next backup.
TEST_P(BackupTest, BackupKilledHalfWayLeavesNoFileUnderItsName) {
  fill(db());
  const bool onFile = GetParam() == Engine::Sqlite;
  const QString path = dir.filePath("qmx.mdb");
  // A connection must not cross a fork: the child opens its own.
  if (onFile) file.close();
  const QString target = backups() + "/Garmora26_12_15_10_00_00.DAT";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Whether the backup finishes or throws, the child ends in _exit(3). It never returns into the
    // test runner and never runs the fixture's destructors, which would remove the folder under
    // the parent.
    try {
      db::Database d;
      if (onFile)
        d.open(path);
      else
        d.openServer(pg->server());
      backup::backupToFile(d, target, [&](const QString&, int done, int) {
        // SIGKILL cannot be caught, so no handler or destructor runs after it.
        if (onFile || done == 2) ::raise(SIGKILL);
      });
    } catch (...) {
    }
    ::_exit(3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The fixture's own connection was closed for the fork; db() needs it again for the second
  // backup.
  if (onFile) file.open(path);
  // An exit with code 3 would mean that the kill never happened, and the checks below would then
  // say nothing about it.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the backup was not killed half-way";
  EXPECT_FALSE(QFile::exists(target));
  // Leftovers must be there, or the cleaning checked below would have nothing to clean.
  EXPECT_FALSE(filesIn(backups()).isEmpty()) << "nothing was half-made";

  // The next backup clears what the dead process left, but not the work of
  // a process on another computer sharing the folder.
  const QString theirs = "Garmora26_12_15_09_00_00.DAT.otherhost.1.new";
  writeBytes(backups() + "/" + theirs, "theirs");
  backup::backupToFile(db(), target);
  // Sorted by name, so 09_00_00 comes before 10_00_00. The dead child's leftovers are gone from
  // the list.
  EXPECT_EQ(filesIn(backups()), (QStringList{theirs, "Garmora26_12_15_10_00_00.DAT"}));
  db::Database dat;
  dat.open(target);
  EXPECT_EQ(dat.scalar("SELECT count(*) FROM qmx_log").toInt(), 1234);
}

// Offers six unusable files, one after another, and expects for each the message that fits it.
// Only then are the safety folder, the newer file and the data checked, so a trace left by any of
// the six would show.
TEST_P(BackupTest, DamagedOrNewerFilesAreRefusedBeforeAnythingChanges) {
  fill(db());
  const QString good = backups() + "/good.DAT";
  backup::backupToFile(db(), good);
  change(db());
  const Snapshot current = snapshotOf(db());
  const QByteArray bytes = bytesOf(good);

  const QString text = backups() + "/text.DAT";
  writeBytes(text, "这不是数据库，只是一些文字。\n");
  const QString truncated = backups() + "/truncated.DAT";
  // Keeps the start of the file, so it still begins like a database.
  writeBytes(truncated, bytes.left(bytes.size() / 2));
  const QString scrambled = backups() + "/scrambled.DAT";
  {
    QByteArray b = bytes;
    // Overwrites up to 8192 bytes from a third of the way in. The file keeps its length and its
    // header, so neither gives the damage away.
    for (qsizetype i = b.size() / 3; i < b.size() / 3 + 8192 && i < b.size(); ++i) b[i] = char(0x5a ^ (i & 0xff));
    writeBytes(scrambled, b);
  }
  const QString foreign = backups() + "/foreign.DAT";
  {
    db::Database other;
    other.open(foreign, true);
    // A sound SQLite file with the table that holds the version, but without the rest of the
    // schema.
    other.exec("CREATE TABLE qmx_xtcs (id INTEGER PRIMARY KEY, cs_employdate TEXT)");
  }
  const QString newer = backups() + "/newer.DAT";
  ASSERT_TRUE(QFile::copy(good, newer));
  {
    db::Database n;
    n.open(newer);
    // The version is a date kept in this column; one far ahead passes for a file of a later
    // program.
    n.exec("UPDATE qmx_xtcs SET cs_employdate='2999-01-01'");
  }
  // Read after the version was changed, as the state the restore must leave alone.
  const QByteArray newerBytes = bytesOf(newer);

  struct Case {
    QString file;
    QString message;
  };
  const std::vector<Case> cases = {
      {backups() + "/absent.DAT", backup::kRestoreMissing},  {text, backup::kRestoreDamaged},
      {truncated, backup::kRestoreDamaged},                  {scrambled, backup::kRestoreDamaged},
      {foreign, backup::kRestoreDamaged},                    {newer, backup::kRestoreNewer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    try {
      backup::restoreFromFile(db(), c.file, options());
      // Reached when nothing was thrown. An exception of another type is not caught here and fails
      // the test as well.
      ADD_FAILURE() << "restored";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), c.message);
    }
  }
  // No safety copy means that the refusal came before the restore began its work.
  EXPECT_TRUE(filesIn(safety()).isEmpty());
  EXPECT_EQ(bytesOf(newer), newerBytes);  // the chosen file is never written
  const QString diff = differences(snapshotOf(db()), current);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

// Any one changed bit of a backup, in a page, in the free space or in its
// seal, is refused before the data change; the same file without its seal
// (as an earlier version wrote it) is taken after the whole check.
TEST_P(BackupTest, EveryFlippedBitIsRefusedAndAnUnsealedBackupIsTaken) {
  fill(db());
  const QString good = backups() + "/good.DAT";
  backup::backupToFile(db(), good);
  const Snapshot atBackup = snapshotOf(db());
  change(db());
  const Snapshot current = snapshotOf(db());
  const QByteArray bytes = bytesOf(good);
  // Makes sure there are real contents to damage, more than one page of 4096 bytes.
  ASSERT_GT(bytes.size(), 4096);

  // A fixed seed gives the same bytes and bits in each run, so a failure can be repeated.
  std::mt19937 random(20261216);
  const QString flipped = backups() + "/flipped.DAT";
  // The first 90 rounds pick any byte. The last ten step back from the end by four: round 90 takes
  // the last byte and round 99 the one 36 before it, still within the 40 bytes of the seal.
  for (int i = 0; i < 100; ++i) {
    // The last cases hit the seal itself.
    const qsizetype at = i < 90 ? qsizetype(random() % quint32(bytes.size())) : bytes.size() - 1 - (i - 90) * 4;
    const int bit = int(random() % 8);
    QByteArray b = bytes;
    // XOR with a single set bit always changes the byte, so no round offers an intact file.
    b[at] = char(b[at] ^ (1 << bit));
    writeBytes(flipped, b);
    try {
      backup::restoreFromFile(db(), flipped, options());
      ADD_FAILURE() << "restored with bit " << bit << " of byte " << at << " changed";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), backup::kRestoreDamaged) << "byte " << at;
    }
  }
  EXPECT_TRUE(filesIn(safety()).isEmpty());
  const QString diff = differences(snapshotOf(db()), current);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();

  const QString unsealed = backups() + "/unsealed.DAT";
  // The seal is the last 40 bytes; without them a plain database file is left.
  writeBytes(unsealed, bytes.left(bytes.size() - 40));
  backup::restoreFromFile(db(), unsealed, options());
  const QString restored = differences(snapshotOf(db()), atBackup);
  EXPECT_TRUE(restored.isEmpty()) << restored.toStdString();
}

TEST_P(BackupTest, OlderBackupIsUpgradedOnACopyThenRestored) {
  fill(db());
  // These two tables are left out because the older form drops columns from them and the upgrade
  // has to add them again. The purchase is checked separately below.
  const Snapshot atBackup = snapshotOf(db(), {"qmx_jhd", "qmx_lsxsd"});
  const QString target = backups() + "/older.DAT";
  backup::backupToFile(db(), target);
  {
    db::Database old;
    old.open(target);
    olderdb::beforeStockFlags(old);  // purchases and sales without their moved-stock flags
  }
  // Read after the file was made older, to show later that the upgrade worked on a copy and not on
  // the chosen file.
  const QByteArray oldBytes = bytesOf(target);
  change(db());

  const backup::RestoreReport report = backup::restoreFromFile(db(), target, options());
  EXPECT_TRUE(report.upgraded);
  // The version reported is the one found in the file, before the upgrade.
  EXPECT_EQ(report.fileVersion, "2021-01-01");
  EXPECT_EQ(bytesOf(target), oldBytes);
  // The database itself ends up at the current version, not at the older one of the file.
  EXPECT_EQ(db::valueText(db().scalar("SELECT cs_employdate FROM qmx_xtcs")), upgrade::currentVersion());
  EXPECT_EQ(db().scalar("SELECT j_sn FROM qmx_jhd").toString(), "CJ0001");
  EXPECT_TRUE(db().columns("qmx_jhd").contains("j_crk", Qt::CaseInsensitive));
  const QString diff = differences(snapshotOf(db(), {"qmx_jhd", "qmx_lsxsd"}), atBackup);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

TEST_P(BackupTest, TablesAndColumnsBeyondTheSchemaAreKept) {
  // A table some tool added and an extra column reach the backup and come
  // back from it on both engines.
  db().exec("CREATE TABLE qmx_extra (id " + QString(GetParam() == Engine::Sqlite
                                                        ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                        : "integer generated by default as identity primary key") +
            ", x_note text, x_sl double precision)");
  db().exec("ALTER TABLE qmx_goods ADD COLUMN g_extra integer");
  db().exec("INSERT INTO qmx_extra (x_note, x_sl) VALUES ('甲', 1.5)");
  db().exec("INSERT INTO qmx_goods (g_sn, g_extra) VALUES ('000001', 7)");
  const Snapshot atBackup = snapshotOf(db());
  const QString target = backups() + "/extra.DAT";
  backup::backupToFile(db(), target);
  // Wipes the added table and column, so that their values can come back from the file alone.
  db().exec("DELETE FROM qmx_extra");
  db().exec("UPDATE qmx_goods SET g_extra=NULL");
  backup::restoreFromFile(db(), target, options());
  const QString diff = differences(snapshotOf(db()), atBackup);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

// Names the runs Sqlite and Postgres in place of an index, so that a filter can pick one engine.
INSTANTIATE_TEST_SUITE_P(Engines, BackupTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });

// A filled server database, its snapshot, and a folder for the files.
class OneBackupFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::pgAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (GARM_PG_HOST unset)";
    ASSERT_TRUE(dir.isValid());
    pg = std::make_unique<testsupport::PgDatabase>();
    schema::createAllTables(pg->db());
    fill(pg->db());
    onServer = snapshotOf(pg->db());
    // Safety copies land beside the files the tests make, and go with the folder.
    o.safetyFolder = dir.path();
  }
  QTemporaryDir dir;
  std::unique_ptr<testsupport::PgDatabase> pg;
  Snapshot onServer;
  backup::RestoreOptions o;
};

// Takes the data from the server to a file and back again. The snapshots include type names, so
// the values must come back with the same types on either engine, not just with the same text.
TEST_F(OneBackupFormat, ServerBackupRestoresIntoAFileDatabaseAndBack) {

  const QString fromServer = dir.filePath("server.DAT");
  backup::backupToFile(pg->db(), fromServer);
  db::Database file;
  testsupport::makeFreshDatabase(dir.filePath("qmx.mdb"));
  file.open(dir.filePath("qmx.mdb"));
  backup::restoreFromFile(file, fromServer, o);
  QString diff = differences(snapshotOf(file), onServer);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();

  const QString fromFile = dir.filePath("file.DAT");
  backup::backupToFile(file, fromFile);
  // The server still held the original rows; without this change the second restore would have
  // nothing to prove.
  change(pg->db());
  backup::restoreFromFile(pg->db(), fromFile, o);
  diff = differences(snapshotOf(pg->db()), onServer);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

// SQLite stores a value of another type in a column, where the server is strict. Letters and an
// empty text are no number, 1.5 would be rounded in an integer column, and 3000000000 is above its
// limit of 2147483647. The restore must stop and name the value rather than alter it.
TEST_F(OneBackupFormat, ValuesTheServerWouldRefuseOrRoundStopTheRestore) {

  struct Case {
    const char* table;
    const char* column;
    QVariant value;
    // The value as the message quotes it.
    QString shown;
  };
  const std::vector<Case> cases = {
      {"qmx_goods", "g_jj", QString("abc"), "abc"},
      {"qmx_goods", "g_jj", QString(""), ""},
      {"qmx_jhd", "j_status", 1.5, "1.5"},
      {"qmx_jhd", "j_status", qlonglong(3000000000LL), "3000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.shown.toStdString());
    const QString path = dir.filePath("file.mdb");
    // Uses the same path in each round, so the bad value of the round before does not add to this
    // one.
    testsupport::makeFreshDatabase(path);
    const QString dat = dir.filePath("bad.DAT");
    QString id;
    {
      db::Database file;
      file.open(path);
      fill(file);
      // The highest id is sure to belong to an existing row, and the message must name that row.
      id = db::valueText(file.scalar(QString("SELECT max(id) FROM ") + c.table));
      file.exec(QString("UPDATE ") + c.table + " SET " + c.column + "=? WHERE id=?", {c.value, id.toLongLong()});
      backup::backupToFile(file, dat);
    }
    try {
      backup::restoreFromFile(pg->db(), dat, o);
      ADD_FAILURE() << "restored";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), backup::kRestoreValue.arg(c.table, id, c.column, c.shown));
    }
  }
  // Compared once after all four refusals: none may have left a trace on the server.
  const QString diff = differences(snapshotOf(pg->db()), onServer);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

TEST_F(OneBackupFormat, EveryColumnTypeAndAwkwardValueComesBackFromTheStreamedCopy) {
  // What COPY's text form escapes (tab, newline, backslash, a text "\N")
  // next to NULL, empty text, Chinese and bytes of every kind.
  db::Database& server = pg->db();
  server.exec("CREATE TABLE qmx_alltypes (id integer generated by default as identity primary key, "
              "t_small smallint, t_int integer, t_big bigint, t_real real, t_double double precision, "
              "t_num numeric(28,6), t_text text, t_varchar varchar(20), t_bytes bytea)");
  const QString insert = "INSERT INTO qmx_alltypes (t_small, t_int, t_big, t_real, t_double, t_num, t_text, "
                         "t_varchar, t_bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
  QByteArray everyByte;
  // All 256 byte values, the zero byte included, which would cut short anything treated as a C
  // string.
  for (int b = 0; b < 256; ++b) everyByte.append(char(b));
  // A row of nulls stands next to one of zeros and empty texts, so the two cannot be mixed up
  // unseen. The others take integer limits, very large and very small numbers, and texts that look
  // like escapes. The lowest 64-bit number is written as a subtraction because its digits alone do
  // not fit the type before the minus applies.
  const std::vector<db::Params> rows = {
      {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
      {0, 0, 0, 0.0, 0.0, 0.0, QString(""), QString(""), QByteArray("")},
      {-32768, 2147483647, qlonglong(-9223372036854775807LL - 1), 0.1, 0.1, 12345.678901, QString("羊毛衫 'V' 领"),
       QString("红色/XL"), everyByte},
      {7, -1, qlonglong(9223372036854775807LL), -3.5e30, 1e-300, -0.000001, QString("a\tb\nc\r\\d\\N"),
       QString("\\N"), QByteArray("\t\n\\N\\")},
      {1, 2, 3, 1.0, 2.5, 13.0, QString("\\"), QString(" 前后空格 "), QByteArray(1, '\0')},
  };
  for (const db::Params& row : rows) server.exec(insert, row);
  server.exec("DELETE FROM qmx_alltypes WHERE t_int=2");  // the counter runs ahead of the last id
  const Snapshot atBackup = snapshotOf(server);

  const QString dat = dir.filePath("types.DAT");
  {
    db::FailureInjection watch(server, 0);  // counts, never fails
    backup::backupToFile(server, dat);
    bool streamed = false;
    // One such statement is enough; without this check, a backup that read the rows in the
    // ordinary way would pass too.
    for (const auto& c : watch.counted()) streamed |= c.sql.startsWith("COPY (SELECT ");
    EXPECT_TRUE(streamed) << "the tables were not streamed";
  }
  // The file holds what the server's own rows hold, value for value.
  const QString plain = dir.filePath("types.db");
  {
    // The seal is cut from a copy, because the restore below needs the sealed file whole.
    QFile::copy(dat, plain);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 40));  // the seal
  }
  {
    db::Database file;
    file.open(plain);
    const QString diff = differences(snapshotOf(file), atBackup);
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    // The indexes the file was loaded without are back.
    const QString fresh = dir.filePath("fresh.mdb");
    // A new database serves as the model for the indexes. The loop goes through its tables, so the
    // table made by this test is not compared.
    testsupport::makeFreshDatabase(fresh);
    db::Database schemaOnly;
    schemaOnly.open(fresh);
    for (const QString& table : schemaOnly.tables())
      EXPECT_EQ(file.indexes(table), schemaOnly.indexes(table)) << table.toStdString();
  }
  server.exec("UPDATE qmx_alltypes SET t_text='changed', t_bytes=NULL");
  change(server);
  backup::restoreFromFile(server, dat, o);
  const QString diff = differences(snapshotOf(server), atBackup);
  EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

// The error arises on the file's side while the server is still sending. The backup must report
// it, remove its file, and leave the server connection fit for further work.
TEST_F(OneBackupFormat, AFileWriteFailingHalfWayThroughAStreamedTableStopsTheBackupAndTheServerGoesOn) {
  // A table made by hand with an id twice: the file's key refuses the
  // second one in the middle of the table's stream.
  db::Database& server = pg->db();
  server.exec("CREATE TABLE qmx_twice (id integer, t_note text)");
  // The 40th row gets id 1 again, so 39 good rows come before it and thousands are still to come
  // when the file refuses it.
  server.exec("INSERT INTO qmx_twice (id, t_note) SELECT CASE WHEN i = 40 THEN 1 ELSE i END, 'row ' || i "
              "FROM generate_series(1, 5000) AS g(i)");
  const QString dat = dir.filePath("twice.DAT");
  EXPECT_THROW(backup::backupToFile(server, dat), db::DbError);
  // The pattern also finds working files, whose names begin with the target's name.
  EXPECT_EQ(QDir(dir.path()).entryList({"twice.DAT*"}, QDir::Files | QDir::Hidden), QStringList());
  EXPECT_FALSE(server.inTransaction());
  // A query that answers shows that the broken-off stream no longer occupies the connection.
  EXPECT_EQ(server.scalar("SELECT count(*) FROM qmx_twice").toInt(), 5000);
  server.exec("DROP TABLE qmx_twice");
  // With the table gone, the same connection must manage a complete backup.
  backup::backupToFile(server, dat);
  EXPECT_TRUE(QFile::exists(dat));
}

// Databases the test makes beside its own, dropped at the end whatever happens.
struct DropAtEnd {
  QStringList names;
  ~DropAtEnd() {
    for (const QString& name : names) {
      // An exception leaving a destructor would end the whole test program. Catching it for each
      // name also lets the remaining databases be dropped.
      try {
        db::Database admin;
        // Connects to another database, since PostgreSQL does not drop the one a session is
        // connected to.
        admin.openServer(testsupport::pgServer("postgres"));
        // FORCE ends sessions still connected, such as those of a test that stopped early.
        admin.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
      } catch (...) {
      }
    }
  }
};

// Takes an account set through its life on the server: catalogue, creation, backup and restore, a
// refused deletion while in use, and the deletion itself.
TEST(AccountSetsOnServer, CreatedBackedUpRestoredAndDeleted) {
  if (!testsupport::pgAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (GARM_PG_HOST unset)";
  testsupport::PgDatabase main;
  const db::ServerSpec server = main.server();
  const QString codeinfo = accountsets::codeInfoDatabaseName(main.name());
  const QString setName = accountsets::accountSetDatabaseName(main.name(), "100002");
  // Declared after main, so these databases are dropped before main is destroyed.
  DropAtEnd cleanup{{codeinfo, setName}};

  // The catalogue: its built-in set is the main database.
  ASSERT_TRUE(accountsets::createCodeInfoDatabase(server));
  // The second call finds the catalogue there and says so with false, without an exception.
  EXPECT_FALSE(accountsets::createCodeInfoDatabase(server));
  {
    db::Database catalogue;
    catalogue.openServer(testsupport::pgServer(codeinfo));
    const db::ResultSet rs = catalogue.query("SELECT zt_sn, zt_dbname, zt_default FROM qmx_xtzt ORDER BY id");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.text(0, "zt_sn"), "100001");
    EXPECT_EQ(rs.text(0, "zt_dbname"), main.name());
  }

  accountsets::createAccountSetDatabase(server, setName);
  EXPECT_TRUE(accountsets::databaseExists(server, setName));
  EXPECT_THROW(accountsets::createAccountSetDatabase(server, setName), db::DbError);
  EXPECT_TRUE(accountsets::databaseExists(server, setName));  // a refused create drops nothing
  EXPECT_THROW(accountsets::createAccountSetDatabase(server, "bad name; drop"), db::DbError);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    // This connection lives until the block ends. That is what makes the first drop fail and lets
    // the later one succeed.
    db::Database set;
    set.openServer(testsupport::pgServer(setName));
    // A new set must have as many tables as the schema's catalogue lists.
    EXPECT_EQ(set.tables().size(), qsizetype(schema::catalogue().size()));
    fill(set);
    const Snapshot atBackup = snapshotOf(set);
    const QString target = dir.filePath("帐套一26_12_15_10_00_00.DAT");
    backup::backupToFile(set, target);
    change(set);
    backup::RestoreOptions o;
    o.safetyFolder = dir.path();
    backup::restoreFromFile(set, target, o);
    const QString diff = differences(snapshotOf(set), atBackup);
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();

    // Another workstation (this connection) still works in the set.
    try {
      accountsets::dropAccountSetDatabase(server, setName);
      ADD_FAILURE() << "dropped while in use";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), accountsets::kAccountSetInUse);
    }
    EXPECT_TRUE(accountsets::databaseExists(server, setName));
  }
  // The main database and the catalogue are refused by name, whether or not they are in use.
  for (const QString& builtIn : {main.name(), codeinfo}) {
    try {
      accountsets::dropAccountSetDatabase(server, builtIn);
      ADD_FAILURE() << "dropped " << builtIn.toStdString();
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), accountsets::kBuiltInAccountSet);
    }
  }
  accountsets::dropAccountSetDatabase(server, setName);
  EXPECT_FALSE(accountsets::databaseExists(server, setName));
  accountsets::dropAccountSetDatabase(server, setName);  // gone already: nothing to do
}

}  // namespace

namespace {

TEST(AccountSetsOnServer, ASetWhoseSchemaFailsIsDroppedAgain) {
  if (!testsupport::pgAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (GARM_PG_HOST unset)";
  testsupport::PgDatabase main;
  // A role whose sessions find no schema to create tables in: the database
  // is made, its schema is not.
  const QString role = "r_" + main.name();
  // The role may log in and make databases, so the first step of the creation succeeds.
  main.db().exec("CREATE ROLE " + role + " LOGIN CREATEDB");
  // The search path names a schema that does not exist, so an unqualified CREATE TABLE has nowhere
  // to go and fails.
  main.db().exec("ALTER ROLE " + role + " SET search_path = nowhere");
  db::ServerSpec server = main.server();
  server.user = role;
  const QString setName = accountsets::accountSetDatabaseName(main.name(), "100002");
  {
    // The block ends before DROP ROLE, because PostgreSQL refuses to drop a role that still owns a
    // database. If the set was left behind, the cleanup removes it first.
    DropAtEnd cleanup{{setName}};
    EXPECT_THROW(accountsets::createAccountSetDatabase(server, setName), db::DbError);
    // Asked with the main database's own user, so the answer does not depend on the crippled role.
    EXPECT_FALSE(accountsets::databaseExists(main.server(), setName));
  }
  main.db().exec("DROP ROLE " + role);
}

}  // namespace
