// A cost corrected by hand is where the ledger check starts again: the
// shop stays healthy through the postings after it, and a row spoiled after
// it is still found.
#include <gtest/gtest.h>

#include "masterdata/prices/rules/avgcostedit.h"
#include "posting/ledgers/avgcost.h"
#include "posting/replay/invariants.h"
#include "posting/ledgers/ledgersettings.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

namespace {

class CorrectedCostCheck : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    settings = posting::LedgerSettings::fromDatabase(db());
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_kc,g_jj,g_gdcbj) values ('G1','衬衫',5,0,0,0)");
    db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values ('G1','100001',0,0,0,0)");
    post("CJ1", "cj", "2024-05-01", 10, 50, 5);
    post("XS1", "xs", "2024-05-02", 3, 36, 12);
  }

  // A ledger row as a posting writes it, replayed, with the stock it moves.
  qint64 post(const QString& doc, const char* flag, const QString& date, double qty, double amount, double price) {
    const qint64 id =
        db().scalar("insert into qmx_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_sqsl,gl_sqje,"
                    "gl_kc,gl_kczje,gl_pjjj) values (?,?,?,'G1','100001',?,?,?,0,0,0,0,5) returning id",
                    {flag, doc, date, qty, amount, price})
            .toLongLong();
    const double moved = QString(flag) == "xs" ? -qty : qty;
    db().exec("update qmx_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn='G1'", {moved, moved});
    db().exec("update qmx_goods set g_kc=g_kc+? where g_sn='G1'", {moved});
    posting::recalcAverageCost(db(), id, "0", settings);
    return id;
  }
  void correct(double cost) {
    const qint64 stock = db().scalar("select id from qmx_kcsp where g_sn='G1' and ck_sn='100001'").toLongLong();
    avgcostedit::correctCost(db(), stock, cost, settings.amountDecimals);
  }
  QString faults() { return posting::checkLedgers(db()).faults.join('\n'); }

  posting::LedgerSettings settings;
};

TEST_F(CorrectedCostCheck, PostingsAfterACorrectionReplayFromIt) {
  // 7 in stock at 5.125: a value of 35.875, more decimals than the replay's.
  correct(5.125);
  testsupport::expectLedgersAgree(db());
  // Later documents start from the corrected row.
  post("CJ2", "cj", "2024-05-03", 3, 18, 6);
  post("XS2", "xs", "2024-05-04", 2, 24, 12);
  testsupport::expectLedgersAgree(db());
  EXPECT_DOUBLE_EQ(db().scalar("select gl_pjjj from qmx_goodslist where gl_djh='CJ2'").toDouble(), 5.39);
  // One dated before it replays through it; the rows after still follow.
  post("XS0", "xs", "2024-05-01 18:00:00", 1, 12, 12);
  testsupport::expectLedgersAgree(db());

  // A correction of the newest row again, the earlier mark staying.
  correct(6.25);
  testsupport::expectLedgersAgree(db());
}

TEST_F(CorrectedCostCheck, ARowSpoiledAfterTheCorrectionIsFound) {
  correct(5.125);
  post("CJ2", "cj", "2024-05-03", 3, 18, 6);
  const struct {
    const char* spoil;
    const char* found;
  } cases[] = {
      {"update qmx_goodslist set gl_pjjj=5.5 where gl_djh='CJ2'", "gl_pjjj 5.5, expected 5.39"},
      {"update qmx_goodslist set gl_sqje=35 where gl_djh='CJ2'", "gl_sqsl/gl_sqje 7/35, the row before leaves 7/35.875"},
      {"update qmx_goodslist set gl_kc=8 where gl_djh='XS1'", "gl_kc 8, expected 7"},
      {"update qmx_goodslist set gl_kczje=40 where gl_djh='XS1'", "gl_kczje 40, expected 35.88"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spoil);
    db::ScopedTransaction undo(db());
    db().exec(c.spoil);
    EXPECT_TRUE(faults().contains(c.found)) << faults().toStdString();
  }
  EXPECT_EQ(faults(), "");
}

}  // namespace
