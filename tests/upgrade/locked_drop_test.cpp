/*
 * Checks what dropping a table and restoring the default parameters do while a second connection
 * holds an uncommitted update on the same database. The tests let that connection begin its
 * transaction, then run the operation on the fixture's own connection. A lock that stays must
 * surface as a Busy error, and one released in time must only delay the work.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/schema/table.h"
#include "core/upgrade/upgrade.h"
#include "platform/base/paths.h"
#include "tests/support/fixture.h"

// Another workstation holds the write lock on the same database.
namespace {

class OtherWriter {
 public:
  // `conn` is already open on the test's database.
  void begin() {
    tx = std::make_unique<db::ScopedTransaction>(conn);
    conn.exec("update qmx_xtcs set cs_hbfh=?", {QString("#")});
  }
  // Joins before the members go, because destroying a std::thread that is still joinable ends the
  // process. Without releaseAfter there is nothing to join.
  ~OtherWriter() {
    if (releaser.joinable()) releaser.join();
  }
  void releaseAfter(int ms) {
    releaser = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      tx->commit();
    });
  }
  db::Database conn;
  // Declared after conn, so it is destroyed first, while its connection still exists.
  std::unique_ptr<db::ScopedTransaction> tx;
  std::thread releaser;
};

// A lock that outlasts the busy timeout, on either engine.
bool isLockFailure(const db::DbError& e) { return e.kind() == db::DbError::Kind::Busy; }

class LockedDrop : public testsupport::ProgramFolderTest {
 protected:
  void holdLock(OtherWriter& other) {
    openAnotherWorkstation(other.conn);
    other.begin();
  }
};

TEST_F(LockedDrop, MissingTableIsNothingButALockIsAnError) {
  schema::dropTableIfExists(db(), "qmx_never_there");

  OtherWriter other;
  holdLock(other);
  db().setBusyTimeout(100);
  try {
    schema::dropTableIfExists(db(), "qmx_log");
    FAIL() << "a drop refused by the lock was swallowed";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(isLockFailure(e)) << e.text().toStdString();
  }
  EXPECT_TRUE(db().tableExists("qmx_log"));
}

TEST_F(LockedDrop, RestoreDefaultsWaitsForTheOtherWriter) {
  db().exec("update qmx_xtcs set cs_employdate=?", {QString("2021-05-13")});
  OtherWriter other;
  holdLock(other);
  // The commit comes from the other thread about 300 ms later, so the restore below meets the lock
  // and has to wait it out.
  other.releaseAfter(300);
  restoreDefaultSystemParams(db());
  EXPECT_EQ(db().scalar("select count(*) from qmx_xtcs").toInt(), 1);
  EXPECT_EQ(db::valueText(db().scalar("select cs_employdate from qmx_xtcs")), "2021-05-13");
  // The other writer's change was committed first and then replaced.
  EXPECT_NE(db::valueText(db().scalar("select cs_hbfh from qmx_xtcs")), "#");
}

TEST_F(LockedDrop, RestoreDefaultsUnderALockThatStaysFailsWithTheLock) {
  OtherWriter other;
  holdLock(other);
  db().setBusyTimeout(100);
  try {
    restoreDefaultSystemParams(db());
    FAIL() << "restored under another writer's lock";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(isLockFailure(e)) << e.text().toStdString();
    // Keeps an error about an existing table from passing for the lock error.
    EXPECT_FALSE(e.text().contains("already exists")) << e.text().toStdString();
  }
  EXPECT_EQ(db().scalar("select count(*) from qmx_xtcs").toInt(), 1);
}

}  // namespace
