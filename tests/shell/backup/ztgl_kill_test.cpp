// Account sets made by programs killed at random: at the next start every
// set is whole with its row, or absent with no database left over.
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include "core/accountsets/accountsets.h"
#include "core/db/wholefile.h"
#include "core/schema/schema.h"
#include "platform/base/paths.h"
#include "shell/rules/ztglsteps.h"
#include "tests/shell/backup/setdatabases.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

// Every check needs an open catalogue. Without a server that is codeinfo.dll, which must exist
// whole before connectCodeInfo opens it; with one, no file is made and connectCodeInfo runs alone.
class SetKillTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    if (!dm().server()) {
      ASSERT_TRUE(db::createWholeFile(folder->file("data/codeinfo.dll"),
                                      [](db::Database& c) { schema::createCodeInfo(c); }));
    }
    dm().connectCodeInfo();
  }
  void TearDown() override {
    // Closed before dropCatalogue, because PostgreSQL refuses to drop a database that still has a
    // session in it.
    dm().closeCodeInfo();
    if (const auto& server = dm().server()) {
      dropSetDatabases();
      setdatabases::dropCatalogue(*server);
    }
    ProgramFolderTest::TearDown();
  }

  // Every database or file of a set (the built-in one aside), by name.
  QStringList setDatabases() {
    QStringList out;
    if (const auto& server = dm().server()) {
      db::Database admin;
      admin.openServer(*server);
      const QString catalogue = accountsets::codeInfoDatabaseName(server->database);
      // An underscore in LIKE matches any one character, so those of the name are escaped with
      // '!'. A main database a_b gives a!_b!_%, which finds a_b_x but neither a_b itself nor
      // axb_x.
      for (const auto& r : admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ESCAPE '!'"),
                                       {QString(server->database).replace("_", "!_") + "!_%"})
                               .rows)
        // The catalogue and the crash helper's copy of it are no sets.
        if (!r.value(0).toString().startsWith(catalogue)) out << r.value(0).toString();
    } else {
      for (const QString& f : QDir(folder->file("data")).entryList({"qmx_*"}, QDir::Files)) out << f;
    }
    return out;
  }
  void dropSetDatabases() {
    for (const QString& name : setDatabases()) {
      if (const auto& server = dm().server())
        accountsets::dropAccountSetDatabase(*server, name);
      else
        db::removeDatabaseFile(folder->file("data/" + name));
    }
  }
};

TEST_F(SetKillTest, KilledCreationsLeaveEverySetWholeOrAbsentAtTheNextStart) {
  const crash::Operation makeOne = [&](db::Database& catalogue) {
    ztgl::createAccountSet(catalogue, dm().server(), {QStringLiteral("分店"), {}, false, false});
  };
  int whole = 0, absent = 0;
  crash::killAtRandom(
      dm().ADOConnZT, makeOne,
      [&](db::Database& catalogue, const crash::Run& run) {
        // What the next start does, once the server has finished what the
        // dead program's sessions were running.
        if (const auto& server = dm().server()) {
          db::Database admin;
          admin.openServer(*server);
          // Up to 200 looks 25 ms apart, about five seconds, until no other session runs a
          // statement in a database whose name begins with the main one's. The pattern has no
          // underscore after the name, so the main database counts too, and pg_backend_pid() keeps
          // this query from finding itself.
          for (int look = 0; look < 200; ++look) {
            if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state='active' AND "
                                            "pid<>pg_backend_pid() AND datname LIKE ? ESCAPE '!'"),
                             {QString(server->database).replace("_", "!_") + "%"})
                    .toInt() == 0)
              break;
            QThread::msleep(25);
          }
        }
        // One sweep may come too early, so it is repeated up to 100 times, 50 ms apart, and ends
        // as soon as no build name is left.
        for (int look = 0; look < 100; ++look) {
          if (look) QThread::msleep(50);
          ztgl::removeAbandonedSetBuilds(dm().server());
          if (!setDatabases().join(' ').contains(dm().server() ? "_new_" : "qmx_newset")) break;
        }
        // Runs before the rows are read, so that rows and databases are compared as a started
        // program would find them.
        ztgl::finishPendingSets(catalogue, dm().server());
        const auto rows =
            catalogue.query(QStringLiteral("SELECT zt_dbname FROM qmx_xtzt WHERE zt_sn<>'100001' ORDER BY id"));
        QStringList listed;
        for (int i = 0; i < int(rows.size()); ++i) listed << rows.text(i, "zt_dbname");
        // One creation per run allows at most one row besides 100001. A run that finished must
        // have it; a killed one may have none.
        EXPECT_LE(listed.size(), 1) << run.number;
        EXPECT_TRUE(listed.size() == 1 || !run.finished) << run.number;
        for (const QString& dbName : listed) {
          db::Database set;
          setdatabases::openSet(set, dm().server(), dbName);
          EXPECT_GT(set.scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt(), 0) << run.number;
        }
        // Equality works both ways: a database without a row fails here just as a row without its
        // database does.
        EXPECT_EQ(setDatabases().join(' ').toStdString(), listed.join(' ').toStdString()) << run.number;
        (listed.isEmpty() ? absent : whole) += 1;
        // The catalogue goes back before the next run; so do the sets.
        dropSetDatabases();
      },
      dm().server() ? 60 : 200);
  // Both outcomes must have come up, or the kills all fell on one side and half of the promise
  // went untested.
  EXPECT_GT(whole, 0);
  EXPECT_GT(absent, 0);
}

}  // namespace
