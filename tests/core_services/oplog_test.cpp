/*
 * Checks the operation log, the monthly stock rows and the clearing of an operator's temporary
 * lines. The month tests depend on call order: ensureMonthStockRows creates missing rows and
 * leaves existing ones alone, while refreshMonthStockBalance recalculates a row from current
 * stock. A last test only requires that the monthly gift release returns without an exception.
 */
#include <gtest/gtest.h>

#include "core/services/oplog.h"
#include "posting/kinds/recharge_gifts.h"
#include "services_fixture.h"

namespace {

class OplogTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    need("qmx_log");
    need("qmx_ckxx");
    need("qmx_kcsp");
    need("qmx_kcjs");
    need("qmx_tempspxf");
    need("qmx_tempspxfmx");
    for (const char* t : {"qmx_log", "qmx_ckxx", "qmx_kcsp", "qmx_kcjs", "qmx_tempspxf", "qmx_tempspxfmx"}) empty(t);
  }
  // Returns "quantity/amount", or a null string when the row is absent, so a missing row cannot
  // pass for "0/0".
  QString monthRow(const QString& ck, const QString& month) {
    const auto rs = db().query("select js_sl,js_zje from qmx_kcjs where ck_sn=? and js_rq=?", {ck, month});
    return rs.empty() ? QString() : rs.text(0, "js_sl") + "/" + rs.text(0, "js_zje");
  }
};

TEST_F(OplogTest, LogRowCarriesTimeOperatorAndSentence) {
  state::curOperatorName = "admin";
  writeLog(db(), QString::fromUtf8("登录系统"), QDateTime(QDate(2021, 3, 1), QTime(9, 5, 3)));
  EXPECT_EQ(text("select log_time||'|'||a_name||'|'||log_note from qmx_log"),
            QString::fromUtf8("2021-03-01 09:05:03|admin|登录系统"));
}

TEST_F(OplogTest, MonthRowsTakeTheOpeningStockOnce) {
  db().exec("insert into qmx_ckxx (ck_sn) values ('100001'),('100002')");
  // Warehouse 100001 opens with 3+2=5 pieces worth 3*2.5+2*10=27.5; 100002 has no goods and must
  // still get a row of zeros.
  db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('g1','100001',3,2.5),('g2','100001',2,10)");
  ensureMonthStockRows(db(), "2021-05");
  EXPECT_EQ(text("select count(*) from qmx_kcsp where g_sn='00000000'"), "2");
  // A NULL in any of the four columns would make the sum NULL, so "0" also shows that all of them
  // were filled.
  EXPECT_EQ(text("select kc_sl+kc_cbj+kc_zsl+kc_xssl from qmx_kcsp where g_sn='00000000' and ck_sn='100002'"), "0");
  EXPECT_EQ(monthRow("100001", "2021-05"), "5/27.5");
  EXPECT_EQ(monthRow("100002", "2021-05"), "0/0");

  // A second call in the month changes no month row.
  db().exec("update qmx_kcsp set kc_sl=100 where g_sn='g1'");
  ensureMonthStockRows(db(), "2021-05");
  EXPECT_EQ(text("select count(*) from qmx_kcjs"), "2");
  EXPECT_EQ(monthRow("100001", "2021-05"), "5/27.5");
  // Only this call brings in the changed quantity: 100+2=102 pieces, worth 100*2.5+2*10=270.
  refreshMonthStockBalance(db(), "100001", "2021-05");
  EXPECT_EQ(monthRow("100001", "2021-05"), "102/270");

  // A new warehouse gets its rows at the next call; the row of a warehouse
  // that has no stock rows any more keeps its figures.
  db().exec("insert into qmx_kcjs (ck_sn,js_rq,js_sl,js_zje) values ('gone','2021-05',7,70)");
  db().exec("insert into qmx_ckxx (ck_sn) values ('100003')");
  ensureMonthStockRows(db(), "2021-05");
  EXPECT_EQ(monthRow("100003", "2021-05"), "0/0");
  EXPECT_EQ(monthRow("gone", "2021-05"), "7/70");
  EXPECT_EQ(text("select count(*) from qmx_kcsp where g_sn='00000000'"), "3");
}

TEST_F(OplogTest, ClearTempLinesKeepsOtherOperators) {
  for (const char* t : {"qmx_tempspxf", "qmx_tempspxfmx"})
    db().exec(QString("insert into %1 (g_sn,a_name) values ('g','admin'),('g','lily')").arg(t));
  state::curOperatorName = "admin";
  clearTempLines(db());
  // The lowest name and the count together show that lily's line is the one left in each table.
  for (const char* t : {"qmx_tempspxf", "qmx_tempspxfmx"})
    EXPECT_EQ(text(QString("select min(a_name) || ' ' || count(*) from %1").arg(t)), "lily 1");
}

TEST_F(OplogTest, MonthlyGiftReleaseReturns) { EXPECT_NO_THROW(posting::postMonthlyRechargeGifts()); }

}  // namespace
