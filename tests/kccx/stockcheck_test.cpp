// The stock check against the ledger's balance, its synchronisation modes
// and the single-product correction.
#include <gtest/gtest.h>

#include "posting/replay/recompute.h"
#include "posting/replay/stockcheck.h"
#include "tests/kccx/kccx_fixture.h"

namespace {

using posting::StockSyncContext;

// Checks and synchronisations run on one disagreeing pair, P in A, whose current stock, book stock
// and ledger balance all differ: 12, 11 and 10. A result therefore shows which of the three was
// taken as the source.
class StockCheck : public StockRepairTest {
 protected:
  // P in A: current 12, book `book`, cells red M 5 and red L 7; the ledger's
  // balance 10 at 4 (value 40).
  void SetUp() override {
    StockRepairTest::SetUp();
    goods("P", 4, 12);
    shirtStock("P", 11);
  }
  void shirtStock(const QString& g, double book) {
    stock(g, kA, 12, book, 4);
    cell(g, kA, kRed, kM, 5);
    cell(g, kA, kRed, kL, 7);
    // The last three numbers are the balance the check compares with, so they must fit the row: 10
    // pieces, value 40, cost 4.
    row("cj", g, kA, "2026-03-01 09:00:00", 10, 4, 10, 40, 4);
  }
  db::ResultSet check(bool book = false, const QString& key = {}, const QString& wh = "-1") {
    return posting::stockCheck(db(), {"小王", wh, key, book});
  }
  int sync(bool book, int mode, const QString& now = "2026-03-05 10:00:00") {
    StockSyncContext ctx;
    ctx.bookStock = book;
    ctx.mode = mode;
    ctx.operatorName = "小王";
    ctx.now = now;
    ctx.settings = settings;
    // The list is made afresh with the same book flag as the context, so that the pairs listed and
    // the stock corrected refer to the same quantity.
    return posting::synchroniseStock(db(), check(book), ctx);
  }
  int syncRows() { return int(number("SELECT count(*) FROM qmx_goodslist WHERE ghs_name='同步'")); }
};

TEST_F(StockCheck, ListsADisagreeingPairOncePerCellAndLeavesAgreeingOnesOut) {
  goods("Q", 4, 10);
  stock("Q", kA, 10, 10, 4);
  cell("Q", kA, kRed, kM, 10);
  row("cj", "Q", kA, "2026-03-01 09:00:00", 10, 4, 10, 40, 4);
  goods("N", 0, 3);
  stock("N", kA, 3, 3);  // no cells: not listed
  row("cj", "N", kA, "2026-03-01", 1, 4, 1, 4, 4);
  const auto list = check();
  // P differs with 12 against 10 and appears once for M and once for L. Q agrees at 10. N differs
  // with 3 against 1 but has no cell to be listed by.
  ASSERT_EQ(list.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list.text(i, "g_sn"), "P");
    EXPECT_DOUBLE_EQ(list.number(i, "kc_sl"), 12);
    EXPECT_DOUBLE_EQ(list.number(i, "gl_kc"), 10);
  }
  EXPECT_NE(list.text(0, "cm_name"), list.text(1, "cm_name"));
  // Q and N have their scratch row too, although neither reaches the list.
  EXPECT_EQ(number("SELECT count(*) FROM qmx_qmxhz WHERE a_name='小王'"), 3) << "one scratch row per pair";
  EXPECT_EQ(check(true).size(), 2) << "the book stock 11 differs too";
  EXPECT_EQ(check(false, "", kB).size(), 0);
  EXPECT_EQ(check(false, "衬衫P").size(), 2);
  // As a wildcard the underscore would match any single character and so list P.
  EXPECT_EQ(check(false, "_").size(), 0) << "a pattern character is matched as itself";
}

TEST_F(StockCheck, TheLatestLedgerRowIsTheBalance) {
  // The new row makes the balance 12, equal to the current stock. The next one has the same time
  // and a balance of 11, so the pair differs again only if the higher id wins.
  row("xs", "P", kA, "2026-03-02 09:00:00", 0, 9, 12, 48, 4);
  EXPECT_EQ(check().size(), 0);
  row("xs", "P", kA, "2026-03-02 09:00:00", 1, 9, 11, 44, 4);
  EXPECT_EQ(check().size(), 2) << "same time: the higher id";
}

TEST_F(StockCheck, TheBalanceReplacesTheStockInEachMode) {
  const struct {
    bool book;
    int mode;
    double current, bookStock, goodsStock;
  } cases[] = {
      {false, 0, 10, 10, 10},  // current and book to the balance
      {true, 0, 12, 10, 12},   // book to the balance
      {true, 2, 12, 12, 12},   // book to the current stock
      {true, 3, 11, 11, 11},   // current to the book stock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("book %1 mode %2").arg(c.book).arg(c.mode).toStdString());
    // Each case changes the stock, so all three quantities are put back before the next one.
    db().exec("UPDATE qmx_kcsp SET kc_sl=12, kc_zsl=11");
    db().exec("UPDATE qmx_goods SET g_kc=12");
    EXPECT_EQ(sync(c.book, c.mode), 1) << "two cells, one pair";
    EXPECT_DOUBLE_EQ(stockValue("kc_sl", "P", kA), c.current);
    EXPECT_DOUBLE_EQ(stockValue("kc_zsl", "P", kA), c.bookStock);
    // The goods' total follows the current stock, not the book: with only the book set to 10 it
    // remains 12.
    EXPECT_DOUBLE_EQ(goodsValue("g_kc", "P"), c.goodsStock);
    EXPECT_DOUBLE_EQ(number("SELECT sum(t_sl) FROM qmx_tkc"), 12) << "cells untouched";
    EXPECT_EQ(syncRows(), 0);
  }
  db().exec("UPDATE qmx_kcsp SET kc_sl=12, kc_zsl=11");
  sync(false, 0);
  EXPECT_EQ(check().size(), 0) << "the pair leaves the list";
}

TEST_F(StockCheck, TheStockReplacesTheBalanceByAnOpeningRow) {
  // Without the features the current stock 12 goes in, not the stale book 11.
  EXPECT_EQ(sync(false, 1), 1);
  ASSERT_EQ(syncRows(), 1);
  const auto r = db().query("SELECT * FROM qmx_goodslist WHERE ghs_name='同步'");
  EXPECT_EQ(r.text(0, "gl_flag"), "qc");
  EXPECT_EQ(r.text(0, "gl_note"), "库存同步");
  EXPECT_EQ(r.text(0, "gl_kdrq"), "2026-03-05 10:00:00");
  // The row carries just the difference, 12 - 10 = 2 at cost 4, which lifts the balance from 10
  // and 40 to 12 and 48.
  EXPECT_DOUBLE_EQ(r.number(0, "gl_sl"), 2);
  EXPECT_DOUBLE_EQ(r.number(0, "gl_dj"), 4);
  EXPECT_DOUBLE_EQ(r.number(0, "gl_zje"), 8);
  EXPECT_DOUBLE_EQ(r.number(0, "gl_sqsl"), 10);
  EXPECT_DOUBLE_EQ(r.number(0, "gl_sqje"), 40);
  EXPECT_DOUBLE_EQ(r.number(0, "gl_kc"), 12);
  EXPECT_DOUBLE_EQ(r.number(0, "gl_kczje"), 48);
  // The book stock is brought from 11 to 12 as well, so stock, book and ledger agree afterwards.
  EXPECT_DOUBLE_EQ(stockValue("kc_zsl", "P", kA), 12);
  EXPECT_EQ(check().size(), 0);
  // The recompute keeps the row and its balance.
  posting::recomputeLedger(db(), "2026-01-01", "-1", settings);
  EXPECT_EQ(syncRows(), 1);
  EXPECT_EQ(check().size(), 0);
}

TEST_F(StockCheck, TheOpeningRowIsStampedAfterTheSameDaysLaterRows) {
  row("xs", "P", kA, "2026-03-05 18:00:00", 1, 9, 9, 36, 4);
  db().exec("UPDATE qmx_kcsp SET kc_zsl=12");
  sync(true, 1, "2026-03-05 10:00:00");
  // The synchronisation runs at 10:00 but a sale is already dated 18:00. Stamped 10:00, the
  // opening row would sort before that sale and the balance of 9 would still count as the latest.
  // With the same time, its higher id puts it last.
  EXPECT_EQ(db().scalar("SELECT gl_kdrq FROM qmx_goodslist WHERE ghs_name='同步'").toString(), "2026-03-05 18:00:00");
  // The book stock 12 less the balance 9 after the sale.
  EXPECT_DOUBLE_EQ(number("SELECT gl_sl FROM qmx_goodslist WHERE ghs_name='同步'"), 3);
  EXPECT_EQ(check(true).size(), 0) << "the opening row is the latest";
}

TEST_F(StockCheck, OneCellChangedMovesTheWarehouseAndTheGoodsByItsDifference) {
  posting::setCellStock(db(), "P", kA, kRed, kM, 7);  // 5 -> 7
  // The cell grows by 2, so warehouse and goods go from 12 to 14, while the ledger balance further
  // down stays at 10.
  EXPECT_DOUBLE_EQ(stockValue("kc_sl", "P", kA), 14);
  EXPECT_DOUBLE_EQ(goodsValue("g_kc", "P"), 14);
  EXPECT_DOUBLE_EQ(stockValue("kc_zsl", "P", kA), 11) << "the book stock stays";
  EXPECT_DOUBLE_EQ(number("SELECT gl_kc FROM qmx_goodslist"), 10);
}

// Each pair synchronised whole, and checking and synchronising again after
// a failure finishes the work.
class StockSyncCrash : public StockCheck {
 protected:
  void SetUp() override {
    StockCheck::SetUp();
    goods("Q", 4, 12);
    shirtStock("Q", 11);
    // Checked once, before any failure, so that every first run works on the same two pairs.
    list = check();
  }
  db::ResultSet list;
  StockSyncContext ctx() {
    StockSyncContext c;
    c.mode = 1;
    c.operatorName = "小王";
    // A fixed time gives the opening rows the same date in each run, which the comparison of
    // snapshots needs.
    c.now = "2026-03-05 10:00:00";
    c.settings = settings;
    return c;
  }
  crash::Operation op() {
    return [this](db::Database& d) { posting::synchroniseStock(d, list, ctx()); };
  }
  crash::Invariant whole() {
    const Pairs before = pairs(db());
    crash::Snapshot afterAll;
    Pairs after;
    {
      // The complete run is tried out in a transaction that is rolled back at the end of this
      // block; only the copies of its result remain.
      db::ScopedTransaction undone(db());
      op()(db());
      after = pairs(db());
      afterAll = crash::snapshot(db());
    }
    // Checking writes its scratch rows into this table, so it is left out of both sides of the
    // comparison.
    afterAll.erase("qmx_qmxhz");
    return [=, this](db::Database& d, const crash::Run& r) {
      expectWholePairs(pairs(d), {before, after}, r);
      // The list is made again instead of reusing the old one: pairs already done no longer differ
      // and drop out, so they get no second opening row.
      posting::synchroniseStock(d, posting::stockCheck(d, {"小王", "-1", "", false}), ctx());
      crash::Snapshot now = crash::snapshot(d);
      now.erase("qmx_qmxhz");
      expectSameTables(now, afterAll, QString("checked and synchronised again after run %1").arg(r.number));
    };
  }
};

TEST_F(StockSyncCrash, EachPairIsWholeWhicheverStatementFails) {
  // The bound makes sure that more than a handful of statements were really made to fail.
  EXPECT_GT(crash::failEachStatement(db(), op(), whole(), crash::Restart::FromStart), 4);
}
TEST_F(StockSyncCrash, EachPairIsWholeWhereverKilled) { crash::killAtRandom(db(), op(), whole(), 20); }

}  // namespace
