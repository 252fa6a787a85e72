// The gate runner on a bare version table: which gates run for a stored
// version, what a failing gate leaves behind, and the write lock.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/upgrade/steps.h"
#include "core/upgrade/upgrade.h"

namespace {

// Both ends are included, so range(6, 83) begins with 6 and ends with 83; a start above the end
// gives an empty list.
std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Works on a file database of two tables: the version row that the runner reads and moves on, and
// a trace table in which each replaced gate records that it ran. Tests set the version with
// store(), start the runner with run(), then compare the report with what the database really
// holds.
class GateRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.path() + "/qmx.mdb";
    database.open(path, true);
    database.exec("CREATE TABLE qmx_xtcs (id INTEGER PRIMARY KEY AUTOINCREMENT, cs_employdate TEXT)");
    database.exec("CREATE TABLE trace (gate INTEGER)");
    // The one row has to exist beforehand, since store() only updates and would change nothing in
    // an empty table.
    database.exec("INSERT INTO qmx_xtcs (cs_employdate) VALUES (NULL)");
  }

  void store(const QString& version) { database.exec("UPDATE qmx_xtcs SET cs_employdate=?", {version}); }
  QString stored() { return db::valueText(database.scalar("SELECT cs_employdate FROM qmx_xtcs")); }
  // Reads in insertion order, so comparing with a list checks the order of the gates as well as
  // their numbers.
  std::vector<int> traced() {
    std::vector<int> out;
    for (const auto& row : database.query("SELECT gate FROM trace ORDER BY rowid").rows) out.push_back(row[0].toInt());
    return out;
  }

  // The real dates and order; each gate leaves a trace row, and the gate
  // numbered `failing` throws after writing its trace.
  upgrade::Report run(int failing = 0) {
    std::vector<upgrade::Gate> gates = upgrade::gates();
    for (auto& g : gates) {
      // Number and failing gate are captured by value: the lambda is called later by runGates,
      // when this loop's reference is gone.
      const int n = g.number;
      g.run = [n, failing](upgrade::Steps& s) {
        // The trace goes through the gate's own steps, so undoing a failed gate must take its
        // trace row away too.
        s.exec("INSERT INTO trace (gate) VALUES (?)", {n});
        if (n == failing) throw db::DbError("gate failed");
      };
    }
    return upgrade::runGates(database, gates, {"admin", "2024-03-01"});
  }

  QTemporaryDir dir;
  QString path;
  db::Database database;
};

TEST_F(GateRunner, RunsEveryGateNewerThanTheStoredVersion) {
  std::vector<int> all = range(1, 83);
  // Gate 62 carries the date 2020-02-12 itself and is not newer than that stored version, while
  // 61, dated a day later, is. The expected list is therefore 61, then 63 to 83.
  std::vector<int> from61without62 = range(63, 83);
  from61without62.insert(from61without62.begin(), 61);
  const struct {
    const char* stored;
    std::vector<int> ran;
  } cases[] = {
      {"", all},
      {"1900-01-01", all},
      {"2021-05-12", {77, 78, 79, 80, 81, 82, 83}},
      {"2014-01-01", range(6, 83)},
      {"2019-08-19", range(58, 83)},
      {"2019-08-20", range(59, 83)},
      {"2019-08-21", range(59, 83)},
      {"2020-02-12", from61without62},
      {"2021-02-20", {73, 75, 76, 77, 78, 79, 80, 81, 82, 83}},
      {"2021-05-13", {78, 79, 80, 81, 82, 83}},
      {"2022-01-01", {78, 79, 80, 81, 82, 83}},
      {"2026-12-16", {79, 80, 81, 82, 83}},
      {"2026-12-17", {81, 82, 83}},
      {"2026-12-18", {82, 83}},
      {"2026-12-19", {}},
      {"2027-01-01", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    database.exec("DELETE FROM trace");
    store(c.stored);
    const upgrade::Report report = run();
    EXPECT_EQ(report.ran, c.ran);
    EXPECT_EQ(traced(), c.ran);
    EXPECT_EQ(report.before, c.stored);
    // With no gate to run the stored version stays as it was, even one later than the last gate
    // such as 2027-01-01; otherwise it ends at the last gate's date.
    const QString expected = c.ran.empty() ? QString(c.stored) : QString("2026-12-19");
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(report.after, expected);
  }
  EXPECT_EQ(upgrade::currentVersion(), "2026-12-19");
}

TEST_F(GateRunner, GateOf2020_02_13RunsBeforeThatOf2020_02_12) {
  store("2020-02-01");
  const auto ran = run().ran;
  // An assertion that stops the test, because the next lines index the first two entries.
  ASSERT_GE(ran.size(), 2u);
  EXPECT_EQ(ran[0], 61);
  EXPECT_EQ(ran[1], 62);
}

TEST_F(GateRunner, FailingGateIsUndoneAndLeavesTheVersionOfTheGateBefore) {
  store("2014-02-10");  // gates 10 onward
  EXPECT_THROW(run(15), db::DbError);
  // Gate 15 wrote its trace before throwing, so a list that ends at 14 proves the rollback.
  EXPECT_EQ(traced(), range(10, 14));
  EXPECT_EQ(stored(), "2014-02-18");  // gate 14's date

  database.exec("DELETE FROM trace");
  EXPECT_EQ(run().ran, range(15, 83));
  EXPECT_EQ(stored(), "2026-12-19");
}

TEST_F(GateRunner, FailureBetweenGatesOutOfDateOrderIsRetried) {
  // Gate 61 (2020-02-13) runs before gate 62 (2020-02-12): storing 61's
  // date would make a retry skip 62.
  store("2020-01-01");
  EXPECT_THROW(run(62), db::DbError);
  // Dates written as yyyy-MM-dd sort as text in date order, so a string comparison is enough.
  EXPECT_LT(stored(), QString("2020-02-12"));
  EXPECT_EQ(traced(), std::vector<int>({61}));

  const auto ran = run().ran;
  ASSERT_FALSE(ran.empty());
  // Only gate 62 is counted: gate 61 may run a second time, as its date could not be stored before
  // 62 was through.
  EXPECT_EQ(std::count(ran.begin(), ran.end(), 62), 1);
  EXPECT_EQ(stored(), "2026-12-19");

  // Gates 73 and 75 around 74 likewise.
  store("2021-02-19");
  EXPECT_THROW(run(75), db::DbError);
  EXPECT_LT(stored(), QString("2021-02-23"));
  const auto again = run().ran;
  EXPECT_EQ(std::count(again.begin(), again.end(), 75), 1);
}

TEST_F(GateRunner, CurrentDatabaseTakesNoWriteLock) {
  store("2026-12-19");
  db::Database other;
  other.open(path);
  // Holds SQLite's write lock on the same file from a second connection; a run that tried to write
  // would wait or fail instead of returning within the second.
  other.exec("BEGIN IMMEDIATE");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(run().ran.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  other.exec("ROLLBACK");
}

TEST_F(GateRunner, SecondWorkstationWaitsAndFindsTheNewVersion) {
  store("2013-01-01");
  db::Database first;
  first.open(path);
  first.exec("BEGIN IMMEDIATE");
  first.exec("UPDATE qmx_xtcs SET cs_employdate=?", {"2026-12-19"});
  // The other connection has written the new version but not committed it when run() starts. The
  // runner has to wait about 300 ms for the lock and read the version again once it has it;
  // relying on an earlier read of 2013-01-01 would run every gate twice over.
  std::thread finisher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.exec("COMMIT");
  });
  const upgrade::Report report = run();
  finisher.join();
  EXPECT_TRUE(report.ran.empty());
  EXPECT_EQ(report.before, "2026-12-19");
  EXPECT_TRUE(traced().empty());
}

}  // namespace
