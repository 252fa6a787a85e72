// The colour-and-size stock routines against a fresh database.
#include <gtest/gtest.h>

#include <stdexcept>

#include "posting/ledgers/tempstock.h"
#include "tests/posting/ledger_fixture.h"

using namespace posting;

namespace {

// Checks routines that read a document's colour-and-size rows, move the matching cells in qmx_tkc
// and then rebuild two totals from the cells: g_kc over all warehouses and kc_sl for one. Tests
// seed cells and document rows with the helpers, run a routine, and read cells and totals back. As
// the totals are rebuilt and not incremented, a wrong starting total is corrected on the way.
// Further tests cover the shortage report and the ledger copy, which read the same kind of rows,
// and what is left after a refused table name or a failing step.
class SizeStock : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    db().exec("INSERT INTO qmx_color (color_sn, color_name) VALUES ('C1', '红色'), ('C2', '蓝色')");
    db().exec("INSERT INTO qmx_cm (cm_sn, cm_name) VALUES ('S1', '中号'), ('S2', '大号')");
    goods("G1");
    goods("G2");
  }
  // Writes one document row; the table decides which columns it has. wh is stored only for the two
  // tables with a warehouse per row and oldQty only for the stocktake, and both are ignored
  // elsewhere. Size comes before colour in the arguments.
  void row(const QString& table, const QString& doc, const QString& goodsSn, const QString& size,
           const QString& colour, double qty, int tid = 1, const QString& wh = {}, double oldQty = 0) {
    if (table == "qmx_cfspmx" || table == "qmx_kbspmx")
      db().exec("INSERT INTO " + table + " (gl_djh, g_sn, cm_sn, color_sn, t_sl, tid, ck_sn) VALUES (?,?,?,?,?,?,?)",
                {doc, goodsSn, size, colour, qty, tid, wh});
    else if (table == "qmx_kcpdspmx")
      db().exec("INSERT INTO qmx_kcpdspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, t_oldsl, tid) VALUES (?,?,?,?,?,?,?)",
                {doc, goodsSn, size, colour, qty, oldQty, tid});
    else
      db().exec("INSERT INTO " + table + " (gl_djh, g_sn, cm_sn, color_sn, t_sl, tid) VALUES (?,?,?,?,?,?)",
                {doc, goodsSn, size, colour, qty, tid});
  }
  void cell(const QString& goodsSn, const QString& wh, const QString& size, const QString& colour, double qty) {
    db().exec("INSERT INTO qmx_tkc (g_sn, ck_sn, cm_sn, color_sn, t_sl) VALUES (?,?,?,?,?)",
              {goodsSn, wh, size, colour, qty});
  }
  // NULL for a cell without a row, which the tests tell apart from a cell at 0; hence a QVariant
  // and not a double.
  QVariant cellQty(const QString& goodsSn, const QString& wh, const QString& size, const QString& colour) {
    return db().scalar("SELECT t_sl FROM qmx_tkc WHERE g_sn=? AND ck_sn=? AND cm_sn=? AND color_sn=?",
                       {goodsSn, wh, size, colour});
  }
  double gKc(const QString& goodsSn) { return number("SELECT g_kc FROM qmx_goods WHERE g_sn=?", {goodsSn}); }
  QVariant kcSl(const QString& goodsSn, const QString& wh) {
    return db().scalar("SELECT kc_sl FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {goodsSn, wh});
  }
};

TEST_F(SizeStock, AddAndSubtractMoveCellsAndBringTotalsInLine) {
  const QString A = "100001", B = "200001";
  cell("G1", B, "S1", "C1", 4);  // stock elsewhere counts in g_kc
  cell("G1", A, "S1", "C1", 1);
  // Both totals start wrong, 99 here and 50 in the stock row. Adding the document's 5 to them
  // would give 104 and 55; rebuilding from the cells gives 10 and 6.
  db().exec("UPDATE qmx_goods SET g_kc=99 WHERE g_sn='G1'");  // drifted
  stockRow("G1", A, 50);
  row("qmx_jhspmx", "CJ1", "G1", "S1", "C1", 2);
  row("qmx_jhspmx", "CJ1", "G1", "S2", "C1", 3);  // no cell yet
  row("qmx_jhspmx", "CJ1", "G2", "S1", "C2", 5);  // goods without a stock row
  row("qmx_jhspmx", "OTHER", "G1", "S1", "C1", 100);

  // The cells in A become 1 + 2 = 3 and 0 + 3 = 3, so kc_sl is 6, and B's 4 brings g_kc to 10. The
  // 100 under OTHER stay out.
  tempStockAdd(db(), "qmx_jhspmx", "CJ1", A);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S1", "C1").toDouble(), 3);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S2", "C1").toDouble(), 3);
  EXPECT_DOUBLE_EQ(cellQty("G1", B, "S1", "C1").toDouble(), 4);
  EXPECT_DOUBLE_EQ(gKc("G1"), 10);
  EXPECT_DOUBLE_EQ(kcSl("G1", A).toDouble(), 6);
  EXPECT_DOUBLE_EQ(gKc("G2"), 5);
  EXPECT_TRUE(kcSl("G2", A).isNull());  // the synchronisation creates no stock row

  // Subtracting from a cell that has no row creates it negative; totals
  // lost to NULL are brought in line as drifted ones are.
  db().exec("UPDATE qmx_goods SET g_kc=NULL WHERE g_sn='G1'");
  db().exec("UPDATE qmx_kcsp SET kc_sl=NULL WHERE g_sn='G1'");
  row("qmx_lsxsspmx", "XS1", "G1", "S2", "C2", 3);
  // A now holds 3 + 3 - 3 = 3, and with B's 4 the goods total is 7: the negative cell counts with
  // its sign.
  tempStockSub(db(), "qmx_lsxsspmx", "XS1", A);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S2", "C2").toDouble(), -3);
  EXPECT_DOUBLE_EQ(gKc("G1"), 7);
  EXPECT_DOUBLE_EQ(kcSl("G1", A).toDouble(), 3);

  // A document without colour-and-size rows changes nothing.
  const auto before = db().query("SELECT * FROM qmx_tkc ORDER BY id");
  tempStockAdd(db(), "qmx_jhspmx", "NONE", A);
  EXPECT_EQ(db().query("SELECT * FROM qmx_tkc ORDER BY id").rows, before.rows);
}

TEST_F(SizeStock, SplitAndBundleRowsMoveInTheirOwnWarehouses) {
  // Both stock rows must exist beforehand; the synchronisation creates none, and kcSl would stay
  // NULL.
  stockRow("G1", "100001");
  stockRow("G1", "200001");
  row("qmx_cfspmx", "CF1", "G1", "S1", "C1", 2, 1, "100001");
  row("qmx_cfspmx", "CF1", "G1", "S1", "C1", 5, 2, "200001");
  // No warehouse is passed: by the rows' own ck_sn, 2 go to 100001 and 5 to 200001.
  tempStockAddPerLine(db(), "qmx_cfspmx", "CF1");
  EXPECT_DOUBLE_EQ(kcSl("G1", "100001").toDouble(), 2);
  EXPECT_DOUBLE_EQ(kcSl("G1", "200001").toDouble(), 5);
  EXPECT_DOUBLE_EQ(gKc("G1"), 7);
  tempStockSubPerLine(db(), "qmx_cfspmx", "CF1");
  EXPECT_DOUBLE_EQ(kcSl("G1", "200001").toDouble(), 0);
  EXPECT_DOUBLE_EQ(gKc("G1"), 0);
  // Rows of other tables carry no warehouse.
  EXPECT_THROW(tempStockAddPerLine(db(), "qmx_jhspmx", "CF1"), std::invalid_argument);
}

TEST_F(SizeStock, StocktakeSetsCountedGoodsAndItsCancelRestoresTheCountedCells) {
  const QString A = "100001";
  stockRow("G1", A, 20);
  cell("G1", A, "S1", "C1", 10);
  cell("G1", A, "S2", "C1", 7);  // not counted
  cell("G1", "200001", "S2", "C1", 1);  // another warehouse
  cell("G2", A, "S1", "C1", 4);  // another goods
  row("qmx_kcpdspmx", "PD1", "G1", "S1", "C1", 8, 1, {}, 10);
  row("qmx_kcpdspmx", "PD1", "G1", "S1", "C2", 2, 1, {}, 0);  // a cell not stocked before
  row("qmx_kcpdspmx", "PD1", "G2", "S2", "C2", 9, 0, {}, 0);  // no line: left out

  // A counted goods is set as a whole in this warehouse: 10 becomes 8, the uncounted 7 becomes 0
  // and the new cell gets 2, so kc_sl is 10. With 1 in the other warehouse g_kc is 11. The only
  // row of G2 has tid 0, so its 4 are kept.
  applyStocktake(db(), "qmx_kcpdspmx", "PD1", A);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S1", "C1").toDouble(), 8);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S2", "C1").toDouble(), 0);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S1", "C2").toDouble(), 2);
  EXPECT_DOUBLE_EQ(cellQty("G1", "200001", "S2", "C1").toDouble(), 1);
  EXPECT_DOUBLE_EQ(cellQty("G2", A, "S1", "C1").toDouble(), 4);
  EXPECT_TRUE(cellQty("G2", A, "S2", "C2").isNull());
  EXPECT_DOUBLE_EQ(kcSl("G1", A).toDouble(), 10);
  EXPECT_DOUBLE_EQ(gKc("G1"), 11);

  // Writes back the t_oldsl of the counted rows, 10 and 0. The warehouse total is again 10, now
  // from 10 + 0 + 0, and not the 17 its cells held before the stocktake.
  restoreStocktakeQty(db(), "qmx_kcpdspmx", "PD1", A);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S1", "C1").toDouble(), 10);
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S1", "C2").toDouble(), 0);
  // The uncounted cell's quantity was never recorded; it stays 0.
  EXPECT_DOUBLE_EQ(cellQty("G1", A, "S2", "C1").toDouble(), 0);
  EXPECT_DOUBLE_EQ(kcSl("G1", A).toDouble(), 10);
  EXPECT_THROW(restoreStocktakeQty(db(), "qmx_jhspmx", "PD1", A), std::invalid_argument);
}

TEST_F(SizeStock, ShortageReportNamesEachCellThatWouldGoBelowZero) {
  const QString A = "100001";
  cell("G1", A, "S1", "C1", 5);
  cell("G1", A, "S2", "C1", 5);
  cell("G1", "200001", "S1", "C2", 9);  // another warehouse's stock does not help
  row("qmx_lsxsspmx", "XS1", "G1", "S1", "C1", 7);
  row("qmx_lsxsspmx", "XS1", "G1", "S2", "C1", 3);
  row("qmx_lsxsspmx", "XS1", "G1", "S2", "C1", 2);  // summed with the row above: exactly 5
  row("qmx_lsxsspmx", "XS1", "G1", "S1", "C2", 1);  // never stocked here: counts as 0
  // Demand is summed per cell and set against this warehouse's stock: 5 - 7 = -2 and 0 - 1 = -1
  // are listed, 5 - (3 + 2) = 0 is not. The word passed in ends the closing sentence.
  const QString text = negativeStockReport(db(), "qmx_lsxsspmx", A, "XS1", "销售", settings);
  EXPECT_EQ(text.toStdString(),
            QString("G1 衬衫G1 颜色：红色 尺码：中号\r\n"
                    "G1 衬衫G1 颜色：蓝色 尺码：中号\r\n"
                    "\r\n库存出现负数，不能销售")
                .toStdString());

  // Taking exactly the 5 in stock is no shortage; the further 0.5 below makes it one.
  row("qmx_thspmx", "CT1", "G1", "S1", "C1", 5);
  EXPECT_EQ(negativeStockReport(db(), "qmx_thspmx", A, "CT1", "退货", settings), "");
  row("qmx_thspmx", "CT1", "G1", "S1", "C1", 0.5);
  EXPECT_EQ(negativeStockReport(db(), "qmx_thspmx", A, "CT1", "退货", settings).toStdString(),
            QString("G1 衬衫G1 颜色：红色 尺码：中号\r\n\r\n库存出现负数，不能退货").toStdString());

  LedgerSettings allowed = settings;
  allowed.negativeStockAllowed = true;
  // The rows of XS1 are still short; the setting alone empties the report.
  EXPECT_EQ(negativeStockReport(db(), "qmx_lsxsspmx", A, "XS1", "销售", allowed), "");
}

TEST_F(SizeStock, CopyLedgerDetailTakesTheLineRowsValues) {
  db().exec(
      "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, ck_sn, ghs_sn, u_name, a_name, tid) "
      "VALUES ('xt', 'XT1', '2024-05-01 10:00:00', 'G1', 12, -5, '100001', 'K1', '王五', '张三', 7)");
  row("qmx_xsthspmx", "XT1", "G1", "S1", "C1", 2, 7);
  row("qmx_xsthspmx", "XT1", "G1", "S2", "C1", 3, 7);
  row("qmx_xsthspmx", "XT1", "G2", "S2", "C1", 3, 7);  // no ledger row of its goods
  // The two G1 rows take price, date and names from the ledger row of their goods but keep their
  // own quantities, 2 and 3, against -5 in the ledger.
  copyLedgerDetail(db(), "qmx_xsthspmx", "XT1");
  const auto rs = db().query(
      "SELECT gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, cm_sn, color_sn, ck_sn, ghs_sn, u_name, a_name, tid "
      "FROM qmx_goodslistmx ORDER BY id");
  ASSERT_EQ(rs.size(), 2);
  EXPECT_EQ(rs.text(0, "gl_flag"), "xt");
  EXPECT_EQ(rs.text(0, "gl_kdrq"), "2024-05-01 10:00:00");
  EXPECT_EQ(rs.text(0, "cm_sn"), "S1");
  EXPECT_DOUBLE_EQ(rs.number(0, "gl_sl"), 2);  // unsigned, as entered
  EXPECT_DOUBLE_EQ(rs.number(1, "gl_sl"), 3);
  EXPECT_DOUBLE_EQ(rs.number(1, "gl_dj"), 12);
  EXPECT_EQ(rs.text(1, "ghs_sn"), "K1");
  EXPECT_EQ(rs.text(1, "u_name"), "王五");
  EXPECT_EQ(rs.text(1, "a_name"), "张三");
  EXPECT_EQ(rs.text(1, "tid"), "7");
}

// A table name cannot be bound as an SQL parameter, so the routines take it only from a fixed
// list. A real table that is not on the list, a name with a statement appended and an empty name
// must all end in the same exception, with no transaction left open.
TEST_F(SizeStock, RefusesTablesOutsideTheRegistryBeforeTouchingAnything) {
  for (const QString bad : {"qmx_goods", "qmx_jhspmx; DROP TABLE qmx_tkc", "qmx_tempspxfmx", ""}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_THROW(tempStockAdd(db(), bad, "X", "100001"), std::invalid_argument);
    EXPECT_THROW(syncStockFromTempStock(db(), bad, "X", "100001"), std::invalid_argument);
    EXPECT_THROW(copyLedgerDetail(db(), bad, "X"), std::invalid_argument);
    EXPECT_THROW(negativeStockReport(db(), bad, "100001", "X", "销售", settings), std::invalid_argument);
    EXPECT_THROW(applyStocktake(db(), bad, "X", "100001"), std::invalid_argument);
  }
  EXPECT_TRUE(db().tableExists("qmx_tkc"));
  EXPECT_FALSE(db().inTransaction());
}

TEST_F(SizeStock, AFailingStepUndoesTheWholeMoveOutsideATransaction) {
  stockRow("G1", "100001");
  row("qmx_jhspmx", "CJ1", "G1", "S1", "C1", 2);
  // A goods table that cannot be updated makes the synchronisation fail
  // after the cells have moved; the cells move back with it.
  db().exec("CREATE TRIGGER no_goods BEFORE UPDATE ON qmx_goods BEGIN SELECT RAISE(ABORT, 'locked'); END");
  EXPECT_THROW(tempStockAdd(db(), "qmx_jhspmx", "CJ1", "100001"), db::DbError);
  // NULL, not 2, shows that the new cell was undone along with the failed update of the goods.
  EXPECT_TRUE(cellQty("G1", "100001", "S1", "C1").isNull());
  EXPECT_FALSE(db().inTransaction());

  // Inside a caller's transaction the routine takes back only its own
  // writes; the caller's stay for the caller to commit or not.
  db::ScopedTransaction caller(db());
  // A write made by the caller before the call. That it still reads 4 after the failure shows the
  // undo went no further back than the routine's own start.
  db().exec("UPDATE qmx_kcsp SET kc_zsl=4");
  EXPECT_THROW(tempStockAdd(db(), "qmx_jhspmx", "CJ1", "100001"), db::DbError);
  EXPECT_TRUE(db().inTransaction());
  EXPECT_TRUE(cellQty("G1", "100001", "S1", "C1").isNull());
  EXPECT_DOUBLE_EQ(number("SELECT kc_zsl FROM qmx_kcsp"), 4);
}

}  // namespace
