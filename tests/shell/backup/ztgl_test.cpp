/*
 * Creates, changes, deletes, backs up and restores account sets, on files or on a PostgreSQL
 * server as dm().server() decides. A set is a row of the catalogue table qmx_xtzt together with
 * the database that its zt_dbname names, and the tests check that the two agree after success, an
 * injected failure, a kill or several programs at once. The fixture connects the catalogue before
 * each test and, on a server, drops the databases listed in `made` after it, so a test that makes
 * sets by another way than create() has to add their names itself.
 */
#include <QDir>
#include <QThread>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/accountsets/accountsets.h"
#include "core/db/wholefile.h"
#include "core/schema/schema.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "shell/rules/ztglsteps.h"
#include "tests/support/crash.h"
#include "tests/shell/backup/setdatabases.h"
#include "tests/support/fixture.h"

namespace {

// Without a server the catalogue file has to be created before connectCodeInfo opens it. The
// helpers hide which engine is in use, so the tests mostly read the same for both.
class AccountSetTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    if (!dm().server()) {
      ASSERT_TRUE(db::createWholeFile(folder->file("data/codeinfo.dll"), [](db::Database& c) {
        schema::createCodeInfo(c);
      }));
    }
    dm().connectCodeInfo();
  }
  void TearDown() override {
    // Ends the test's own session in the catalogue, which PostgreSQL requires before dropCatalogue
    // can succeed.
    dm().closeCodeInfo();
    // Sets made on the cluster are not dropped with the main database.
    if (const auto& server = dm().server()) {
      for (const QString& name : made) accountsets::dropAccountSetDatabase(*server, name);
      setdatabases::dropCatalogue(*server);
    }
    ProgramFolderTest::TearDown();
  }
  db::Database& cat() { return dm().ADOConnZT; }
  int rows(const QString& where = QStringLiteral("1=1")) {
    return cat().scalar("SELECT count(*) FROM qmx_xtzt WHERE " + where).toInt();
  }
  int idOf(const QString& code) {
    return cat().scalar(QStringLiteral("SELECT id FROM qmx_xtzt WHERE zt_sn=?"), {code}).toInt();
  }
  QString dbNameOf(const QString& code) {
    return cat().scalar(QStringLiteral("SELECT zt_dbname FROM qmx_xtzt WHERE zt_sn=?"), {code}).toString();
  }
  bool setExists(const QString& dbName) {
    if (const auto& server = dm().server()) return accountsets::databaseExists(*server, dbName);
    return QFileInfo::exists(paths::dataFile(dbName));
  }
  // The name is read back from the new row, so it is recorded only once createAccountSet has
  // returned. When that throws, nothing is added to `made`.
  QString create(const ztgl::SetInput& in, const ztgl::StepHook& hook = {}) {
    const QString code = ztgl::createAccountSet(cat(), dm().server(), in, hook);
    made << dbNameOf(code);
    return code;
  }
  void openSet(db::Database& set, const QString& dbName) { setdatabases::openSet(set, dm().server(), dbName); }
  // The catalogue over a connection of its own, as another program has it.
  void openCatalogue(db::Database& catalogue) {
    if (const auto& server = dm().server()) {
      db::ServerSpec spec = *server;
      spec.database = accountsets::codeInfoDatabaseName(server->database);
      catalogue.openServer(spec);
    } else {
      catalogue.open(folder->file("data/codeinfo.dll"));
    }
  }
  // Every listed set has its whole database of the schema.
  void expectEverySetWhole(db::Database& catalogue) {
    // First the rules' own answer, then a look into each database, so that a mistake in
    // setsWithoutDatabase does not hide a broken set.
    EXPECT_TRUE(ztgl::setsWithoutDatabase(catalogue, dm().server()).isEmpty());
    const auto rows = catalogue.query(QStringLiteral("SELECT zt_sn, zt_dbname FROM qmx_xtzt WHERE zt_sn<>'100001'"));
    for (int i = 0; i < int(rows.size()); ++i) {
      const QString dbName = rows.text(i, "zt_dbname");
      // Sets made in another process never pass through create(), so their names are collected
      // here for TearDown.
      if (!made.contains(dbName)) made << dbName;
      db::Database set;
      openSet(set, dbName);
      // A database that exists but was never filled would have no rows in qmx_xtcs, or no such
      // table.
      EXPECT_GT(set.scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt(), 0) << dbName.toStdString();
      if (!dm().server()) {
        EXPECT_TRUE(db::fileDamage(paths::dataFile(dbName)).isEmpty()) << dbName.toStdString();
      }
    }
  }
  QStringList made;
};

// Runs `work` in a process of its own; its exit status is 0 when it
// returned.
pid_t inChild(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child holds a copy of the whole test runner. An exception that left this function would
    // carry on in that copy, so it becomes status 1, and _exit ends the process without running
    // the exit handlers and destructors inherited from the parent.
    int status = 0;
    try {
      work();
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  return pid;
}

TEST_F(AccountSetTest, NewSetHoldsTheDefaultSchemaWhileTheMainDatabaseKeepsItsRows) {
  // This row marks the main database. It must not turn up in the new set, which shows that the set
  // is built from the schema and is no copy of the database in use.
  db().exec(QStringLiteral("INSERT INTO qmx_log (log_time, a_name, log_note) VALUES ('2026-01-01', 'a', 'kept')"));
  const int mainLogs = db().scalar(QStringLiteral("SELECT count(*) FROM qmx_log")).toInt();
  const int mainSettings = db().scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt();

  // The blanks around the name are there to be trimmed, and the third value asks for the new set
  // to be the default. With 100001 already in the catalogue the next code is 100002.
  const QString code = create({QStringLiteral("  分店帐套 "), QStringLiteral("备注"), true, false});
  EXPECT_EQ(code, "100002");
  EXPECT_EQ(cat().scalar(QStringLiteral("SELECT zt_name FROM qmx_xtzt WHERE zt_sn=?"), {code}).toString(), "分店帐套");
  // The new set alone is default now.
  EXPECT_EQ(rows("zt_default<>0"), 1);
  EXPECT_EQ(rows("zt_default<>0 AND zt_sn='100002'"), 1);

  db::Database set;
  openSet(set, dbNameOf(code));
  EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM qmx_log")).toInt(), 0);
  // Settings, unlike the log, come with the schema, so both databases must hold the same number of
  // them. The check that follows keeps 0 == 0 from passing.
  EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt(), mainSettings);
  EXPECT_GT(mainSettings, 0);

  EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM qmx_log")).toInt(), mainLogs);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM qmx_log WHERE log_note='kept'")).toInt(), 1);
}

// The hook receives the name of each step and throws at the chosen one, once for each of four
// steps. The std::runtime_error must arrive as a UserError that still carries its text, and rows,
// default mark and databases must be as they were before.
TEST_F(AccountSetTest, FailureHalfWayLeavesNoRowAndNoDatabase) {
  for (const QString& step :
       {QStringLiteral("database"), QStringLiteral("verified"), QStringLiteral("row"), QStringLiteral("moved")}) {
    SCOPED_TRACE(step.toStdString());
    const int before = rows();
    try {
      ztgl::createAccountSet(cat(), dm().server(), {QStringLiteral("坏帐套"), {}, true, false},
                             [&](const QString& s) {
                               if (s == step) throw std::runtime_error("injected");
                             });
      // Also reached when the creation never calls the hook with this step's name, so a renamed
      // step cannot pass unnoticed.
      ADD_FAILURE() << "no failure told";
    } catch (const UserError& e) {
      EXPECT_TRUE(e.text().contains("injected")) << e.text().toStdString();
    }
    EXPECT_EQ(rows(), before);
    // The old default stays.
    EXPECT_EQ(rows("zt_default<>0 AND zt_sn='100001'"), 1);
    // Always 100002, because a failed attempt must give its code back for the next round.
    const QString name = dm().server() ? accountsets::accountSetDatabaseName(dm().server()->database, "100002")
                                       : QStringLiteral("qmx_100002.mdb");
    EXPECT_FALSE(setExists(name));
    if (!dm().server()) {
      // The open pattern also catches files that only begin with the set's name, such as one left
      // beside the database.
      EXPECT_TRUE(QDir(folder->file("data")).entryList({"qmx_100002*"}, QDir::Files).isEmpty());
    }
  }
  // The next set then takes the code again, whole.
  EXPECT_EQ(create({QStringLiteral("好帐套"), {}, false, false}), "100002");
}

// Programs that create sets at the same moment take their codes one after
// the other under the catalogue's writers' lock.
TEST_F(AccountSetTest, ProgramsCreatingAtOnceNeverShareACode) {
  // The pipe is a starting gate: nothing is ever written to it, and the children wait in read
  // until the last write end is closed. Each child therefore closes its own copy of gate[1] first;
  // one left open would keep them all waiting.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 3; ++i)
    children.push_back(inChild([&, i] {
      ::close(gate[1]);
      char c;
      // End of file gives 0 and is the signal to start; only a negative result is an error.
      if (::read(gate[0], &c, 1) < 0) throw std::runtime_error("gate");
      // Opened after the fork, so that each process has its own connection. One inherited from the
      // parent would have several processes talking over the same handle.
      db::Database catalogue;
      openCatalogue(catalogue);
      ztgl::createAccountSet(catalogue, dm().server(), {QStringLiteral("分店%1").arg(i), {}, false, false});
    }));
  ::close(gate[0]);
  ::close(gate[1]);  // all start now
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child whose creation threw ends with 1, and one ended by a signal fails WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Four distinct codes and four rows in all mean that no code was used twice. Counted from
  // 100001, a highest code of 100004 also means that none was skipped.
  const auto codes = cat().query(QStringLiteral("SELECT DISTINCT zt_sn FROM qmx_xtzt ORDER BY zt_sn"));
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes.text(3, "zt_sn"), "100004");
  EXPECT_EQ(rows(), 4);
  // Run in the parent, this also puts the children's databases on the list to be dropped.
  expectEverySetWhole(cat());
}

// A program killed anywhere while it makes a set: every listed set has its
// whole database (a database may stay without a row; the next set passes
// over it), and what a dead build left goes at the next look.
TEST_F(AccountSetTest, KilledAnywhereEveryListedSetHasItsWholeDatabase) {
  // Asks for the default mark, so that a kill may also fall while the mark moves from the old set
  // to the new one.
  const crash::Operation makeOne = [&](db::Database& catalogue) {
    ztgl::createAccountSet(catalogue, dm().server(), {QStringLiteral("分店"), {}, true, false});
  };
  crash::killAtRandom(cat(), makeOne, [&](db::Database& catalogue, const crash::Run& run) {
    expectEverySetWhole(catalogue);
    const int sets = catalogue.scalar(QStringLiteral("SELECT count(*) FROM qmx_xtzt")).toInt();
    // The built-in set, and the new one when the run finished or got far.
    EXPECT_TRUE(sets == 2 || (sets == 1 && !run.finished)) << sets << " sets";
    // Neither none nor two: the old mark must go and the new one come as a single change.
    EXPECT_EQ(catalogue.scalar(QStringLiteral("SELECT count(*) FROM qmx_xtzt WHERE zt_default<>0")).toInt(), 1);
    // A server may finish a statement of the dead program first.
    bool leftovers = true;
    // Stops at the first look that finds nothing, and otherwise gives up after 100 looks with 50
    // ms between them, about five seconds.
    for (int look = 0; look < 100 && leftovers; ++look) {
      if (look) QThread::msleep(50);
      ztgl::removeAbandonedSetBuilds(dm().server());
      if (const auto& server = dm().server()) {
        db::Database admin;
        admin.openServer(*server);
        leftovers = admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE ? ESCAPE '!'"),
                                 {QString(server->database).replace("_", "!_") + "!_new!_%"})
                        .toInt() > 0;
      } else {
        leftovers = !QDir(folder->file("data")).entryList({"qmx_newset*"}, QDir::Files).isEmpty();
      }
    }
    EXPECT_FALSE(leftovers);
  });
  // Databases left without their row are the test's to drop.
  if (const auto& server = dm().server()) {
    db::Database admin;
    admin.openServer(*server);
    // Finds names with a 1 right after the main database's name and underscore, as codes like
    // 100002 begin, whether or not a row lists them.
    const auto names = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ESCAPE '!'"),
                                   {QString(server->database).replace("_", "!_") + "!_1%"});
    for (int i = 0; i < int(names.size()); ++i)
      if (!made.contains(names.text(i, "datname"))) made << names.text(i, "datname");
  }
}

TEST_F(AccountSetTest, RefusalsAndTheDefaultRule) {
  // A name of blanks only counts as empty and is refused.
  EXPECT_THROW(create({QStringLiteral("   "), {}, false, false}), UserError);
  const QString code = create({QStringLiteral("甲"), {}, true, false});
  const int id = idOf(code);
  try {
    ztgl::deleteAccountSet(cat(), dm().server(), id);
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), ztgl::kDefaultNoDelete);
  }
  // Un-marking the only default set makes "100001" default again.
  ztgl::modifyAccountSet(cat(), id, {QStringLiteral("甲2"), {}, false, false});
  EXPECT_EQ(rows("zt_default<>0 AND zt_sn='100001'"), 1);
  // The built-in set is never disabled, never deleted.
  ztgl::modifyAccountSet(cat(), idOf("100001"), {QStringLiteral("默认帐套"), {}, false, true});
  EXPECT_EQ(rows("zt_forbid<>0"), 0);
  // While 100001 is the default, its deletion could be refused for that reason. With every mark
  // cleared, the built-in rule is the one that has to answer.
  cat().exec(QStringLiteral("UPDATE qmx_xtzt SET zt_default=0"));
  try {
    ztgl::deleteAccountSet(cat(), dm().server(), idOf("100001"));
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), accountsets::kBuiltInAccountSet);
  }
  // The UPDATE above left no set marked as default, so the mark is put back before the test goes
  // on.
  ztgl::setDefaultZT(cat());
  // A confirmed delete removes the set's database and its row.
  const QString dbName = dbNameOf(code);
  ASSERT_TRUE(setExists(dbName));
  // Allowed now, since the set lost its default mark above.
  ztgl::deleteAccountSet(cat(), dm().server(), id);
  EXPECT_FALSE(setExists(dbName));
  EXPECT_EQ(rows(), 1);
  // A stored name that is not one of ours never becomes a path.
  cat().exec(QStringLiteral("INSERT INTO qmx_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_dbname) "
                            "VALUES ('100009', 'x', 0, 0, ?)"),
             {dm().server() ? dm().server()->database : QStringLiteral("../data/qmx.mdb")});
  // The row just added names the main database itself on a server, and a path with ".." in it on
  // files. The delete must throw before it removes anything, and the main database is read
  // afterwards to show that it is still there.
  EXPECT_THROW(ztgl::deleteAccountSet(cat(), dm().server(), idOf("100009")), UserError);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt() > 0, true);
}

TEST_F(AccountSetTest, BackupAndRestoreOfASetAreChecked) {
  // The slash cannot stand in a file name, so the backup's name has to replace it.
  const QString code = create({QStringLiteral("乙/店"), {}, false, false});
  const int id = idOf(code);
  db::Database set;
  openSet(set, dbNameOf(code));
  set.exec(QStringLiteral("INSERT INTO qmx_log (log_time, a_name, log_note) VALUES ('2026-01-01', 'a', 'in set')"));
  // The test keeps no connection into the set while it is backed up, and does the same again
  // before the restore.
  set.close();

  const QString dir = folder->file("bak");
  QDir().mkpath(dir);
  const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
  const QString file = ztgl::backupAccountSet(cat(), dm().server(), id, dir, now);
  // The name's slash becomes an underscore and the time follows with two digits for each part:
  // 2026-03-04 05:06:07 gives 26_03_04_05_06_07.
  EXPECT_EQ(ztgl::backupFileName(QStringLiteral("乙/店"), now), QStringLiteral("乙_店26_03_04_05_06_07.DAT"));
  EXPECT_EQ(QFileInfo(file).fileName(),
            ztgl::backupFileName(cat().scalar(QStringLiteral("SELECT zt_name FROM qmx_xtzt WHERE id=?"), {id}).toString(), now));
  // Holds for both engines: a set on a server is also backed up into a whole database file.
  EXPECT_TRUE(db::fileDamage(file).isEmpty());

  openSet(set, dbNameOf(code));
  // With the log emptied, the row found after the restore can only have come from the backup.
  set.exec(QStringLiteral("DELETE FROM qmx_log"));
  set.close();
  ztgl::restoreAccountSet(cat(), dm().server(), id, file, dm().currentDbFile());
  openSet(set, dbNameOf(code));
  EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM qmx_log WHERE log_note='in set'")).toInt(), 1);
  set.close();

  // A file that is no database is refused; the set in use is never restored here.
  QFile junk(dir + "/junk.DAT");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a database");
  junk.close();
  // A refused file raises a UserError, the kind of error that carries a text for the user.
  EXPECT_THROW(ztgl::restoreAccountSet(cat(), dm().server(), id, junk.fileName(), dm().currentDbFile()), UserError);
  try {
    // The file is a good backup, so the refusal must come from the set, which is the one in use.
    ztgl::restoreAccountSet(cat(), dm().server(), idOf("100001"), file, dm().currentDbFile());
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), ztgl::kRestoreInUse);
  }
  // A folder of blanks counts as none.
  EXPECT_THROW(ztgl::backupAccountSet(cat(), dm().server(), id, "  ", now), UserError);
}

}  // namespace
