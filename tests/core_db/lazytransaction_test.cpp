// A commit that does not wait for the disk: it is whole or absent, the
// connection's next ordinary commit syncs again whatever statement failed,
// nested in another transaction it leaves the outer commit's sync alone,
// and a killed program keeps what it committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/db/failureinjection.h"
#include "core/db/lazycommits.h"
#include "core/db/statementcount.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

class LazyTransactionTest : public testsupport::ProgramFolderTest {
 protected:
  // What a commit of this connection does about the disk: SQLite's safety
  // level and checkpoint pages, the server's synchronous_commit.
  QString commitSettings() {
    if (db().engine() == db::Engine::Postgres)
      return db().scalar("SELECT current_setting('synchronous_commit')").toString();
    return db().scalar("PRAGMA synchronous").toString() + "/" + db().scalar("PRAGMA wal_autocheckpoint").toString();
  }
  QString lazySettings() { return db().engine() == db::Engine::Postgres ? "off" : "1/0"; }

  // A unit written in two steps, so that half of it shows.
  void addUnit(db::Database& d, const QString& name, QString* during = nullptr) {
    db::LazyTransaction tx(d);
    d.exec("INSERT INTO qmx_dw (dw_name) VALUES (?)", {name});
    d.exec("UPDATE qmx_dw SET dw_name=dw_name || '!' WHERE dw_name=?", {name});
    if (during) *during = commitSettings();
    tx.commit();
  }
  qint64 units(const QString& name) {
    return db().scalar("SELECT count(*) FROM qmx_dw WHERE dw_name=?", {name}).toLongLong();
  }
};

TEST_F(LazyTransactionTest, WholeOrAbsentAndTheNextCommitSyncsAgain) {
  const QString ordinary = commitSettings();
  QString during;
  addUnit(db(), "a", &during);
  EXPECT_EQ(during, lazySettings());
  EXPECT_EQ(commitSettings(), ordinary);
  EXPECT_EQ(units("a!"), 1);

  {
    db::LazyTransaction left(db());
    db().exec("INSERT INTO qmx_dw (dw_name) VALUES ('b')");
  }
  EXPECT_EQ(units("b"), 0);
  EXPECT_EQ(commitSettings(), ordinary);

  // Whichever statement fails, the settings included.
  int failAt = 1;
  for (bool fired = true; fired; ++failAt) {
    const QString name = QString("f%1").arg(failAt);
    bool threw = false;
    {
      db::FailureInjection fail(db(), failAt);
      try {
        addUnit(db(), name);
      } catch (const std::exception&) {
        threw = true;
      }
      fired = fail.fired();
    }
    SCOPED_TRACE(failAt);
    EXPECT_EQ(commitSettings(), ordinary);
    EXPECT_EQ(units(name), 0);
    // A failure after the commit (restoring the settings) is not the write's.
    EXPECT_EQ(units(name + "!"), threw ? 0 : 1);
  }
  EXPECT_GT(failAt, 5);

  // A long repair's own lazy settings stay its own.
  if (db().engine() == db::Engine::Sqlite) {
    db::LazyCommits repair(db());
    const QString repairing = commitSettings();
    addUnit(db(), "c");
    EXPECT_EQ(commitSettings(), repairing);
  }
}

TEST_F(LazyTransactionTest, ASettingChangedMeanwhileIsWhatComesBack) {
  addUnit(db(), "r1");
  // Known now: the next unit reads nothing and sets and restores in one
  // statement each.
  if (db().engine() == db::Engine::Sqlite) {
    const qint64 before = db::statementsRun(db());
    addUnit(db(), "r2");
    EXPECT_EQ(db::statementsRun(db()) - before, 4);  // the settings, the two writes, the settings back
  }
  // Changed behind the helper's back: the unit puts back what it found.
  if (db().engine() == db::Engine::Postgres)
    db().exec("SET synchronous_commit TO local");
  else
    db().exec("PRAGMA synchronous=3");
  const QString changed = commitSettings();
  QString during;
  addUnit(db(), "r3", &during);
  EXPECT_EQ(during, lazySettings());
  EXPECT_EQ(commitSettings(), changed);
}

TEST_F(LazyTransactionTest, NestedItIsASavepointOfTheOuterCommit) {
  const QString ordinary = commitSettings();
  {
    db::ScopedTransaction outer(db());
    QString during;
    addUnit(db(), "n", &during);
    EXPECT_EQ(during, ordinary);
    EXPECT_EQ(units("n!"), 1);
  }
  EXPECT_EQ(units("n!"), 0);
  EXPECT_EQ(commitSettings(), ordinary);
}

TEST_F(LazyTransactionTest, AKilledProgramKeepsWhatItCommitted) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    db::Database own;
    openAnotherWorkstation(own);
    for (int i = 0; i < 20; ++i) addUnit(own, QString("k%1").arg(i));
    ::kill(::getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  crash::reopen(db());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(units(QString("k%1!").arg(i)), 1) << i;
}

}  // namespace
