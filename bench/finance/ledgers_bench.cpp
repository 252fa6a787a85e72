// Receivables management on a shop of 10,000 customers with 100 partner
// ledger rows each (10^6 rows; GARM_BENCH_SCALE scales the customers): the
// detail and the summary of a month, each with its opening balance per
// customer, against the bare SELECT of the month's rows (every column,
// unordered, and the detail's shown columns in its order); the detail also
// with every column of its printed dataset. The plan of the opening
// look-up is printed first: it must read the partner index alone. With
// GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER naming a server the same runs
// there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/pgserver.h"
#include "bench/scale.h"
#include "bench/servercopy.h"
#include "bench/shopbuilder.h"
#include "bench/timing.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "finance/rules/ledgers.h"

namespace {

const int kCustomers = std::max(50, int(10000 * bench::scale()));
const int kRowsEach = 100;

QString customer(int n) { return shopbuilder::code("K", n); }

const QDate kFirst(2024, 1, 1);

void fill(db::Database& db) {
  shopbuilder::handlerAndCustomers(db, kCustomers, QStringLiteral("-1"));
  const db::Prepared row(db,
                         "INSERT INTO qmx_ysyfk (gl_djh,k_rq,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,"
                         "k_djtxt,k_ghskh,u_sn,a_name,k_fkfs,k_note) VALUES (?,?,?,?,0,0,?,1,'kh','XS','商品销售单',?,'07','b',"
                         "'现金','')");
  shopbuilder::partnerHistory(kCustomers, kRowsEach, kFirst, 820,
                              [&](int c, int r, const QString& date, double due, double paid, double balance) {
                                row.exec({QStringLiteral("XS%1_%2").arg(c).arg(r), date, due, paid, balance,
                                          customer(c)});
                              });
}

db::Database& shop(int engine) { return shopbuilder::shopOn(engine, QStringLiteral("ledgers"), fill); }

finance::LedgerFilter month() { return {.from = "2026-03-01", .to = "2026-03-31"}; }

void printPlan(db::Database& db, const char* engine) {
  // The server's ledger as autovacuum keeps it: pages marked all-visible,
  // so that a look-up that needs only the index reads no table row.
  if (db.engine() == db::Engine::Postgres) benchpg::vacuumAnalyze(shopbuilder::serverDatabase(QStringLiteral("ledgers")));
  const db::Statement lookup{
      "SELECT coalesce(y.k_ljje,0) FROM qmx_ysyfk y WHERE y.k_ghskh=? AND y.k_type=? AND y.k_rq<? ORDER BY y.k_rq DESC, "
      "y.id DESC LIMIT 1",
      {customer(1), "kh", "2026-03-01"}};
  std::printf("plan of the opening look-up (%s):\n", engine);
  for (const QString& line : shopbuilder::planOf(db, lookup)) std::printf("  %s\n", qPrintable(line));
  if (!std::getenv("GARM_BENCH_PLANS")) return;
  for (const db::Statement& s : {finance::ledgerDetail(db, finance::ledgerSide(true), month()),
                                 finance::ledgerSummary(db, finance::ledgerSide(true), month())}) {
    std::printf("plan:\n");
    for (const QString& line : shopbuilder::planOf(db, s)) std::printf("  %s\n", qPrintable(line));
  }
}

void detail(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto& side = finance::ledgerSide(true);
  std::size_t rows = 0;
  for (auto _ : state) rows = db.query(finance::ledgerDetail(db, side, month())).rows.size();
  state.counters["rows"] = double(rows);
}

void detailPrinted(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto& side = finance::ledgerSide(true);
  std::size_t rows = 0;
  for (auto _ : state)
    rows = db.query(finance::ledgerDetail(db, side, month(), finance::DetailColumns::Printed)).rows.size();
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

// The bare SELECT of the month's rows as the screen reads them: the ledger
// columns the detail shows (the handler's code standing for its name), in
// the detail's order.
const db::Statement& orderedFloor() {
  static const db::Statement s{
      "SELECT id, k_ghskh, u_sn, k_fkfs, k_sfje, k_qcje, k_ljje, k_yfje, k_djtxt, k_note, k_rq, gl_djh FROM qmx_ysyfk "
      "WHERE k_type='kh' AND k_rq>=? AND k_rq<=? ORDER BY k_ghskh, k_rq, id",
      {"2026-03-01", "2026-03-31 23:59:59"}};
  return s;
}

// The detail, the summary and the two floors in turn, so that all see the
// same load on a shared machine: the median of each and of the per-turn
// ratios to each floor: "bare" (every column, unordered) and "floor" (the
// shown columns in the screen's order). Wall time; on the file also the
// process's CPU time, which is all of the engine's work there.
void inTurn(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto& side = finance::ledgerSide(true);
  const auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  };
  const db::Statement bare{"SELECT * FROM qmx_ysyfk WHERE k_type='kh' AND k_rq>=? AND k_rq<=?",
                           {"2026-03-01", "2026-03-31 23:59:59"}};
  const db::Statement statements[] = {finance::ledgerDetail(db, side, month()), finance::ledgerSummary(db, side, month()),
                                      bare, orderedFloor()};
  const int kinds = 4, floors[] = {2, 3};
  std::vector<double> wall[kinds], cpu[kinds], wallRatio[2][2], cpuRatio[2][2];
  for (auto _ : state) {
    double w[kinds], c[kinds];
    for (int i = 0; i < kinds; ++i) {
      const double c0 = cpuMs();
      w[i] = benchtime::ms([&] { db.query(statements[i]); });
      c[i] = cpuMs() - c0;
      wall[i].push_back(w[i]);
      cpu[i].push_back(c[i]);
    }
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 2; ++k) {
        wallRatio[i][k].push_back(w[i] / w[floors[k]]);
        cpuRatio[i][k].push_back(c[i] / c[floors[k]]);
      }
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const char* names[] = {"detail", "summary", "bare", "floor"};
  for (int i = 0; i < kinds; ++i) {
    state.counters[std::string(names[i]) + "_ms"] = median(wall[i]);
    state.counters[std::string(names[i]) + "_cpu_ms"] = median(cpu[i]);
  }
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) {
      const std::string suffix = k == 0 ? "" : "_floor";
      state.counters[std::string(names[i]) + "_x" + suffix] = median(wallRatio[i][k]);
      state.counters[std::string(names[i]) + "_cpu_x" + suffix] = median(cpuRatio[i][k]);
    }
}

}  // namespace

int main(int argc, char** argv) {
  return shopbuilder::runFigures(argc, argv, QStringLiteral("ledgers"),
                                 {{"detail", detail},
                                  {"detailPrinted", detailPrinted},
                                  {"summary", summary},
                                  {"bareSelect", bareSelect},
                                  {"inTurn", inTurn, 11}},
                                 [](int engine) { printPlan(shop(engine), benchpg::kEngineNames[engine]); });
}
