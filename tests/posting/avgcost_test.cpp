// The moving-average replay and the cost look-ups, on ledger rows written
// straight into a fresh database.
#include <gtest/gtest.h>

#include <vector>

#include "posting/ledgers/avgcost.h"
#include "tests/posting/ledger_fixture.h"

using posting::costPrice;
using posting::LedgerSettings;
using posting::costPriceBefore;
using posting::recalcAverageCost;

namespace {

// One ledger row and the figures it must end up with. qty has the sign the ledger stores: a
// purchase return is -2 and a transfer out -3, but a sale of 4 is +4 and still lowers the stock.
struct Step {
  const char* flag;
  double qty, amount, price;
  // Quantity, price and value, in that order; the Running initialisers further down put the value
  // before the price.
  double k, p, v;  // expected after the row
};

struct Sequence {
  const char* name;
  double goodsCost;  // g_pjjj, the opening cost of a first row
  std::vector<Step> steps;
  double kcCbj;  // the warehouse cost afterwards; 99 = never written
};

class ReplaySequences : public LedgerTest {};

// Each row is replayed as soon as it is added, so its opening figures must be the closing figures
// of the row before.
TEST_F(ReplaySequences, EachRowFollowsFromTheOneBefore) {
  // Rows that move the cost divide value by quantity: (35 + 24) / (7 + 3) = 5.9. When the stock
  // and the row have opposite signs, their absolute figures are added instead: -4 pieces worth -20
  // and a purchase of 10 for 60 give 80 / 14 = 5.71, and the value becomes 6 * 5.71 = 34.26. A
  // return of 2 for 12 from 10 worth 50 likewise gives 62 / 12 = 5.17. Rows that keep the cost
  // ignore their own price.
  const std::vector<Sequence> cases = {
      {"purchase then sale", 0, {{"cj", 10, 50, 5, 10, 5, 50}, {"xs", 4, 40, 10, 6, 5, 30}}, 5},
      {"a sale alone goes negative and leaves kc_cbj", 5, {{"xs", 4, 40, 10, -4, 5, -20}}, 99},
      {"selling into negative stock", 0, {{"cj", 10, 50, 5, 10, 5, 50}, {"xs", 14, 140, 10, -4, 5, -20}}, 5},
      {"purchase into negative stock", 5, {{"xs", 4, 40, 10, -4, 5, -20}, {"cj", 10, 60, 6, 6, 5.71, 34.26}}, 5.71},
      {"purchase to exactly zero takes its own price", 5,
       {{"xs", 10, 100, 10, -10, 5, -50}, {"cj", 10, 60, 6, 0, 6, 0}}, 6},
      {"purchase return above the average", 0,
       {{"cj", 10, 50, 5, 10, 5, 50}, {"ct", -2, -12, 6, 8, 5.17, 41.36}}, 5.17},
      {"purchase return at the average", 0, {{"cj", 10, 50, 5, 10, 5, 50}, {"ct", -2, -10, 5, 8, 5, 40}}, 5},
      {"transfer out keeps, transfer in moves the cost", 0,
       {{"cj", 10, 50, 5, 10, 5, 50}, {"db", -3, -18, 6, 7, 5, 35}, {"db", 3, 24, 8, 10, 5.9, 59}}, 5.9},
      {"loss and overflow keep the cost", 0,
       {{"cj", 10, 50, 5, 10, 5, 50}, {"bs", -2, -20, 10, 8, 5, 40}, {"by", 2, 100, 50, 10, 5, 50}}, 5},
      {"a customer return subtracts its negative quantity", 0,
       {{"cj", 10, 50, 5, 10, 5, 50}, {"xs", 4, 40, 10, 6, 5, 30}, {"xt", -2, -20, 10, 8, 5, 40}}, 5},
      {"loan out, loan back, gift out", 0,
       {{"cj", 10, 50, 5, 10, 5, 50}, {"jh", 3, 30, 10, 7, 5, 35}, {"hh", 3, 30, 10, 10, 5, 50},
        {"dh", 1, 5, 5, 9, 5, 45}},
       5},
      {"a stocktake gain is costed", 0, {{"cj", 10, 50, 5, 10, 5, 50}, {"pd", 2, 12, 6, 12, 5.17, 62.04}}, 5.17},
      {"split: the product leaves, a result arrives", 0,
       {{"cj", 10, 50, 5, 10, 5, 50}, {"cf", -4, -20, 5, 6, 5, 30}, {"cf", 4, 40, 10, 10, 7, 70}}, 7},
      {"a kind of no list changes nothing", 0, {{"cj", 10, 50, 5, 10, 5, 50}, {"zz", 4, 40, 10, 10, 5, 50}}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, goods number and warehouse, so rows left by the previous case
    // would turn into opening stock.
    db().exec("DELETE FROM qmx_goodslist");
    db().exec("DELETE FROM qmx_goods WHERE g_sn='G1'");
    db().exec("DELETE FROM qmx_kcsp");
    goods("G1", c.goodsCost);
    stockRow("G1", "100001", 0, 99);
    double k = 0, v = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(s.flag);
      // The day comes from the loop index, so date order is the order of the steps.
      const qint64 id = ledger(s.flag, "G1", "100001", QString("2024-05-%1").arg(i + 1, 2, 10, QChar('0')), s.qty,
                               s.amount, s.price);
      recalcAverageCost(db(), id, "0", settings);
      const Running r = running(id);
      EXPECT_DOUBLE_EQ(r.sq, k);
      EXPECT_DOUBLE_EQ(r.sj, v);
      EXPECT_DOUBLE_EQ(r.k, s.k);
      EXPECT_DOUBLE_EQ(r.p, s.p);
      EXPECT_DOUBLE_EQ(r.v, s.v);
      // Carry the expected figures forward, not the stored ones, so the next row's opening is
      // checked against the table.
      k = s.k;
      v = s.v;
    }
    EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), c.kcCbj);
  }
}

// The three settings give the decimal places of the average price, the quantity and the stock
// value.
struct Rounding {
  const char* name;
  int amountDecimals, qtyDecimals, valueDecimals;
  std::vector<Step> steps;
};

TEST_F(ReplaySequences, RoundsEachFigureToItsPlacesHalfAwayFromZero) {
  // The price is the amount over the unrounded quantity: 9 / 2.25 = 4, although the quantity is
  // kept as 2.3. The value then multiplies the two rounded figures: 2.3 * 4 = 9.2, and 8 * 1.13 =
  // 9.04 rather than the 9 paid. In whole units 4.5 becomes 5 and -4.5 becomes -5.
  const std::vector<Rounding> cases = {
      {"price half up", 2, 0, 2, {{"cj", 8, 9, 1, 8, 1.13, 9.04}}},
      {"price of a binary near-half", 2, 0, 2, {{"cj", 2, 2.01, 1, 2, 1.01, 2.02}}},
      {"price at three places", 3, 0, 3, {{"cj", 8, 9, 1, 8, 1.125, 9}}},
      {"quantity to one place", 2, 1, 2, {{"cj", 2.25, 9, 4, 2.3, 4, 9.2}}},
      {"stock value to whole units, both signs", 2, 0, 0,
       {{"cj", 3, 4.5, 1.5, 3, 1.5, 5}, {"xs", 6, 6, 1, -3, 1.5, -5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("DELETE FROM qmx_goodslist");
    db().exec("DELETE FROM qmx_goods WHERE g_sn='G1'");
    goods("G1");
    LedgerSettings s = settings;
    s.amountDecimals = c.amountDecimals;
    s.qtyDecimals = c.qtyDecimals;
    s.valueDecimals = c.valueDecimals;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& st = c.steps[i];
      const qint64 id = ledger(st.flag, "G1", "100001", QString("2024-06-0%1").arg(i + 1), st.qty, st.amount, st.price);
      recalcAverageCost(db(), id, "0", s);
      const Running r = running(id);
      EXPECT_DOUBLE_EQ(r.k, st.k);
      EXPECT_DOUBLE_EQ(r.p, st.p);
      EXPECT_DOUBLE_EQ(r.v, st.v);
    }
  }
}

// Histories of one goods number in one warehouse, starting from a goods cost of 3 and a warehouse
// cost of 0.
class Replay : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    goods("G1", 3);
    stockRow("G1", "100001", 0, 0);
  }
  // Inserts a row and replays from it at once, so the order of calls is the posting order while
  // the date sets the row's place in the history.
  qint64 posted(const char* flag, const QString& date, double qty, double amount, double price) {
    const qint64 id = ledger(flag, "G1", "100001", date, qty, amount, price);
    recalcAverageCost(db(), id, "0", settings);
    return id;
  }
  // Initialisers for e run: opening quantity, opening value, quantity, value, price.
  void expectRow(qint64 id, Running e) {
    const Running r = running(id);
    EXPECT_DOUBLE_EQ(r.sq, e.sq) << id;
    EXPECT_DOUBLE_EQ(r.sj, e.sj) << id;
    EXPECT_DOUBLE_EQ(r.k, e.k) << id;
    EXPECT_DOUBLE_EQ(r.v, e.v) << id;
    EXPECT_DOUBLE_EQ(r.p, e.p) << id;
  }
};

TEST_F(Replay, BackDatedPurchaseRewritesEveryLaterRowAndTheWarehouseCost) {
  const qint64 a = posted("cj", "2024-05-02", 10, 50, 5);
  const qint64 b = posted("xs", "2024-05-03", 4, 40, 10);
  const qint64 c = posted("cj", "2024-05-05", 10, 60, 6);
  // 90 / 16 = 5.625 is kept as 5.63, and the value follows the rounded price: 16 * 5.63 = 90.08,
  // not 90.
  expectRow(c, {6, 30, 16, 90.08, 5.63});
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 5.63);

  // Posted last, dated first: replayed in date order, not posting order.
  const qint64 early = posted("cj", "2024-05-01", 10, 40, 4);
  expectRow(early, {0, 0, 10, 40, 4});
  expectRow(a, {10, 40, 20, 90, 4.5});
  expectRow(b, {20, 90, 16, 72, 4.5});
  // The sale now goes out at 4.5 and leaves 72, so this purchase gives 132 / 26 = 5.08 and a value
  // of 26 * 5.08 = 132.08.
  expectRow(c, {16, 72, 26, 132.08, 5.08});
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 5.08);

  // The cancel-audit replays without the row before deleting it: back to
  // where the history was.
  recalcAverageCost(db(), early, "1", settings);
  expectRow(a, {0, 0, 10, 50, 5});
  expectRow(b, {10, 50, 6, 30, 5});
  expectRow(c, {6, 30, 16, 90.08, 5.63});
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 5.63);
}

TEST_F(Replay, BackDatedSaleThatMovesALaterCostMovesTheWarehouseCostToo) {
  posted("cj", "2024-05-02", 10, 50, 5);
  const qint64 c = posted("cj", "2024-05-05", 10, 60, 6);
  // 5.5 is the average of the two purchases, 110 / 20, set by hand so the check below starts from
  // a known figure.
  db().exec("UPDATE qmx_kcsp SET kc_cbj=5.5");
  // A sale on the 1st drives the stock negative before the purchases, so
  // the opposite-sign rule changes their cost; the warehouse follows even
  // though a sale alone never writes it.
  posted("xs", "2024-05-01", 4, 40, 10);
  // The sale opens at the goods cost of 3, giving -4 worth -12. The purchases then give 62 / 14 =
  // 4.43 and (26.58 + 60) / 16 = 5.41.
  const Running r = running(c);
  EXPECT_DOUBLE_EQ(r.k, 16);
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), r.p);
  EXPECT_NE(r.p, 5.5);
}

TEST_F(Replay, CancelOfTheOnlyRowLeavesTheGoodsCost) {
  const qint64 only = posted("cj", "2024-05-02", 10, 50, 5);
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 5);
  // Without its one row the ledger has no cost to offer, so the warehouse falls back to the goods
  // record.
  recalcAverageCost(db(), only, "1", settings);
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 3);  // g_pjjj
  expectRow(only, {0, 0, 10, 50, 5});          // the row itself is left alone
  // Any other mode counts the row in.
  recalcAverageCost(db(), QString::number(only), "x", settings);
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 5);
}

TEST_F(Replay, DatesCompareAsTextSoAPlainDateComesBeforeItsTimes) {
  const qint64 morning = posted("cj", "2024-05-01", 10, 50, 5);
  const qint64 till = posted("xs", "2024-05-01 10:30:00", 2, 20, 10);
  expectRow(till, {10, 50, 8, 40, 5});
  // A row of the plain date posted later still replays the timed row after it.
  const qint64 later = posted("cj", "2024-05-01", 2, 14, 7);
  // Rows with equal dates follow in the order they were added, so this one sits between the
  // morning row and the timed one. 64 / 12 gives 5.33, and 12 * 5.33 = 63.96.
  expectRow(later, {10, 50, 12, 63.96, 5.33});
  expectRow(till, {12, 63.96, 10, 53.3, 5.33});
  // From the timed row, the plain-date rows are the opening state.
  db().exec("UPDATE qmx_goodslist SET gl_kc=0, gl_kczje=0 WHERE id=?", {till});
  // With the stored figures zeroed, the replay has to rebuild the opening state from the rows
  // before this one.
  recalcAverageCost(db(), till, "0", settings);
  expectRow(till, {12, 63.96, 10, 53.3, 5.33});
  expectRow(morning, {0, 0, 10, 50, 5});
}

TEST_F(Replay, IsIdempotentAndTouchesOnlyItsGoodsAndWarehouse) {
  goods("G2", 1);
  // This row and the next are inserted without a replay, so their running figures stay 0 unless
  // the replay of G1 in 100001 strays into them.
  const qint64 other = ledger("cj", "G2", "100001", "2024-05-01", 1, 1, 1);
  const qint64 otherWarehouse = ledger("cj", "G1", "200001", "2024-05-01", 1, 9, 9);
  const qint64 a = posted("cj", "2024-05-01", 10, 50, 5);
  const qint64 b = posted("xs", "2024-05-02", 3, 30, 10);
  const auto before = db().query("SELECT * FROM qmx_goodslist ORDER BY id");
  recalcAverageCost(db(), a, "0", settings);
  // Compares whole rows of the whole table, so a change to a column that the other tests don't
  // look at would show too.
  EXPECT_EQ(db().query("SELECT * FROM qmx_goodslist ORDER BY id").rows, before.rows);
  EXPECT_DOUBLE_EQ(running(other).k, 0);
  EXPECT_DOUBLE_EQ(running(otherWarehouse).k, 0);
  EXPECT_DOUBLE_EQ(running(b).k, 7);
}

TEST_F(Replay, PlaceholderGoodsAndFixedCostPrice) {
  const qint64 placeholder = ledger("cj", "00000000", "100001", "2024-05-01", 1, 5, 5);
  recalcAverageCost(db(), placeholder, "0", settings);
  EXPECT_DOUBLE_EQ(running(placeholder).k, 0);

  LedgerSettings fixed = settings;
  fixed.fixedCostPrice = true;
  const qint64 id = ledger("cj", "G1", "100001", "2024-05-01", 10, 50, 5);
  recalcAverageCost(db(), id, "0", fixed);
  // With a fixed cost price the row still gets its average, but kc_cbj keeps the 0 from SetUp.
  EXPECT_DOUBLE_EQ(running(id).p, 5);
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 0);
}

TEST_F(Replay, RunsInTheCallersTransactionAndNeverCommitsIt) {
  const qint64 id = ledger("cj", "G1", "100001", "2024-05-01", 10, 50, 5);
  {
    // This scope ends without a commit, so the replayed figures must vanish with it; a commit
    // inside the replay would leave the 10 behind.
    db::ScopedTransaction caller(db());
    recalcAverageCost(db(), id, "0", settings);
    EXPECT_DOUBLE_EQ(running(id).k, 10);
  }  // rolled back
  EXPECT_DOUBLE_EQ(running(id).k, 0);
  EXPECT_FALSE(db().inTransaction());
  // With no outer transaction the result is kept, and none is left open afterwards.
  recalcAverageCost(db(), id, "0", settings);
  EXPECT_FALSE(db().inTransaction());
  EXPECT_DOUBLE_EQ(running(id).k, 10);
}

// The sources of a cost hold different figures, so a result shows where it came from: 5 and 6 from
// the ledger, 6.5 from the warehouse, 4.444 from the goods.
class CostLookup : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    goods("G1", 4.444);
    stockRow("G1", "100001", 0, 6.5);
    first = ledger("qc", "G1", "100001", "2024-05-02", 10, 50, 5);
    second = ledger("cj", "G1", "100001", "2024-05-04", 10, 70, 7);
    sameDay = ledger("xs", "G1", "100001", "2024-05-04", 2, 20, 10);
    // One replay from the earliest row fills all three: (50 + 70) / 20 = 6, and the sale keeps
    // that cost.
    recalcAverageCost(db(), first, "0", settings);  // 5, then 6 from the 4th
    // The replay has just written the ledger's 6 here; 6.5 makes the warehouse cost
    // distinguishable again.
    db().exec("UPDATE qmx_kcsp SET kc_cbj=6.5");
  }
  qint64 first = 0, second = 0, sameDay = 0;
};

TEST_F(CostLookup, CostPriceByDate) {
  struct Case {
    const char* date;
    double expected;
  };
  // The last row dated on or before the day gives the cost. A day before all rows takes the first
  // row's cost, hence 5 for the 1st.
  for (const Case& c : std::vector<Case>{{"2024-05-01", 5}, {"2024-05-02", 5}, {"2024-05-03", 5}, {"2024-05-04", 6},
                                         {"2024-12-31", 6}}) {
    EXPECT_DOUBLE_EQ(costPrice(db(), "G1", "100001", c.date, settings), c.expected) << c.date;
  }
  // No ledger: the warehouse cost, then the goods' average cost rounded.
  EXPECT_DOUBLE_EQ(costPrice(db(), "G1", "300001", "2024-05-04", settings), 4.44);
  // A warehouse row with cost 0 counts as an answer and stops the search before the goods' 4.44.
  stockRow("G1", "300001", 0, 0);
  EXPECT_DOUBLE_EQ(costPrice(db(), "G1", "300001", "2024-05-04", settings), 0);

  LedgerSettings fixed = settings;
  fixed.fixedCostPrice = true;
  // The setting passes over the ledger, which would give 6, and takes the warehouse cost.
  EXPECT_DOUBLE_EQ(costPrice(db(), "G1", "100001", "2024-05-04", fixed), 6.5);
  db().exec("UPDATE qmx_goods SET g_gdcbj=1, g_jj=8.125 WHERE g_sn='G1'");
  // The flag on the goods wins over the ledger even under the ordinary settings, and g_jj is
  // rounded from 8.125 to 8.13. These checks come last because the flag would hide the other
  // sources.
  EXPECT_DOUBLE_EQ(costPrice(db(), "G1", "100001", "2024-05-04", settings), 8.13);
  EXPECT_DOUBLE_EQ(costPriceBefore(db(), "G1", "100001", "2024-05-04", sameDay, settings), 8.13);
}

// The row id splits rows of the same date: on the 4th the sale sees the purchase before it, while
// the purchase does not see itself.
TEST_F(CostLookup, CostPriceBeforeARow) {
  // The sale on the 4th after the purchase of that day: the purchase's cost.
  EXPECT_DOUBLE_EQ(costPriceBefore(db(), "G1", "100001", "2024-05-04", sameDay, settings), 6);
  // The purchase itself: the latest earlier row that is no opening row, and
  // without one any earlier row (here the opening row).
  EXPECT_DOUBLE_EQ(costPriceBefore(db(), "G1", "100001", "2024-05-04", second, settings), 5);
  // Before every row: the first row's cost.
  EXPECT_DOUBLE_EQ(costPriceBefore(db(), "G1", "100001", "2024-05-01", 0, settings), 5);
  // The opening row's cost 0 falls through to the warehouse cost.
  db().exec("UPDATE qmx_goodslist SET gl_pjjj=0 WHERE id=?", {first});
  // The rows of the 4th, at cost 6, lie after the date asked for and are not used in place of the
  // zero.
  EXPECT_DOUBLE_EQ(costPriceBefore(db(), "G1", "100001", "2024-05-03", 0, settings), 6.5);
}

}  // namespace
