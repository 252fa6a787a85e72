/*
 * Writes a ledger test's input rows by plain INSERT and reads the results back by row id, or by
 * goods and warehouse. Goods go in before their ledger rows, because ledger() copies the average
 * cost out of qmx_goods and finds none otherwise. No replay runs here: the running columns stay 0
 * until the test starts one.
 */
#pragma once
#include <QString>

#include "posting/ledgers/ledgersettings.h"
#include "tests/support/fixture.h"

// A fresh database with goods, stock rows and ledger rows written directly,
// the way the postings leave them before their replay.
class LedgerTest : public testsupport::ProgramFolderTest {
 protected:
  struct Running {
    double sq, sj, k, v, p;
  };

  void SetUp() override {
    ProgramFolderTest::SetUp();
    settings.amountDecimals = 2;
    settings.qtyDecimals = 0;
    settings.valueDecimals = 2;
  }

  void goods(const QString& sn, double pjjj = 0, double kc = 0) {
    db().exec("INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj) VALUES (?, ?, ?, ?, 0, 0)",
              {sn, "衬衫" + sn, pjjj, kc});
  }
  // kcSl fills both kc_sl and kc_zsl. The goods' own total g_kc is not touched, so a test that
  // needs the two to agree passes the same total to goods().
  void stockRow(const QString& goodsSn, const QString& wh, double kcSl = 0, double kcCbj = 0) {
    db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_zsl, kc_xssl) VALUES (?, ?, ?, ?, ?, 0)",
              {goodsSn, wh, kcSl, kcCbj, kcSl});
  }
  // A new ledger row as a posting inserts it: running columns 0, the cost
  // the goods' average cost.
  qint64 ledger(const QString& flag, const QString& goodsSn, const QString& wh, const QString& date, double qty,
                double amount, double price, const QString& docNo = "D1") {
    return db().scalar(
        "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, "
        "gl_kc, gl_kczje, gl_pjjj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, "
        "(SELECT g_pjjj FROM qmx_goods WHERE g_sn=?)) RETURNING id",
        {flag, docNo, date, goodsSn, wh, qty, amount, price, goodsSn})
        .toLongLong();
  }
  Running running(qint64 id) {
    const auto r = db().query("SELECT gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj FROM qmx_goodslist WHERE id=?", {id});
    // The values follow the order of the fields in Running. All five are doubles, so a swapped
    // pair would still compile.
    return {r.number(0, "gl_sqsl"), r.number(0, "gl_sqje"), r.number(0, "gl_kc"), r.number(0, "gl_kczje"),
            r.number(0, "gl_pjjj")};
  }
  double kcCbj(const QString& goodsSn, const QString& wh) {
    return db().scalar("SELECT kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {goodsSn, wh}).toDouble();
  }
  double number(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toDouble(); }

  posting::LedgerSettings settings;
};
