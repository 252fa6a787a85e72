// Outgoing rows re-costed at the average cost just before each of them.
#include <gtest/gtest.h>

#include "posting/replay/costsync.h"
#include "tests/kccx/kccx_fixture.h"

namespace {

class CostSync : public StockRepairTest {
 protected:
  // P in A: bought 10 at 5 on 2023-12-20, then a late purchase dated
  // 2024-01-02 brought the cost before the sale and the loss to 35 and 12.
  void SetUp() override {
    StockRepairTest::SetUp();
    goods("P", 5);
    stock("P", kA, 0, 0);
    early = row("xs", "P", kA, "2023-12-31 09:00:00", 1, 50, 9, 45, 5);
    // row() leaves the cost columns unset, so they are written here: 1 sold at 50 with cost 5
    // leaves a profit of 45.
    db().exec("UPDATE qmx_goodslist SET gl_cbj=5, gl_zcb=5, gl_zje=50, gl_lr=45 WHERE id=?", {early});
    row("cj", "P", kA, "2024-01-02 09:00:00", 10, 35, 10, 350, 35);
    sale = row("xs", "P", kA, "2024-01-03 09:00:00", 2, 50, 8, 280, 35);
    // The sale was posted at a cost of 30: 2 x 30 = 60 in total, and 100 - 60 = 40 profit. The row
    // before it now holds 35, so all three are out of date.
    db().exec("UPDATE qmx_goodslist SET gl_djh='XS1', gl_cbj=30, gl_zcb=60, gl_zje=100, gl_lr=40 WHERE id=?", {sale});
    db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl, ls_cbj, ls_zcb) VALUES ('XS1', 'P', 2, 30, 60)");
    row("cj", "P", kB, "2024-01-02 09:00:00", 10, 12, 10, 120, 12);
    loss = row("bs", "P", kB, "2024-01-04 09:00:00", -3, 10, 7, 84, 12);
    // The ledger row, the loss line and the expense entry share the number BS1, which ties them
    // together when the loss is re-costed.
    db().exec("UPDATE qmx_goodslist SET gl_djh='BS1' WHERE id=?", {loss});
    db().exec("INSERT INTO qmx_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje) VALUES ('BS1', 'P', -3, 10, -30)");
    db().exec("INSERT INTO qmx_yyfy (gl_djh, fy_je, fy_note, fy_flag) VALUES ('BS1', -30, '报损单BS1成本差额', '1')");
  }
  // The start date lies between the early sale and the late purchases, so the early sale must keep
  // its cost. The flag decides whether document lines are rewritten along with the ledger.
  posting::CostSyncRun run(bool lines = true) {
    posting::CostSyncRun r;
    r.startDate = "2024-01-01";
    r.documentLines = lines;
    r.settings = settings;
    return r;
  }
  // The column name is joined into the SQL text, since a bound parameter cannot name a column.
  double at(qint64 id, const QString& column) { return number("SELECT " + column + " FROM qmx_goodslist WHERE id=?", {id}); }
  qint64 early = 0, sale = 0, loss = 0;
};

// The two rows are the sale in A and the loss in B. The sale takes 35, so its cost is 2 x 35 = 70
// and its profit 100 - 70 = 30. The loss takes 12, so -3 x 12 = -36 must appear in the ledger, the
// loss line and the expense entry.
TEST_F(CostSync, SalesAndLossesTakeTheCostBeforeThemWithTheirLinesAndCostDifference) {
  EXPECT_EQ(posting::synchroniseOutgoingCosts(db(), run()), 2);
  EXPECT_DOUBLE_EQ(at(sale, "gl_cbj"), 35);
  EXPECT_DOUBLE_EQ(at(sale, "gl_zcb"), 70);
  EXPECT_DOUBLE_EQ(at(sale, "gl_lr"), 30);
  EXPECT_DOUBLE_EQ(number("SELECT ls_cbj FROM qmx_lsxssp"), 35);
  EXPECT_DOUBLE_EQ(number("SELECT ls_zcb FROM qmx_lsxssp"), 70);
  EXPECT_DOUBLE_EQ(at(loss, "gl_dj"), 12);
  EXPECT_DOUBLE_EQ(at(loss, "gl_zje"), -36);
  EXPECT_DOUBLE_EQ(at(loss, "gl_je"), -36);
  EXPECT_DOUBLE_EQ(number("SELECT bs_zje FROM qmx_bssp"), -36);
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy"), -36) << "the cost difference follows the ledger total";
  EXPECT_DOUBLE_EQ(at(early, "gl_cbj"), 5) << "rows before the date stay";
  EXPECT_DOUBLE_EQ(at(sale, "gl_kc"), 8) << "balances are the recompute's";
}

TEST_F(CostSync, EachLineOfAPairTakesItsOwnRowsCost) {
  // After a purchase whose row holds 40, two more sales: three sales lines
  // of the pair at 35, 40 and 40, written in one statement.
  row("cj", "P", kA, "2024-01-05 09:00:00", 10, 45, 18, 720, 40);
  // The sales fall on 6 and 7 January, after the purchase that left an average of 40. Their costs
  // start at 1, so a line that was skipped shows up.
  for (const char* no : {"XS2", "XS3"}) {
    const qint64 id = row("xs", "P", kA, QString("2024-01-0%1 09:00:00").arg(no[2] == '2' ? 6 : 7), 1, 50, 17, 680, 40);
    db().exec("UPDATE qmx_goodslist SET gl_djh=?, gl_cbj=1, gl_zcb=1 WHERE id=?", {QString::fromLatin1(no), id});
    db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl, ls_cbj, ls_zcb) VALUES (?, 'P', 1, 1, 1)",
              {QString::fromLatin1(no)});
  }
  posting::synchroniseOutgoingCosts(db(), run());
  const struct {
    const char* no;
    double cost, total;
  } want[] = {{"XS1", 35, 70}, {"XS2", 40, 40}, {"XS3", 40, 40}};
  // Looked up by document number, because a single statement that gave every line of the pair the
  // same cost would pass for some of them. XS1 holds 2 pieces, hence 70 against a cost of 35.
  for (const auto& w : want) {
    EXPECT_DOUBLE_EQ(number("SELECT ls_cbj FROM qmx_lsxssp WHERE gl_djh=?", {w.no}), w.cost) << w.no;
    EXPECT_DOUBLE_EQ(number("SELECT ls_zcb FROM qmx_lsxssp WHERE gl_djh=?", {w.no}), w.total) << w.no;
  }
}

// The sale's cost already equals the 35 before it, but its average is 0, so the average must still
// be filled in; the stock value 280 is 8 x 35. With the flag off, the sales line stays at 30 and
// the loss line at -30.
TEST_F(CostSync, WithoutTheBoxTheLinesStayAndARowAtItsCostGetsAMissingAverage) {
  db().exec("UPDATE qmx_goodslist SET gl_cbj=35, gl_pjjj=0 WHERE id=?", {sale});
  posting::synchroniseOutgoingCosts(db(), run(false));
  EXPECT_DOUBLE_EQ(at(sale, "gl_pjjj"), 35);
  EXPECT_DOUBLE_EQ(at(sale, "gl_kczje"), 280);
  EXPECT_DOUBLE_EQ(number("SELECT ls_cbj FROM qmx_lsxssp"), 30);
  EXPECT_DOUBLE_EQ(number("SELECT bs_zje FROM qmx_bssp"), -30);
}

// Which row's average cost a sale takes, read from the pair's own rows.
TEST_F(StockRepairTest, ASaleTakesTheAverageCostOfTheRightEarlierRow) {
  // The rows go into the ledger in the listed order, so their ids rise with it and separate rows
  // of the same moment. A pjjj of 0 means the row has no average yet.
  struct Row {
    const char* flag;
    const char* date;
    double pjjj;
    double cbj = -1;  // -1: no cost on the row
  };
  // The averages differ within a case, so the result shows which row was used. In the second case
  // the opening row's 9 shares the sale's moment but is passed over for the 3 of 1 December. In
  // the filled-in case the middle sale already costs 7 and has no average; the run gives it 7, and
  // without that the last sale would fall back to the warehouse's 6.
  const struct {
    const char* name;
    std::vector<Row> rows;
    double expected;  // the cost of the sale looked at
    bool fixed = false;
    int at = -1;  // the row looked at; -1 the last
  } cases[] = {
      {"an earlier row of the same moment", {{"cj", "2024-01-05 10:00:00", 7}, {"xs", "2024-01-05 10:00:00", 0}}, 7},
      {"an opening row of the moment passed over for one before the date",
       {{"cj", "2023-12-01 10:00:00", 3}, {"qc", "2024-01-05 10:00:00", 9}, {"xs", "2024-01-05 10:00:00", 0}},
       3},
      {"only openings before: the latest of them",
       {{"qc", "2023-11-01", 2}, {"qc", "2023-12-01", 8}, {"xs", "2024-01-05 10:00:00", 0}},
       8},
      {"nothing before: the latest row of its moment",
       {{"xs", "2024-01-05 10:00:00", 0}, {"cj", "2024-01-05 10:00:00", 11}},
       11,
       false,
       0},
      {"an empty cost falls to the warehouse's", {{"cj", "2024-01-02", 0}, {"xs", "2024-01-03", 0}}, 6},
      {"an average the run fills in counts for the next row",
       {{"cj", "2024-01-02", 7}, {"xs", "2024-01-03", 0, 7}, {"xs", "2024-01-04", 0}},
       7},
      {"fixed-cost goods take their purchase price", {{"cj", "2024-01-02", 7}, {"xs", "2024-01-03", 0}}, 5.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one database, so rows left from the previous case would become earlier rows
    // of this pair.
    for (const char* t : {"qmx_goodslist", "qmx_goods", "qmx_kcsp"}) db().exec(QString("DELETE FROM ") + t);
    goods("P", 4);
    // The purchase price 5.5 is present in every case, but only the case with g_gdcbj at 1 may use
    // it.
    db().exec("UPDATE qmx_goods SET g_gdcbj=?, g_jj=5.5", {c.fixed ? 1 : 0});
    stock("P", kA, 0, 0, 6);
    std::vector<qint64> ids;
    for (const Row& r : c.rows) {
      ids.push_back(row(r.flag, "P", kA, r.date, 1, 9, 0, 0, r.pjjj));
      if (r.cbj >= 0) db().exec("UPDATE qmx_goodslist SET gl_cbj=? WHERE id=?", {r.cbj, ids.back()});
    }
    // By default the last row is examined; the case with at = 0 examines the first, whose only
    // other row comes after it in id order.
    const qint64 looked = ids[c.at < 0 ? ids.size() - 1 : size_t(c.at)];
    posting::CostSyncRun run;
    run.startDate = "2024-01-01";
    run.settings = settings;
    posting::synchroniseOutgoingCosts(db(), run);
    EXPECT_DOUBLE_EQ(number("SELECT gl_cbj FROM qmx_goodslist WHERE id=?", {looked}), c.expected);
  }
}

// Interrupts the re-costing and checks that a pair's ledger row and its document lines are either
// both rewritten or both untouched, and that a later run completes the rest.
class CostSyncCrash : public CostSync {
 protected:
  // Works on the database passed in, not on the fixture's own, so the same operation can be run
  // again after an interruption.
  crash::Operation op = [this](db::Database& d) { posting::synchroniseOutgoingCosts(d, run()); };
  crash::Invariant whole() {
    const crash::Snapshot before = crash::snapshot(db());
    // The expected end state comes from an uninterrupted run of the same operation.
    const crash::Snapshot after = crash::outcomeOf(db(), op);
    return [=, this](db::Database& d, const crash::Run& r) {
      // The pairs go in order: none, the first, or both.
      const crash::Snapshot now = crash::snapshot(d);
      // The ledger cost of 35 marks the sale as done, and the sales line must agree with it either
      // way: both at 35 or neither. The loss is tested alike, with its price of 12 against -36 in
      // both the expense entry and the loss line.
      const bool saleDone = d.scalar("SELECT gl_cbj FROM qmx_goodslist WHERE id=?", {sale}).toDouble() == 35;
      EXPECT_EQ(d.scalar("SELECT ls_cbj FROM qmx_lsxssp").toDouble() == 35, saleDone) << r.number;
      const bool lossDone = d.scalar("SELECT gl_dj FROM qmx_goodslist WHERE id=?", {loss}).toDouble() == 12;
      EXPECT_EQ(d.scalar("SELECT fy_je FROM qmx_yyfy").toDouble() == -36, lossDone) << r.number;
      EXPECT_EQ(d.scalar("SELECT bs_zje FROM qmx_bssp").toDouble() == -36, lossDone) << r.number;
      if (r.finished) expectSameTables(now, after, "finished");
      // Running again must reach the full result from any stopping point, and must change nothing
      // when the first run had finished.
      op(d);
      expectSameTables(crash::snapshot(d), after, QString("run again after %1").arg(r.number));
    };
  }
};

TEST_F(CostSyncCrash, EachPairIsWholeWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), op, whole(), crash::Restart::FromStart), 6);
}
// Statement failures stop the run only at statement boundaries; 20 random kills also try other
// moments.
TEST_F(CostSyncCrash, EachPairIsWholeWhereverKilled) { crash::killAtRandom(db(), op, whole(), 20); }

}  // namespace
