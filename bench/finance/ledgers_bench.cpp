// Receivables management on a shop of 10,000 customers with 100 partner
// ledger rows each (10^6 rows; GARM_BENCH_SCALE scales the customers): the
// detail and the summary of a month, each with its opening balance per
// customer, against the bare SELECT of the month's rows. The plan of the
// opening look-up is printed first: it must name the partner index. With
// GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER naming a server the same runs
// there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "bench/pgserver.h"
#include "bench/scale.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/schema/schema.h"
#include "finance/rules/ledgers.h"

namespace {

const int kCustomers = std::max(50, int(10000 * bench::scale()));
const int kRowsEach = 100;

QString customer(int n) { return QStringLiteral("K%1").arg(n, 6, 10, QChar('0')); }

const QString kServerDatabase = QStringLiteral("garm_bench_ledgers_%1").arg(QCoreApplication::applicationPid());
const QDate kFirst(2024, 1, 1);

db::Database& shop(int engine) {
  static QTemporaryDir dir;
  static std::map<int, db::Database> shops;
  db::Database& db = shops[engine];
  if (db.isOpen()) return db;
  benchpg::openShop(db, engine, dir.filePath("ledgers.mdb"), kServerDatabase);
  schema::createAllTables(db);
  db::ScopedTransaction t(db);
  db.exec("INSERT INTO qmx_user (u_sn,u_name,u_jy) VALUES ('07','bench',0)");
  const db::Prepared partner(db, "INSERT INTO qmx_khxx (kh_sn,kh_name,kh_forbid,ck_sn) VALUES (?,?,0,'-1')");
  const db::Prepared row(db,
                         "INSERT INTO qmx_ysyfk (gl_djh,k_rq,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,"
                         "k_djtxt,k_ghskh,u_sn,a_name,k_fkfs,k_note) VALUES (?,?,?,?,0,0,?,1,'kh','XS','商品销售单',?,'07','b',"
                         "'现金','')");
  for (int c = 0; c < kCustomers; ++c) {
    partner.exec({customer(c), customer(c)});
    double balance = 0;
    for (int r = 0; r < kRowsEach; ++r) {
      const double due = 100 + r % 7, paid = r % 3 ? 0 : 90;
      balance += due - paid;
      row.exec({QStringLiteral("XS%1_%2").arg(c).arg(r), kFirst.addDays(r * 820 / kRowsEach).toString("yyyy-MM-dd"),
                due, paid, balance, customer(c)});
    }
  }
  t.commit();
  db.exec("ANALYZE");
  return db;
}


finance::LedgerFilter month() { return {.from = "2026-03-01", .to = "2026-03-31"}; }

void printPlan(db::Database& db, const char* engine) {
  const QString lookup =
      "SELECT coalesce(y.k_ljje,0) FROM qmx_ysyfk y WHERE y.k_ghskh=? AND y.k_type=? AND y.k_rq<? ORDER BY y.k_rq DESC, "
      "y.id DESC LIMIT 1";
  const bool sqlite = db.engine() == db::Engine::Sqlite;
  const auto plan = db.query((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + lookup, {customer(1), "kh", "2026-03-01"});
  std::printf("plan of the opening look-up (%s):\n", engine);
  for (const auto& r : plan.rows) std::printf("  %s\n", db::valueText(r.back()).toUtf8().constData());
  if (!std::getenv("GARM_BENCH_PLANS")) return;
  for (const db::Statement& s : {finance::ledgerDetail(db, finance::ledgerSide(true), month()),
                                 finance::ledgerSummary(db, finance::ledgerSide(true), month())}) {
    std::printf("plan:\n");
    for (const auto& r : db.query((sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + s.sql, s.params).rows)
      std::printf("  %s\n", db::valueText(r.back()).toUtf8().constData());
  }
}

void detail(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto& side = finance::ledgerSide(true);
  std::size_t rows = 0;
  for (auto _ : state) rows = db.query(finance::ledgerDetail(db, side, month())).rows.size();
  state.counters["rows"] = double(rows);
}

void summary(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto& side = finance::ledgerSide(true);
  std::size_t rows = 0;
  for (auto _ : state) rows = db.query(finance::ledgerSummary(db, side, month())).rows.size();
  state.counters["rows"] = double(rows);
}

void bareSelect(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state)
    rows = db.query("SELECT * FROM qmx_ysyfk WHERE k_type='kh' AND k_rq>=? AND k_rq<=?",
                    {"2026-03-01", "2026-03-31 23:59:59"})
               .rows.size();
  state.counters["rows"] = double(rows);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    printPlan(shop(engine), benchpg::kEngineNames[engine]);
    const std::string suffix = std::string("/") + benchpg::kEngineNames[engine];
    benchmark::RegisterBenchmark(("detail" + suffix).c_str(), detail)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark(("summary" + suffix).c_str(), summary)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark(("bareSelect" + suffix).c_str(), bareSelect)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(5);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (server) benchpg::dropDatabase(kServerDatabase);
  return 0;
}
