// Opening stock: an entry's rows and rounding, its change, the refusals
// after business, and the bulk deletion that keeps goods with business.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "core/services/oplog.h"
#include "stock/rules/qckc_opening.h"
#include "tests/cfkb/cfkb_fixture.h"

namespace {

// Enters opening stock through a colour-and-size grid and follows it into the stock rows, cells,
// goods ledger and month totals, then changes or deletes it. The goods share groups of two colours
// and two sizes, so each grid has four cells, of which the tests fill the first. Entries go to
// warehouse kB, and the month figures are read for that warehouse as well, mostly as differences
// around a call.
class Opening : public CfkbTest {
 protected:
  void SetUp() override {
    CfkbTest::SetUp();
    for (const char* c : {kRed, "100003"}) db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {c});
    for (const char* s : {kM, kL}) db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('G1', ?)", {s});
    for (const char* g : {"N1", "N2", "N3"}) {
      shirt(g);
      db().exec("UPDATE qmx_goods SET colorz_sn='C1', cmz_sn='G1', g_bz='旧货' WHERE g_sn=?", {g});
    }
    // The month's rows must exist before the first entry, because the tests read month totals as a
    // starting value.
    ensureMonthStockRows(db(), "2026-03");
  }
  void enter(const QString& goods, double firstCell, double cost, bool change = false) {
    matrix::ColorSizeMatrix m;
    // Each call starts from a new grid, and only its first cell is set, so firstCell is also the
    // total quantity of the entry or change.
    stock::openingGrid(db(), goods, m);
    m.setQuantity(0, 0, firstCell);
    stock::saveOpening(db(), {.goodsSn = goods, .warehouseSn = kB, .grid = &m, .cost = cost, .change = change,
                              .today = "2026-03-10", .operatorName = "小王", .defaultUserName = "张三"},
                       settings);
  }
  double month(const char* column) {
    return number(QString("SELECT %1 FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn=?").arg(column), {kB});
  }
  // Returns the text of a UserError, or an empty string if the call went through; any other
  // exception escapes and fails the test.
  std::string refusal(const std::function<void()>& f) {
    try {
      f();
    } catch (const UserError& e) {
      return e.text().toStdString();
    }
    return "";
  }
};

TEST_F(Opening, AnEntryWritesEveryCellAndARoundedOpeningRowFiveYearsBack) {
  const double before = month("js_zje");
  enter("N1", 3, 2.345);
  EXPECT_DOUBLE_EQ(number("SELECT kc_sl FROM qmx_kcsp WHERE g_sn='N1' AND ck_sn=?", {kB}), 3);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_tkc WHERE g_sn='N1' AND ck_sn=?", {kB}), 4);  // zeros included
  const auto l = db().query("SELECT * FROM qmx_goodslist WHERE g_sn='N1'");
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l.text(0, "gl_flag"), "qc");
  EXPECT_EQ(l.text(0, "gl_djh"), "");
  // The entry is made on 2026-03-10; its row is dated 1 January of the year five years earlier.
  EXPECT_EQ(l.text(0, "gl_kdrq"), "2021-01-01");
  EXPECT_EQ(l.text(0, "ghs_name"), "期初建账");
  EXPECT_EQ(l.text(0, "gl_note"), "旧货");
  // 3 x 2.345 = 7.035 is rounded to 7.04 in all three amounts, and the month total grows by the
  // rounded value too. The unit cost on the goods keeps its third decimal.
  for (const char* c : {"gl_zje", "gl_kczje", "gl_je"}) EXPECT_DOUBLE_EQ(l.number(0, c), 7.04) << c;
  EXPECT_NEAR(month("js_zje") - before, 7.04, 1e-9);
  for (const char* c : {"g_jj", "g_scjj", "g_pjjj"})
    EXPECT_DOUBLE_EQ(number(QString("SELECT %1 FROM qmx_goods WHERE g_sn='N1'").arg(c)), 2.345) << c;
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslistmx WHERE g_sn='N1'"), 4);
  // A second entry for the same goods and warehouse is refused unless it is marked as a change.
  EXPECT_EQ(refusal([&] { enter("N1", 1, 1); }), "当前仓库中已存在该商品，不能重复建账！");
  testsupport::expectLedgersAgree(db());
}

TEST_F(Opening, AChangeMovesTheDifferencesAndOnlyTheOpeningRow) {
  enter("N1", 10, 5);
  // The stock synchronisation's unnumbered row of the pair.
  db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, gl_kc, "
            "gl_kczje, ghs_name) VALUES ('qc', '', '2026-03-09', 'N1', ?, 0, 5, 0, 0, 10, 50, '同步')",
            {kB});
  // Read after the extra row is in place, so that the differences below come from the change
  // alone.
  const double kc = gKc("N1"), value = month("js_zje");
  enter("N1", 12, 6, true);
  EXPECT_DOUBLE_EQ(gKc("N1") - kc, 2);
  // The value goes from 10 x 5 = 50 to 12 x 6 = 72, so the month moves by 22 and not by the full
  // new value.
  EXPECT_NEAR(month("js_zje") - value, 22, 1e-9);
  EXPECT_DOUBLE_EQ(number("SELECT gl_zje FROM qmx_goodslist WHERE ghs_name='期初建账'"), 72);
  // This row has the same flag, empty number, goods and warehouse as the opening row, so those
  // columns alone do not tell the two apart. Its 50 and 10 must survive the change.
  EXPECT_DOUBLE_EQ(number("SELECT gl_kczje FROM qmx_goodslist WHERE ghs_name='同步'"), 50);
  EXPECT_DOUBLE_EQ(number("SELECT gl_kc FROM qmx_goodslist WHERE ghs_name='同步'"), 10);
}

TEST_F(Opening, GoodsWithBusinessCanNeitherBeChangedNorDeleted) {
  for (const char* g : {"N1", "N2", "N3"}) enter(g, 4, 5);
  // N2 moved on by a transfer, N3 sold from the warehouse.
  db().exec("INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, a_name) VALUES ('DB2603100001', 'N2', 1, 5, 5, "
            "'小王')");
  db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj) "
            "VALUES ('db', 'DB2603100001', '2026-03-10', 'N2', ?, -1, 5)",
            {kB});
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, ck_sn, ls_status) VALUES ('XS2603100001', ?, 0)", {kB});
  db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, a_name) VALUES ('XS2603100001', 'N3', 1, 9, '小王')");
  db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj) "
            "VALUES ('xs', 'XS2603100001', '2026-03-10', 'N3', ?, 1, 5)",
            {kB});
  EXPECT_EQ(refusal([&] { enter("N3", 1, 1, true); }), "该商品发生过业务，不能修改建账信息！");
  // Refusals come back in the result instead of being thrown, so N1 is deleted although N2 and N3
  // are not. Each refusal names the document that stands in the way.
  const auto d = stock::deleteOpenings(db(), {"N1", "N2", "N3"}, kB, "2026-03-10", "小王");
  EXPECT_EQ(stock::openingDeletionSummary(d), "成功删除：1  个商品信息。");
  ASSERT_EQ(d.refused.size(), 2);
  EXPECT_EQ(d.refused[0], "商品编号：N2 商品名称：衬衫N2  已发生过业务，单据号：DB2603100001 不能删除！");
  EXPECT_TRUE(d.refused[1].contains("XS2603100001"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcsp WHERE g_sn='N1'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_tkc WHERE g_sn='N1'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE g_sn='N1'"), 0);
  EXPECT_DOUBLE_EQ(gKc("N1"), 0);
  // One stock row each for N2 and N3 remains.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcsp WHERE g_sn IN ('N2','N3')"), 2);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"),
            "删除期初建账商品数据商品编号：N1，商品名称：衬衫N1，操作员：小王，仓库编号：100002，库存数量：4");
}

}  // namespace
