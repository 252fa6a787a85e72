/*
 * Tests the tool that makes a chosen statement fail, and the crash loops and snapshots built
 * around it. An injector counts the statements a connection runs while it is in scope and fails
 * the one with the given number. The crash loops run a whole operation again and again, broken off
 * at different points, and call a check after each run. Some tests feed them faulty operations on
 * purpose and read the reported failures as text, to prove that the loops notice. Expectations
 * hold for SQLite and PostgreSQL alike unless a test asks for the engine.
 */
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/db/connection.h"
#include "core/db/failureinjection.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

namespace {

// A table t on the engine the tests run on.
class FailureInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::openOnTestEngine(db, dir.path() + "/t.db", server);
    db.exec("CREATE TABLE t (" + testsupport::idColumn(db) + ", v INTEGER)");
  }
  int rows() { return db.scalar("SELECT count(*) FROM t").toInt(); }

  // Members are destroyed in reverse order, so the connection goes first, then the server
  // database, then the folder holding the file. Keep db last.
  QTemporaryDir dir;
  std::unique_ptr<testsupport::PgDatabase> server;
  db::Database db;
};

// Two inserts that belong together.
void insertPair(db::Database& d) {
  // An insert that throws skips the commit, and the transaction's destructor then rolls back both
  // rows.
  db::ScopedTransaction t(d);
  d.exec("INSERT INTO t (v) VALUES (1)");
  d.exec("INSERT INTO t (v) VALUES (2)");
  t.commit();
}

TEST_F(FailureInjection, FailsTheChosenStatementOnceAndLeavesWhenItEnds) {
  {
    // Statements are counted from 1, so 0 matches none and the injector merely counts.
    db::FailureInjection counting(db, 0);
    insertPair(db);
    EXPECT_EQ(counting.statements(), 4);  // BEGIN, two inserts, COMMIT
    EXPECT_FALSE(counting.fired());
  }
  {
    db::FailureInjection inject(db, 2);
    db.exec("INSERT INTO t (v) VALUES (3)");
    try {
      db.exec("INSERT INTO t (v) VALUES (4)");
      ADD_FAILURE() << "the second statement ran";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.text().contains("made to fail at statement 2")) << e.text().toStdString();
    }
    EXPECT_TRUE(inject.fired());
    EXPECT_EQ(inject.failedStatement(), "INSERT INTO t (v) VALUES (4)");
    // The failure happens once, so this runs. The count of 3 below includes the statement that
    // failed.
    db.exec("INSERT INTO t (v) VALUES (5)");
    EXPECT_EQ(inject.statements(), 3);
  }
  EXPECT_EQ(db.scalar("SELECT sum(v) FROM t").toInt(), 1 + 2 + 3 + 5);
  {
    // Reopened under it: the new connection is not counted.
    db::FailureInjection inject(db, 1);
    crash::reopen(db);
  }
  db.exec("INSERT INTO t (v) VALUES (6)");
  // The rows are 1, 2, 3, 5 and 6; the failed 4 never arrived.
  EXPECT_EQ(rows(), 5);
}

// On the server a failed statement aborts the transaction; a tolerated one
// in its savepoint does not.
TEST_F(FailureInjection, FailsInsideATransactionAsTheEngineDoes) {
  {
    db::ScopedTransaction t(db);
    // Made after the transaction has begun, so BEGIN is not counted and statement 1 is the insert.
    db::FailureInjection inject(db, 1);
    EXPECT_THROW(db.exec("INSERT INTO t (v) VALUES (1)"), db::DbError);
    bool goesOn = true;
    try {
      db.exec("INSERT INTO t (v) VALUES (2)");
    } catch (const db::DbError&) {
      goesOn = false;
    }
    EXPECT_EQ(goesOn, db.engine() == db::Engine::Sqlite);
  }
  // On SQLite the second insert did run, but the transaction was left without a commit, so nothing
  // remains on either engine.
  EXPECT_EQ(rows(), 0);

  db::ScopedTransaction t(db);
  db.exec("INSERT INTO t (v) VALUES (1)");
  {
    db::FailureInjection inject(db, 2);  // SAVEPOINT, then the statement
    EXPECT_FALSE(db.tryExec("INSERT INTO t (v) VALUES (2)"));
  }
  db.exec("INSERT INTO t (v) VALUES (3)");
  t.commit();
  // 1 + 3: the tolerated insert of 2 is gone, while the rows before and after it were committed.
  EXPECT_EQ(db.scalar("SELECT sum(v) FROM t").toInt(), 4);
}

TEST_F(FailureInjection, EveryStatementOfAWholeOperationFailsInTurn) {
  std::vector<int> seen;
  // Run n fails at statement n. With four statements, runs 1 to 4 leave no rows, the failed COMMIT
  // included, and run 5 meets no failure and leaves the pair. The check is thus called five times
  // although the result is 4.
  const int statements = crash::failEachStatement(db, insertPair, [&](db::Database& d, const crash::Run& r) {
    seen.push_back(r.number);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t").toInt(), r.finished ? 2 : 0);
  });
  EXPECT_EQ(statements, 4);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rows(), 2);
}

// The failures `f` reports, kept from the test's own result.
QString failuresOf(const std::function<void()>& f) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // Only failures raised on this thread are caught. The inner scope removes the reporter before
    // the results are read, so later failures count for the test again.
    f();
  }
  QString out;
  for (int i = 0; i < results.size(); ++i) out += QString::fromUtf8(results.GetTestPartResult(i).message()) + "\n";
  return out;
}

void expectPairs(db::Database& d, const crash::Run&) {
  // Accepts any number of whole pairs, since a run may commit some pairs before it is stopped.
  EXPECT_EQ(d.scalar("SELECT count(*) FROM t").toInt() % 2, 0) << "half of the pair";
}

// The helpers must see what they are for: an operation that commits its
// halves apart, and one that leaves its transaction open.
TEST_F(FailureInjection, HelpersFindHalfOperations) {
  const auto apart = [](int pairs) {
    return [pairs](db::Database& d) {
      for (int i = 0; i < pairs; ++i) {
        d.exec("INSERT INTO t (v) VALUES (1)");
        d.exec("INSERT INTO t (v) VALUES (2)");
      }
    };
  };
  // Without a transaction each insert commits by itself, so failing at statement 2 leaves one row
  // and an odd count.
  EXPECT_TRUE(failuresOf([&] { crash::failEachStatement(db, apart(2), expectPairs); }).contains("half of the pair"));
  // Rows left by the first loop could make the count odd by themselves, so the second starts from
  // an empty table.
  db.exec("DELETE FROM t");
  EXPECT_TRUE(failuresOf([&] { crash::killAtRandom(db, apart(20), expectPairs, 30); }).contains("half of the pair"));

  const auto leftOpen = [](db::Database& d) {
    // Begins without a guard object: when the insert throws, the commit is skipped and nothing
    // rolls back, which is the state the loop has to report.
    d.connection().begin(db::TxMode::Immediate);
    d.exec("INSERT INTO t (v) VALUES (1)");
    d.connection().commit();
  };
  EXPECT_TRUE(failuresOf([&] { crash::failEachStatement(db, leftOpen, [](db::Database&, const crash::Run&) {}); })
                  .contains("a transaction was left open"));
}

TEST_F(FailureInjection, KilledAtRandomATransactionIsWholeOrAbsent) {
  int whole = 0, absent = 0;
  crash::killAtRandom(db, [](db::Database& d) {
    db::ScopedTransaction t(d);
    // Many statements make the transaction long enough for a kill to land inside it as well as
    // after it.
    for (int i = 0; i < 400; ++i) d.exec("INSERT INTO t (v) VALUES (?)", {i});
    t.commit();
  }, [&](db::Database& d, const crash::Run& r) {
    const int n = d.scalar("SELECT count(*) FROM t").toInt();
    // 400 rows are right even for an unfinished run, as the kill may come after the commit. No
    // rows are right only if the run did not finish.
    EXPECT_TRUE(n == 400 || (n == 0 && !r.finished)) << n << " rows";
    ++(n == 400 ? whole : absent);
  }, 30);
  // Both outcomes must have occurred, otherwise the loop has shown just one side of the rule.
  EXPECT_GT(whole, 0);
  EXPECT_GT(absent, 0);
}

}  // namespace

namespace {

// Snapshots tell runs apart alike on both engines: by every value but the
// ids, numbers to 15 significant digits, the same inside a transaction and
// from a crash loop's own reader; and wholeOrAbsent finds half an operation.
TEST_F(FailureInjection, SnapshotsTellRunsApartAlikeOnBothEngines) {
  // REAL is an 8-byte number in SQLite but a 4-byte one in PostgreSQL, which could not hold the 15
  // digits compared below.
  const QString real = db.engine() == db::Engine::Postgres ? "double precision" : "REAL";
  db.exec("CREATE TABLE u (" + testsupport::idColumn(db) + ", n " + real + ", s TEXT)");
  db.exec("INSERT INTO u (n, s) VALUES (0.1, 'a'), (NULL, 'b')");
  const crash::Snapshot start = crash::snapshot(db, {"t", "u"});
  ASSERT_EQ(start.size(), 2u);
  EXPECT_TRUE(start.at("t").isEmpty());
  EXPECT_EQ(start.at("u").size(), 2);

  struct Change {
    const char* sql;
    bool differs;
  };
  // To 15 significant digits 0.10000000000000003 is 0.100000000000000, the same as 0.1, whereas
  // 0.100000000000001 differs in the fifteenth digit. Setting the null to 0 must also show.
  const Change changes[] = {
      {"UPDATE u SET n = 0.10000000000000003 WHERE s = 'a'", false},  // another double, the same 15 digits
      {"UPDATE u SET n = 0.100000000000001 WHERE s = 'a'", true},
      {"UPDATE u SET s = 'c' WHERE s = 'b'", true},
      {"UPDATE u SET n = 0 WHERE s = 'b'", true},
      {"UPDATE u SET id = id + 100", false},  // ids are left out
      {"INSERT INTO t (v) VALUES (1)", true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.sql);
    {
      // Never committed, so each change is undone at the end of the scope and the next one starts
      // from the same rows.
      db::ScopedTransaction t(db);
      db.exec(c.sql);
      EXPECT_EQ(crash::snapshot(db, {"t", "u"}) != start, c.differs) << "inside the transaction";
    }
    EXPECT_EQ(crash::snapshot(db, {"t", "u"}), start) << "rolled back";
  }

  const auto together = [](db::Database& d) {
    db::ScopedTransaction t(d);
    d.exec("INSERT INTO t (v) VALUES (1)");
    d.exec("UPDATE u SET n = n / 3");
    t.commit();
  };
  EXPECT_EQ(failuresOf([&] { crash::failEachStatement(db, together, crash::wholeOrAbsent(db, together)); }), "");
  const auto apart = [](db::Database& d) {
    d.exec("INSERT INTO t (v) VALUES (1)");
    d.exec("INSERT INTO u (n, s) VALUES (2.5, 'x')");
  };
  // A failure at the second insert leaves t changed and u as it was, which matches neither the
  // state before nor the one after.
  const crash::Invariant whole = crash::wholeOrAbsent(db, apart);
  EXPECT_TRUE(failuresOf([&] { crash::failEachStatement(db, apart, whole); }).contains("neither whole nor absent"));
}

}  // namespace
