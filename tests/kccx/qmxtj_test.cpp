// The purchase-sales-stock statistics: each ledger kind's line and side,
// the summary's balances per goods over the warehouses, the exact key of
// the stock query's opener, and the window's view and cancel of a line's
// document on a really audited receipt.
#include <gtest/gtest.h>

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/printdata.h"
#include "stock/kccx/kccx.h"
#include "stock/kccx/qmxtj.h"
#include "stock/rules/qmxtj_stats.h"
#include "tests/kccx/kccx_fixture.h"
#include "tests/posting/cancel_fixture.h"

namespace {

// Helpers for reading the ledger through a March 2026 filter. Tests write ledger rows with row(),
// keep the ids it returns and look those ids up in the result, so they do not depend on the order
// of the lines.
class MovementStats : public StockRepairTest {
 protected:
  kccx::MovementFilter march() {
    kccx::MovementFilter f;
    f.from = "2026-03-01";
    f.to = "2026-03-31";
    return f;
  }
  // Sale-side cost of a row: gl_cbj and gl_zcb.
  void costed(qint64 id, double cost) {
    // The total follows the signed quantity, so a return of -2 at cost 12 is stored as -24. The
    // reports have to turn that sign round themselves.
    db().exec("UPDATE qmx_goodslist SET gl_cbj=?, gl_zcb=?*gl_sl WHERE id=?", {cost, cost, id});
  }
  // movementLines only builds the query for the filter; it is run here.
  db::ResultSet lines(const kccx::MovementFilter& f) { return db().query(kccx::movementLines(db(), f)); }
  static int rowOfId(const db::ResultSet& rs, qint64 id) {
    for (int i = 0; i < rs.size(); ++i)
      if (rs.value(i, "id").toLongLong() == id) return i;
    // -1 stands for no such line, which several tests expect on purpose.
    return -1;
  }
  static int rowOf(const db::ResultSet& rs, const QString& goods) {
    for (int i = 0; i < rs.size(); ++i)
      if (rs.text(i, "g_sn") == goods) return i;
    return -1;
  }
};

// Rows of every kind listed go in together and are checked one by one against the same result, so
// a kind that disturbed another would show as well.
TEST_F(MovementStats, EachKindIsOneLineOfItsTypeOnItsSide) {
  goods("P");
  struct Case {
    const char* flag;
    double qty, price;
    const char* type;  // nullptr: no line
    double in, inAmount, out, outAmount;
  };
  // The kind and the sign of the quantity together choose type and side. A sale of -2 at 20
  // becomes a customer return with 2 and 40 in, while a count of -3 stays on the in side as -3 and
  // -15. A department issue is stored positive and still goes out. A zero opening row and the kind
  // bf give no line.
  const Case cases[] = {
      {"qc", 10, 5, "期初数", 10, 50, 0, 0},
      {"qc", 0, 5, nullptr, 0, 0, 0, 0},
      {"cj", 10, 5, "采购入库单", 10, 50, 0, 0},
      {"ct", -4, 5, "采购退货单", 0, 0, 4, 20},
      {"xs", 3, 20, "商品销售单", 0, 0, 3, 60},
      {"xs", -2, 20, "顾客退货单", 2, 40, 0, 0},
      {"xt", -1, 20, "顾客退货单", 1, 20, 0, 0},
      {"pd", -3, 5, "库存盘点单", -3, -15, 0, 0},
      {"db", -4, 5, "库存调拨出库", 0, 0, 4, 20},
      {"db", 4, 5, "库存调拨入库", 4, 20, 0, 0},
      {"bs", -1, 5, "商品报损", 0, 0, 1, 5},
      {"by", 2, 5, "商品报溢", 2, 10, 0, 0},
      {"cf", -1, 5, "被拆分出库", 0, 0, 1, 5},
      {"kb", 1, 5, "捆绑入库", 1, 5, 0, 0},
      {"ly", 2, 5, "部门领用单", 0, 0, 2, 10},
      {"hh", 1, 5, "客户还货", 1, 5, 0, 0},
      {"bf", -1, 5, nullptr, 0, 0, 0, 0},
  };
  std::vector<qint64> ids;
  // The ids are pushed in table order, so ids[i] belongs to cases[i] in the loop below.
  for (const Case& c : cases) ids.push_back(row(c.flag, "P", kA, "2026-03-10", c.qty, c.price));
  const db::ResultSet rs = lines(march());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int r = rowOfId(rs, ids[i]);
    SCOPED_TRACE(std::string(c.flag) + " " + std::to_string(c.qty));
    if (!c.type) {
      EXPECT_LT(r, 0);
      continue;
    }
    ASSERT_GE(r, 0);
    EXPECT_EQ(rs.text(r, "dnote"), c.type);
    EXPECT_DOUBLE_EQ(rs.number(r, "rksl"), c.in);
    EXPECT_DOUBLE_EQ(rs.number(r, "rkje"), c.inAmount);
    EXPECT_DOUBLE_EQ(rs.number(r, "cksl"), c.out);
    EXPECT_DOUBLE_EQ(rs.number(r, "ckje"), c.outAmount);
    // The price stands only on the side that moved. The test is for non-zero, not for positive, so
    // the count's -3 still expects its price on the in side.
    EXPECT_DOUBLE_EQ(rs.number(r, "rkdj"), c.in ? c.price : 0);
    EXPECT_DOUBLE_EQ(rs.number(r, "ckdj"), c.out ? c.price : 0);
  }
}

TEST_F(MovementStats, AtCostSalesAndReturnsTakeTheirCostAndOnlyThePeriodCounts) {
  goods("P");
  const qint64 sale = row("xs", "P", kA, "2026-03-10", 3, 20);
  const qint64 back = row("xs", "P", kA, "2026-03-11", -2, 20);
  costed(sale, 12);
  costed(back, 12);
  // Three receipts probe the edges: one second before March, the start of 1 April, and the evening
  // of the last day. The filter's end is a bare date, yet 18:00 on that day must still count.
  row("cj", "P", kA, "2026-02-28 23:59:59", 1, 5);
  row("cj", "P", kA, "2026-04-01", 1, 5);
  const qint64 last = row("cj", "P", kA, "2026-03-31 18:00:00", 1, 5);
  kccx::MovementFilter f = march();
  f.atCost = true;
  const db::ResultSet rs = lines(f);
  ASSERT_EQ(rs.size(), 3) << "rows of the last day count, those around the period not";
  const int s = rowOfId(rs, sale), b = rowOfId(rs, back);
  EXPECT_DOUBLE_EQ(rs.number(s, "ckdj"), 12);
  EXPECT_DOUBLE_EQ(rs.number(s, "cksl"), 3);
  // 3 x 12, where the sale price would give 60.
  EXPECT_DOUBLE_EQ(rs.number(s, "ckje"), 36);
  EXPECT_DOUBLE_EQ(rs.number(b, "rkdj"), 12);
  EXPECT_DOUBLE_EQ(rs.number(b, "rksl"), 2);
  // The stored cost total is -24; the line shows 2 x 12 = 24.
  EXPECT_DOUBLE_EQ(rs.number(b, "rkje"), 24) << "the cost of a return counts positive";
  EXPECT_GE(rowOfId(rs, last), 0);
}

// P: 10 @ 5 received in A before March; in March 4 moved to B, a count
// 3 short in A and one sold from B at 20 (cost 5). Q lies still in A. R:
// 6 @ 2 in B before March, 1 @ 2 received in A in March.
class MovementSummary : public MovementStats {
 protected:
  void SetUp() override {
    MovementStats::SetUp();
    state::curOperatorName = "小王";
    for (const char* g : {"P", "Q", "R"}) goods(g);
    // The last three numbers are the balance after the row: quantity, value and cost. They are
    // written by hand and must carry on from row to row, because opening and closing are read from
    // them. For P in A that is 10 and 50, then 6 and 30, then 3 and 15.
    row("cj", "P", kA, "2026-02-10", 10, 5, 10, 50, 5);
    row("db", "P", kA, "2026-03-05", -4, 5, 6, 30, 5);
    row("db", "P", kB, "2026-03-05", 4, 5, 4, 20, 5);
    row("pd", "P", kA, "2026-03-06", -3, 5, 3, 15, 5);
    // The sale is priced at 20, but the balance falls by the cost 5, from 4 and 20 to 3 and 15.
    costed(row("xs", "P", kB, "2026-03-07", 1, 20, 3, 15, 5), 5);
    row("cj", "Q", kA, "2026-02-01", 5, 3, 5, 15, 3);
    row("cj", "R", kB, "2026-02-01", 6, 2, 6, 12, 2);
    row("cj", "R", kA, "2026-03-03", 1, 2, 1, 2, 2);
  }
  void TearDown() override {
    state::curOperatorName.clear();
    MovementStats::TearDown();
  }
  db::ResultSet summary(bool periodOnly, bool atCost = false) {
    kccx::MovementFilter f = march();
    f.atCost = atCost;
    // The name passed in is the one under which the scratch rows are stored in qmx_qmxhz; the
    // first test below checks that no other name appears there.
    return kccx::movementSummary(db(), "小王", f, periodOnly);
  }
  // The expected numbers come in pairs of quantity and value: opening, in, out, closing. A failed
  // ASSERT leaves only this helper, so the calling test goes on with its next goods.
  static void expectRow(const db::ResultSet& rs, const QString& goods, std::array<double, 8> want) {
    const int r = rowOf(rs, goods);
    ASSERT_GE(r, 0) << goods.toStdString();
    const char* columns[] = {"gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(rs.number(r, columns[i]), want[i]) << goods.toStdString() << " " << columns[i];
  }
};

TEST_F(MovementSummary, OpeningPlusInMinusOutIsTheClosingOverEveryWarehouse) {
  const db::ResultSet rs = summary(true);
  // In: the transfer's 4 (20) and the count's -3 (-15); out: the transfer's
  // 4 (20) and the sale's 1 (20); closing 3 in A and 3 in B.
  expectRow(rs, "P", {10, 50, 1, 5, 5, 40, 6, 30});
  EXPECT_LT(rowOf(rs, "Q"), 0) << "no row in the period";
  // R's warehouse B did not move in March, but its 6 are still there.
  expectRow(rs, "R", {6, 12, 1, 2, 0, 0, 7, 14});
  // At cost the sale counts 5, so out is 20 + 5 = 25 and the values balance: 50 + 5 - 25 = 30.
  // With the sale price above, out is 40 and only the quantities add up.
  expectRow(summary(true, true), "P", {10, 50, 1, 5, 5, 25, 6, 30});
  const db::ResultSet whole = summary(false);
  // Without the period restriction a goods that did not move is listed too, its closing equal to
  // its opening.
  expectRow(whole, "Q", {5, 15, 0, 0, 0, 0, 5, 15});
  expectRow(whole, "P", {10, 50, 1, 5, 5, 40, 6, 30});
  // Run after several summaries, so none of them may have left rows under another name.
  EXPECT_DOUBLE_EQ(number("SELECT count(*) FROM qmx_qmxhz WHERE a_name<>'小王'"), 0);
}

// The pairs are walked in index order, where rows without a goods or a
// warehouse sort first on one engine and last on the other: they must hide
// no warehouse of the goods around them.
TEST_F(MovementSummary, RowsWithoutGoodsOrWarehouseHideNoPair) {
  // The casts give the list one element type, since a bare nullptr beside a string literal would
  // not compile. The null entry is bound as SQL NULL, which makes a row with neither goods nor
  // warehouse. The 99s would stand out in any total they reached.
  for (const char* g : {static_cast<const char*>("P"), "R", static_cast<const char*>(nullptr)})
    db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_kdrq, g_sn, ck_sn, gl_sl, gl_kc, gl_kczje) "
              "VALUES ('cj', '2026-02-20', ?, NULL, 99, 99, 99)",
              {g ? QVariant(QString::fromLatin1(g)) : QVariant()});
  // The opposite half: a warehouse without a goods.
  db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_kdrq, g_sn, ck_sn, gl_sl, gl_kc, gl_kczje) "
            "VALUES ('cj', '2026-02-20', NULL, ?, 99, 99, 99)",
            {kA});
  const db::ResultSet rs = summary(false);
  expectRow(rs, "P", {10, 50, 1, 5, 5, 40, 6, 30});
  expectRow(rs, "Q", {5, 15, 0, 0, 0, 0, 5, 15});
  expectRow(rs, "R", {6, 12, 1, 2, 0, 0, 7, 14});
}

TEST_F(MovementSummary, TheSummaryOfOneWarehouseAndTheKeyAndClassFilters) {
  kccx::MovementFilter f = march();
  f.warehouseSn = kB;
  const db::ResultSet b = kccx::movementSummary(db(), "小王", f, true);
  // B has no row of P before March, so the opening is 0. The transfer brings 4 (20), the sale
  // takes 1 (20), and the balance left is 3 (15).
  expectRow(b, "P", {0, 0, 4, 20, 1, 20, 3, 15});
  EXPECT_LT(rowOf(b, "R"), 0) << "R did not move in B";
  f = march();
  f.key = "Q";
  // Q has no row in March, so it is found only because the last argument is false.
  EXPECT_EQ(kccx::movementSummary(db(), "小王", f, false).size(), 1);
  // The key Q stays set, so both conditions apply together and no goods is left.
  f.classCode = "99";
  EXPECT_TRUE(kccx::movementSummary(db(), "小王", f, false).empty());
}

TEST_F(MovementStats, TheExactKeyMatchesWholeValuesOnly) {
  goods("P");
  goods("P1");
  row("cj", "P", kA, "2026-03-02", 1, 5);
  row("cj", "P1", kA, "2026-03-02", 1, 5);
  kccx::MovementFilter f = march();
  f.key = "P";
  // An ordinary key also matches inside a longer code, so P finds P1 as well.
  EXPECT_EQ(lines(f).size(), 2);
  f.exact = true;
  const db::ResultSet rs = lines(f);
  ASSERT_EQ(rs.size(), 1);
  EXPECT_EQ(rs.text(0, "g_sn"), "P");
  f.key = "P%";
  f.exact = false;
  EXPECT_TRUE(lines(f).empty()) << "the pattern characters are literal";
}

TEST_F(MovementStats, OpeningRowsListWhateverTheirDateAndZeroOnesOnRequest) {
  goods("P");
  row("qc", "P", kA, "2025-01-01", 10, 5);
  row("qc", "P", kB, "2025-01-01", 0, 5);
  row("cj", "P", kA, "2026-03-02", 1, 5);
  // Both opening rows lie outside March and are listed all the same, while the March receipt is
  // not an opening row. Passing true drops the one with quantity 0.
  EXPECT_EQ(db().query(kccx::openingLines(db(), march(), false)).size(), 2);
  const db::ResultSet rs = db().query(kccx::openingLines(db(), march(), true));
  ASSERT_EQ(rs.size(), 1);
  EXPECT_EQ(rs.text(0, "dnote"), "期初数");
}

// The window on a shop whose receipt CJ2603050002 (3 of G2 at 9) is
// really audited.
class MovementWindow : public CancelTest {
 protected:
  void SetUp() override {
    CancelTest::SetUp();
    settings::canSeeCost = settings::canSeeSalePrice = true;
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
  }
  // The windows go first and the base fixture last. The modal runner, rights, role and operator
  // are global and would otherwise carry over into the next test.
  void TearDown() override {
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    settings::canSeeCost = settings::canSeeSalePrice = false;
    state::resetHandOver();
    state::resetLogin();
    CancelTest::TearDown();
  }
  TF_Qmxtj& opened() {
    TF_Qmxtj& form = forms::get<TF_Qmxtj>();
    form.activate();
    form.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
    form.search();
    return form;
  }
  int lineOf(TF_Qmxtj& form, const QString& docNo) {
    // The rows are fetched anew on each call, because cancelling a document makes the window
    // search again and older line numbers no longer hold.
    const db::ResultSet& rs = form.mainRows(TF_Qmxtj::Detail);
    for (int i = 0; i < rs.size(); ++i)
      if (rs.text(i, "gl_djh") == docNo) return i;
    return -1;
  }
};

TEST_F(MovementWindow, ALinesDocumentIsViewedAndItsAuditCancelled) {
  TF_Qmxtj& form = opened();
  const int line = lineOf(form, "CJ2603050002");
  ASSERT_GE(line, 0);
  EXPECT_EQ(form.mainRows(TF_Qmxtj::Detail).text(line, "dnote"), "采购入库单");
  // The commands work on the grid's current row, so it has to be chosen before a button is
  // pressed.
  form.mainGrid(TF_Qmxtj::Detail)->setCurrentRow(line);
  QString viewed;
  form.showDocument = [&](report::Report& r) { viewed = r.variable("djh"); };
  form.btnChakan2Click();
  EXPECT_EQ(viewed, posting::quoted("CJ2603050002"));

  // The answer is set before the click, because the question is asked and answered inside it.
  messages->answer(msg::Answer::No);
  form.btn_UnChkClick();
  EXPECT_GE(lineOf(form, "CJ2603050002"), 0) << "No keeps it";
  messages->answer(msg::Answer::Yes);
  form.btn_UnChkClick();
  // The status going from 1 to 0 is the cancel itself; the checks after it cover the window's
  // refreshed list and the agreement of the ledgers.
  EXPECT_EQ(text("SELECT j_status FROM qmx_jhd WHERE j_sn='CJ2603050002'"), "0");
  EXPECT_LT(lineOf(form, "CJ2603050002"), 0) << "the list ran again";
  testsupport::expectLedgersAgree(db());
}

TEST_F(MovementWindow, TheSummaryRefusesLineCommandsAndTheOpenerNarrowsToItsGoods) {
  TF_Qmxtj& form = opened();
  form.rHzbClick();
  // The form is never shown here, so plain isVisible() would be false for both boxes.
  // isVisibleTo() tells whether a box would appear along with its form.
  EXPECT_TRUE(form.chkBq->isVisibleTo(&form));
  EXPECT_FALSE(form.chkQcjz->isVisibleTo(&form));
  ASSERT_GE(form.mainRows(TF_Qmxtj::Summary).size(), 1);
  form.btn_UnChkClick();
  EXPECT_EQ(messages->last(), "取消审核操作只能在“明细表”进行。");
  form.btn_JgtbClick();
  EXPECT_EQ(messages->last(), "价格同步作只能在“明细表”进行。");
  // Both refusals must leave the receipt audited, not merely show their message.
  EXPECT_EQ(text("SELECT j_status FROM qmx_jhd WHERE j_sn='CJ2603050002'"), "1");

  // "查看明细" of the stock query: G2 exactly, under the goods' caption.
  TF_Kccx& query = forms::get<TF_Kccx>();
  query.activate();
  int g2 = -1;
  for (int i = 0; i < query.stockList().size(); ++i)
    if (query.stockList().text(i, "g_sn") == "G2") g2 = i;
  ASSERT_GE(g2, 0);
  query.cxGrid1->setCurrentRow(g2);
  bool shown = false;
  // The runner stands in for the modal loop and gets the window that the button opens, so these
  // checks run inside btn_CkmxClick(). A failed ASSERT leaves only the lambda, and if the runner
  // is not called nothing in it is checked. The flag shown covers both cases.
  windowing::setModalRunner([&](QWidget& w) {
    auto* stats = qobject_cast<TF_Qmxtj*>(&w);
    ASSERT_NE(stats, nullptr);
    stats->activate();
    shown = true;
    EXPECT_EQ(stats->keyBox()->text(), "G2");
    EXPECT_TRUE(stats->chkJq->isChecked());
    EXPECT_EQ(stats->currentView(), TF_Qmxtj::Detail);
    EXPECT_TRUE(stats->windowTitle().startsWith("商品库存明细表("));
  });
  query.btn_CkmxClick();
  EXPECT_TRUE(shown);
  // The goods code travels to the window through this global, which must be empty again afterwards
  // so that G2 is not carried into a later opening.
  EXPECT_TRUE(kccx::statsGoodsSn.isEmpty());
}

}  // namespace
