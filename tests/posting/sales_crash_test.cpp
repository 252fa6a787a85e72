// A sale's audit and the till's sale are whole or absent whichever
// statement fails and wherever the process dies.
#include <gtest/gtest.h>

#include "tests/posting/posting_crash.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/fixture.h"

namespace {

class SalesCrash : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    ctx.settings.invoiceLedger = true;
    // G2 is sold without stock.
    ctx.settings.negativeStockAllowed = true;
    shirt("G2");
    // Back-dated before the receipt's later sale, with freight paid by the
    // shop and a rest owed.
    SaleHeader later;
    later.date = "2026-03-09";
    sale("XS2603090001", {{"G1", 2, 12, 5, {{"01", "L", 2}}}}, later);
    auditSale("XS2603090001");
    SaleHeader h;
    h.freightPayer = "我方付运费";
    h.freight = 6;
    h.paid = 30;
    sale("XS2603080001", {{"G1", 4, 12, 5, {{"01", "M", 4}}}, {"G2", 1, 20, 8, {{"01", "M", 1}}}}, h);
  }
  crash::Operation tillSaleOp();
  // The till's payment writes rows that link to each other by their new
  // ids (its till copies, the rounding-off line and its link, the ledger
  // rows), which a failed run on the server has used up: those tables are
  // checked by their values without the ids.
  crash::Invariant tillWholeOrAbsent(const crash::Operation& op) {
    const crash::Invariant whole = postingWholeOrAbsentUnlinked(
        db(), op, {"qmx_goodslist", "qmx_goodslistmx", "qmx_lsxssp", "qmx_lsxsspmx", "qmx_posxssp", "qmx_posxsspmx"},
        false, {"id", "tid", "id2"});
    return [whole](db::Database& d, const crash::Run& run) {
      whole(d, run);
      const bool posted = d.scalar("SELECT count(*) FROM qmx_xjyh WHERE gl_djh='XS2603080002'").toInt() == 1;
      EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='XS2603080002' AND gl_fdmc='99'").toInt(),
                posted ? 2 : 0)
          << run.number;
      EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_lsxssp WHERE gl_djh='XS2603080002' AND ls_zje=-1").toInt(),
                posted ? 1 : 0)
          << run.number;
    };
  }
};

TEST_F(SalesCrash, AnAuditIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = [this](db::Database& d) { posting::auditDocument(d, kind("XS"), "XS2603080001", ctx); };
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 30);
}
TEST_F(SalesCrash, AnAuditIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = [this](db::Database& d) { posting::auditDocument(d, kind("XS"), "XS2603080001", ctx); };
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 40);
}

crash::Operation SalesCrash::tillSaleOp() {
  db::insertRow(db(), "qmx_hyxx",
                {{"hy_sn", "M1"}, {"hy_bh", "M1"}, {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_jf", 0}, {"hy_zjf", 0},
                 {"hy_zhje", 100}, {"hy_ye", 0}, {"hy_zje", 0}, {"hy_cs", 0}, {"hy_sj", 1}, {"hy_sr", ""}});
  ctx.settings.points.yuanPerPoint = 10;
  const till::Payment p = tillSale("XS2603080002", {{"G1", 3, 12, 5, {{"01", "M", 3}}}}, 35, "M1", 10);
  return [this, p](db::Database& d) { payTill(d, p); };
}

TEST_F(SalesCrash, ATillSaleWithAMemberIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = tillSaleOp();
  EXPECT_GT(crash::failEachStatement(db(), op, tillWholeOrAbsent(op)), 30);
  // Once paid, paying again posts nothing.
  const crash::Snapshot paid = crash::snapshot(db());
  op(db());
  EXPECT_EQ(crash::snapshot(db()), paid);
}
TEST_F(SalesCrash, ATillSaleWithAMemberIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = tillSaleOp();
  crash::killAtRandom(db(), op, tillWholeOrAbsent(op), 40);
}

}  // namespace
