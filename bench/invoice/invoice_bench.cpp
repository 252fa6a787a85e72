// The invoice ledger screens on a shop of 2,000 customers with 500 ledger
// rows each (GARM_BENCH_SCALE scales the customers): the ledger detail of a
// month with one opening row per customer against the bare SELECT of the
// month's rows, the recalculation of every customer, and the default price
// of a sales line among 200,000 quotations. With GARM_PG_HOST, GARM_PG_PORT
// and GARM_PG_USER naming a server the same runs there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>

#include "bench/pgserver.h"
#include "bench/scale.h"
#include "bench/scale.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/schema/schema.h"
#include "core/services/lookups.h"
#include "posting/ledgers/invoiceledger.h"
#include "coreui/documents/sided/rules/invoice_lists.h"

namespace {

const int kCustomers = std::max(50, int(2000 * bench::scale()));
const int kRowsEach = 500;
const int kQuotes = 200000;
const int kGoods = 2000;

QString customer(int n) { return QStringLiteral("K%1").arg(n, 6, 10, QChar('0')); }
QString goods(int n) { return QStringLiteral("G%1").arg(n % kGoods, 6, 10, QChar('0')); }

const QString kServerDatabase = QStringLiteral("garm_bench_invoice_%1").arg(QCoreApplication::applicationPid());
const QDate kFirst(2025, 1, 1);

db::Database& shop(int engine) {
  static QTemporaryDir dir;
  static std::map<int, db::Database> shops;
  db::Database& db = shops[engine];
  if (db.isOpen()) return db;
  benchpg::openShop(db, engine, dir.filePath("invoice.mdb"), kServerDatabase);
  schema::createAllTables(db);
  db::ScopedTransaction t(db);
  db.exec("INSERT INTO qmx_user (u_sn,u_name,u_jy) VALUES ('07','bench',0)");
  const db::Prepared partner(db, "INSERT INTO qmx_khxx (kh_sn,kh_name,kh_forbid) VALUES (?,?,0)");
  const db::Prepared row(db,
                         "INSERT INTO qmx_fpdjb (gl_djh,fp_rq,fp_yfje,fp_kpje,fp_qcje,fp_ljje,fp_flag,fp_type,fp_djlx,"
                         "fp_djtxt,fp_ghskh,fp_check,u_sn,a_name) VALUES (?,?,?,?,0,?,1,'kh','XS','商品销售单',?,1,'07','b')");
  for (int c = 0; c < kCustomers; ++c) {
    partner.exec({customer(c), customer(c)});
    double balance = 0;
    for (int r = 0; r < kRowsEach; ++r) {
      const double toInvoice = 100 + r % 7, invoiced = r % 3 ? 0 : 90;
      balance += toInvoice - invoiced;
      row.exec({QStringLiteral("XS%1%2").arg(c).arg(r), kFirst.addDays(r * 730 / kRowsEach).toString("yyyy-MM-dd"),
                toInvoice, invoiced, balance, customer(c)});
    }
  }
  const db::Prepared quote(db, "INSERT INTO qmx_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn,a_name) VALUES (?,?,?,?,'07','b')");
  for (int q = 0; q < kQuotes; ++q) quote.exec({goods(q * 7), 10 + q % 90, customer(q % kCustomers), "2026-01-01"});
  t.commit();
  db.exec("ANALYZE");
  return db;
}

invoicelists::Filter month() { return {"2026-03-01", "2026-03-31", {}, {}}; }

void ledgerDetail(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state) rows = db.query(invoicelists::ledgerDetail(invoicelists::customers(), month())).rows.size();
  state.counters["rows"] = double(rows);
}

void bareSelect(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state)
    rows = db.query("SELECT * FROM qmx_fpdjb WHERE fp_type='kh' AND fp_check=1 AND fp_rq>=? AND fp_rq<=?",
                    {"2026-03-01", "2026-03-31 23:59:59"})
               .rows.size();
  state.counters["rows"] = double(rows);
}

void recalcAll(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  for (auto _ : state) posting::recalcInvoiceSide(db, "kh", {}, "2000-01-01");
}

// 1,000 sales lines priced for their customers.
void priceLines(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  int n = 0;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i, ++n) benchmark::DoNotOptimize(customerPriceFor(db, customer(n % kCustomers), goods(n * 7)));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    const std::string suffix = std::string("/") + benchpg::kEngineNames[engine];
    benchmark::RegisterBenchmark(("ledgerDetail" + suffix).c_str(), ledgerDetail)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark(("bareSelect" + suffix).c_str(), bareSelect)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark(("recalcAll" + suffix).c_str(), recalcAll)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark(("priceLines1000" + suffix).c_str(), priceLines)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(5);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (server) benchpg::dropDatabase(kServerDatabase);
  return 0;
}
