#include <gtest/gtest.h>
#include <memory>

#include "core/schema/schema.h"
#include "tests/concurrency/helper/two_workstations.h"
#include "tests/support/pg.h"

using namespace twoworkstations;

namespace {

// Two workstations on one PostgreSQL database, each helper connected over
// TCP as a second computer would be.
class PgConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::pgAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (GARM_PG_HOST unset)";
    pg = std::make_unique<testsupport::PgDatabase>();
    schema::createAllTables(pg->db());
  }
  QStringList where() const {
    const db::ServerSpec s = pg->server();
    return {"--host", s.host, "--port", QString::number(s.port), "--database", s.database, "--user", s.user};
  }
  std::unique_ptr<testsupport::PgDatabase> pg;
};

TEST_F(PgConcurrencyTest, TwoProcessesSavingAThousandEachGetNoErrorAndNoDuplicate) {
  ASSERT_EQ(pg->db().scalar("select count(*) from qmx_jhd").toInt(), 0);
  runTwoHelpers(where() + receiptsWork("admin"), where() + receiptsWork("till"));
  expectDistinctNumbers(pg->db(), 2 * kEach);
  expectInterleaved(pg->db());
}

// Each process reads the balance, adds 1.0 and writes it back, a thousand
// times; a read that slipped in before the other's write would lose one.
TEST_F(PgConcurrencyTest, TwoProcessesAddingToOneBalanceLoseNoUpdate) {
  ASSERT_DOUBLE_EQ(customerBalance(pg->db()), 0.0);
  runTwoHelpers(where() + balanceWork(), where() + balanceWork());
  EXPECT_DOUBLE_EQ(customerBalance(pg->db()), 2.0 * kEach);
}

}  // namespace
