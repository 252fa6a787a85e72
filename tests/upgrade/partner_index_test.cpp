// The partner ledger's index gains the running balance on a database of the
// version before, on a file and on a server; the narrower index goes.
#include <gtest/gtest.h>

#include "core/upgrade/upgrade.h"
#include "tests/support/fixture.h"

class PartnerIndexUpgrade : public testsupport::ProgramFolderTest {};

TEST_F(PartnerIndexUpgrade, TheNarrowIndexIsReplacedByOneCarryingTheBalance) {
  db().exec("DROP INDEX ix_ysyfk_balance");
  db().exec("CREATE INDEX ix_ysyfk_partner ON qmx_ysyfk (k_ghskh, k_type, k_rq, id)");
  db().exec("UPDATE qmx_xtcs SET cs_employdate=?", {"2026-12-17"});

  const upgrade::Report r = upgradeDatabase(db(), "admin", "2026-12-19");
  EXPECT_EQ(r.ran, (std::vector<int>{81, 82}));
  const QStringList indexes = db().indexes("qmx_ysyfk");
  EXPECT_FALSE(indexes.contains("ix_ysyfk_partner", Qt::CaseInsensitive));
  ASSERT_TRUE(indexes.contains("ix_ysyfk_balance", Qt::CaseInsensitive));
  const QString columns =
      db().engine() == db::Engine::Sqlite
          ? db::valueText(db().scalar("SELECT group_concat(name, ',') FROM pragma_index_info('ix_ysyfk_balance')"))
          : db::valueText(db().scalar("SELECT indexdef FROM pg_indexes WHERE indexname='ix_ysyfk_balance'"));
  EXPECT_TRUE(columns.contains("k_ljje")) << columns.toStdString();
  EXPECT_TRUE(upgradeDatabase(db(), "admin", "2026-12-19").ran.empty());
}
