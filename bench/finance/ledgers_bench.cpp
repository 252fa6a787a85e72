// Receivables management on a shop of 10,000 customers with 100 partner
// ledger rows each (10^6 rows; GARM_BENCH_SCALE scales the customers): the
// detail and the summary of a month, each with its opening balance per
// customer, against hand-written statements of the same rows: the fair
// floors, which return exactly the screen's rows (openings included) in its
// order, checked row for row; and, printed beside them, the bare SELECT of
// the month's rows (every column, unordered, and the detail's shown ledger
// columns in its order). The detail also with every column of its printed
// dataset. The plan of the opening look-up is printed first: it must read
// the partner index alone. With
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
#include "bench/rowcheck.h"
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

db::Statement fairDetail(db::Engine engine);
db::Statement fairSummary(db::Engine engine);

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
                                 finance::ledgerSummary(db, finance::ledgerSide(true), month()),
                                 fairDetail(db.engine()), fairSummary(db.engine())}) {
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

// The detail's rows written by hand as one would for this engine: each
// partner's latest row before the month (a LATERAL join on the server, a
// correlated look-up of a materialised partner set on the file, which has
// no LATERAL) as its opening row, then the month's rows with the handler's
// and the partner's names; enabled partners only, by partner, date, id.
db::Statement fairDetail(db::Engine engine) {
  const QString month =
      "SELECT a.id, a.k_ghskh, u.u_name, a.k_fkfs, a.k_sfje, a.k_qcje, a.k_ljje, a.k_yfje, a.k_djtxt, a.k_note, a.k_rq, "
      "a.gl_djh, c.kh_name FROM qmx_ysyfk a JOIN qmx_user u ON u.u_sn=a.u_sn JOIN qmx_khxx c ON c.kh_sn=a.k_ghskh "
      "WHERE a.k_type=? AND a.k_rq>=? AND a.k_rq<=? AND c.kh_forbid=0 ORDER BY 2, 11, 1";
  if (engine == db::Engine::Postgres)
    return {"SELECT 0, c.kh_sn, '', CAST(? AS text), CAST(0 AS double precision), o.bal, o.bal, "
            "CAST(0 AS double precision), CAST(? AS text), '', CAST(? AS text), '', c.kh_name FROM qmx_khxx c "
            "CROSS JOIN LATERAL (SELECT coalesce(y.k_ljje,0) AS bal FROM qmx_ysyfk y WHERE y.k_ghskh=c.kh_sn AND "
            "y.k_type=? AND y.k_rq<? ORDER BY y.k_rq DESC, y.id DESC LIMIT 1) o WHERE c.kh_forbid=0 UNION ALL " +
                month,
            {"期初应收", "期初应收", "2026-03-01", "kh", "2026-03-01", "kh", "2026-03-01", "2026-03-31 23:59:59"}};
  return {"WITH b AS MATERIALIZED (SELECT c.kh_sn AS sn, c.kh_name, (SELECT coalesce(y.k_ljje,0) FROM qmx_ysyfk y "
          "WHERE y.k_ghskh=c.kh_sn AND y.k_type=? AND y.k_rq<? ORDER BY y.k_rq DESC, y.id DESC LIMIT 1) AS bal "
          "FROM qmx_khxx c WHERE c.kh_forbid=0) SELECT 0, sn, '', CAST(? AS text), 0, bal, bal, 0, CAST(? AS text), "
          "'', CAST(? AS text), '', kh_name FROM b WHERE bal IS NOT NULL UNION ALL " +
              month,
          {"kh", "2026-03-01", "期初应收", "期初应收", "2026-03-01", "kh", "2026-03-01", "2026-03-31 23:59:59"}};
}

// The summary's rows by hand: the month's sums per partner, its partner's
// columns and its latest row before the month (LATERAL on the server; the
// correlated look-up once per partner, materialised, on the file), by
// partner.
db::Statement fairSummary(db::Engine engine) {
  const QString sums =
      "(SELECT a.k_ghskh, sum(a.k_yfje) AS yfje, sum(a.k_sfje) AS sfje FROM qmx_ysyfk a JOIN qmx_user u ON "
      "u.u_sn=a.u_sn WHERE a.k_type=? AND a.k_rq>=? AND a.k_rq<=? GROUP BY a.k_ghskh) g JOIN qmx_khxx c ON "
      "c.kh_sn=g.k_ghskh";
  if (engine == db::Engine::Postgres)
    return {"SELECT 1, c.kh_name, c.kh_tele, c.kh_address, g.k_ghskh, g.yfje, g.sfje, coalesce(o.bal,0), "
            "coalesce(o.bal,0)+g.yfje-g.sfje FROM " +
                sums +
                " LEFT JOIN LATERAL (SELECT y.k_ljje AS bal FROM qmx_ysyfk y WHERE y.k_ghskh=g.k_ghskh AND y.k_type=? "
                "AND y.k_rq<? ORDER BY y.k_rq DESC, y.id DESC LIMIT 1) o ON true WHERE c.kh_forbid=0 ORDER BY "
                "g.k_ghskh",
            {"kh", "2026-03-01", "2026-03-31 23:59:59", "kh", "2026-03-01"}};
  return {"WITH h AS MATERIALIZED (SELECT c.kh_name, c.kh_tele, c.kh_address, g.k_ghskh, g.yfje, g.sfje, "
          "coalesce((SELECT y.k_ljje FROM qmx_ysyfk y WHERE y.k_ghskh=g.k_ghskh AND y.k_type=? AND y.k_rq<? ORDER "
          "BY y.k_rq DESC, y.id DESC LIMIT 1),0) AS qcje FROM " +
              sums +
              " WHERE c.kh_forbid=0) SELECT 1, h.*, h.qcje+h.yfje-h.sfje FROM h ORDER BY h.k_ghskh",
          {"kh", "2026-03-01", "kh", "2026-03-01", "2026-03-31 23:59:59"}};
}

using benchrows::sameRows;

// The detail, the summary and the floors in turn, so that all see the same
// load on a shared machine: the median of each and of the per-turn ratios
// to each floor: "fair" (the screen's rows by hand, as above), "bare"
// (every column, unordered, no openings) and, for the detail, "floor" (the
// shown ledger columns in the screen's order, no openings). Wall time; on
// the file also the process's CPU time, which is all of the engine's work
// there.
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
  const db::Statement statements[] = {finance::ledgerDetail(db, side, month()),
                                      finance::ledgerSummary(db, side, month()),
                                      bare,
                                      orderedFloor(),
                                      fairDetail(db.engine()),
                                      fairSummary(db.engine())};
  const bool same = sameRows(db, "detail", statements[0], statements[4]) &&
                    sameRows(db, "summary", statements[1], statements[5]);
  if (!same) state.SkipWithError("a fair floor returns other rows than its screen");
  enum { Detail, Summary, Bare, Floor, FairDetail, FairSummary, Kinds };
  // Each screen's ratios: to its fair floor, to the bare SELECT, and the
  // detail's to the ordered ledger columns.
  const struct {
    int screen, floor;
    const char* suffix;
  } ratios[] = {{Detail, FairDetail, "_x_fair"}, {Detail, Bare, "_x"},       {Detail, Floor, "_x_floor"},
                {Summary, FairSummary, "_x_fair"}, {Summary, Bare, "_x"}};
  const int kRatios = int(std::size(ratios));
  std::vector<double> wall[Kinds], cpu[Kinds], wallRatio[std::size(ratios)], cpuRatio[std::size(ratios)];
  for (auto _ : state) {
    if (!same) break;
    double w[Kinds], c[Kinds];
    for (int i = 0; i < Kinds; ++i) {
      const double c0 = cpuMs();
      w[i] = benchtime::ms([&] { db.query(statements[i]); });
      c[i] = cpuMs() - c0;
      wall[i].push_back(w[i]);
      cpu[i].push_back(c[i]);
    }
    for (int k = 0; k < kRatios; ++k) {
      wallRatio[k].push_back(w[ratios[k].screen] / w[ratios[k].floor]);
      cpuRatio[k].push_back(c[ratios[k].screen] / c[ratios[k].floor]);
    }
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const char* names[] = {"detail", "summary", "bare", "floor", "fair_detail", "fair_summary"};
  for (int i = 0; i < Kinds; ++i) {
    state.counters[std::string(names[i]) + "_ms"] = median(wall[i]);
    state.counters[std::string(names[i]) + "_cpu_ms"] = median(cpu[i]);
  }
  for (int k = 0; k < kRatios; ++k) {
    const std::string name = names[ratios[k].screen];
    state.counters[name + ratios[k].suffix] = median(wallRatio[k]);
    state.counters[name + "_cpu" + ratios[k].suffix] = median(cpuRatio[k]);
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
