// The stock query's lists and footer, and the check form's repairs as the
// operator drives them, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "stock/kccx/kccx.h"
#include "platform/grid/numberedit.h"
#include "stock/kccx/kccx_hd.h"
#include "stock/kccx/kccx_jj.h"
#include "stock/kccx/kccx_tb.h"
#include "stock/kccx/stockwarehouses.h"
#include "stock/rules/kccx_query.h"
#include "tests/kccx/kccx_fixture.h"

namespace {

// Fixture with two goods whose quantities and costs differ in ways that show which figure a query
// used. The tests either drive a form from forms::get and read its lists and footers, or call the
// query functions in kccx directly.
class StockQuery : public StockRepairTest {
 protected:
  // P: book 10 at 5 in A and 30 at 7 in B, current 8 and 30.
  void SetUp() override {
    StockRepairTest::SetUp();
    settings::canSeeCost = settings::canSeeSalePrice = true;
    state::curOperatorName = "小王";
    goods("P", 1, 38);
    db().exec("UPDATE qmx_goods SET g_sj=10, g_zdkc=50, ghs_sn='S1' WHERE g_sn='P'");
    stock("P", kA, 8, 10, 5, 1);
    stock("P", kB, 30, 30, 7);
    goods("Z", 3);
    db().exec("UPDATE qmx_goods SET ghs_sn='S2' WHERE g_sn='Z'");
    // Z has two pieces but no book stock. Its warehouse cost of 4 differs from the goods' own 3,
    // so a result tells which of the two was taken.
    stock("Z", kA, 2, 0, 4);
  }
  // The rights, settings and operator name are globals, so they are reset here for the next test.
  // The forms go first, while the base fixture is still up. The operator and role codes are not
  // reset here; tests that set them clear them themselves.
  void TearDown() override {
    forms::destroyAll();
    settings::canSeeCost = settings::canSeeSalePrice = false;
    settings::csCgyh.clear();
    state::curOperatorName.clear();
    StockRepairTest::TearDown();
  }
  // Runs the list's statement straight from a filter, without a form and its input boxes.
  db::ResultSet list(const kccx::StockFilter& f) { return db().query(kccx::currentStock(db(), f)); }
  // Gives the first row of the goods, or -1 when it is absent. Check the result before using it as
  // an index.
  int rowOf(const db::ResultSet& rs, const QString& goods) {
    for (int i = 0; i < rs.size(); ++i)
      if (rs.text(i, "g_sn") == goods) return i;
    return -1;
  }
};

TEST_F(StockQuery, AllWarehousesWeighTheCostByBookStockAndTheFooterSumsTheStockRows) {
  TF_Kccx& form = forms::get<TF_Kccx>();
  form.FormActivate();
  const db::ResultSet& rs = form.stockList();
  const int p = rowOf(rs, "P");
  ASSERT_GE(p, 0);
  // The quantity is the current 8 + 30 = 38, but the cost is weighted by book stock: (10 x 5 + 30
  // x 7) / 40 = 6.5. The value then multiplies current quantity by that cost: 38 x 6.5 = 247.
  EXPECT_DOUBLE_EQ(rs.number(p, "kcsl"), 38);
  EXPECT_DOUBLE_EQ(rs.number(p, "cbjj"), 6.5);
  EXPECT_DOUBLE_EQ(rs.number(p, "kczje"), 247);
  EXPECT_DOUBLE_EQ(rs.number(rowOf(rs, "Z"), "cbjj"), 3) << "no book stock: the goods' cost";
  EXPECT_EQ(form.cxGrid1->footerText("kczje"), "258.00") << "8x5 + 30x7 + 2x4, not the rows' values";
  EXPECT_EQ(form.cxGrid1->footerText("kcsl"), "40");
  form.comCk->setCode(kA);  // re-runs the list
  // The row is looked up again because choosing a warehouse has re-run the list. With one
  // warehouse the cost is its own 5, and the value takes the current 8 pieces, not the 10 in the
  // book: 8 x 5 = 40.
  const int a = rowOf(form.stockList(), "P");
  EXPECT_DOUBLE_EQ(form.stockList().number(a, "kcsl"), 8);
  EXPECT_DOUBLE_EQ(form.stockList().number(a, "cbjj"), 5);
  EXPECT_DOUBLE_EQ(form.stockList().number(a, "kczje"), 40);
}

TEST_F(StockQuery, TheSearchConditionsApplyToOneRun) {
  TF_Kccx& form = forms::get<TF_Kccx>();
  form.FormActivate();
  // Supplier S1 leaves P, whose 38 pieces are below 50. The next click runs without these
  // conditions, so Z comes back.
  form.setSearchConditions({"S1", "<", 50});
  form.btnCx1Click();
  ASSERT_EQ(form.stockList().size(), 1);
  EXPECT_EQ(form.stockList().text(0, "g_sn"), "P");
  form.btnCx1Click();
  EXPECT_EQ(form.stockList().size(), 2);
  // 39 lies between P's current 38 and its book total of 40, so an empty list shows that the
  // current quantity is compared.
  form.setSearchConditions({"", ">=", 39});
  form.btnCx1Click();
  EXPECT_EQ(form.stockList().size(), 0);
  // A comparison from outside the list is no condition at all.
  kccx::StockFilter f;
  f.comparison = "<0 OR 1=1 --";
  EXPECT_EQ(list(f).size(), 2);
}

TEST_F(StockQuery, ABoundOperatorSeesOnlyHisWarehouses) {
  settings::csCgyh = "1";
  state::curOperatorSn = "900001";
  state::curRoleSn = "200002";
  db().exec("UPDATE qmx_ckxx SET ck_asn='900001,' WHERE ck_sn=?", {kB});
  db().exec("UPDATE qmx_ckxx SET ck_asn='' WHERE ck_sn=?", {kA});
  TF_Kccx& form = forms::get<TF_Kccx>();
  form.FormActivate();
  // The choice stays on all warehouses, and the list is still cut down to B: P counts 30 rather
  // than 38, and Z, stocked in A alone, is missing. The limit therefore works in the query as well
  // as in the combo.
  EXPECT_EQ(form.comCk->code(), "-1");
  EXPECT_EQ(form.comCk->count(), 2);
  const int p = rowOf(form.stockList(), "P");
  ASSERT_GE(p, 0);
  EXPECT_DOUBLE_EQ(form.stockList().number(p, "kcsl"), 30);
  EXPECT_EQ(rowOf(form.stockList(), "Z"), -1);
  state::curOperatorSn.clear();
  state::curRoleSn.clear();
}

TEST_F(StockQuery, ABoundOperatorsWarehousesAreThoseNamingHimAsAWholeItem) {
  settings::csCgyh = "1";
  state::curOperatorSn = "10";
  state::curRoleSn = "200002";
  db().exec("UPDATE qmx_ckxx SET ck_asn='' WHERE ck_sn=?", {kA});
  struct Case {
    const char* list;
    QStringList warehouses;  // one empty code: bound to none
  };
  // The list is split at commas and compared item by item: "110" merely contains "10" and "1,0"
  // merely has its digits, so neither matches. The item counts at the end of the list with or
  // without a trailing comma.
  for (const Case& c : {Case{"110", {""}}, Case{"110,10", {kB}}, Case{"10,", {kB}}, Case{"1,0", {""}}}) {
    db().exec("UPDATE qmx_ckxx SET ck_asn=? WHERE ck_sn=?", {QString::fromLatin1(c.list), kB});
    EXPECT_EQ(kccx::operatorWarehouses(), c.warehouses) << c.list;
  }
  state::curOperatorSn.clear();
  state::curRoleSn.clear();
}

TEST_F(StockQuery, EachTabSearchesWithItsOwnFilterRow) {
  cell("P", kA, kRed, kM, 8);
  cell("Z", kA, kRed, kM, 2);
  row("cj", "P", kA, "2024-02-01 09:00:00", 10, 5, 10, 50, 5);
  TF_Kccx& form = forms::get<TF_Kccx>();
  form.FormActivate();
  form.tkey->setText("Z");
  form.btnCx1Click();
  ASSERT_EQ(form.stockList().size(), 1);
  // Showing a tab runs its query, with no button click needed.
  form.tabs->setCurrentIndex(TF_Kccx::CellView);
  EXPECT_EQ(form.cellList().size(), 2) << "the first tab's goods box filters only its own list";
  EXPECT_EQ(form.cxGrid4->footerText("g_sn"), "记录数：2");
  form.tkey4->setText("P");
  form.searchKey();
  ASSERT_EQ(form.cellList().size(), 1) << "F2 runs the shown tab's query";
  EXPECT_EQ(form.cellList().text(0, "g_sn"), "P");
  // This filter is set while the cell tab is still showing and takes effect when the history tab
  // is opened. The one record is P's ledger row.
  form.comCk2->setCode(kA);
  form.tabs->setCurrentIndex(TF_Kccx::HistoryView);
  EXPECT_EQ(form.cxGrid2->footerText("g_sn"), "记录数：1");
  form.tabs->setCurrentIndex(TF_Kccx::StockView);
  EXPECT_EQ(form.stockList().size(), 1) << "its own key still in place";

  // Without the cost right the cost columns are hidden, the rest shown.
  settings::canSeeCost = false;
  // Column visibility follows the cost right at activation, so the open form has to be activated
  // again after the right changes.
  form.FormActivate();
  for (const char* c : {"g_scjj", "cbjj", "kczje"}) EXPECT_FALSE(form.cxGrid1->isColumnVisible(c)) << c;
  EXPECT_TRUE(form.cxGrid1->isColumnVisible("kcsl"));
  EXPECT_TRUE(form.cxGrid1->isColumnVisible("xszje"));
  EXPECT_FALSE(form.cxGrid4->isColumnVisible("g_jj"));
}

TEST_F(StockQuery, HistoryShowsTheBalanceAtTheEndOfTheDay) {
  row("cj", "P", kA, "2024-02-01 09:00:00", 10, 5, 10, 50, 5);
  // The sale falls in the last second of the day and must still count for that day: the balance is
  // 10 on the 2nd and 10 - 2 = 8 on the 3rd. A limit at the start of the 3rd would still give 10.
  row("xs", "P", kA, "2024-02-03 23:59:59", 2, 9, 8, 40, 5);
  const auto at = [&](const QString& day) {
    return kccx::stockAtDay(db(), "小王", kA, day, {}, {});
  };
  EXPECT_EQ(at("2024-01-31").size(), 0) << "before its first row a goods is absent";
  EXPECT_DOUBLE_EQ(at("2024-02-02").number(0, "gl_kc"), 10);
  EXPECT_DOUBLE_EQ(at("2024-02-03").number(0, "gl_kc"), 8);
}

TEST_F(StockQuery, TheCheckFormSynchronisesAndListsNoMore) {
  cell("P", kA, kRed, kM, 8);
  row("cj", "P", kA, "2024-02-01 09:00:00", 10, 5, 10, 50, 5);
  TF_kccx_Hd& hd = forms::get<TF_kccx_Hd>();
  hd.FormActivate();
  ASSERT_EQ(hd.list().size(), 1);
  messages->answer(msg::Answer::Yes);
  TF_Kccx_Tb& tb = forms::get<TF_Kccx_Tb>();
  // The callback runs the check form's search again after the save. That is how hd.list() becomes
  // empty below without the test searching itself.
  tb.setList(hd.list(), [&] { hd.btnSearch1Click(); });
  tb.FormActivate();
  EXPECT_EQ(tb.comKctb->count(), 2);
  tb.comKctb->setCurrentIndex(0);
  tb.btnSaveClick();
  EXPECT_TRUE(messages->texts().contains("同步完成！"));
  EXPECT_EQ(hd.list().size(), 0);
  // The current quantity moved from 8 to the book's 10, not the other way round.
  EXPECT_DOUBLE_EQ(stockValue("kc_sl", "P", kA), 10);
}

TEST_F(StockQuery, TheCostEditRefusesANegativeCostAndSetsOneOrEveryWarehouse) {
  // The only ledger row is in A, so B shows that a cost can be set without any ledger. The
  // returned id is used at the end to read this row's running figures.
  const qint64 a = row("cj", "P", kA, "2024-02-01 09:00:00", 10, 5, 10, 50, 5);
  TF_Kccx_Jj& jj = forms::get<TF_Kccx_Jj>();
  jj.setRow({"P", "衬衫P", kB, "二号仓库", 7});
  jj.FormActivate();
  jj.txjj->setValue(-1);
  jj.btnOKClick();
  EXPECT_EQ(messages->last(), "商品均价不能为负数！");
  EXPECT_DOUBLE_EQ(stockValue("kc_cbj", "P", kB), 7);
  jj.txjj->setValue(9);
  jj.btnOKClick();
  EXPECT_DOUBLE_EQ(stockValue("kc_cbj", "P", kB), 9);
  EXPECT_DOUBLE_EQ(goodsValue("g_pjjj", "P"), 8) << "(10 x 5 + 30 x 9) / 40";
  // The code "-1" stands for all warehouses, so one save sets both A and B.
  jj.setRow({"P", "衬衫P", "-1", "所有仓库", 8});
  jj.FormActivate();
  jj.txjj->setValue(6);
  jj.btnOKClick();
  EXPECT_DOUBLE_EQ(stockValue("kc_cbj", "P", kA), 6);
  EXPECT_DOUBLE_EQ(stockValue("kc_cbj", "P", kB), 6) << "also without a ledger row";
  EXPECT_DOUBLE_EQ(goodsValue("g_pjjj", "P"), 6);
  EXPECT_DOUBLE_EQ(goodsValue("g_cbj", "P"), 6);
  // The ledger row is restated with the new cost: its balance of 10 at 6 is worth 60, where it was
  // written as 50.
  EXPECT_DOUBLE_EQ(running(a).p, 6);
  EXPECT_DOUBLE_EQ(running(a).v, 60);
}

TEST_F(StockQuery, TheProductBrowserFiltersByClassAndTextInPlace) {
  db().exec("INSERT INTO qmx_goodsclass (gc_name, gc_pid, gc_cid, gc_sn, gc_jm, gc_key) VALUES ('上衣', 2, 3, '1001', 'SY', 3)");
  db().exec("UPDATE qmx_goods SET gc_sn='1001', g_jm='CSP' WHERE g_sn='P'");
  db().exec("UPDATE qmx_goods SET gc_sn='1000' WHERE g_sn='Z'");
  goods("D");
  db().exec("UPDATE qmx_goods SET g_jy=1, gc_sn='1001' WHERE g_sn='D'");
  TF_Kccx& form = forms::get<TF_Kccx>();
  form.activate();
  form.tabs->setCurrentIndex(2);
  EXPECT_EQ(form.goodsList().size(), 2) << "P and Z; the disabled D and the placeholder not";
  form.chkDisp->setChecked(true);
  EXPECT_EQ(form.goodsList().size(), 3);
  // The lower-case text finds the class by its initials SY and makes it the current tree item. The
  // goods are narrowed only by the click on the tree that follows.
  form.tlb->setText("sy");
  form.tlbKeyUp();
  ASSERT_NE(form.goodsTree->currentItem(), nullptr);
  EXPECT_EQ(form.goodsTree->currentItem()->text(0), "上衣");
  form.DBTreeView1Click();
  EXPECT_EQ(form.cxGrid3->recordCount(), 2) << "P and D of 上衣";
  // The text works on top of the chosen class: of P and D, only P has the initials CSP.
  form.tbm->setText("csp");
  form.goodsFilter();
  EXPECT_EQ(form.cxGrid3->recordCount(), 1);
  EXPECT_EQ(form.goodsList().size(), 3) << "filtered in place, not read again";
  const db::ResultSet& all = form.goodsList();
  EXPECT_EQ(kccx::browsedRows(all, "", "衬衫").size(), 3u);
  // Class codes match by their beginning: "10" covers both 1000 and 1001, while the full code
  // "1000" leaves Z alone.
  EXPECT_EQ(kccx::browsedRows(all, "10", "").size(), 3u) << "a class and its subclasses";
  EXPECT_EQ(kccx::browsedRows(all, "1000", "").size(), 1u);
}

}  // namespace
