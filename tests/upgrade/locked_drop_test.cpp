#include <gtest/gtest.h>

#include <thread>

#include "core/schema/table.h"
#include "core/upgrade/upgrade.h"
#include "platform/base/paths.h"
#include "tests/support/fixture.h"

// Another workstation holds the write lock on the same file.
namespace {

class OtherWriter {
 public:
  OtherWriter() {
    conn.open(paths::dataFile("qmx.mdb"));
    conn.exec("BEGIN IMMEDIATE");
    conn.exec("update qmx_xtcs set cs_hbfh=?", {QString("#")});
  }
  ~OtherWriter() {
    if (releaser.joinable()) releaser.join();
  }
  void releaseAfter(int ms) {
    releaser = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      conn.exec("COMMIT");
    });
  }
  db::Database conn;
  std::thread releaser;
};

class LockedDrop : public testsupport::ProgramFolderTest {};

TEST_F(LockedDrop, MissingTableIsNothingButALockIsAnError) {
  schema::dropTableIfExists(db(), "qmx_never_there");

  OtherWriter other;
  db().setBusyTimeout(100);
  try {
    schema::dropTableIfExists(db(), "qmx_log");
    FAIL() << "a drop refused by the lock was swallowed";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.text().contains("locked")) << e.text().toStdString();
  }
  EXPECT_TRUE(db().tableExists("qmx_log"));
}

TEST_F(LockedDrop, RestoreDefaultsWaitsForTheOtherWriter) {
  db().exec("update qmx_xtcs set cs_employdate=?", {QString("2021-05-13")});
  OtherWriter other;
  other.releaseAfter(300);
  restoreDefaultSystemParams(db());
  EXPECT_EQ(db().scalar("select count(*) from qmx_xtcs").toInt(), 1);
  EXPECT_EQ(db::valueText(db().scalar("select cs_employdate from qmx_xtcs")), "2021-05-13");
  // The other writer's change was committed first and then replaced.
  EXPECT_NE(db::valueText(db().scalar("select cs_hbfh from qmx_xtcs")), "#");
}

TEST_F(LockedDrop, RestoreDefaultsUnderALockThatStaysFailsWithTheLock) {
  OtherWriter other;
  db().setBusyTimeout(100);
  try {
    restoreDefaultSystemParams(db());
    FAIL() << "restored under another writer's lock";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.text().contains("locked")) << e.text().toStdString();
    EXPECT_FALSE(e.text().contains("already exists")) << e.text().toStdString();
  }
  EXPECT_EQ(db().scalar("select count(*) from qmx_xtcs").toInt(), 1);
}

}  // namespace
