// An index that a gate replaces by a wider one, on a database of the version
// before, on a file and on a server: the narrower index goes, the index step
// after the gates makes its successor, and a second upgrade does nothing.
#include <gtest/gtest.h>

#include "core/upgrade/upgrade.h"
#include "tests/support/fixture.h"

class PartnerIndexUpgrade : public testsupport::ProgramFolderTest {};

TEST_F(PartnerIndexUpgrade, TheNarrowIndexIsReplacedByOneCarryingTheBalance) {
  const struct {
    const char* table;
    const char* narrow;
    const char* narrowColumns;
    const char* wide;
    const char* carried;
  } cases[] = {
      {"qmx_ysyfk", "ix_ysyfk_partner", "k_ghskh, k_type, k_rq, id", "ix_ysyfk_balance", "k_ljje"},
      // The till lists' goods look-ups.
      {"qmx_goods", "ix_goods_code", "g_sn", "ix_goods_listed", "gg_name"},
      {"qmx_posxsd", "ix_posxsd_date", "pos_xsrq", "ix_posxsd_time", "id"},
  };
  for (const auto& c : cases) {
    db().exec(QStringLiteral("DROP INDEX %1").arg(c.wide));
    db().exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(c.narrow, c.table, c.narrowColumns));
  }
  db().exec("UPDATE qmx_xtcs SET cs_employdate=?", {"2026-12-17"});

  const upgrade::Report r = upgradeDatabase(db(), "admin", "2026-12-19");
  EXPECT_EQ(r.ran, (std::vector<int>{81, 82, 83}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wide);
    const QStringList indexes = db().indexes(c.table);
    EXPECT_FALSE(indexes.contains(c.narrow, Qt::CaseInsensitive));
    ASSERT_TRUE(indexes.contains(c.wide, Qt::CaseInsensitive));
    QString columns =
        db().engine() == db::Engine::Sqlite
            ? db::valueText(db().scalar("SELECT group_concat(name, ',') FROM pragma_index_info(?)", {c.wide}))
            : db::valueText(db().scalar("SELECT indexdef FROM pg_indexes WHERE indexname=?", {c.wide}));
    // A column after the first, not a word of the index's name.
    EXPECT_TRUE(columns.remove(' ').contains(QStringLiteral(",") + c.carried)) << columns.toStdString();
  }
  EXPECT_TRUE(upgradeDatabase(db(), "admin", "2026-12-19").ran.empty());
}
