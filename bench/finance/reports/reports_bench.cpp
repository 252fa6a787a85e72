// The financial reports on a shop of 10,000 customers with 100 partner-ledger
// and 100 goods-ledger rows each (10^6 rows each; GARM_BENCH_SCALE scales the
// customers) and 10^5 cash-journal rows over five accounts: the operating
// statement of a month and the balance sheet of a day, each written into
// the operator's scratch rows, against the bare SELECTs of their
// aggregates. With GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER naming a
// server the same runs there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <map>

#include "bench/pgserver.h"
#include "bench/scale.h"
#include "bench/shopbuilder.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "finance/rules/financialreports.h"

namespace {

// The floor keeps a tiny scale meaningful: 0.001 would give 10 customers and is raised to 50, so
// that suppliers, one in ten, are still present.
const int kCustomers = std::max(50, int(10000 * bench::scale()));
const int kRowsEach = 100;
// At least 500 rows leave each of the five accounts 100 of them, and the expense entries, a tenth
// as many, 50.
const int kJournalRows = std::max(500, int(100000 * bench::scale()));
// The journal and expense dates run over 820 days from here, up to 2026-03-30. March 2026, the
// month measured, thus lies at the end of the history, and kDay has rows both before and after it.
const QDate kFirst(2024, 1, 1);
const QString kDay = QStringLiteral("2026-03-15");

QString customer(int n) { return shopbuilder::code("K", n); }

// Every tenth partner a supplier; each ledger row has its goods row.
void fill(db::Database& db) {
  const db::Prepared partner(db,
                             "INSERT INTO qmx_ysyfk (gl_djh,k_rq,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,"
                             "k_djtxt,k_ghskh,u_sn,a_name,k_fkfs,k_note) VALUES (?,?,?,?,0,0,?,1,?,?,'单据',?,'100001','b',"
                             "'','')");
  const db::Prepared goods(db,
                           "INSERT INTO qmx_goodslist (gl_flag,gl_djh,gl_kdrq,ghs_sn,g_sn,ck_sn,gl_sl,gl_je,gl_taxje,gl_zje,"
                           "gl_zcb,gl_lr) VALUES ('xs',?,?,?,'G1','100001',1,?,0,?,?,?)");
  shopbuilder::partnerHistory(
      kCustomers, kRowsEach, kFirst, 820,
      [&](int c, int r, const QString& day, double due, double paid, double balance) {
        // With a time of day, a row of 2026-03-31 sorts after the plain text 2026-03-31; the
        // hand-written statements therefore end their ranges at 23:59:59.
        const QString date = day + " 10:00:00";
        const bool supplier = c % 10 == 0;
        const QString no = QStringLiteral("XS%1_%2").arg(c).arg(r);
        partner.exec({no, date, due, paid, balance, supplier ? "ghs" : "kh", supplier ? "YF" : "XS", customer(c)});
        // Cost and profit split the amount due 60 to 40: a due of 100 gives gl_zcb 60 and gl_lr
        // 40, with no tax.
        goods.exec({no, date, customer(c), due, due, due * 0.6, due * 0.4});
      });
  const db::Prepared journal(db,
                             "INSERT INTO qmx_xjyh (gl_djh,xj_rq,xj_dlx,u_name,xj_je,xj_ljje,xj_chk,xj_kmmc,a_name) "
                             "VALUES (?,?,'现金银行收款','b',?,?,'1',?,'b')");
  // Running balance of each account, starting at zero. Rows must be written in date order, because
  // the balance sheet's statements take an account's latest xj_ljje as its closing balance.
  std::map<int, double> balances;
  for (int r = 0; r < kJournalRows; ++r) {
    const int account = r % 5;
    // Accounts take turns: rows 2 and 7 both belong to account 2 and carry the balances 10 and 20.
    balances[account] += 10;
    // Integer division spreads the rows evenly over the days: row 50,000 of 100,000 falls on day
    // 410, 2025-02-14.
    journal.exec({QStringLiteral("XJ%1").arg(r), kFirst.addDays(r * 820 / kJournalRows).toString("yyyy-MM-dd"), 10.0,
                  balances[account], account == 0 ? QStringLiteral("现金") : QStringLiteral("银行%1").arg(account)});
  }
  const db::Prepared entry(db,
                           "INSERT INTO qmx_yyfy (fy_rq,gl_djh,fy_lx,fy_je,fy_flag,u_sn,de_sn,fy_kmmc,fy_chk,fy_note,a_name,"
                           "fy_sc) VALUES (?,?,?,?,'1','100001','100001','现金','1','','b','费用')");
  // The divisor shrinks with the row count, so these entries cover the same 820 days. They
  // alternate between two kinds, which gives the grouped expense sum two groups; all carry 费用, so
  // none counts as income.
  for (int r = 0; r < kJournalRows / 10; ++r)
    entry.exec({kFirst.addDays(r * 820 / (kJournalRows / 10)).toString("yyyy-MM-dd"), QStringLiteral("FY%1").arg(r),
                r % 2 ? QStringLiteral("运费") : QStringLiteral("费用"), -20.0});
}

db::Database& shop(int engine) { return shopbuilder::shopOn(engine, QStringLiteral("reports"), fill); }

void operating(benchmark::State& state) {
  // Fetched before the loop, so that building or opening the shop stays out of the measured time.
  db::Database& db = shop(int(state.range(0)));
  for (auto _ : state) {
    // Each iteration times both the writing of the statement and its reading back; the two calls
    // must name the same operator, whose rows they share.
    finance::reports::buildOperatingStatement(db, "bench", "2026-03-01", "2026-03-31");
    benchmark::DoNotOptimize(db.query(finance::reports::statementLines("bench")).rows.size());
  }
}

// The same sums, read and dropped.
void bareOperating(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  // Each statement takes exactly two parameters, start and end of the range, so one parameter list
  // serves all six.
  const QStringList sums = {
      "SELECT sum(k_yfje) FROM qmx_ysyfk WHERE k_djlx IN ('XS','XT','YS') AND k_rq>=? AND k_rq<=?",
      "SELECT sum(gl_zcb) FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=?",
      "SELECT sum(k_yfje) FROM qmx_ysyfk WHERE k_type='ghs' AND gl_djh LIKE 'WS%' ESCAPE '!' AND k_rq>=? AND k_rq<=?",
      "SELECT sum(k_yfje-k_sfje) FROM qmx_ysyfk WHERE k_djlx='YF' AND k_rq>=? AND k_rq<=?",
      "SELECT fy_lx, sum(fy_je) FROM qmx_yyfy WHERE fy_sc='收入' AND fy_chk='1' AND fy_rq>=? AND fy_rq<=? GROUP BY fy_lx",
      "SELECT fy_lx, sum(fy_je) FROM qmx_yyfy WHERE fy_sc='费用' AND fy_chk='1' AND fy_rq>=? AND fy_rq<=? GROUP BY fy_lx"};
  // Twelve queries an iteration: the six sums over the whole history, since as text every date
  // lies between 0000 and 9999, then over March alone.
  for (auto _ : state)
    for (const db::Params& p : {db::Params{"0000", "9999"}, db::Params{"2026-03-01", "2026-03-31 23:59:59"}})
      for (const QString& s : sums) benchmark::DoNotOptimize(db.query(s, p).rows.size());
}

void balance(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  for (auto _ : state) {
    finance::reports::buildBalanceSheet(db, "bench", kDay);
    benchmark::DoNotOptimize(db.query(finance::reports::statementLines("bench")).rows.size());
  }
}

void bareBalance(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  // The end of the day lets in the partner rows stamped 10:00:00 on kDay itself.
  const QString d = kDay + " 23:59:59";
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.query("SELECT sum(kc_sl*kc_cbj) FROM qmx_kcsp").rows.size());
    benchmark::DoNotOptimize(db.query("SELECT sum(zc_je) FROM qmx_gdzc WHERE zc_rq<=?", {d}).rows.size());
    // Numbers each account's rows from the newest back and keeps the first, whose running balance
    // is the closing one. At full scale an account has about 24 rows a day, so id must settle
    // which is last.
    benchmark::DoNotOptimize(
        db.query("SELECT xj_kmmc, xj_ljje FROM (SELECT xj_kmmc, xj_ljje, row_number() OVER (PARTITION BY xj_kmmc "
                 "ORDER BY xj_rq DESC, id DESC) AS rn FROM qmx_xjyh WHERE xj_chk='1' AND xj_rq<=?) t WHERE rn=1",
                 {d})
            .rows.size());
    // Customers and suppliers are summed apart, as receivable and payable. Each partner adds its
    // latest balance up to the day, not the sum of its rows; one without rows by then adds
    // nothing.
    for (const char* type : {"kh", "ghs"})
      benchmark::DoNotOptimize(
          db.query("SELECT sum(k_ljje) FROM (SELECT k_ljje, row_number() OVER (PARTITION BY k_ghskh ORDER BY k_rq DESC, "
                   "id DESC) AS rn FROM qmx_ysyfk WHERE k_type=? AND k_rq<=?) t WHERE rn=1",
                   {QString::fromLatin1(type), d})
              .rows.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The figures find their engine in state.range(0). The last argument is called with an engine
  // too and just asks for its shop, as there is no plan to print here.
  return shopbuilder::runFigures(
      argc, argv, QStringLiteral("reports"),
      {{"operating", operating}, {"bareOperating", bareOperating}, {"balance", balance}, {"bareBalance", bareBalance}},
      [](int engine) { shop(engine); });
}
