// Every goods-ledger row a split, a bundle and an opening entry write,
// column by column, as recorded.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "stock/rules/qckc_opening.h"
#include "tests/cfkb/cfkb_fixture.h"
#include "tests/support/ledger_rows.h"

namespace {

// The rows were recorded from receipts written as rows, without a line note.
class LedgerRowsOfCfkb : public CfkbTest {
 protected:
  // Set in the constructor because gtest runs that before SetUp, so the flag already holds for
  // whatever the base sets up and for every receipt after it.
  LedgerRowsOfCfkb() { receiptRowsOnly = true; }
};

TEST_F(LedgerRowsOfCfkb, SplitBundleAndOpeningWriteTheirRowsAsRecorded) {
  stocked("S", 5, 10, {{kRed, kM, 5}});
  stocked("C1", 4, 10, {{kRed, kM, 4}});
  for (const char* g : {"X", "Y", "K"}) shirt(g);
  lines("CF", "CF26030510001", {{"X", 2, 12, kA}, {"Y", 4, 2, kB}});
  lines("KB", "KB26030510001", {{"C1", 2, 10, kA}, {"S", 1, 10, kA}});
  // The split makes goods worth 24 + 8 = 32 from 30, a difference of 2, while the bundle's
  // components cost 30, exactly three bundles at 10. S covers both documents: 3 pieces and then 1
  // of its 5.
  for (auto in : {header("CF", "CF26030510001", "S", 3, 10), header("KB", "KB26030510001", "K", 3, 10, kB)}) {
    in.auditAtOnce = true;
    const auto saved = stock::saveCfkb(db(), in, ctx);
    ASSERT_TRUE(saved.refusal.isEmpty()) << saved.refusal.toStdString();
  }

  db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
  db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('G1', ?)", {kM});
  shirt("N1");
  db().exec("UPDATE qmx_goods SET colorz_sn='C1', cmz_sn='G1', g_bz='旧货', g_jj=2.5 WHERE g_sn='N1'");
  matrix::ColorSizeMatrix m;
  // The grid comes from the goods' groups, so these must be set first. One colour and one size
  // leave a single cell, which takes the whole quantity of 3.
  stock::openingGrid(db(), "N1", m);
  m.setQuantity(0, 0, 3);
  stock::saveOpening(db(), {.goodsSn = "N1", .warehouseSn = kB, .grid = &m, .cost = 2.5, .today = "2026-03-10",
                            .operatorName = "小王", .defaultUserName = "张三"},
                     settings);
  testsupport::expectLedgerRowsAsRecorded(db(), "split_bundle_opening");
}

}  // namespace
