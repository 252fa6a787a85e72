/*
 * Checks the correction of a warehouse's average cost, both through the list with its dialog and
 * through avgcostedit::correctCost directly. A correction sets the cost in the stock row, carries
 * it into the newest ledger row of that product and warehouse, and recomputes the product average
 * from the stocks. Further tests cover the list's filters, the limit to an operator's own
 * warehouses, the printout and the main window entries.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/prices/rules/avgcostedit.h"
#include "masterdata/prices/spjjxg.h"
#include "masterdata/prices/spjjxg_modi.h"
#include "posting/ledgers/avgcost.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "shell/main/mainform.h"
#include "tests/masterdata_prices/pricesfixture.h"
#include "tests/report/pdftools.h"

namespace {

// The base case is one product with 10 pieces at 5 in 100001 and 30 at 7 in 100002. The expected
// averages below are worked out from these figures.
class AvgCostTest : public PricesTest {
 protected:
  void SetUp() override {
    PricesTest::SetUp();
    // Amounts are rounded to this many decimals, so it is fixed here for the expected values to
    // hold.
    settings::amountDecimals = 2;
    db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100002','B库','100002,')");
    addGoods({"10000001", "衬衫", 6, 100, 1});
    addStock("10000001", "100001", 10, 5);
    addStock("10000001", "100002", 30, 7);
  }
  void addStock(const QString& goods, const QString& warehouse, double qty, double cost) {
    // kc_sl and kc_zsl start out equal. The product average is weighted by kc_zsl, which is why
    // later tests change that column alone.
    db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,?,0)",
              {goods, warehouse, qty, qty, cost});
  }
  // Writes a ledger row whose value is stock times cost, and returns its id so that a test can
  // follow that very row. The row gets no date; a test that needs one sets it afterwards.
  qint64 addLedgerRow(const QString& warehouse, double stock, double cost) {
    return db()
        .query("insert into qmx_goodslist (g_sn,ck_sn,gl_flag,gl_kc,gl_pjjj,gl_kczje) values ('10000001',?,'jh',?,?,?) "
               "returning id",
               {warehouse, stock, cost, stock * cost})
        .value(0, "id")
        .toLongLong();
  }
  qint64 stockId(const QString& warehouse) {
    return db().scalar("select id from qmx_kcsp where g_sn='10000001' and ck_sn=?", {warehouse}).toLongLong();
  }
  // Shows each row as product@warehouse, since one product appears once for each warehouse holding
  // it.
  QStringList shown(TF_Spjjxg& l) {
    QStringList out;
    for (int r : l.shownRows()) out << l.dataset().text(r, "g_sn") + "@" + l.dataset().text(r, "ck_sn");
    return out;
  }
};

}  // namespace

TEST_F(AvgCostTest, CorrectingOneWarehouseSetsItsNewestLedgerRowAndTheProductAverage) {
  const qint64 olderB = addLedgerRow("100002", 20, 6.5);
  const qint64 otherA = addLedgerRow("100001", 10, 5);
  // Inserted last, so it is the newest row of 100002. The two before it, an older one there and
  // one of the other warehouse, must stay untouched.
  const qint64 newestB = addLedgerRow("100002", 30, 7);

  TF_Spjjxg& list = forms::get<TF_Spjjxg>();
  list.FormActivate();
  ASSERT_TRUE(list.focusRow("id", stockId("100002")));
  scripts["TF_Spjjxg_Modi"] = [](QWidget& w) {
    auto& d = static_cast<TF_Spjjxg_Modi&>(w);
    EXPECT_EQ(d.lblWarehouse->text(), "B库");
    EXPECT_EQ(d.lblCost->text(), "7(元)");
    EXPECT_EQ(d.edtCost->value(), 7);
    // Letters cannot be typed: a cost typed as "9a" stays the number 9.
    d.edtCost->setFocus();
    d.edtCost->clear();
    // The letter and the percent sign must be swallowed by the field, leaving the 9.
    QTest::keyClicks(d.edtCost, "9a%");
    EXPECT_EQ(d.edtCost->text(), "9");
    d.edtCost->setValue(9);
    d.btnOKClick();
  };
  list.btnModiClick();

  EXPECT_EQ(number("select kc_cbj from qmx_kcsp where id=?", {stockId("100002")}), 9);
  EXPECT_EQ(number("select kc_cbj from qmx_kcsp where id=?", {stockId("100001")}), 5);
  // (5 × 10 + 9 × 30) / 40
  EXPECT_EQ(number("select g_pjjj from qmx_goods where g_sn='10000001'"), 8);
  EXPECT_EQ(number("select g_cbj from qmx_goods where g_sn='10000001'"), 8);
  const auto row = [&](qint64 id) { return db().query("select gl_pjjj, gl_kczje from qmx_goodslist where id=?", {id}); };
  EXPECT_EQ(row(newestB).value(0, "gl_pjjj").toDouble(), 9);
  // The stock value follows the new cost: 30 × 9 = 270.
  EXPECT_EQ(row(newestB).value(0, "gl_kczje").toDouble(), 270);
  EXPECT_EQ(row(olderB).value(0, "gl_pjjj").toDouble(), 6.5);
  // Still 20 × 6.5, so the correction did not reach back to the older row.
  EXPECT_EQ(row(olderB).value(0, "gl_kczje").toDouble(), 130);
  EXPECT_EQ(row(otherA).value(0, "gl_pjjj").toDouble(), 5);
  // The list shows the new cost in the corrected row.
  EXPECT_EQ(list.currentValue("kc_cbj").toDouble(), 9);
}

// Newest means the latest document date, not the highest id. Correcting a backdated row would have
// no effect on later postings, because they take the cost of the row with the latest date.
TEST_F(AvgCostTest, TheCorrectedRowIsTheOneLaterPostingsTakeTheirCostFrom) {
  const auto dated = [&](const QString& date, double cost) {
    const qint64 id = addLedgerRow("100002", 30, cost);
    db().exec("update qmx_goodslist set gl_kdrq=? where id=?", {date, id});
    return id;
  };
  const qint64 latestDay = dated("2024-03-05 10:00:00", 7);
  // Entered afterwards for an earlier day: the higher id, not the newest row.
  const qint64 backdated = dated("2024-03-01 09:00:00", 6);
  avgcostedit::correctCost(db(), stockId("100002"), 9, 2);
  EXPECT_EQ(number("select gl_pjjj from qmx_goodslist where id=?", {latestDay}), 9);
  EXPECT_EQ(number("select gl_pjjj from qmx_goodslist where id=?", {backdated}), 6);
  // A posting on the following day reads the corrected 9, not the 6 of the row entered last.
  EXPECT_EQ(posting::costPrice(db(), "10000001", "100002", "2024-03-06"), 9);
}

// The steps build on each other: the average of 8 set by the first correction is the value that
// must survive the second.
TEST_F(AvgCostTest, WithoutLedgerRowsOrBookStockOnlyWhatExistsChanges) {
  // No ledger row: stock row and product average only.
  EXPECT_EQ(avgcostedit::correctCost(db(), stockId("100002"), 9, 2), 8);
  EXPECT_EQ(db().scalar("select count(*) from qmx_goodslist").toInt(), 0);
  EXPECT_EQ(number("select g_pjjj from qmx_goods where g_sn='10000001'"), 8);

  // Book stocks adding up to 0: the product keeps its average.
  db().exec("update qmx_kcsp set kc_zsl=-kc_zsl where ck_sn='100001'");
  // The book stocks are now -10 and 10. Their sum of 0 cannot serve as a divisor, so 0 is returned
  // and the product keeps its 8, while the stock row still takes the new cost.
  db().exec("update qmx_kcsp set kc_zsl=10 where ck_sn='100002'");
  EXPECT_EQ(avgcostedit::correctCost(db(), stockId("100002"), 4, 2), 0);
  EXPECT_EQ(number("select kc_cbj from qmx_kcsp where id=?", {stockId("100002")}), 4);
  EXPECT_EQ(number("select g_pjjj from qmx_goods where g_sn='10000001'"), 8);
  EXPECT_EQ(number("select g_cbj from qmx_goods where g_sn='10000001'"), 8);

  // Rounded to the amount decimals: (5 × 1 + 6 × 2) / 3 = 5.666…
  db().exec("update qmx_kcsp set kc_zsl=1 where ck_sn='100001'");
  db().exec("update qmx_kcsp set kc_zsl=2 where ck_sn='100002'");
  EXPECT_EQ(avgcostedit::correctCost(db(), stockId("100002"), 6, 2), 5.67);
}

TEST_F(AvgCostTest, ListFiltersByWarehouseTextAndZeroCost) {
  addGoods({"10000002", "毛衣", 1, 2, 1});
  // This product is flagged as stopped and must not show up in the list, although it has stock and
  // a cost of 0.
  addGoods({"10000003", "停用", 1, 2, 1, "1000", true});
  addStock("10000002", "100002", 3, 0);
  addStock("10000003", "100002", 3, 0);
  TF_Spjjxg& list = forms::get<TF_Spjjxg>();
  list.FormActivate();
  EXPECT_EQ(list.comCk->itemText(0), "所有仓库");
  EXPECT_EQ(shown(list), (QStringList{"10000001@100001", "10000001@100002", "10000002@100002"}));
  // 10 + 30 + 3; with the stopped product it would be 46.
  EXPECT_EQ(list.grid()->summaryValue("kc_sl").toDouble(), 43);
  list.comCk->setCurrentIndex(2);  // B库
  EXPECT_EQ(shown(list), (QStringList{"10000001@100002", "10000002@100002"}));
  // The filters add up: in B库 the shirt costs 7, so the sweater with its cost of 0 remains.
  list.chkZero->setChecked(true);
  EXPECT_EQ(shown(list), (QStringList{"10000002@100002"}));
  list.chkZero->setChecked(false);
  // The second text is trimmed and found in the middle of the product code.
  for (const char* text : {"毛衣", " 0002 "}) {
    list.edtSearch->setText(text);
    list.search();
    EXPECT_EQ(shown(list), (QStringList{"10000002@100002"})) << text;
  }
  // Wildcards typed into the box are no wildcards.
  for (const char* text : {"%", "_"}) {
    // Taken as LIKE wildcards, either sign would match the products on show; as plain characters
    // they occur in none.
    list.edtSearch->setText(text);
    list.search();
    EXPECT_TRUE(shown(list).isEmpty()) << text;
  }
}

TEST_F(AvgCostTest, BoundOperatorSeesOnlyOwnWarehouses) {
  settings::csCgyh = "1";
  // Operator 100002 is entered in ck_asn of B库, so with the setting on that is the one warehouse
  // left.
  state::curOperatorSn = "100002";
  state::curRoleSn = "100003";
  TF_Spjjxg& list = forms::get<TF_Spjjxg>();
  list.FormActivate();
  // Cleared before the first ASSERT, which could end the test early and leave the setting on.
  settings::csCgyh.clear();
  // A bound operator does not get the entry for all warehouses either.
  ASSERT_EQ(list.comCk->count(), 1);
  EXPECT_EQ(list.comCk->itemText(0), "B库");
  EXPECT_EQ(shown(list), (QStringList{"10000001@100002"}));
}

TEST_F(AvgCostTest, PrintoutNamesTheOperatorAndSumsTheStock) {
  TF_Spjjxg& list = forms::get<TF_Spjjxg>();
  list.FormActivate();
  const QString pdf = folder->file("spjj.pdf");
  list.costReport(QDateTime(QDate(2026, 12, 16), QTime(9, 30))).exportPdf(pdf);
  // Runs of whitespace become single blanks, so that 合计 40, the sum of 10 and 30, can be searched
  // as one text.
  const QString t = pdftools::text(pdf).simplified();
  for (const char* want : {"商品均价信息", "操作员：admin", "打印时间：2026-12-16 09:30:00", "序号", "库存数量", "成本均价",
                           "合计 40"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << "\n" << t.toStdString();
}

TEST_F(AvgCostTest, MainWindowOpensTheScreensUnderTheirRights) {
  const auto* avg = TF_MainForm::entry("btn_Menu3_Btn7");
  ASSERT_TRUE(avg);
  EXPECT_EQ(avg->panel, 3);
  EXPECT_EQ(avg->module, "kcgl");
  EXPECT_EQ(avg->rights, (QList<int>{17}));
  EXPECT_EQ(avg->item, "商品均价修改");
  // The target is checked before it is called, so a missing one fails the test here.
  ASSERT_TRUE(bool(avg->target));
  EXPECT_EQ(avg->target().objectName(), "TF_Spjjxg");
  const auto* tj = TF_MainForm::entry("btn_Menu6_Btn10");
  ASSERT_TRUE(tj && tj->target);
  EXPECT_EQ(tj->target().objectName(), "TF_Sptj");
}
