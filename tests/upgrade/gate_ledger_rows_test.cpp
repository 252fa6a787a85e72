// The opening ledger rows the oldest layout's upgrade writes for the stock
// it finds, column by column, as recorded.
#include <gtest/gtest.h>

#include "core/upgrade/upgrade.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_rows.h"
#include "tests/upgrade/older_databases.h"

namespace {

class UpgradeLedgerRows : public testsupport::ProgramFolderTest {};

TEST_F(UpgradeLedgerRows, TheOpeningRowsOfTheOldStockAreAsRecorded) {
  olderdb::makeOldest(db());
  db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES ('200001', '北仓')");
  db().exec("INSERT INTO qmx_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_sj) "
            "VALUES ('G1', '衬衫', 'CS', '件', '大', '红', 12.5, 30)");
  db().exec("INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_sj) VALUES ('G2', '裤子', 7, 20)");
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl) VALUES ('G1', '200001', 4)");
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl) VALUES ('G2', '200001', 3)");
  upgradeDatabase(db(), "张三", "2024-03-01");
  testsupport::expectLedgerRowsAsRecorded(db(), "upgrade_opening");
}

}  // namespace
