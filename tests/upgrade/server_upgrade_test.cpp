// The upgrade on a PostgreSQL database: the dated gates are for files only,
// the password hashing runs on both, and a login can tell another
// workstation's upgrade from an ordinary writer.
#include <gtest/gtest.h>

#include "core/schema/ledger_tables.h"
#include "core/schema/schema.h"
#include "core/upgrade/upgrade.h"
#include "platform/base/usererror.h"
#include "tests/support/pgserver.h"

// Gives each test a server database of its own with the full current schema, so a test makes it
// older by changing the stored version or dropping a column. TearDown closes the connection before
// the members, and with them the server database object, are destroyed.
class ServerUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    cluster = testsupport::pgCluster();
    // Skipping leaves SetUp at once and the test body is not run, but TearDown still is, so it
    // must cope with a database that was never opened.
    if (!cluster) GTEST_SKIP() << "GARM_PG_HOST is not set: no PostgreSQL to test on";
    server = std::make_unique<testsupport::ServerDatabase>(*cluster);
    database.openServer(server->spec());
    schema::createAllTables(database);
  }
  void TearDown() override { database.close(); }
  QString stored() { return db::valueText(database.scalar("SELECT cs_employdate FROM qmx_xtcs")); }

  std::optional<db::ServerSpec> cluster;
  std::unique_ptr<testsupport::ServerDatabase> server;
  db::Database database;
};

TEST_F(ServerUpgrade, CurrentDatabaseRunsNoGateButHashesClearPasswords) {
  database.exec("UPDATE qmx_admin SET a_pwd=? WHERE a_name=?", {"123", "admin"});
  const upgrade::Report r = upgradeDatabase(database, "admin", "2026-12-15");
  EXPECT_TRUE(r.ran.empty());
  EXPECT_EQ(r.before, upgrade::currentVersion());
  // An exact count: the password set above is the only one in the fresh schema that still needs
  // hashing.
  EXPECT_EQ(r.passwordsHashed, 1);
  EXPECT_NE(db::valueText(database.scalar("SELECT a_pwd FROM qmx_admin WHERE a_name='admin'")), "123");
  EXPECT_EQ(stored(), upgrade::currentVersion());
}

TEST_F(ServerUpgrade, ADatabaseMadeBeforeTheCostCorrectionMarkGetsIt) {
  // The version stays current, so no dated gate can be what brings the column back; it has to come
  // from the part of the upgrade that runs regardless.
  database.exec("ALTER TABLE qmx_goodslist DROP COLUMN " + schema::kCostCorrected);
  upgradeDatabase(database, "admin", "2026-12-15");
  EXPECT_EQ(database.columns("qmx_goodslist").back(), schema::kCostCorrected);
}

TEST_F(ServerUpgrade, OlderDatabaseOnTheServerIsRefusedUntouched) {
  database.exec("UPDATE qmx_xtcs SET cs_employdate=?", {"2012-01-01"});
  try {
    upgradeDatabase(database, "admin", "2026-12-15");
    // Reached only if nothing was thrown. An exception other than UserError is not caught here and
    // fails the test too.
    FAIL() << "ran the gates on the server";
  } catch (const UserError& e) {
    EXPECT_TRUE(e.text().contains("2012-01-01")) << e.text().toStdString();
  }
  EXPECT_EQ(stored(), "2012-01-01");
}

// Either condition alone is not enough: an old version with no lock means nobody is upgrading, and
// a lock on a current database is an ordinary writer.
TEST_F(ServerUpgrade, UpgradeRunningNeedsAnOlderVersionAndTheLockHeldElsewhere) {
  db::Database other;
  other.openServer(server->spec());
  struct Case {
    const char* name;
    QString version;
    bool lockedElsewhere;
    bool running;
  } cases[] = {
      {"older, locked", "2021-05-12", true, true},
      {"older, free", "2021-05-12", false, false},
      {"current, locked", upgrade::currentVersion(), true, false},
  };
  for (const auto& c : cases) {
    // Done before the other connection opens its transaction, as this update could otherwise be
    // held up by it.
    database.exec("UPDATE qmx_xtcs SET cs_employdate=?", {c.version});
    std::unique_ptr<db::ScopedTransaction> writer;
    // The pointer keeps the transaction open across the question; it ends with the commit below,
    // or at the latest with this turn of the loop.
    if (c.lockedElsewhere) writer = std::make_unique<db::ScopedTransaction>(other);
    EXPECT_EQ(upgrade::upgradeRunning(database), c.running) << c.name;
    // The question took no lock of its own: the writer elsewhere goes on.
    if (writer) {
      other.exec("UPDATE qmx_log SET log_note=log_note");
      writer->commit();
    }
  }
  // With no lock left, a writer here runs at once.
  database.exec("UPDATE qmx_xtcs SET cs_employdate=?", {upgrade::currentVersion()});
}
