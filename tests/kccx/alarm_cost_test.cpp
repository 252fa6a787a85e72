// The stock alarm's floor per colour-and-size row and the monthly stock cost.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTabWidget>

#include "platform/ui/forms.h"
#include "stock/kccx/kccb.h"
#include "stock/rules/kccx_alarm.h"
#include "tests/kccx/kccx_fixture.h"

namespace {

// Goods P has a floor of 5 and groups holding sizes M and L and the colour red. In warehouse A red
// M has 3, below the floor, and red L has 7, above it, so one cell is due for an alarm before a
// test adds more.
class StockAlarm : public StockRepairTest {
 protected:
  void SetUp() override {
    StockRepairTest::SetUp();
    goods("P");
    db().exec("UPDATE qmx_goods SET g_zdkc=5, cmz_sn='Z1', colorz_sn='C1' WHERE g_sn='P'");
    for (const QString& size : {QString(kM), QString(kL)})
      db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('Z1', ?)", {size});
    db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
    cell("P", kA, kRed, kM, 3);
    cell("P", kA, kRed, kL, 7);
  }
  // Warehouse "-1" stands for all warehouses, and an empty key leaves the goods unfiltered.
  db::ResultSet alarm(const QString& wh = "-1", const QString& key = {}) {
    return db().query(kccx::stockAlarm(db(), wh, key));
  }
};

// The floor is compared with each cell, not with the goods' total: 3 in A and 4 in B are listed
// against 5, while the 7 is not.
TEST_F(StockAlarm, ListsTheCellsBelowTheFloorOnly) {
  cell("P", kB, kRed, kM, 4);
  cell("P", kB, "100003", kM, 1);  // a colour outside the goods' group
  auto rs = alarm();
  ASSERT_EQ(rs.size(), 2) << "red M in each warehouse";
  EXPECT_DOUBLE_EQ(rs.number(0, "t_sl"), 3);
  EXPECT_EQ(alarm(kA).size(), 1);
  EXPECT_EQ(alarm("-1", "衬衫P").size(), 2);
  // The key is matched as plain text: as an SQL wildcard "%" would have found both rows.
  EXPECT_EQ(alarm("-1", "%").size(), 0);
  kccx::setStockFloor(db(), "P", 0);
  EXPECT_EQ(alarm().size(), 0);
  // Red L in A goes from 7 to -1, the only cell now under a floor of 0.
  db().exec("UPDATE qmx_tkc SET t_sl=-1 WHERE cm_sn=? AND ck_sn=?", {kL, kA});
  rs = alarm();
  ASSERT_EQ(rs.size(), 1) << "floor 0: negative cells only";
  EXPECT_DOUBLE_EQ(rs.number(0, "t_sl"), -1);
  db().exec("UPDATE qmx_goods SET g_zdkc=NULL");
  EXPECT_EQ(alarm().size(), 0) << "no floor, no alarm";
}

// One audited receipt of 10 into A and one audited sale of 3 from B are expected in date order,
// with receipts in rksl and sales in cksl. The second receipt has status 0 and stays out.
TEST_F(StockAlarm, TheMovementsAreTheGoodsAuditedReceiptsReturnsAndSales) {
  db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name) VALUES ('S1', '华达制衣')");
  db().exec("INSERT INTO qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status, a_name) VALUES "
            "('CJ1', 'S1', ?, '2024-03-01', 1, '小王'), ('CJ2', 'S1', ?, '2024-03-02', 0, '小王')",
            {kA, kA});
  db().exec("INSERT INTO qmx_jhsp (j_sn, g_sn, jh_sl) VALUES ('CJ1', 'P', 10), ('CJ2', 'P', 4)");
  // The sale is at 18:00 on the last day asked for, so the end date has to cover that whole day.
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, ck_sn, ls_xsrq, ls_status) VALUES ('XS1', ?, '2024-03-31 18:00:00', 1)",
            {kB});
  db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl) VALUES ('XS1', 'P', 3)");
  auto rs = db().query(kccx::goodsMovements("P", "-1", "2024-03-01", "2024-03-31"));
  ASSERT_EQ(rs.size(), 2) << "the pending receipt is not listed";
  EXPECT_EQ(rs.text(0, "dnote"), "进货入库");
  EXPECT_EQ(rs.text(0, "ghskh"), "华达制衣");
  EXPECT_DOUBLE_EQ(rs.number(0, "rksl"), 10);
  EXPECT_EQ(rs.text(1, "dnote"), "销售出库");
  EXPECT_DOUBLE_EQ(rs.number(1, "cksl"), 3);
  EXPECT_EQ(db().query(kccx::goodsMovements("P", kA, "2024-03-01", "2024-03-31")).size(), 1);
  // This range misses the receipt by one day at its start and the sale by one day at its end; the
  // pending receipt lies inside it and still does not count.
  EXPECT_EQ(db().query(kccx::goodsMovements("P", "-1", "2024-03-02", "2024-03-30")).size(), 0);
}

// Writes month-end stock per warehouse straight into qmx_kcjs and reads it back for the twelve
// months of 2024, all warehouses together unless one is named.
class MonthlyCost : public StockRepairTest {
 protected:
  void month(const QString& m, const QString& wh, double qty, double value) {
    db().exec("INSERT INTO qmx_kcjs (js_rq, ck_sn, js_sl, js_zje) VALUES (?,?,?,?)", {m, wh, qty, value});
  }
  db::ResultSet cost(const QString& wh = "-1") {
    return db().query(kccx::monthlyStockCost(db(), "2024-01", "2024-12", wh, "所有仓库"));
  }
};

// March adds up to 10 + 5 = 15 pieces worth 100 + 60.5 = 160.5. Its net sales are 3 - 1 = 2
// pieces, or 30 - 10 = 20 in money. The newest month comes first, so February is row 1 and its
// 40.004 is rounded to 40. December 2023 falls outside the range.
TEST_F(MonthlyCost, SumsTheWarehousesPerMonthWithTheMonthsNetPurchasesAndSales) {
  month("2024-03", kA, 10, 100);
  month("2024-03", kB, 5, 60.5);
  month("2024-02", kA, 4, 40.004);
  month("2023-12", kA, 1, 1);
  month("2024-03", "999999", 99, 99);  // no such warehouse
  goods("P");
  row("xs", "P", kA, "2024-03-05 10:00:00", 3, 10);
  row("xt", "P", kA, "2024-03-06 10:00:00", -1, 10);
  row("cj", "P", kB, "2024-03-01 10:00:00", 6, 5);
  const auto rs = cost();
  ASSERT_EQ(rs.size(), 2);
  EXPECT_EQ(rs.text(0, "js_rq"), "2024-03");
  EXPECT_EQ(rs.text(0, "ckname"), "所有仓库");
  EXPECT_DOUBLE_EQ(rs.number(0, "sl"), 15);
  EXPECT_DOUBLE_EQ(rs.number(0, "zje"), 160.5);
  EXPECT_DOUBLE_EQ(rs.number(0, "xssl"), 2);
  EXPECT_DOUBLE_EQ(rs.number(0, "xsje"), 20);
  EXPECT_DOUBLE_EQ(rs.number(0, "cgsl"), 6);
  EXPECT_DOUBLE_EQ(rs.number(1, "zje"), 40) << "two decimals";
  EXPECT_TRUE(rs.value(1, "xssl").isNull()) << "a month without sales";
  const auto a = cost(kA);
  EXPECT_DOUBLE_EQ(a.number(0, "sl"), 10);
  EXPECT_TRUE(a.value(0, "cgsl").isNull()) << "the purchase was in B";
}

// March has two warehouse rows but must give one bar, so with May there are two list rows and two
// bars.
TEST_F(MonthlyCost, TheChartHasOneBarPerMonth) {
  month("2024-03", kA, 10, 100);
  month("2024-03", kB, 5, 60.5);
  month("2024-05", kA, 4, 40);
  TF_Kccb& form = forms::get<TF_Kccb>();
  form.FormActivate();
  // The years are set before the tab is switched, since the switch starts the query that reads
  // them.
  form.months().year1->setValue(2024);
  form.months().year2->setValue(2024);
  form.tabs->setCurrentIndex(1);  // the chart tab runs the query
  EXPECT_EQ(form.list().size(), 2);
  EXPECT_EQ(form.chartBars(), 2);
  forms::destroyAll();
}

}  // namespace
