// The ledger checker on a shop's small history made by the ledger
// routines, clean and with one value spoiled at a time; and its program.
#include <gtest/gtest.h>

#include <QProcess>
#include <vector>

#include "posting/avgcost.h"
#include "posting/cashjournal.h"
#include "posting/invariants.h"
#include "posting/invoiceledger.h"
#include "posting/tempstock.h"
#include "tests/posting/ledger_fixture.h"
#include "tests/support/ledger_check.h"

using namespace posting;

namespace {

class Checker : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    goods("G1", 3);
    goods("G2", 2);
    stockRow("G1", "100001");
    stockRow("G2", "100001");
    // G1 has colours and sizes, G2 none.
    post("CJ1", "cj", "G1", "2024-05-01", 10, 50, 5, {{"S1", 6}, {"S2", 4}}, +1);
    post("XS1", "xs", "G1", "2024-05-02", 4, 40, 10, {{"S1", 4}}, -1);
    newest = post("CJ2", "cj", "G1", "2024-05-03", 10, 60, 6, {{"S2", 10}}, +1);
    post("CJ3", "cj", "G2", "2024-05-01", 3, 6, 2, {}, +1);
    for (const auto& [date, amount] : std::vector<std::pair<QString, double>>{
             {"2024-05-01", -50}, {"2024-05-02", 40}, {"2024-05-01 10:00:00", 12.5}}) {
      db().exec("INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) VALUES (?, 'XJ1', ?, 0, '1', '现金')",
                {date, amount});
      recalcCashBalances(db(), "现金", date);
    }
    writeInvoiceRow(db(), {"CJ1", "2024-05-01", "CJ", "G100", 50, 50, 20, "", "", "", "张三"});
    writeInvoiceRow(db(), {"CJ2", "2024-05-03", "CJ", "G100", 60, 60, 0, "", "", "", "张三"});
  }

  qint64 post(const QString& doc, const char* flag, const QString& goodsSn, const QString& date, double qty,
              double amount, double price, const std::vector<std::pair<QString, double>>& cells, int sign) {
    const qint64 id = ledger(flag, goodsSn, "100001", date, qty, amount, price, doc);
    db().exec("UPDATE qmx_goodslist SET tid=? WHERE id=?", {id, id});
    for (const auto& [size, q] : cells)
      db().exec("INSERT INTO qmx_jhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, tid) VALUES (?, ?, ?, 'C1', ?, ?)",
                {doc, goodsSn, size, q, id});
    if (cells.empty()) {
      db().exec("UPDATE qmx_kcsp SET kc_sl=kc_sl+? WHERE g_sn=?", {sign * qty, goodsSn});
      db().exec("UPDATE qmx_goods SET g_kc=g_kc+? WHERE g_sn=?", {sign * qty, goodsSn});
    } else if (sign > 0) {
      tempStockAdd(db(), "qmx_jhspmx", doc, "100001");
    } else {
      tempStockSub(db(), "qmx_jhspmx", doc, "100001");
    }
    recalcAverageCost(db(), id, "0", settings);
    return id;
  }

  LedgerCheck check() { return checkLedgers(db(), settings); }
  qint64 newest = 0;
};

TEST_F(Checker, ACleanHistoryPassesAndHarmlessChangesStayClean) {
  testsupport::expectLedgersAgree(db());  // with the database's own settings
  const LedgerCheck clean = check();
  EXPECT_TRUE(clean.clean()) << clean.faults.join("\n").toStdString();
  EXPECT_EQ(clean.goodsLedgerRows, 4);
  EXPECT_GE(clean.journalRows, 4);
  EXPECT_EQ(clean.invoiceRows, 2);

  struct Harmless {
    const char* name;
    std::vector<const char*> statements;
    bool fixedCostPrice = false;
  };
  const std::vector<Harmless> harmless = {
      {"the goods' average cost moved since the first row", {"UPDATE qmx_goods SET g_pjjj=42"}},
      {"a cost corrected by hand on the newest row and in the warehouse",
       {"UPDATE qmx_goodslist SET gl_pjjj=7, gl_kczje=7*gl_kc WHERE gl_djh='CJ2'",
        "UPDATE qmx_kcsp SET kc_cbj=7 WHERE g_sn='G1'"}},
      {"a fixed cost price leaves kc_cbj to the operator", {"UPDATE qmx_kcsp SET kc_cbj=1"}, true},
      {"goods never stocked hold nothing",
       {"INSERT INTO qmx_goods (g_sn, g_name, g_kc) VALUES ('G3', '长裤', 0)",
        "INSERT INTO qmx_goods (g_sn, g_name) VALUES ('G4', '短裤')"}},
      {"a carry-forward row re-bases the cost",
       {"UPDATE qmx_goodslist SET gl_flag='qc', gl_pjjj=4, gl_kczje=40 WHERE gl_djh='CJ1'",
        "UPDATE qmx_goodslist SET gl_sqje=40, gl_kczje=24, gl_pjjj=4 WHERE gl_djh='XS1'",
        "UPDATE qmx_goodslist SET gl_sqje=24 WHERE gl_djh='CJ2'"}},
  };
  for (const auto& h : harmless) {
    SCOPED_TRACE(h.name);
    db::ScopedTransaction undo(db());
    for (const char* sql : h.statements) db().exec(sql);
    LedgerSettings s = settings;
    s.fixedCostPrice = h.fixedCostPrice;
    const LedgerCheck c = checkLedgers(db(), s);
    EXPECT_TRUE(c.clean()) << c.faults.join("\n").toStdString();
  }
  // The program reads the database's own settings.
  db().exec("UPDATE qmx_xtcs SET cs_cs009=1");
  EXPECT_TRUE(LedgerSettings::fromDatabase(db()).fixedCostPrice);
}

TEST_F(Checker, FindsEachSpoiledValue) {
  const qint64 sale = db().scalar("SELECT id FROM qmx_goodslist WHERE gl_djh='XS1'").toLongLong();
  const qint64 cash = db().scalar("SELECT id FROM qmx_xjyh WHERE gl_djh='XJ1' AND xj_rq='2024-05-02'").toLongLong();
  const std::vector<std::pair<const char*, QString>> cases = {
      {"UPDATE qmx_goodslist SET gl_kc=gl_kc+1 WHERE gl_djh='XS1'", QString("qmx_goodslist id %1").arg(sale)},
      {"UPDATE qmx_goodslist SET gl_kczje=1 WHERE gl_djh='XS1'", "gl_kczje 1, expected 30"},
      {"UPDATE qmx_goodslist SET gl_pjjj=9 WHERE gl_djh='XS1'", "gl_pjjj 9, expected 5"},
      {"UPDATE qmx_goodslist SET gl_sqsl=0 WHERE gl_djh='CJ2'", "gl_sqsl/gl_sqje 0/30"},
      {"UPDATE qmx_kcsp SET kc_cbj=1 WHERE g_sn='G1'", "qmx_kcsp goods G1 warehouse 100001: kc_cbj 1"},
      {"UPDATE qmx_xjyh SET xj_ljje=xj_ljje+1 WHERE gl_djh='XJ1' AND xj_rq='2024-05-02'",
       QString("qmx_xjyh id %1 (account 现金)").arg(cash)},
      {"UPDATE qmx_fpdjb SET fp_ljje=0 WHERE gl_djh='CJ2'", "fp_ljje 0, the running sum is 90"},
      {"UPDATE qmx_goods SET g_kc=4 WHERE g_sn='G2'", "qmx_goods G2: g_kc 4, the stock rows sum to 3"},
      {"INSERT INTO qmx_goods (g_sn, g_name, g_kc) VALUES ('G3', '长裤', 2)", "qmx_goods G3: g_kc 2 without any stock row"},
      {"UPDATE qmx_goods SET g_kc=15 WHERE g_sn='G1'", "the colour-and-size stock sums to 16"},
      {"UPDATE qmx_tkc SET t_sl=t_sl-1 WHERE cm_sn='S1'", "qmx_kcsp goods G1 warehouse 100001: kc_sl 16"},
  };
  for (const auto& [sql, expected] : cases) {
    SCOPED_TRACE(sql);
    db::ScopedTransaction undo(db());
    db().exec(sql);
    const LedgerCheck c = check();
    ASSERT_FALSE(c.clean());
    EXPECT_TRUE(c.faults.join("\n").contains(expected)) << c.faults.join("\n").toStdString();
  }
  EXPECT_TRUE(check().clean());
}

TEST_F(Checker, TheProgramPrintsTheDisagreementsAndExitsNonZero) {
  const QString program = testsupport::appDir() + "/garmcheck";
  QProcess run;
  run.start(program, {folder->file("data/qmx.mdb")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();

  db().exec("UPDATE qmx_goodslist SET gl_kc=99 WHERE id=?", {newest});
  run.start(program, {folder->file("data/qmx.mdb")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 1);
  const QString out = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QString("qmx_goodslist id %1").arg(newest) + " (goods G1 warehouse 100001, 2024-05-03 cj): gl_kc 99, expected 16"))
      << out.toStdString();

  run.start(program, {folder->file("data/missing.mdb")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 2);
}

}  // namespace
