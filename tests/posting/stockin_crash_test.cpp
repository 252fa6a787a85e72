// The stock-in form's cancel and whole order are whole or absent
// whichever statement fails and wherever the process dies.
#include <gtest/gtest.h>

#include "tests/posting/posting_crash.h"
#include "posting/store/stockin_lines.h"
#include "tests/posting/stockin_fixture.h"

namespace {

class StockInCrash : public StockInTest {
 protected:
  void SetUp() override {
    StockInTest::SetUp();
    shirt("G2");
    openReceipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}, {"G2", 2, 9, {{"02", "S", 2}}}});
    stockIn("RK26031100001", {{lineOf("CJ2603050001", 0), {{"01", "M", 6}, {"01", "L", 4}}},
                              {lineOf("CJ2603050001", 1), {{"02", "S", 2}}}});
  }
  const crash::Operation auditOp = [this](db::Database& d) { posting::checkDj(d, "RK26031100001", ctx); };
  const crash::Operation cancelOp = [this](db::Database& d) { posting::unCheck(d, "RK26031100001", ctx); };
};

// The audit itself is in the crash table of every kind; the form's cancel
// (unCheck) is its own.
TEST_F(StockInCrash, TheCancelIsWholeOrAbsentWhicheverStatementFails) {
  auditOp(db());
  EXPECT_GT(crash::failEachStatement(db(), cancelOp, postingWholeOrAbsent(db(), cancelOp)), 15);
}
TEST_F(StockInCrash, TheCancelIsWholeOrAbsentWhereverKilled) {
  auditOp(db());
  crash::killAtRandom(db(), cancelOp, postingWholeOrAbsent(db(), cancelOp), 30);
}

// The whole order writes the entry's lines and cells together or not at
// all. Its rows link by their new ids, which a failed run on the server
// uses up, so the rows are compared without them.
TEST_F(StockInCrash, TheWholeOrderIsWholeOrAbsentWhicheverStatementFails) {
  openReceipt("CJ2603060001", {{"G1", 4, 5, {{"01", "M", 3}, {"01", "L", 1}}}, {"G2", 2, 9, {{"02", "S", 2}}}});
  const crash::Operation op = [](db::Database& d) {
    posting::receiveWholeOrder(d, "小王", "CJ2603060001", "RK26031100002", "2026-03-11");
  };
  const auto rows = [](db::Database& d) {
    QStringList out;
    for (const auto& r : d.query("SELECT s.g_sn, s.rk_sl, s.id2, m.color_sn, m.cm_sn, m.t_sl FROM qmx_rksp s "
                                 "LEFT JOIN qmx_rkspmx m ON m.tid=s.id AND m.gl_djh=s.gl_djh "
                                 "WHERE s.gl_djh='RK26031100002' AND s.tid=s.id ORDER BY s.g_sn, m.color_sn, m.cm_sn")
                           .rows)
      out << r[0].toString() + "/" + r[1].toString() + "/" + r[2].toString() + "/" + r[3].toString() +
                 r[4].toString() + r[5].toString();
    out << d.scalar("SELECT count(*) FROM qmx_rkspmx WHERE gl_djh='RK26031100002'").toString();
    return out;
  };
  const QStringList before = rows(db());
  op(db());
  const QStringList after = rows(db());
  db().exec("DELETE FROM qmx_rkspmx WHERE gl_djh='RK26031100002'");
  db().exec("DELETE FROM qmx_rksp WHERE gl_djh='RK26031100002'");
  ASSERT_NE(before, after);
  EXPECT_GT(crash::failEachStatement(db(), op,
                                     [&](db::Database& d, const crash::Run& run) {
                                       const QStringList now = rows(d);
                                       EXPECT_TRUE(now == before || now == after) << run.number;
                                       if (run.finished) {
                                         EXPECT_EQ(now, after) << run.number;
                                       }
                                     }),
            5);
}

}  // namespace
