// The full recompute of the goods ledger: its replay, the steps around it
// and what it leaves alone.
#include <gtest/gtest.h>

#include "posting/ledgers/avgcost.h"
#include "posting/replay/costsync.h"
#include "posting/replay/recompute.h"
#include "tests/kccx/kccx_fixture.h"
#include "tests/support/ledger_check.h"

namespace {

using posting::recomputeLedger;

// The default start lies before the February 2024 rows that most tests write, and the warehouse -1
// means all of them. The settings passed on are the fixture's, so a test changes them before
// calling run().
class Recompute : public StockRepairTest {
 protected:
  posting::RecomputeOutcome run(const QString& from = "2024-01-01", const QString& wh = "-1") {
    return recomputeLedger(db(), from, wh, settings);
  }
};

// One ledger row to write and the balance expected on it. The quantity keeps its sign: a return or
// an outgoing transfer is negative, a sale positive.
struct Step {
  const char* flag;
  double qty, price;
  double sq, sj, k, p, v;  // expected: opening quantity and value, then after the row
};

TEST_F(Recompute, EachRowFollowsFromTheOneBeforeByQuantityTimesPrice) {
  // Where stock and row are averaged, both count by size: returning 4 at 7 against 10 at 5 gives
  // (50 + 28) / 14 = 5.57, and the value is then 6 x 5.57 = 33.42. A transfer in of 3 at 8 onto 7
  // at 5 gives 59 / 10 = 5.9. A return that empties the stock takes the row's price 7, whereas an
  // opening row that empties it keeps 5. The value is always quantity times the rounded cost.
  const struct {
    const char* name;
    double goodsCost;
    std::vector<Step> steps;
  } cases[] = {
      {"opening, return of all, purchase",
       0,
       {{"qc", 10, 5, 0, 0, 10, 5, 50}, {"ct", -10, 7, 10, 50, 0, 7, 0}, {"cj", 10, 6, 0, 0, 10, 6, 60}}},
      {"a return against stock adds its value to the base",
       0,
       {{"cj", 10, 5, 0, 0, 10, 5, 50}, {"ct", -4, 7, 10, 50, 6, 5.57, 33.42}}},
      {"an opening row to zero keeps the cost", 0, {{"cj", 10, 5, 0, 0, 10, 5, 50}, {"qc", -10, 9, 10, 50, 0, 5, 0}}},
      {"transfer out keeps the cost, transfer in moves it",
       0,
       {{"cj", 10, 5, 0, 0, 10, 5, 50}, {"db", -3, 9, 10, 50, 7, 5, 35}, {"db", 3, 8, 7, 35, 10, 5.9, 59}}},
      {"selling all leaves the cost", 0, {{"cj", 10, 5, 0, 0, 10, 5, 50}, {"xs", 10, 12, 10, 50, 0, 5, 0}}},
      {"a first sale starts from the goods' cost", 4, {{"xs", 2, 12, 0, 0, -2, 4, -8}}},
      // Only costed rows round the stock: 7.5 stays on the sale row.
      {"a part quantity is carried unrounded", 0, {{"cj", 10, 5, 0, 0, 10, 5, 50}, {"xs", 2.5, 12, 10, 50, 7.5, 5, 37.5}}},
      {"a loss leaves the cost", 0, {{"cj", 10, 5, 0, 0, 10, 5, 50}, {"bs", -2, 99, 10, 50, 8, 5, 40}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the same goods and warehouse, so ledger, goods and stock are emptied before
    // each one.
    db().exec("DELETE FROM qmx_goodslist");
    db().exec("DELETE FROM qmx_goods");
    db().exec("DELETE FROM qmx_kcsp");
    goods("P", c.goodsCost);
    stock("P", kA, 0, 0);
    std::vector<qint64> ids;
    // One day per row fixes the replay order; the day is padded to two digits, as in 2024-02-01,
    // so that the dates also sort as text.
    int day = 1;
    // Running columns left wrong on purpose: the recompute writes them all.
    for (const Step& s : c.steps)
      ids.push_back(row(s.flag, "P", kA, QString("2024-02-%1 10:00:00").arg(day++, 2, 10, QChar('0')), s.qty,
                        s.price, 99, 99, 99));
    run();
    // Every row is checked, not just the last, since each one's opening is the balance of the row
    // before.
    for (size_t i = 0; i < ids.size(); ++i) {
      const Running r = running(ids[i]);
      const Step& s = c.steps[i];
      EXPECT_DOUBLE_EQ(r.sq, s.sq) << i;
      EXPECT_DOUBLE_EQ(r.sj, s.sj) << i;
      EXPECT_DOUBLE_EQ(r.k, s.k) << i;
      EXPECT_DOUBLE_EQ(r.p, s.p) << i;
      EXPECT_DOUBLE_EQ(r.v, s.v) << i;
    }
  }
}

// The replay takes the stored balance of the last earlier row as it stands and includes rows on
// the start date itself.
TEST_F(Recompute, StartsFromTheRowBeforeTheDateAndSetsTheCosts) {
  goods("P", 1);
  stock("P", kA, 6, 6, 1);
  const qint64 before = row("xs", "P", kA, "2024-01-20 09:00:00", 4, 10, -4, -20, 5);
  const qint64 onTheDay = row("cj", "P", kA, "2024-02-01", 10, 6);
  run("2024-02-01");
  EXPECT_DOUBLE_EQ(running(before).k, -4) << "rows before the date stay";
  EXPECT_DOUBLE_EQ(running(before).v, -20);
  const Running r = running(onTheDay);
  EXPECT_DOUBLE_EQ(r.sq, -4);
  EXPECT_DOUBLE_EQ(r.sj, -20);
  EXPECT_DOUBLE_EQ(r.k, 6);
  // The negative opening counts by its size: (20 + 60) / (4 + 10) = 5.71 after rounding. The
  // quantity keeps its sign, -4 + 10 = 6, and so the value is 6 x 5.71 = 34.26.
  EXPECT_DOUBLE_EQ(r.p, 5.71);
  EXPECT_DOUBLE_EQ(r.v, 34.26);
  // The cost of the last row goes on to the stock row and, with a single warehouse, unchanged to
  // the goods as well.
  EXPECT_DOUBLE_EQ(kcCbj("P", kA), 5.71);
  EXPECT_DOUBLE_EQ(goodsValue("g_pjjj", "P"), 5.71);
}

TEST_F(Recompute, TheGoodsCostIsTheBookWeightedMeanOrStaysWithoutBookStock) {
  goods("P", 1);
  goods("Z", 3);
  stock("P", kA, 10, 10);
  stock("P", kB, 30, 30);
  row("cj", "P", kA, "2024-02-01", 10, 5);
  row("cj", "P", kB, "2024-02-01", 30, 7);
  stock("Z", kA, 0, 0);
  row("cj", "Z", kA, "2024-02-01", 2, 8);
  row("xs", "Z", kA, "2024-02-02", 2, 10);
  run();
  // (10 x 5 + 30 x 7) / 40.
  EXPECT_DOUBLE_EQ(goodsValue("g_pjjj", "P"), 6.5);
  // Z is bought and sold out again. The stock row still takes the last cost 8, but with book stock
  // 0 there is no weight for a mean.
  EXPECT_DOUBLE_EQ(kcCbj("Z", kA), 8);
  EXPECT_DOUBLE_EQ(goodsValue("g_pjjj", "Z"), 3) << "book stock 0 keeps the goods' cost";

  // Replaying A alone: B's row without a cost adds its stock to the book
  // but nothing to its value, a row without book stock adds neither.
  goods("Q", 1);
  stock("Q", kA, 10, 10);
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('Q', ?, 30, 30, NULL), "
            "('Q', ?, 5, NULL, 9)",
            {kB, "100003"});
  row("cj", "Q", kA, "2024-02-01", 10, 5);
  run("2024-01-01", kA);
  // A brings 10 x 5 = 50 and B's 30 pieces bring no value, so the mean is 50 / 40. The third row's
  // cost of 9 has no quantity to count with.
  EXPECT_DOUBLE_EQ(goodsValue("g_pjjj", "Q"), 1.25);
}

TEST_F(Recompute, AFixedCostPriceKeepsBothCosts) {
  settings.fixedCostPrice = true;
  goods("P", 4);
  stock("P", kA, 10, 10, 4);
  const qint64 id = row("cj", "P", kA, "2024-02-01", 10, 6);
  run();
  // The setting holds back only the two stored costs, which stay at 4; the ledger row gets its new
  // cost of 6.
  EXPECT_DOUBLE_EQ(running(id).p, 6) << "the ledger is still rewritten";
  EXPECT_DOUBLE_EQ(kcCbj("P", kA), 4);
  EXPECT_DOUBLE_EQ(goodsValue("g_pjjj", "P"), 4);
}

TEST_F(Recompute, CarryForwardAndOldSyncRowsGoEverywhereSyncRowsStay) {
  goods("P");
  stock("P", kA, 3, 3);
  stock("P", kB, 0, 0);
  row("qc", "P", kA, "2023-12-31", 1, 5, 0, 0, 0, "期初结转");
  row("qc", "P", kB, "2023-05-01", 1, 5, 0, 0, 0, "库存同步");
  row("pd", "P", kB, "2023-05-01", 1, 5, 0, 0, 0, "库存同步");
  const qint64 kept = row("qc", "P", kA, "2024-03-01 10:00:00", 3, 5, 0, 0, 0, "同步");
  // The run starts in 2024 and covers A alone, yet the two opening rows from 2023 go, one of them
  // in B. The count row of the same name stays because its kind is not an opening, and the row
  // named 同步 stays because of its name.
  const auto out = run("2024-01-01", kA);
  EXPECT_EQ(out.openingsDeleted, 2);
  EXPECT_EQ(number("SELECT count(*) FROM qmx_goodslist"), 2);
  EXPECT_DOUBLE_EQ(running(kept).k, 3);
}

TEST_F(Recompute, DuplicateStockRowsAreMergedWithTheirQuantities) {
  goods("P");
  stock("P", kA, 2, 3, 5, 1);
  stock("P", kA, 4, 5, 5, 0);
  stock("P", kB, 1, 1);
  stock("P", kB, 1, 1);
  // A's two rows become one with 2 + 4 current, 3 + 5 book and 1 + 0 sold. B's pair is outside the
  // chosen warehouse and stays double.
  const auto out = run("2024-01-01", kA);
  ASSERT_EQ(out.merged.size(), 1) << "only the chosen warehouse";
  EXPECT_TRUE(out.merged[0].contains(kA));
  EXPECT_EQ(number("SELECT count(*) FROM qmx_kcsp WHERE ck_sn=?", {kA}), 1);
  EXPECT_DOUBLE_EQ(stockValue("kc_sl", "P", kA), 6);
  EXPECT_DOUBLE_EQ(stockValue("kc_zsl", "P", kA), 8);
  EXPECT_DOUBLE_EQ(stockValue("kc_xssl", "P", kA), 1);
  EXPECT_EQ(number("SELECT count(*) FROM qmx_kcsp WHERE ck_sn=?", {kB}), 2);
  // 6 in A and 1 + 1 from B's two unmerged rows.
  EXPECT_DOUBLE_EQ(goodsValue("g_kc", "P"), 8) << "g_kc over every warehouse";
}

TEST_F(Recompute, OneWarehouseReplaysOnlyItsPairsWhileStockAndSalesCoverAll) {
  goods("P", 0, 99);
  goods("Q", 0, 99);
  stock("P", kA, 5, 5, 0, 7);
  stock("P", kB, 2, 2, 0, 7);
  stock("Q", kA, 0, 0, 0, 3);
  const qint64 a = row("cj", "P", kA, "2024-02-01", 5, 5);
  const qint64 b = row("cj", "P", kB, "2024-02-01", 2, 5);
  row("xs", "P", kB, "2024-02-02", 3, 9, 99, 99, 99);
  row("xt", "P", kB, "2024-02-03", -1, 9, 99, 99, 99);
  // Stock totals of 99 and wrong sales counters are in place beforehand, so each figure below
  // shows whether it was rewritten or left alone.
  run("2024-01-01", kA);
  EXPECT_DOUBLE_EQ(running(a).k, 5);
  // The 0 is what the row was written with; a replay would have made it 2.
  EXPECT_DOUBLE_EQ(running(b).k, 0) << "B is not replayed";
  EXPECT_DOUBLE_EQ(goodsValue("g_kc", "P"), 7);
  EXPECT_DOUBLE_EQ(goodsValue("g_kc", "Q"), 0);
  // 3 sold less 1 returned, worked out for B although only A was replayed.
  EXPECT_DOUBLE_EQ(stockValue("kc_xssl", "P", kB), 2) << "sales minus customer returns";
  // A pair with no sales row is not set to zero.
  EXPECT_DOUBLE_EQ(stockValue("kc_xssl", "P", kA), 7) << "no sales row: kept";
  EXPECT_DOUBLE_EQ(stockValue("kc_xssl", "Q", kA), 3);
}

// A database the postings left balanced: the recompute finds nothing to do.
// The long repairs commit without waiting for the disk while they run; the
// postings on the same connection afterwards must wait again.
TEST_F(Recompute, TheRepairsLeaveTheConnectionCommittingAsBefore) {
  // These settings belong to the connection, so they must be read through the same db() that ran
  // the repair. SQLite has two of them to watch, joined into one string for comparison.
  const auto setting = [this] {
    return db().engine() == db::Engine::Postgres ? db().scalar("SELECT current_setting('synchronous_commit')").toString()
                                                 : db().scalar("PRAGMA synchronous").toString() + "/" +
                                                       db().scalar("PRAGMA wal_autocheckpoint").toString();
  };
  goods("P", 5);
  stock("P", kA, 0, 0);
  row("xs", "P", kA, "2024-02-01 10:00:00", 1, 9, 0, 0, 0);
  const QString before = setting();
  run();
  EXPECT_EQ(setting(), before) << "recompute";
  posting::CostSyncRun sync;
  sync.startDate = "2024-01-01";
  sync.settings = settings;
  // The count of 1 shows that a row really was corrected; a run that found no work would prove
  // little about the setting.
  EXPECT_EQ(posting::synchroniseOutgoingCosts(db(), sync), 1);
  EXPECT_EQ(setting(), before) << "outgoing costs";
}

// The figures must agree by hand first: A goes from 10 at 5 to 6 at 5 and then to (30 + 32) / 10 =
// 6.2. The goods' stock 12 is 10 + 2, and the 4 sold stand on A's stock row.
TEST_F(Recompute, ACleanDatabaseIsLeftAsItIs) {
  goods("P", 5, 12);
  stock("P", kA, 10, 10, 0, 4);
  stock("P", kB, 2, 2, 0, 0);
  const qint64 first = row("cj", "P", kA, "2024-02-01 09:00:00", 10, 5);
  row("xs", "P", kA, "2024-02-02 09:00:00", 4, 10);
  row("cj", "P", kA, "2024-02-03 09:00:00", 4, 8);
  const qint64 second = row("cj", "P", kB, "2024-02-01 09:00:00", 2, 5);
  // One call per goods and warehouse, starting at its first row, fills the running columns of the
  // rows after it.
  posting::recalcAverageCost(db(), first, "0", settings);
  posting::recalcAverageCost(db(), second, "0", settings);
  db().exec("UPDATE qmx_goods SET g_pjjj=6");  // (6.2 x 10 + 5 x 2) / 12
  testsupport::expectLedgersAgree(db());
  const crash::Snapshot before = crash::snapshot(db());
  run();
  // The whole database is compared, so a needless change in any table fails the test.
  EXPECT_EQ(crash::snapshot(db()), before);
}

// Whichever statement fails and wherever the process dies, every pair is
// as before or wholly replayed, and a second run finishes the repair.
class RecomputeCrash : public Recompute {
 protected:
  void SetUp() override {
    Recompute::SetUp();
    // Each goods brings an opening row to delete and two warehouses to replay, so a failure can
    // fall between steps or between pairs.
    for (const QString g : {"P", "Q"}) {
      goods(g, 2);
      stock(g, kA, 8, 8);
      stock(g, kB, 3, 3);
      row("qc", g, kA, "2023-12-31", 2, 4, 0, 0, 0, "期初结转");
      row("cj", g, kA, "2024-02-01 09:00:00", 10, 5);
      row("xs", g, kA, "2024-02-02 09:00:00", 4, 10);
      row("cj", g, kB, "2024-02-01 09:00:00", 3, 6);
    }
    // The extra stock row is empty, so merging it changes no quantity and the merge can be
    // imitated by simply deleting it.
    duplicate = stock("Q", kB, 0, 0);
  }
  qint64 duplicate = 0;
  const crash::Operation op = [this](db::Database& d) { recomputeLedger(d, "2024-01-01", "-1", settings); };
  // Builds the permitted states by doing the steps by hand inside a transaction that is rolled
  // back on return, so the real run still starts from the untouched database.
  crash::Invariant whole() {
    const Pairs before = pairs(db());
    db::ScopedTransaction undone(db());
    db().exec("DELETE FROM qmx_goodslist WHERE ghs_name='期初结转'");
    const Pairs openingsGone = pairs(db());
    db().exec("DELETE FROM qmx_kcsp WHERE id=?", {duplicate});
    const Pairs merged = pairs(db());
    op(db());
    const Pairs after = pairs(db());
    const crash::Snapshot afterAll = crash::snapshot(db());
    // The states are copied into the lambda, because the crash helpers call it after this function
    // has returned.
    return [=, this](db::Database& d, const crash::Run& r) {
      // Steps in order: the openings deleted, the duplicate merged, then
      // pair by pair.
      if (!r.finished) expectWholePairs(pairs(d), {before, openingsGone, merged, after}, r);
      // The second run follows every first one, finished or not, and must always reach the same
      // end state.
      op(d);
      expectSameTables(crash::snapshot(d), afterAll, QString("a second run after run %1").arg(r.number));
      testsupport::expectLedgersAgree(d);
    };
  }
};

TEST_F(RecomputeCrash, EachPairIsWholeWhicheverStatementFails) {
  // The lower bound keeps the test from passing when only a few statements were ever made to fail.
  EXPECT_GT(crash::failEachStatement(db(), op, whole(), crash::Restart::FromStart), 10);
}
TEST_F(RecomputeCrash, EachPairIsWholeWhereverKilled) { crash::killAtRandom(db(), op, whole(), 25); }

}  // namespace
