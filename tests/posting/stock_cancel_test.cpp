// The cancels of loss, overflow, split, bundle and stocktake on documents
// shaped as their audits leave them: each gives back the stock, cells,
// costs, month rows and ledgers as they were; the stocktake's later-business
// refusal; and each cancel whole or absent under failures and kills.
#include <gtest/gtest.h>

#include "core/services/oplog.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/kinds/stock_cancel.h"
#include "posting/ledgers/tempstock.h"
#include "tests/posting/cancel_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

// Builds documents directly in their audited state: header, lines and cells go in as rows, and the
// stock is moved with the posting routines, without running an audit. A test then cancels the
// document through the posting code and compares a picture of the shop taken before the document
// with one taken after. The audited() helper covers the four kinds that move stock line by line,
// and stocktake() covers the count, whose rows have another shape. What these helpers write must
// stay in step with what the cancels undo, or the comparison fails for reasons outside the cancel.
struct StockLine {
  QString goods, warehouse;
  double qty;  // signed as the ledger row stores it
  // Unit price of the document line and the ledger row; for a bundle's goods and a split's parts
  // it also becomes the goods' average cost.
  double price;
  std::vector<receipt_rows::Cell> cells;
};

// Adds a second warehouse and goods without cells to the cancel fixture, so that a split can cross
// warehouses and a document can hold goods that have no colour and size rows.
class StockCancel : public CancelTest {
 protected:
  void SetUp() override {
    CancelTest::SetUp();
    db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_asn) VALUES ('02', '分仓', '100001,')");
    // The documents below are dated in this month, so its rows exist before a picture is taken.
    ensureMonthStockRows(db(), "2026-03");
    // An empty stock row keeps its cost when its last row goes.
    stockRow("G2", "02", 0, 3);
    // G3 is kept without colours and sizes: 5 at 4.
    shirt("G3");
    receipt("CJ2603050003", {{"G3", 5, 4, {}}});
    audit("CJ2603050003");
  }

  // A stock document as its window saves it and its audit leaves it: header
  // audited, lines and cells, one ledger row per line moving the stock,
  // the cells moved, the colour-and-size ledger copied, the month rows taken.
  void audited(const QString& docNo, const QString& date, const QString& headerGoods,
               const std::vector<StockLine>& lines) {
    // The number's first two letters decide the kind: BS2603100001 gives "bs", which is also the
    // ledger row's flag.
    const QString p = docNo.left(2).toLower();
    const documents::TDocKind& k = kind(docNo.left(2).toLatin1().constData());
    // Splits and bundles name one goods in the header and a warehouse on each line and cell;
    // losses and overflows have neither.
    const bool perLine = p == "cf" || p == "kb";
    db::Row header{{"gl_djh", docNo}, {"ck_sn", "100001"}, {k.header.date, date}, {k.header.status, 1},
                   {k.header.checker, "审核员"}, {k.header.checkDate, date}, {"a_name", "小王"}};
    if (perLine) header.push_back({"g_sn", headerGoods});
    db::insertRow(db(), k.header.table, header);
    // Collected as a set so that each warehouse's month rows are refreshed once, after the stock
    // has moved.
    std::set<QString> warehouses{"100001"};
    for (const StockLine& l : lines) {
      qint64 tid = 0;
      // The header's goods without cells gets no document line, just a ledger row with tid 0. In
      // the split of G3, G3 itself is such a row, while G1 and G2 get lines.
      if (!l.cells.empty() || l.goods != headerGoods) {
        // The document holds the quantity without a sign; the direction is kept in the ledger row.
        db::Row line{{"gl_djh", docNo}, {"g_sn", l.goods}, {k.lines.quantity, std::abs(l.qty)},
                     {k.lines.price, l.price}, {"a_name", "小王"}};
        if (perLine) line.push_back({"ck_sn", l.warehouse});
        tid = db::insertRow(db(), k.lines.table, line);
        db().exec(QString("UPDATE %1 SET tid=id WHERE id=?").arg(k.lines.table), {tid});
        for (const auto& c : l.cells) {
          db::Row cell{{"gl_djh", docNo}, {"g_sn", l.goods}, {"cm_sn", c.size}, {"color_sn", c.colour},
                       {"t_sl", c.qty}, {"a_name", "小王"}, {"tid", tid}};
          if (perLine) cell.push_back({"ck_sn", l.warehouse});
          db::insertRow(db(), k.sizes.table, cell);
        }
      }
      // The balance columns go in as 0, and the new row's id is handed to moveStock right after.
      const qint64 id = db::insertRow(
          db(), "qmx_goodslist",
          {{"gl_flag", p}, {"gl_djh", docNo}, {"gl_kdrq", date}, {"g_sn", l.goods}, {"ck_sn", l.warehouse},
           {"gl_sl", l.qty}, {"gl_dj", l.price}, {"gl_je", l.qty * l.price}, {"gl_zje", l.qty * l.price},
           {"gl_sqsl", 0}, {"gl_sqje", 0}, {"gl_kc", 0}, {"gl_kczje", 0}, {"gl_pjjj", l.price}, {"tid", tid},
           {"id2", 0}});
      posting::moveStock(db(), {id, l.goods, l.warehouse, l.qty, l.qty, l.price}, ctx.settings);
      // The total over the warehouses is kept on the goods itself and is moved here by hand, next
      // to the warehouse's stock.
      db().exec("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?", {l.qty, l.goods});
      warehouses.insert(l.warehouse);
    }
    // The cells move once per document, after the loop has written them. A loss and a bundle take
    // cells out, an overflow and a split put them in; the last two kinds go by the warehouse of
    // each line.
    if (p == "bs") posting::tempStockSub(db(), k.sizes.table, docNo, "100001");
    if (p == "by") posting::tempStockAdd(db(), k.sizes.table, docNo, "100001");
    if (p == "cf") posting::tempStockAddPerLine(db(), k.sizes.table, docNo);
    if (p == "kb") posting::tempStockSubPerLine(db(), k.sizes.table, docNo);
    posting::copyLedgerDetail(db(), k.sizes.table, docNo);
    if (p == "kb")
      for (const StockLine& l : lines) posting::setGoodsAverage(db(), l.goods, l.price, ctx.settings);
    // Just the parts coming in take their line's price as average. In the split of G3 into G1 at 2
    // and G2 at 3, G3 is skipped because its quantity is negative.
    if (p == "cf")
      for (const StockLine& l : lines)
        if (l.qty > 0) posting::setGoodsAverage(db(), l.goods, l.price, ctx.settings);
    for (const QString& wh : warehouses) posting::refreshMonthRows(db(), wh, date);
  }

  // G1 counted in the main warehouse: red M 5 of 6, and the audit's row for
  // the uncounted red L (4 before, now 0).
  void stocktake(const QString& docNo, const QString& date) {
    db::insertRow(db(), "qmx_kcpd",
                  {{"gl_djh", docNo}, {"pd_rq", date}, {"ck_sn", "100001"}, {"pd_status", 1}, {"pd_checker", "审核员"},
                   {"pd_chkrq", date}, {"a_name", "小王"}});
    // kc_sl and kc_zsl record the 10 pieces from before the count, so G1 must still stand at 10
    // when this is called.
    const qint64 line = db::insertRow(db(), "qmx_kcpdsp",
                                      {{"gl_djh", docNo}, {"g_sn", "G1"}, {"pd_sl", 5}, {"pd_dj", 5}, {"pd_zje", 25},
                                       {"id2", 1}, {"kc_sl", 10}, {"kc_zsl", 10}, {"a_name", "小王"}});
    db().exec("UPDATE qmx_kcpdsp SET tid=id WHERE id=?", {line});
    db::insertRow(db(), "qmx_kcpdspmx",
                  {{"gl_djh", docNo}, {"g_sn", "G1"}, {"cm_sn", "M"}, {"color_sn", "01"}, {"t_sl", 5}, {"t_oldsl", 6},
                   {"a_name", "小王"}, {"tid", line}});
    // The tid of -1 marks a cell that was not on the counted line. The cancel has to delete it and
    // leave the counted M cell in place.
    db::insertRow(db(), "qmx_kcpdspmx",
                  {{"gl_djh", docNo}, {"g_sn", "G1"}, {"cm_sn", "L"}, {"color_sn", "01"}, {"t_sl", 0}, {"t_oldsl", 4},
                   {"a_name", "小王"}, {"tid", -1}});
    // The difference of the count: M goes from 6 to 5 and L from 4 to 0, so -5 pieces at 5, or
    // -25.
    const qint64 id = db::insertRow(
        db(), "qmx_goodslist",
        {{"gl_flag", "pd"}, {"gl_djh", docNo}, {"gl_kdrq", date}, {"g_sn", "G1"}, {"ck_sn", "100001"}, {"gl_sl", -5},
         {"gl_dj", 5}, {"gl_je", -25}, {"gl_zje", -25}, {"gl_sqsl", 0}, {"gl_sqje", 0}, {"gl_kc", 0},
         {"gl_kczje", 0}, {"gl_pjjj", 5}, {"tid", line}, {"id2", 1}});
    posting::moveStock(db(), {id, "G1", "100001", -5, -5, 5}, ctx.settings);
    db().exec("UPDATE qmx_goods SET g_kc=g_kc-5 WHERE g_sn='G1'");
    posting::applyStocktake(db(), "qmx_kcpdspmx", docNo, "100001");
    posting::copyLedgerDetail(db(), "qmx_kcpdspmx", docNo);
    posting::refreshMonthRows(db(), "100001", date);
  }

  // The number is captured by value because the operation runs after this call has returned. It
  // works on the database it is given, so that the crash helpers can choose the connection.
  crash::Operation cancelOp(const QString& docNo) {
    return [this, docNo](db::Database& d) {
      posting::cancelDocument(d, kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
    };
  }
  // Reads one column of the document's row; the tests also use it for the checker.
  QString status(const QString& table, const QString& column, const QString& docNo) {
    return text(QString("SELECT %1 FROM %2 WHERE gl_djh=?").arg(column, table), {docNo});
  }
};

// Each case is compared with the shop just before its own document, so the picture must be taken
// before audited() runs.
TEST_F(StockCancel, EachCancelLeavesTheShopAsBeforeItsAudit) {
  struct Case {
    const char* name;
    const char* docNo;
    QString headerGoods;
    std::vector<StockLine> lines;
  };
  // Losses and overflows leave the header's goods empty, so each of their goods gets a document
  // line. The bundle's price is that of its parts: 2 x 5 + 1 x 9 = 19.
  const Case cases[] = {
      {"a loss of two lines", "BS2603100001", "", {{"G1", "100001", -2, 5, {{"01", "M", 2}}}, {"G2", "100001", -1, 9, {{"01", "M", 1}}}}},
      {"an overflow", "BY2603100001", "", {{"G1", "100001", 3, 6, {{"01", "L", 3}}}}},
      {"a split of G3 into G1 here and G2 in the other warehouse", "CF2603100001", "G3",
       {{"G3", "100001", -1, 4, {}}, {"G1", "100001", 2, 2, {{"01", "M", 2}}}, {"G2", "02", 1, 3, {{"01", "L", 1}}}}},
      {"a bundle of G1 and G2 into G3", "KB2603100001", "G3",
       {{"G1", "100001", -2, 5, {{"01", "M", 2}}}, {"G2", "100001", -1, 9, {{"01", "M", 1}}}, {"G3", "100001", 1, 19, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened for each case and not committed here, which is meant to keep one case's rows out of
    // the next.
    db::ScopedTransaction isolate(db());
    const Picture before = picture();
    audited(c.docNo, "2026-03-10", c.headerGoods, c.lines);
    testsupport::expectLedgersAgree(db());
    // Without this, a document that changed nothing would let a cancel that does nothing pass.
    ASSERT_FALSE(differences(before, picture()).isEmpty());
    const int logs = logCount();
    cancelAny(c.docNo);
    // The differences are joined into one string so that a failure prints them.
    EXPECT_EQ(differences(before, picture()).join("\n").toStdString(), "");
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {c.docNo}), 0);
    const documents::TDocKind& k = kind(QString(c.docNo).left(2).toLatin1().constData());
    // Status back to 0 and the checker empty, read as one string.
    EXPECT_EQ(status(k.header.table, k.header.status, c.docNo) + "/" + status(k.header.table, k.header.checker, c.docNo),
              "0/");
    EXPECT_EQ(logCount(), logs + 1);
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(StockCancel, AStocktakeGoesBackToWhatItsCountFoundAndDropsTheCellsItAdded) {
  const Picture before = picture();
  stocktake("PD2603100001", "2026-03-10");
  // 10 before, less the 5 found missing.
  EXPECT_EQ(number("SELECT kc_sl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), 5);
  cancelAny("PD2603100001");
  EXPECT_EQ(differences(before, picture()).join("\n").toStdString(), "");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE gl_djh='PD2603100001'"), 1) << "the tid<0 cell is gone";
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "取消审核库存盘点单：PD2603100001");
  testsupport::expectLedgersAgree(db());
}

// The stocktake sets G1 to a counted figure, so a later sale of G1 rests on that count and has to
// go first.
TEST_F(StockCancel, AStocktakeIsRefusedWhileACountedGoodsMovedAfterItEvenTheSameDay) {
  stocktake("PD2603100001", "2026-03-10");
  // In the other warehouse and of goods not counted: no hindrance.
  receipt("CJ2603100009", {{"G2", 1, 9, {{"01", "M", 1}}}}, [] {
    Header h;
    h.date = "2026-03-10";
    return h;
  }());
  audit("CJ2603100009");
  SaleHeader s;
  s.date = "2026-03-10";
  // Dated the same day as the stocktake, so comparing the dates alone can't tell which came first.
  sale("XS2603100001", {{"G1", 1, 9, 5, {{"01", "M", 1}}}}, s);
  auditSale("XS2603100001");

  const int logs = logCount();
  const auto stockBefore = picture();
  const QString refusal = testsupport::userErrorText([&] { cancelAny("PD2603100001"); });
  // Names the sale and not the G2 receipt, which was also entered after the count.
  EXPECT_EQ(refusal.toStdString(),
            "在【2026-03-10】日期之后盘点商品已发生业务，\r\n\r\n单号为：【XS2603100001】，\r\n\r\n该盘点单 "
            "PD2603100001 不能撤销！");
  EXPECT_TRUE(differences(stockBefore, picture()).isEmpty());
  // The refusal must not leave a log entry either.
  EXPECT_EQ(logCount(), logs);

  // Once the sale is cancelled, the stocktake can be.
  cancelAny("XS2603100001");
  cancelAny("PD2603100001");
  EXPECT_EQ(status("qmx_kcpd", "pd_status", "PD2603100001"), "0");
  testsupport::expectLedgersAgree(db());
}

TEST_F(StockCancel, TheWindowsRoutinesAskTheirQuestionAndSkipItInABatch) {
  // Left "ok" by any cancel an earlier test of the binary ran.
  state::cancelResult.clear();
  // The window routines take the operator and role from global state and not from ctx.
  state::curOperatorName = "小王";
  state::curRoleSn = state::kAdminRole;
  stocktake("PD2603100001", "2026-03-10");
  audited("BS2603100001", "2026-03-10", "", {{"G2", "100001", -1, 9, {{"01", "M", 1}}}});
  // Stops at its question: nothing is cancelled and cancelResult stays empty.
  posting::cancelAuditStocktake("PD2603100001");
  EXPECT_EQ(messages->last(), "您的操作将取消当前的单据，确认吗？");
  EXPECT_TRUE(state::cancelResult.isEmpty()) << "No cancels nothing";
  // With this set, the call by number goes through to "ok", where the one before stopped at its
  // question.
  state::detailTable = "kcpd";
  posting::cancelAuditByNumber("BS2603100001");
  EXPECT_EQ(state::cancelResult, "ok");
  EXPECT_EQ(status("qmx_bsd", "bs_status", "BS2603100001"), "0");
  // Global state outlives the test, so the later tests of the binary would otherwise start with
  // it.
  state::resetHandOver();
  state::resetLogin();
}

TEST_F(StockCancel, EachCancelIsWholeOrAbsentWhicheverStatementFailsAndWhereverKilled) {
  stocktake("PD2603100001", "2026-03-10");
  audited("BS2603100001", "2026-03-10", "", {{"G2", "100001", -1, 9, {{"01", "M", 1}}}});
  audited("BY2603100001", "2026-03-10", "", {{"G1", "100001", 3, 6, {{"01", "L", 3}}}});
  audited("CF2603100001", "2026-03-10", "G3",
          {{"G3", "100001", -1, 4, {}}, {"G2", "02", 1, 3, {{"01", "L", 1}}}});
  audited("KB2603100001", "2026-03-10", "G3", {{"G1", "100001", -2, 5, {{"01", "M", 2}}}, {"G3", "100001", 1, 10, {}}});
  // The stocktake comes last because the bundle and the overflow entered after it move G1, and it
  // is refused until both are cancelled.
  for (const QString docNo : {"KB2603100001", "CF2603100001", "BY2603100001", "BS2603100001", "PD2603100001"}) {
    SCOPED_TRACE(docNo.toStdString());
    const crash::Operation op = cancelOp(docNo);
    // The invariant is built before the first failure, while the document is still audited. The
    // lower bound on the count shows that statements really were made to fail.
    EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 5);
  }
}

// Kills the cancel at random moments, where the test above fails it statement by statement. The
// split is used because it touches two warehouses, the stocktake because it also deletes cells.
TEST_F(StockCancel, ACancelKilledAtRandomIsWholeOrAbsent) {
  audited("CF2603100001", "2026-03-10", "G3",
          {{"G3", "100001", -1, 4, {}}, {"G1", "100001", 2, 2, {{"01", "M", 2}}}, {"G2", "02", 1, 3, {{"01", "L", 1}}}});
  stocktake("PD2603100001", "2026-03-10");
  for (const QString docNo : {"CF2603100001", "PD2603100001"}) {
    SCOPED_TRACE(docNo.toStdString());
    const crash::Operation op = cancelOp(docNo);
    crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 12);
  }
}

}  // namespace
