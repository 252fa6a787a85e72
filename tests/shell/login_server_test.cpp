// The login on a PostgreSQL database: it waits for another workstation's
// upgrade as it does on a file, then logs in on the server.
#include <memory>

#include "core/datamodule/datamodule.h"
#include "core/upgrade/upgrade.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/pgserver.h"

class ServerLoginTest : public ShellTest {
 protected:
  void SetUp() override {
    cluster = testsupport::pgCluster();
    if (!cluster) GTEST_SKIP() << "GARM_PG_HOST is not set: no PostgreSQL to test on";
    ShellTest::SetUp();
    server = std::make_unique<testsupport::ServerDatabase>(*cluster);
    testsupport::writeConnectionFile(folder->file("data/connection.ini"), server->spec());
    dm().DataModuleCreate();
    ASSERT_EQ(db().engine(), db::Engine::Postgres);
  }
  void TearDown() override {
    if (!cluster) return;
    upgrading.reset();
    other.close();
    ShellTest::TearDown();
  }
  // Another workstation in the middle of an upgrade: it holds the writers'
  // lock and has not yet committed the new version.
  void beginUpgradeElsewhere() {
    db().exec("update qmx_xtcs set cs_employdate='2021-05-12'");
    other.openServer(server->spec());
    upgrading = std::make_unique<db::ScopedTransaction>(other);
    other.exec("update qmx_xtcs set cs_employdate=?", {upgrade::currentVersion()});
  }

  std::optional<db::ServerSpec> cluster;
  std::unique_ptr<testsupport::ServerDatabase> server;
  db::Database other;
  std::unique_ptr<db::ScopedTransaction> upgrading;
};

TEST_F(ServerLoginTest, LoginWaitsWithANoticeWhileTheServerIsUpgradedElsewhere) {
  beginUpgradeElsewhere();
  EXPECT_TRUE(upgrade::upgradeRunning(db()));
  expectLoginWaitsForUpgrade(*upgrading);
  EXPECT_FALSE(upgrade::upgradeRunning(db()));
}
