// The stock-out's lines through the stock-in's line routines with the
// stock-out's kind: the open sales lines of the customer and warehouse, and
// the whole-document stock-out, which takes each line's open cells net of
// what other stock-outs of that very sales line hold.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "posting/store/stockin_lines.h"
#include "posting/kinds/stockout_posting.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/stockout_fixture.h"

namespace {

class StockOutLines : public StockOutTest {
 protected:
  void SetUp() override {
    StockOutTest::SetUp();
    // G1 sold on two lines: 6 (red M 3, red L 3) and 3 (red M 3).
    SaleLine p{"G1", 6, 100, 6, {{"01", "M", 3}, {"01", "L", 3}}};
    SaleLine q{"G1", 3, 100, 3, {{"01", "M", 3}}};
    undeliveredSale("XS2603060001", {p, q});
    first = lineOf(0);
    second = lineOf(1);
  }
  const posting::followup::Kind& ck() { return posting::stockout::stockOutKind(); }
  // The open quantities of the listed sales lines, "id2:sold/issued".
  QStringList open() {
    QStringList out;
    const auto r = posting::openPurchaseLines(db(), "100001", "100001", {}, ck());
    for (int i = 0; i < r.size(); ++i)
      out << r.text(i, "id2") + ":" + r.text(i, "jh_sl") + "/" + r.text(i, "jh_rksl");
    return out;
  }
  QString cells(const QString& docNo) {
    QStringList out;
    for (const auto& r : db().query("SELECT s.id2, m.color_sn, m.cm_sn, m.t_sl, s.ck_sl FROM qmx_ckspmx m "
                                    "JOIN qmx_cksp s ON s.id=m.tid WHERE s.gl_djh=? ORDER BY s.id, m.id",
                                    {docNo})
                             .rows)
      out << QString::number(r[0].toLongLong() == first ? 1 : 2) + r[1].toString() + r[2].toString() + "=" +
                 r[3].toString() + " of " + r[4].toString();
    return out.join("; ");
  }
  // Saves the operator's lines under the number, audited.
  void saveAudited(const QString& docNo) {
    const auto saved = posting::stockout::saveStockOut(
        db(), {docNo, "2026-03-07", "100001", "100001", "100001", "", true}, ctx);
    ASSERT_EQ(saved.auditRefusal, QString());
  }
  qint64 first = 0, second = 0;
};

TEST_F(StockOutLines, TheWholeDocumentTakesWhatIsStillOpenOfEachSalesLineAndThenNothing) {
  const QString n1 = QString::number(first), n2 = QString::number(second);
  EXPECT_EQ(open(), QStringList({n1 + ":6/0", n2 + ":3/0"}));
  EXPECT_TRUE(posting::openPurchaseLines(db(), "100001", "999999", {}, ck()).empty()) << "another customer";

  // 2 of red M of the first line leave first, through the picker's scratch line.
  const auto line = posting::purchaseLineOf(db(), first, ck());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->receiptNo, "XS2603060001");
  posting::addStockInScratch(db(), ctx.operatorName, *line, {"2026-03-07", {{"01", "M", 2}}});
  EXPECT_TRUE(posting::stockInHolds(db(), ctx.operatorName, first, "CK2603070001", ck()));
  EXPECT_EQ(posting::moveStockInScratch(db(), ctx.operatorName, "CK2603070001", "2026-03-07", 0, ck()),
            "CK2603070001");
  saveAudited("CK2603070001");
  EXPECT_EQ(open(), QStringList({n1 + ":6/2", n2 + ":3/0"}));

  // The rest: red M 1 and red L 3 of the first line, the second line's red M 3 apart.
  ASSERT_EQ(posting::receiveWholeOrder(db(), ctx.operatorName, "XS2603060001", "CK2603070002", "2026-03-07", ck()),
            "CK2603070002");
  EXPECT_EQ(cells("CK2603070002"), "101L=3 of 4; 101M=1 of 4; 201M=3 of 3");
  saveAudited("CK2603070002");
  EXPECT_TRUE(open().isEmpty());
  EXPECT_EQ(text("SELECT coalesce(ls_crk,0) FROM qmx_lsxsd WHERE gl_djh='XS2603060001'"), "1");
  EXPECT_EQ(stock("G1").current, 1);

  // Nothing is left to take: no line is written.
  posting::receiveWholeOrder(db(), ctx.operatorName, "XS2603060001", "CK2603070003", "2026-03-07", ck());
  EXPECT_EQ(count("SELECT id FROM qmx_cksp WHERE gl_djh='CK2603070003'"), 0);
}

TEST_F(StockOutLines, AnEditedLineIsHeldToItsDocumentAndAnAuditedOneIsRefused) {
  posting::receiveWholeOrder(db(), ctx.operatorName, "XS2603060001", "CK2603070001", "2026-03-07", ck());
  const qint64 lineId =
      db().scalar("SELECT id FROM qmx_cksp WHERE gl_djh='CK2603070001' AND id2=?", {first}).toLongLong();
  posting::updateStockInLine(db(), lineId, ctx.operatorName, {"2026-03-07", {{"01", "L", 2}}}, false, ck());
  EXPECT_EQ(cells("CK2603070001"), "101L=2 of 2; 201M=3 of 3");
  EXPECT_EQ(posting::cellsOfStockInLine(db(), lineId, ck()).size(), 1u);
  saveAudited("CK2603070001");
  EXPECT_THROW(posting::updateStockInLine(db(), lineId, ctx.operatorName, {"2026-03-07", {}}, false, ck()), UserError);
  // What the audited stock-out took is no longer open for the editor.
  const auto openNow = posting::openCells(db(), first, ck());
  ASSERT_EQ(openNow.size(), 2u);
  EXPECT_EQ(openNow[0].sizeSn + QString::number(openNow[0].qty), "L1");
  EXPECT_EQ(openNow[1].sizeSn + QString::number(openNow[1].qty), "M3");
}

// The whole take writes the entry's lines and cells together or not at
// all; the save with its audit moves the lines and posts them whole.
class StockOutLinesCrash : public StockOutLines {
 protected:
  const QStringList lineTables{"qmx_cksp", "qmx_ckspmx"};
  const crash::Operation takeOp = [this](db::Database& d) {
    posting::receiveWholeOrder(d, ctx.operatorName, "XS2603060001", "CK2603070002", "2026-03-07", ck());
  };
  const crash::Operation saveOp = [this](db::Database& d) {
    posting::stockout::saveStockOut(d, {"CK2603070002", "2026-03-07", "100001", "100001", "100001", "", true}, ctx);
  };
};

TEST_F(StockOutLinesCrash, TheWholeTakeIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), takeOp, postingWholeOrAbsentUnlinked(db(), takeOp, lineTables, true)), 5);
}
TEST_F(StockOutLinesCrash, TheWholeTakeIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), takeOp, postingWholeOrAbsentUnlinked(db(), takeOp, lineTables, true), 30);
}
TEST_F(StockOutLinesCrash, TheSaveWithItsAuditIsWholeOrAbsentWhicheverStatementFails) {
  takeOp(db());
  EXPECT_GT(crash::failEachStatement(db(), saveOp, postingWholeOrAbsent(db(), saveOp)), 10);
}
TEST_F(StockOutLinesCrash, TheSaveWithItsAuditIsWholeOrAbsentWhereverKilled) {
  takeOp(db());
  crash::killAtRandom(db(), saveOp, postingWholeOrAbsent(db(), saveOp), 30);
}

}  // namespace
