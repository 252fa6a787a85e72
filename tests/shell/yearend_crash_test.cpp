// The year-end closing is whole or absent whichever statement fails and
// wherever the program is killed, and the ledgers agree after it.
#include <gtest/gtest.h>

#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/invoiceledger.h"
#include "posting/ledgers/ledgersettings.h"
#include "shell/rules/yearend.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

namespace {

// A small shop with two years of documents and ledgers, written through
// the ledger routines.
class YearEndCrash : public testsupport::ProgramFolderTest {
 protected:
  // Fills six goods in two warehouses, two cash accounts, three partners and the log over the same
  // five dates. Everything is committed together at the end, so the closing starts from a complete
  // set of books.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const posting::LedgerSettings s = posting::LedgerSettings::fromDatabase(db());
    db::ScopedTransaction t(db());
    // The dates lie on both sides of the cut-off 2020-12-31 used by close. The fourth carries a
    // time on the cut-off day itself, and as text it sorts after the bare date.
    const QStringList days = {"2020-02-01", "2020-05-01", "2020-08-01", "2020-12-31 15:00:00", "2021-02-01"};
    for (int g = 1; g <= 6; ++g) {
      const QString goods = QStringLiteral("G%1").arg(g);
      db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_kc,g_jj,g_gdcbj) values (?,?,5,0,0,0)", {goods, goods});
      double total = 0;
      for (const QString wh : {"100001", "100002"}) {
        db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values (?,?,0,0,0,0)", {goods, wh});
        double stock = 0;
        for (int i = 0; i < days.size(); ++i) {
          // Odd days sell and even days buy. For G1 each purchase brings 6 and each sale takes 3,
          // so a warehouse goes 6, 3, 9, 6, 12 and never falls below zero.
          const bool sale = i % 2 == 1;
          const double qty = sale ? 2 + g % 3 : 5 + g, price = sale ? 12 : 4 + i + g;
          stock += sale ? -qty : qty;
          // Kind, goods, last digit of the warehouse and day make the number unique: G1 bought in
          // 100001 on the first day is CJ110.
          const QString doc = QStringLiteral("%1%2%3%4").arg(sale ? "XS" : "CJ").arg(g).arg(wh.right(1)).arg(i);
          const qint64 id =
              db().scalar("insert into qmx_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_sqsl,"
                          "gl_sqje,gl_kc,gl_kczje,gl_pjjj) values (?,?,?,?,?,?,?,?,0,0,0,0,5) returning id",
                          {sale ? "xs" : "cj", doc, days[i], goods, wh, qty, qty * price, price})
                  .toLongLong();
          // Needs the id returned by the insert, so the row must exist first. Rows are added in
          // date order within a warehouse.
          posting::recalcAverageCost(db(), id, "0", s);
          document(sale, doc, days[i], goods, qty, qty * price);
        }
        // The stock rows start at 0 and take the sum of the movements here; the goods row then
        // gets the total of both warehouses, 24 for G1. The ledger check at the start of the first
        // test relies on such figures agreeing.
        db().exec("update qmx_kcsp set kc_sl=?,kc_zsl=? where g_sn=? and ck_sn=?", {stock, stock, goods, wh});
        total += stock;
      }
      db().exec("update qmx_goods set g_kc=? where g_sn=?", {total, goods});
    }
    for (const QString account : {"现金", "银行"})
      for (int i = 0; i < days.size(); ++i) {
        // Amounts run 100, 70, 40, 10, -20, so the last entry is a payment out. The running
        // balance goes in as 0 and is left to recalcCashBalances.
        db().exec("insert into qmx_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) values (?,'XJ1',?,0,'1',?)",
                  {days[i], 100 - 30 * i, account});
        posting::recalcCashBalances(db(), account, days[i]);
      }
    for (int p = 1; p <= 3; ++p)
      for (int i = 0; i < days.size(); ++i) {
        const QString partner = QStringLiteral("P%1").arg(p);
        posting::writeInvoiceRow(db(), {QStringLiteral("FP%1%2").arg(p).arg(i), days[i], i % 2 ? "XS" : "CJ",
                                        partner, 40.0 * p, 40.0 * p, 10.0 * i, "", "", "", "admin"});
        // The running total is written directly: the amounts 0, 10, 20, 30, 40 give 0, 10, 30, 60,
        // 100. A partner keeps one k_type throughout, so its total never mixes two kinds.
        db().exec("insert into qmx_ysyfk (k_rq,gl_djh,k_yfje,k_sfje,k_ljje,k_type,k_ghskh) values (?,?,?,0,?,?,?)",
                  {days[i], "K" + partner, 10 * i, 10 * i * (i + 1) / 2, p % 2 ? "ghs" : "kh", partner});
      }
    for (int i = 0; i < days.size(); ++i)
      db().exec("insert into qmx_log (log_time,a_name,log_note) values (?,'admin','登录系统')", {days[i]});
    t.commit();
  }

  // Writes the papers behind one stock movement: a header with the amount, a goods line and a
  // detail line, the last two with the same quantity. The number must match the gl_djh of the
  // movement.
  void document(bool sale, const QString& doc, const QString& date, const QString& goods, double qty, double amount) {
    if (sale) {
      db().exec("insert into qmx_lsxsd (gl_djh,ls_status,ls_xsrq,ls_yfje) values (?,1,?,?)", {doc, date, amount});
      db().exec("insert into qmx_lsxssp (gl_djh,g_sn,ls_sl) values (?,?,?)", {doc, goods, qty});
      db().exec("insert into qmx_lsxsspmx (gl_djh,g_sn,t_sl) values (?,?,?)", {doc, goods, qty});
    } else {
      db().exec("insert into qmx_jhd (j_sn,j_status,j_jhrq,j_yfje) values (?,1,?,?)", {doc, date, amount});
      db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl) values (?,?,?)", {doc, goods, qty});
      db().exec("insert into qmx_jhspmx (gl_djh,g_sn,t_sl) values (?,?,?)", {doc, goods, qty});
    }
  }

  // Static, so it can be handed to the crash helpers as a plain function and works on whichever
  // database they pass. The fixed dates make repeated closings ask for the same thing.
  static void close(db::Database& d) {
    yearend::Options o;
    o.cutOff = "2020-12-31";
    o.today = "2021-03-01";
    o.operatorName = "admin";
    yearend::closeYear(d, o);
  }
};

// Whole or absent, and the ledgers agree either way.
TEST_F(YearEndCrash, WholeOrAbsentWhicheverStatementFails) {
  // The books must agree before the closing, or a later disagreement could not be blamed on it.
  testsupport::expectLedgersAgree(db());
  EXPECT_GT(crash::failEachStatement(db(), close, crash::wholeOrAbsent(db(), close, testsupport::expectLedgersAgree)),
            50);
}

// Unlike a failed statement, a kill leaves the program no chance to roll back, so the outcome
// rests on what the database file holds.
TEST_F(YearEndCrash, WholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), close, crash::wholeOrAbsent(db(), close, testsupport::expectLedgersAgree));
}

}  // namespace
