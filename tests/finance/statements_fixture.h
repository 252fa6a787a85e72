/*
 * Gives the statement tests a database with fixed partners and goods, and helpers that write
 * documents and ledger rows straight into the tables. SetUp runs the screen setup first and then
 * inserts the partners and goods whose codes the helpers' rows refer to. Nothing is posted or
 * worked out: a sale creates no goods-ledger or balance row, so a test that needs those adds them
 * itself and passes the running balance as a finished number.
 */
#pragma once
#include <QString>

#include "core/db/statement.h"
#include "tests/support/screentest.h"

// Two customers, two suppliers and their documents of March 2026 written
// as the postings leave them: audited headers, goods-ledger rows and
// partner-ledger rows with running balances.
class StatementsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje, kh_lxr, kh_tele) VALUES "
              "('200001', '华联商场', 'HLSC', 0, '-1', 0, '李经理', '88886666'), "
              "('200002', '东方百货', 'DFBH', 0, '-1', 0, '', '')");
    db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn, ghs_lwje) VALUES "
              "('300001', '南方制衣', 'NFZY', 0, '-1', 0), ('300002', '北方纺织', 'BFFZ', 0, '-1', 0)");
    db().exec("INSERT INTO qmx_goods (g_sn, g_name, g_jm, ghs_sn, g_jy, g_kc) VALUES "
              "('G1', '衬衫', 'CS', '300001', 0, 5), ('G2', '长裤', 'CK', '300001', 0, 3), "
              "('G3', '外套', 'WT', '300002', 0, 1)");
  }

  // Writes only the header, with the amounts as given. The status defaults to 1, audited; passing
  // 0 makes a pending sale.
  void sale(const QString& no, const QString& customer, const QString& date, double due, double paid,
            double writtenOff, double paidBack, int status = 1) {
    db::insertRow(db(), "qmx_lsxsd",
                  {{"gl_djh", no}, {"kh_sn", customer}, {"ck_sn", "-1"}, {"ls_xsrq", date}, {"ls_yfje", due},
                   {"ls_sfje", paid}, {"ls_yhje", writtenOff}, {"ls_hkje", paidBack}, {"ls_yf", 0.0},
                   {"ls_bzf", 0.0}, {"ls_status", status}, {"u_sn", "100001"}, {"a_name", "小王"}});
  }
  // The amounts are stored with the sign passed in, so the caller gives a return's due and
  // paid-back money as negative numbers.
  void customerReturn(const QString& no, const QString& customer, const QString& date, double due, double paid,
                      double paidBack) {
    db::insertRow(db(), "qmx_xsthd",
                  {{"gl_djh", no}, {"kh_sn", customer}, {"ck_sn", "-1"}, {"th_xsrq", date}, {"th_yfje", due},
                   {"th_sfje", paid}, {"th_hkje", paidBack}, {"th_status", 1}, {"u_sn", "100001"}});
  }
  // A goods-ledger row: flag, number, date, partner, goods, quantity, total, profit.
  void ledger(const QString& flag, const QString& no, const QString& date, const QString& partnerSn,
              const QString& partnerName, const QString& goods, double qty, double total, double profit = 0) {
    // The goods code also serves as the name, and the unit price is 10 whatever the total.
    // Quantity times price therefore need not match: 3 pieces may stand with a total of 60.
    db::insertRow(db(), "qmx_goodslist",
                  {{"gl_flag", flag}, {"gl_djh", no}, {"gl_kdrq", date}, {"ghs_sn", partnerSn},
                   {"ghs_name", partnerName}, {"g_sn", goods}, {"g_name", goods}, {"gl_sl", qty}, {"gl_dj", 10.0},
                   {"gl_je", total}, {"gl_zje", total}, {"gl_lr", profit}, {"gl_taxje", 0.0}, {"ck_sn", "-1"}});
  }
  // All rows share one document number, so rows of the same partner and date differ only by their
  // id.
  void balanceRow(const QString& kind, const QString& partner, const QString& date, double balance) {
    db::insertRow(db(), "qmx_ysyfk",
                  {{"k_type", kind}, {"k_ghskh", partner}, {"k_rq", date}, {"k_ljje", balance}, {"gl_djh", "X"}});
  }
};
