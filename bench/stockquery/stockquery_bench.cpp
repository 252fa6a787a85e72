// The stock queries and repairs on the ledger benchmarks' large shop, grown
// with rows of every other kind and a year of month rows: the current-stock
// list with its footer, history at a date, the check, the statistics
// summary (a month and all time) and one goods' detail, the monthly cost of
// a year, each against a bare SELECT of the rows it reads; then the
// recompute from two years back against a plain fold over one SELECT (and
// the same fold writing the changed rows back, in one transaction and in
// one a pair as the recompute commits), and the outgoing-cost run
// from three months back; the writing figures each on a fresh copy. Both
// engines when GARM_PG_HOST names a server (scripts/pg-cluster). With
// GARM_BENCH_KEEP set the generated shop (file and server copy) is left
// behind and named on stderr, to look into a plan afterwards.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>

#include "bench/ledgershop.h"
#include "bench/ratios.h"
#include "bench/servercopy.h"
#include "core/db/batchwrite.h"
#include "core/db/failureinjection.h"
#include "core/db/lazycommits.h"
#include "core/services/oplog.h"
#include "posting/replay/costsync.h"
#include "posting/replay/recompute.h"
#include "posting/replay/stockcheck.h"
#include "stock/rules/kccx_alarm.h"
#include "stock/rules/kccx_query.h"
#include "stock/rules/qmxtj_stats.h"

namespace {

using namespace ledgershop;

const QString kOperator = QStringLiteral("bench");

// Every other kind of row, spread over the year's goods and warehouses, and
// the month rows of each warehouse.
void grow(const QString& path, const Scale& sc) {
  RawDb raw(path);
  sqlite3* h = raw.get();
  raw.exec("BEGIN");
  static const char* const kinds[] = {"db", "pd", "bs", "by", "ct", "xt", "qc", "dh", "ly", "lt", "cf", "kb"};
  const int extra = std::max(1, (sc.saleRows + sc.purchaseRows) / 6);
  Stmt row(h,
           "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_zje, gl_dj, gl_sqsl, "
           "gl_sqje, gl_kc, gl_kczje, gl_pjjj, gl_cbj, gl_zcb) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 5, 0, 0, 0, 0, 5, 5, ?)");
  std::mt19937 rnd(20240202);
  std::uniform_int_distribution<int> day(0, 364), goods(2, std::max(2, sc.goods)), wh(1, sc.warehouses);
  for (int i = 0; i < extra; ++i) {
    const char* k = kinds[i % std::size(kinds)];
    const double qty = (i % 2 ? 2.0 : -2.0);
    const QByteArray date = QDate(2024, 1, 1).addDays(day(rnd)).toString("yyyy-MM-dd").toLatin1();
    row.text(1, k).text(2, QByteArray(k).toUpper() + QByteArray::number(i)).text(3, date)
        .text(4, sn("G", goods(rnd))).text(5, QByteArray::number(100000 + wh(rnd)))
        .real(6, qty).real(7, qty * 5).real(8, qty * 5).real(9, qty * 5).run();
  }
  Stmt month(h, "INSERT INTO qmx_kcjs (js_rq, ck_sn, js_sl, js_zje) VALUES (?, ?, 1000, 5000)");
  for (int m = 1; m <= 12; ++m)
    for (int w = 1; w <= sc.warehouses; ++w)
      month.text(1, QByteArray("2024-") + QByteArray::number(m).rightJustified(2, '0'))
          .text(2, QByteArray::number(100000 + w)).run();
  raw.exec("COMMIT");
  raw.exec("ANALYZE");
}

struct Shop {
  QTemporaryDir dir;
  QString path;
  Scale scale;
  qint64 rows = 0;
};

bool keep() { return !qEnvironmentVariable("GARM_BENCH_KEEP").isEmpty(); }

Shop& shop() {
  static std::unique_ptr<Shop> s = [] {
    auto out = std::make_unique<Shop>();
    out->dir.setAutoRemove(!keep());
    out->scale = scaled();
    out->path = generate(out->dir.path() + "/qmx.mdb", out->scale);
    grow(out->path, out->scale);
    db::Database db;
    db.open(out->path);
    out->rows = db.scalar("SELECT count(*) FROM qmx_goodslist").toLongLong();
    return out;
  }();
  return *s;
}

benchpg::ShopCopies& copies() {
  static benchpg::ShopCopies c(QStringLiteral("bench_stockquery_"));
  return c;
}

// A copy of the shop as generated, for a figure that writes, so that each
// writing figure starts from the same ledger. Removed when closed.
class FreshCopy {
 public:
  FreshCopy(db::Engine engine) : engine_(engine) {
    static int made = 0;
    const QString tag = QString::number(++made);
    if (engine == db::Engine::Sqlite) {
      path_ = shop().dir.path() + "/fresh" + tag + ".mdb";
      if (!QFile::copy(shop().path, path_)) throw std::runtime_error("could not copy the shop");
    } else {
      name_ = copies().serverDatabase(shop().path) + "_fresh" + tag;
      benchpg::onMaintenance(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                 .arg(name_, copies().serverDatabase(shop().path)));
    }
  }
  ~FreshCopy() {
    if (!name_.isEmpty()) benchpg::dropDatabase(name_);
    if (!path_.isEmpty()) QFile::remove(path_);
  }
  void open(db::Database& db) {
    if (engine_ == db::Engine::Sqlite)
      db.open(path_);
    else
      db.openServer(benchpg::serverFor(name_));
  }

 private:
  db::Engine engine_;
  QString path_, name_;
};

template <class F>
void guarded(benchmark::State& state, db::Engine engine, bool fresh, F&& body) {
  try {
    std::unique_ptr<FreshCopy> copy;
    {
      db::Database db;
      if (fresh) {
        copy = std::make_unique<FreshCopy>(engine);
        copy->open(db);
      } else {
        copies().open(db, engine, shop().path);
      }
      body(db);
    }
    state.counters["ledger_rows"] = double(shop().rows);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// A figure: what it runs on the open shop.
using Body = std::function<void(db::Database&)>;

void timed(benchmark::State& state, db::Engine engine, bool fresh, const Body& body) {
  guarded(state, engine, fresh, [&](db::Database& db) {
    for (auto _ : state) body(db);
  });
}

kccx::MovementFilter period(const QString& from, const QString& to) {
  kccx::MovementFilter f;
  f.from = from;
  f.to = to;
  return f;
}

void read(db::Database& db, const QString& sql, const db::Params& params = {}) {
  benchmark::DoNotOptimize(db.query(sql, params).size());
}

// How the fold's changed rows are written back.
enum class FoldWrite { None, OneTransaction, PerPair };

// Every pair folded in recompute mode from nothing at the goods' cost of
// the generated shop, read with one SELECT; the changed rows written back
// in one transaction, or in one transaction per pair (every pair, as the
// recompute commits each pair's replay, with its lazy commits). Returns
// the rows that changed.
size_t floorFold(db::Database& db, FoldWrite write) {
  std::optional<db::LazyCommits> lazy;
  if (write == FoldWrite::PerPair) lazy.emplace(db);
  std::optional<db::ScopedTransaction> whole;
  if (write != FoldWrite::PerPair) whole.emplace(db);
  const auto rs = db.query("SELECT g_sn, ck_sn, id, gl_flag, gl_sl, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje "
                           "FROM qmx_goodslist ORDER BY g_sn, ck_sn, gl_kdrq, id");
  posting::RunningStock s{0, 0, 5};
  QString goods, warehouse;
  std::vector<db::RowValues> changed;
  std::vector<size_t> pairEnds;  // in `changed`, where each pair's rows end
  auto same = [](const QVariant& v, double x) { return !v.isNull() && v.toDouble() == x; };
  for (const auto& r : rs.rows) {
    if (r[0].toString() != goods || r[1].toString() != warehouse) {
      if (!goods.isNull()) pairEnds.push_back(changed.size());
      s = {0, 0, 5}, goods = r[0].toString(), warehouse = r[1].toString();
    }
    const double q = r[4].toDouble(), d = r[5].toDouble();
    const auto next =
        posting::replayStep(s, r[3].toString(), q, q * d, d, kSettings, posting::ReplayMode::Recompute);
    if (!(same(r[6], s.qty) && same(r[7], s.value) && same(r[8], next.cost) && same(r[9], next.qty) &&
          same(r[10], next.value)))
      changed.push_back({r[2].toLongLong(), {s.qty, s.value, next.cost, next.qty, next.value}});
    s = next;
  }
  if (!goods.isNull()) pairEnds.push_back(changed.size());
  const QStringList columns{"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"};
  if (write == FoldWrite::OneTransaction) db::updateById(db, "qmx_goodslist", columns, changed);
  if (write == FoldWrite::PerPair) {
    size_t from = 0;
    for (size_t end : pairEnds) {
      db::ScopedTransaction t(db);
      db::updateById(db, "qmx_goodslist", columns, {changed.begin() + long(from), changed.begin() + long(end)});
      t.commit();
      from = end;
    }
  }
  if (whole) whole->commit();
  return changed.size();
}

// The month summary's work in one statement: the period's ins and outs
// per goods, and for the goods that moved each warehouse's last balance
// before and at the end of the period found through the ledger's history
// index, joined to the goods and their class in code order.
void summaryFloor(db::Database& db, const QString& from, const QString& to) {
  const QString latest =
      "SELECT p.g_sn, sum(l.gl_kc) AS kc, sum(l.gl_kczje) AS kczje FROM (SELECT DISTINCT g_sn, ck_sn FROM "
      "qmx_goodslist WHERE gl_kdrq%1? AND g_sn IN (SELECT g_sn FROM moved)) p JOIN qmx_goodslist l ON "
      "l.id=(SELECT x.id FROM qmx_goodslist x WHERE x.g_sn=p.g_sn AND x.ck_sn=p.ck_sn AND x.gl_kdrq%1? ORDER BY "
      "x.gl_kdrq DESC, x.id DESC LIMIT 1) GROUP BY p.g_sn";
  read(db,
       "WITH moved AS (SELECT g_sn, sum(CASE WHEN gl_sl>0 THEN gl_sl ELSE 0 END) AS rksl, sum(CASE WHEN gl_sl>0 "
       "THEN gl_je ELSE 0 END) AS rkzje, sum(CASE WHEN gl_sl<0 THEN -gl_sl ELSE 0 END) AS cksl, sum(CASE WHEN "
       "gl_sl<0 THEN -gl_je ELSE 0 END) AS ckzje FROM qmx_goodslist WHERE gl_kdrq>=? AND gl_kdrq<=? GROUP BY g_sn) "
       "SELECT g.g_sn, c.gc_name, g.g_name, g.dw_name, g.gg_name, g.color_name, o.kc, o.kczje, m.rksl, m.rkzje, "
       "m.cksl, m.ckzje, e.kc, e.kczje FROM moved m JOIN qmx_goods g ON g.g_sn=m.g_sn LEFT JOIN qmx_goodsclass c "
       "ON c.gc_sn=g.gc_sn LEFT JOIN (" + latest.arg("<=") + ") e ON e.g_sn=m.g_sn LEFT JOIN (" + latest.arg("<") +
           ") o ON o.g_sn=m.g_sn ORDER BY g.g_sn",
       {from, to, to, to, from, from});
}

struct Figure {
  const char* name;
  Body body;
  int iterations = 0;  // 0: as many as the library likes
  bool fresh = false;  // writes: runs on its own copy of the shop as generated
};

const std::vector<Figure>& figures() {
  static const std::vector<Figure> f = {
      {"current_stock_with_footer",
       [](db::Database& db) {
         kccx::StockFilter s;
         benchmark::DoNotOptimize(db.query(kccx::currentStock(db, s)).size());
         benchmark::DoNotOptimize(db.query(kccx::currentStockFooter(db, s)).size());
       }},
      {"current_stock_floor",
       [](db::Database& db) {
         // The same per-goods sums joined to the goods and class and ordered,
         // and the footer's totals.
         read(db, "SELECT g.g_sn, g.g_name, c.gc_name, s.kcsl, s.kczsl, s.xssl, s.v, s.cbj, g.g_sj, g.dw_name, "
                  "g.gg_name, g.color_name FROM qmx_goods g JOIN (SELECT g_sn, sum(kc_sl) AS kcsl, sum(kc_zsl) AS "
                  "kczsl, sum(kc_xssl) AS xssl, sum(kc_zsl*kc_cbj) AS v, max(kc_cbj) AS cbj FROM qmx_kcsp GROUP BY "
                  "g_sn) s ON s.g_sn=g.g_sn LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn ORDER BY g.g_sn");
         read(db, "SELECT sum(k.kc_sl), sum(k.kc_xssl), sum(k.kc_sl*g.g_sj), sum(k.kc_sl*k.kc_cbj), sum(k.kc_zsl) "
                  "FROM qmx_kcsp k JOIN qmx_goods g ON g.g_sn=k.g_sn");
       }},
      {"history_at_a_date",
       [](db::Database& db) {
         benchmark::DoNotOptimize(kccx::stockAtDay(db, kOperator, kBuiltInCode, "2024-06-30", "", "").size());
       }},
      {"history_floor",
       [](db::Database& db) {
         read(db, "SELECT g_sn, gl_kc, gl_kczje, gl_pjjj FROM qmx_goodslist WHERE ck_sn=? AND gl_kdrq<=?",
              {kBuiltInCode, "2024-06-30 23:59:59"});
       }},
      {"stock_check",
       [](db::Database& db) {
         posting::StockCheckQuery q;
         q.operatorName = kOperator;
         q.warehouseSn = "-1";
         benchmark::DoNotOptimize(posting::stockCheck(db, q).size());
       }},
      {"stock_check_floor",
       [](db::Database& db) {
         read(db, "SELECT l.g_sn, l.ck_sn, l.gl_kdrq, l.id, l.gl_kc FROM qmx_goodslist l");
         read(db, "SELECT t.g_sn, t.ck_sn, t.t_sl, k.kc_sl FROM qmx_tkc t JOIN qmx_kcsp k ON k.g_sn=t.g_sn AND "
                  "k.ck_sn=t.ck_sn");
       }},
      {"summary_a_month",
       [](db::Database& db) {
         benchmark::DoNotOptimize(
             kccx::movementSummary(db, kOperator, period("2024-12-01", "2024-12-31"), true).size());
       }},
      {"summary_a_month_floor", [](db::Database& db) { summaryFloor(db, "2024-12-01", "2024-12-31 23:59:59"); }},
      {"summary_all_time",
       [](db::Database& db) {
         benchmark::DoNotOptimize(
             kccx::movementSummary(db, kOperator, period("2000-01-01", "9999-12-31"), true).size());
       }},
      {"summary_all_time_floor", [](db::Database& db) { summaryFloor(db, "2000-01-01", "9999-12-31 23:59:59"); }},
      {"month_row_refresh",
       [](db::Database& db) { refreshMonthStockBalance(db, kBuiltInCode, QStringLiteral("2024-12")); }},
      {"month_row_refresh_floor",
       [](db::Database& db) {
         read(db, "SELECT sum(kc_sl), sum(kc_sl*kc_cbj) FROM qmx_kcsp WHERE ck_sn=?", {kBuiltInCode});
       }},
      {"one_goods_detail",
       [](db::Database& db) {
         kccx::MovementFilter f = period("2000-01-01", "9999-12-31");
         f.key = kHotGoods;
         f.exact = true;
         benchmark::DoNotOptimize(db.query(kccx::movementLines(db, f)).size());
       }},
      {"one_goods_detail_floor",
       [](db::Database& db) { read(db, "SELECT * FROM qmx_goodslist WHERE g_sn=?", {kHotGoods}); }},
      {"monthly_cost_a_year",
       [](db::Database& db) {
         benchmark::DoNotOptimize(
             db.query(kccx::monthlyStockCost(db, "2024-01", "2024-12", "-1", QStringLiteral("所有仓库"))).size());
       }},
      {"monthly_cost_floor",
       [](db::Database& db) {
         read(db, "SELECT js_rq, ck_sn, js_sl, js_zje FROM qmx_kcjs WHERE js_rq>=? AND js_rq<=?", {"2024-01", "2024-12"});
         read(db, "SELECT gl_kdrq, gl_flag, gl_sl, gl_je FROM qmx_goodslist WHERE gl_flag IN ('cj','ct','xs','xt') AND "
                  "gl_kdrq>=? AND gl_kdrq<=?",
              {"2024-01-01", "2024-12-31 23:59:59"});
       }},
      // The floors of the recompute: every row read in ledger order with one
      // SELECT and folded in C++, first without writing, then writing the
      // rows whose running columns changed back in one transaction, then in
      // one transaction per pair.
      {"recompute_floor_fold",
       [](db::Database& db) { benchmark::DoNotOptimize(floorFold(db, FoldWrite::None)); }, 1},
      {"recompute_floor_fold_and_write",
       [](db::Database& db) { benchmark::DoNotOptimize(floorFold(db, FoldWrite::OneTransaction)); }, 1, true},
      {"recompute_floor_fold_and_write_per_pair",
       [](db::Database& db) { benchmark::DoNotOptimize(floorFold(db, FoldWrite::PerPair)); }, 1, true},
      {"recompute_two_years_back",
       [](db::Database& db) { posting::recomputeLedger(db, "2023-01-01", "-1", kSettings); }, 1, true},
      {"outgoing_costs_three_months_back",
       [](db::Database& db) {
         posting::CostSyncRun run;
         run.startDate = "2024-10-01";
         run.documentLines = true;
         run.settings = kSettings;
         posting::synchroniseOutgoingCosts(db, run);
       },
       1, true},
  };
  return f;
}

// The plans of the statements the month summary sends, each engine's own
// way: the period's rows and each pair's latest row come through the
// ledger's indexes.
void printSummaryPlans(bool server) {
  for (db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
    if (engine == db::Engine::Postgres && !server) continue;
    try {
      db::Database db;
      copies().open(db, engine, shop().path);
      std::vector<db::FailureInjection::Counted> sent;
      {
        db::FailureInjection counting(db, 0);
        kccx::movementSummary(db, kOperator, period("2024-12-01", "2024-12-31"), true);
        sent = counting.counted();
      }
      const bool pg = engine == db::Engine::Postgres;
      for (const auto& st : sent) {
        if (!st.sql.startsWith("INSERT INTO qmx_qmxhz") && !st.sql.startsWith("SELECT")) continue;
        std::printf("\n%s plan of: %s\n", benchpg::kEngineNames[int(engine)], qPrintable(st.sql.left(160)));
        for (const auto& row : db.query((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + st.sql, st.params).rows)
          std::printf("  %s\n", qPrintable(row.back().toString()));
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "no plans: %s\n", e.what());
    }
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (const Figure& f : figures())
    for (db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
      if (engine == db::Engine::Postgres && !server) continue;
      const std::string name = std::string(f.name) + "/" + benchpg::kEngineNames[int(engine)];
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [&f, engine](benchmark::State& s) {
                  timed(s, engine, f.fresh, f.body);
                })->UseRealTime()->Unit(benchmark::kMillisecond);
      if (f.iterations > 0)
        b->Iterations(f.iterations);
      else
        b->Repetitions(3);
    }
  benchratio::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<std::string> names;
  for (const Figure& f : figures()) names.push_back(f.name);
  benchratio::printPairs(reporter, names, {benchpg::kEngineNames[0], benchpg::kEngineNames[1]});
  printSummaryPlans(server);
  if (keep()) {
    std::fprintf(stderr, "shop kept: %s\n", qPrintable(shop().path));
    if (server) std::fprintf(stderr, "server copy kept: %s\n", qPrintable(copies().serverDatabase(shop().path)));
  } else {
    copies().drop();
  }
  benchmark::Shutdown();
  return 0;
}
