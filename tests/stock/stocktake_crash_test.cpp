// The stocktake and loss audits are whole or absent whichever statement
// fails and wherever the process dies; the cancel of everything after a
// count leaves each document whole.
#include <gtest/gtest.h>

#include "tests/posting/posting_crash.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

class StockControlCrash : public StockControlTest {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    stocked("S", 10, 2.5, {{kRed, kM, 5}, {kRed, kL, 5}});
  }
  crash::Operation auditOp(const QString& docNo) {
    return [this, docNo](db::Database& d) {
      posting::auditDocument(d, kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
    };
  }
  // A stocktake of three goods: one counted down with a cell left out, one
  // equal, one moved between sizes; and a loss of two lines.
  void enterDocuments() {
    stocked("Q", 4, 1, {{kRed, kM, 4}});
    stocktake("PD2603060001", {{"S", {{kRed, kL, 6}}}, {"Q", {{kRed, kM, 4}}}, {"P", {{kRed, kM, 5}, {kRed, kL, 2}}}});
    correction("BS2603060001", {{"S", 3, 2.5, {{kRed, kM, 2}, {kRed, kL, 1}}}, {"P", 1, 10, {{kRed, kM, 1}}}});
  }
};

TEST_F(StockControlCrash, EachAuditIsWholeOrAbsentWhicheverStatementFails) {
  enterDocuments();
  for (const char* no : {"PD2603060001", "BS2603060001"}) {
    SCOPED_TRACE(no);
    EXPECT_GT(crash::failEachStatement(db(), auditOp(no), postingWholeOrAbsent(db(), auditOp(no))), 10);
  }
}

TEST_F(StockControlCrash, EachAuditIsWholeOrAbsentWhereverKilled) {
  enterDocuments();
  for (const char* no : {"PD2603060001", "BS2603060001"}) {
    SCOPED_TRACE(no);
    crash::killAtRandom(db(), auditOp(no), postingWholeOrAbsent(db(), auditOp(no)), 20);
  }
}

TEST_F(StockControlCrash, TheCascadeLeavesEachDocumentWholeWhereverItStops) {
  stocktake("PD2603060001", {{"S", {{kRed, kM, 5}, {kRed, kL, 4}}}});
  auditAny("PD2603060001");
  transfer("DB2603070001", {{"P", 1, 10, {{kRed, kM, 1}}}}, kA, kB, "2026-03-07");
  ASSERT_TRUE(checkDj("DB2603070001"));
  correction("BS2603080001", {{"P", 2, 10, {{kRed, kL, 2}}}}, kA, "2026-03-08");
  auditAny("BS2603080001");

  const crash::Operation op = [this](db::Database& d) {
    posting::CancelOptions o;
    o.checkRights = false;
    posting::cancelAfterStocktake(d, posting::lastStocktake(d, kA), kA, ctx, o, {});
  };
  // Each document's rows as its audit left them, or none of them.
  const crash::Invariant each = [](db::Database& d, const crash::Run& run) {
    struct Doc {
      const char* no;
      const char* status;
      int rows;
    };
    for (const Doc& doc : {Doc{"DB2603070001", "SELECT db_status FROM qmx_kcdbd WHERE gl_djh=?", 2},
                           Doc{"BS2603080001", "SELECT bs_status FROM qmx_bsd WHERE gl_djh=?", 1}}) {
      const int status = d.scalar(doc.status, {doc.no}).toInt();
      const int rows = d.scalar("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {doc.no}).toInt();
      EXPECT_EQ(rows, status ? doc.rows : 0) << doc.no << " run " << run.number;
      if (run.finished) {
        EXPECT_EQ(status, 0) << doc.no;
      }
    }
    testsupport::expectLedgersAgree(d);
  };
  EXPECT_GT(crash::failEachStatement(db(), op, each, crash::Restart::FromStart), 10);
  crash::killAtRandom(db(), op, each, 20);
}

}  // namespace
