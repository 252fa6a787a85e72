// The ledger routines on a large shop's year: the replay of the hottest
// goods in a warehouse, a back-dated row a year before its newest, the
// year of the cash account, each against the floor of a plain fold over
// the rows read with one query and written the cheapest way the engine
// offers; and the checker over the whole shop. At the end a table of each
// routine against its floor.
//
// GARM_BENCH_SCALE (default 1) scales every count of the generated shop;
// the file is made once per run in a temporary folder. With GARM_PG_HOST,
// GARM_PG_PORT and GARM_PG_USER naming a server (scripts/pg-cluster makes
// a throw-away one) the same shop is copied into a new database there,
// every figure runs on both engines, and the database is dropped at the end.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "bench/ledgershop.h"
#include "bench/pgserver.h"
#include "bench/servercopy.h"
#include "core/db/database.h"
#include "core/db/lazycommits.h"
#include "core/db/pagecache.h"
#include "core/db/statementcount.h"
#include "core/migrate/migrate.h"
#include "core/schema/schema.h"
#include "core/state/builtin.h"
#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/replay/invariants.h"

namespace {

using namespace ledgershop;

using benchpg::kEngineNames;
using benchpg::serverFor;

// A connection of the raw client library, for the server's floor and for
// what runs outside a transaction.
class RawPg {
 public:
  explicit RawPg(const QString& database) {
    const db::ServerSpec s = serverFor(database);
    const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), user = s.user.toUtf8(),
                     name = s.database.toUtf8();
    const char* keys[] = {"host", "port", "user", "dbname", "client_encoding", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), name.constData(), "UTF8", nullptr};
    c_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
  }
  ~RawPg() { PQfinish(c_); }
  RawPg(const RawPg&) = delete;
  RawPg& operator=(const RawPg&) = delete;

  // The whole result in text form; the caller clears it.
  PGresult* run(const char* sql, const std::vector<QByteArray>& params = {}) {
    std::vector<const char*> values;
    for (const QByteArray& p : params) values.push_back(p.constData());
    PGresult* r = PQexecParams(c_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      const std::string text = PQresultErrorMessage(r);
      PQclear(r);
      throw std::runtime_error(text);
    }
    return r;
  }
  void exec(const char* sql, const std::vector<QByteArray>& params = {}) { PQclear(run(sql, params)); }

 private:
  PGconn* c_ = nullptr;
};

struct Shop {
  QTemporaryDir dir;
  QString path;
  Scale scale;
};

Shop& shop() {
  static std::unique_ptr<Shop> s = [] {
    auto out = std::make_unique<Shop>();
    out->scale = scaled();
    out->path = generate(out->dir.path() + "/qmx.mdb", out->scale);
    return out;
  }();
  return *s;
}

// The same shop on the server: the generated file copied table by table
// with batched multi-row inserts in one transaction, as garmmigrate does.
benchpg::ShopCopies& copies() {
  static benchpg::ShopCopies c(QStringLiteral("bench_ledger_"));
  return c;
}
const QString& serverShop() { return copies().serverDatabase(shop().path); }
void dropServerShop() { copies().drop(); }
void openShop(db::Database& db, db::Engine engine) { copies().open(db, engine, shop().path); }

// Counts the statements a routine runs: its round trips to the engine.
class Counting {
 public:
  explicit Counting(const db::Database& db) : db_(db), start_(db::statementsRun(db)) {}
  qint64 count() const { return db::statementsRun(db_) - start_; }

 private:
  const db::Database& db_;
  qint64 start_;
};

// Leaves the hot history as postings insert rows: every running column
// to be written again.
void forgetRunning(db::Database& db) {
  db.exec("UPDATE qmx_goodslist SET gl_sqsl=0, gl_sqje=0, gl_kc=0, gl_kczje=0, gl_pjjj=5 WHERE g_sn=? AND ck_sn=?",
          {kHotGoods, kHotWarehouse});
}

// Ends an untimed set-up. On the file its writes are folded into the
// database here, so that the automatic checkpoint of them never falls into
// the timed part: which commit crosses the checkpoint's threshold shifts
// with a page more or less per statement (one index more), and a figure
// jumped between runs by a checkpoint's cost.
void foldSetUp(db::Database& db) { db::foldJournal(db); }

qint64 firstHotRow(db::Database& db) {
  return db.scalar("SELECT id FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? ORDER BY gl_kdrq, id LIMIT 1",
                   {kHotGoods, kHotWarehouse})
      .toLongLong();
}

// Every figure reports its error instead of ending the run, so that one
// engine's failure leaves the other's figures standing.
template <class F>
void guarded(benchmark::State& state, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void replayHottestHistory(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    const qint64 first = firstHotRow(db);
    qint64 statements = 0;
    for (auto _ : state) {
      state.PauseTiming();
      forgetRunning(db);
      foldSetUp(db);
      state.ResumeTiming();
      Counting c(db);
      posting::recalcAverageCost(db, first, "0", kSettings);
      statements = c.count();
    }
    state.counters["rows"] = shop().scale.hotRows;
    state.counters["statements"] = double(statements);
  });
}

// A purchase dated a year back: every later row of the history changes.
void replayFromARowAYearBack(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    qint64 statements = 0;
    posting::recalcAverageCost(db, firstHotRow(db), "0", kSettings);
    for (auto _ : state) {
      state.PauseTiming();
      const qint64 back =
          db.scalar("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_pjjj) "
                    "VALUES ('cj', 'CJBACK', '2023-12-15', ?, ?, 100, 400, 4, 5) RETURNING id",
                    {kHotGoods, kHotWarehouse})
              .toLongLong();
      foldSetUp(db);
      state.ResumeTiming();
      Counting c(db);
      posting::recalcAverageCost(db, back, "0", kSettings);
      statements = c.count();
      state.PauseTiming();
      posting::recalcAverageCost(db, back, "1", kSettings);
      db.exec("DELETE FROM qmx_goodslist WHERE id=?", {back});
      state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
  });
}

// The common posting: today's new row at the end of the hottest history.
void replayFromTheNewestRow(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    const qint64 newest = db.scalar("SELECT id FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? "
                                    "ORDER BY gl_kdrq DESC, id DESC LIMIT 1",
                                    {kHotGoods, kHotWarehouse})
                              .toLongLong();
    for (auto _ : state) posting::recalcAverageCost(db, newest, "0", kSettings);
  });
}

void recalcCashOverAYear(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    qint64 statements = 0;
    for (auto _ : state) {
      state.PauseTiming();
      db.exec("UPDATE qmx_xjyh SET xj_ljje=0 WHERE xj_kmmc='现金'");
      foldSetUp(db);
      state.ResumeTiming();
      Counting c(db);
      posting::recalcCashBalances(db, QStringLiteral("现金"), "2024-01-01");
      statements = c.count();
    }
    state.counters["rows"] = db.scalar("SELECT count(*) FROM qmx_xjyh WHERE xj_kmmc='现金' AND xj_chk='1'").toDouble();
    state.counters["statements"] = double(statements);
  });
}

// The floor on the file: the same replay as a plain fold over the rows of
// one query, written back with one prepared statement in one transaction.
void sqliteFloorReplay(db::Database& db, benchmark::State& state, bool write) {
  RawDb raw(shop().path);
  sqlite3* h = raw.get();
  const QByteArray goods = kHotGoods.toLatin1(), warehouse = kHotWarehouse.toLatin1();
  for (auto _ : state) {
    state.PauseTiming();
    forgetRunning(db);
    foldSetUp(db);
    state.ResumeTiming();
    raw.exec("BEGIN");
    Stmt read(h, "SELECT id, gl_flag, gl_sl, gl_je, gl_dj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? "
                 "ORDER BY gl_kdrq, id");
    read.text(1, goods).text(2, warehouse);
    Stmt update(h, "UPDATE qmx_goodslist SET gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? WHERE id=?");
    posting::RunningStock s{0, 0, 5};
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
      const QString flag = QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 1)));
      const posting::RunningStock next =
          posting::replayStep(s, flag, sqlite3_column_double(read.get(), 2), sqlite3_column_double(read.get(), 3),
                              sqlite3_column_double(read.get(), 4), kSettings);
      if (write)
        update.real(1, s.qty).real(2, s.value).real(3, next.cost).real(4, next.qty).real(5, next.value)
            .integer(6, sqlite3_column_int64(read.get(), 0))
            .run();
      s = next;
    }
    benchmark::DoNotOptimize(s);
    raw.exec("COMMIT");
  }
}

void sqliteFloorCash(db::Database& db, benchmark::State& state) {
  RawDb raw(shop().path);
  sqlite3* h = raw.get();
  for (auto _ : state) {
    state.PauseTiming();
    db.exec("UPDATE qmx_xjyh SET xj_ljje=0 WHERE xj_kmmc='现金'");
    foldSetUp(db);
    state.ResumeTiming();
    raw.exec("BEGIN");
    Stmt read(h, "SELECT id, xj_je FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' AND xj_rq>=? ORDER BY xj_rq, id");
    read.text(1, QByteArray("现金")).text(2, "2024-01-01");
    Stmt update(h, "UPDATE qmx_xjyh SET xj_ljje=? WHERE id=?");
    double balance = 0;
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
      balance += sqlite3_column_double(read.get(), 1);
      update.real(1, balance).integer(2, sqlite3_column_int64(read.get(), 0)).run();
    }
    raw.exec("COMMIT");
  }
}

// Array literals for unnest(): a whole column of values in one parameter.
class ArrayText {
 public:
  void add(qint64 v) { next().append(QByteArray::number(v)); }
  void add(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    next().append(text);
  }
  QByteArray done() { return text_.isEmpty() ? QByteArray("{}") : text_ + '}'; }

 private:
  QByteArray& next() { return text_.append(text_.isEmpty() ? '{' : ','); }
  QByteArray text_;
};

// The floor on the server: one query, the fold, and every changed row in
// one update joined to the unnested columns of values (one statement and
// one round trip, whatever the number of rows; a VALUES list of that many
// rows would pass the server's limit on bound values).
void serverFloorReplay(db::Database& db, benchmark::State& state, bool write) {
  RawPg raw(serverShop());
  const std::vector<QByteArray> key{kHotGoods.toUtf8(), kHotWarehouse.toUtf8()};
  for (auto _ : state) {
    state.PauseTiming();
    forgetRunning(db);
    foldSetUp(db);
    state.ResumeTiming();
    raw.exec("BEGIN");
    PGresult* r = raw.run("SELECT id, gl_flag, gl_sl, gl_je, gl_dj FROM qmx_goodslist WHERE g_sn=$1 AND ck_sn=$2 "
                          "ORDER BY gl_kdrq, id",
                          key);
    posting::RunningStock s{0, 0, 5};
    ArrayText ids, before, beforeValue, cost, after, afterValue;
    for (int i = 0, n = PQntuples(r); i < n; ++i) {
      const posting::RunningStock next =
          posting::replayStep(s, QString::fromUtf8(PQgetvalue(r, i, 1)), std::strtod(PQgetvalue(r, i, 2), nullptr),
                              std::strtod(PQgetvalue(r, i, 3), nullptr), std::strtod(PQgetvalue(r, i, 4), nullptr),
                              kSettings);
      if (write) {
        ids.add(qint64(std::strtoll(PQgetvalue(r, i, 0), nullptr, 10)));
        before.add(s.qty), beforeValue.add(s.value), cost.add(next.cost), after.add(next.qty),
            afterValue.add(next.value);
      }
      s = next;
    }
    PQclear(r);
    benchmark::DoNotOptimize(s);
    if (write)
      raw.exec("UPDATE qmx_goodslist SET gl_sqsl=v.a, gl_sqje=v.b, gl_pjjj=v.c, gl_kc=v.d, gl_kczje=v.e "
               "FROM unnest($1::bigint[], $2::float8[], $3::float8[], $4::float8[], $5::float8[], $6::float8[]) "
               "AS v(id, a, b, c, d, e) WHERE qmx_goodslist.id=v.id",
               {ids.done(), before.done(), beforeValue.done(), cost.done(), after.done(), afterValue.done()});
    raw.exec("COMMIT");
  }
}

void serverFloorCash(db::Database& db, benchmark::State& state) {
  RawPg raw(serverShop());
  for (auto _ : state) {
    state.PauseTiming();
    db.exec("UPDATE qmx_xjyh SET xj_ljje=0 WHERE xj_kmmc='现金'");
    foldSetUp(db);
    state.ResumeTiming();
    raw.exec("BEGIN");
    PGresult* r = raw.run("SELECT id, xj_je FROM qmx_xjyh WHERE xj_kmmc=$1 AND xj_chk='1' AND xj_rq>=$2 "
                          "ORDER BY xj_rq, id",
                          {QByteArray("现金"), QByteArray("2024-01-01")});
    ArrayText ids, balances;
    double balance = 0;
    for (int i = 0, n = PQntuples(r); i < n; ++i) {
      balance += std::strtod(PQgetvalue(r, i, 1), nullptr);
      ids.add(qint64(std::strtoll(PQgetvalue(r, i, 0), nullptr, 10)));
      balances.add(balance);
    }
    PQclear(r);
    raw.exec("UPDATE qmx_xjyh SET xj_ljje=v.b FROM unnest($1::bigint[], $2::float8[]) AS v(id, b) "
             "WHERE qmx_xjyh.id=v.id",
             {ids.done(), balances.done()});
    raw.exec("COMMIT");
  }
}

void floorReplayHottestHistory(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    engine == db::Engine::Sqlite ? sqliteFloorReplay(db, state, true) : serverFloorReplay(db, state, true);
  });
}
void floorFoldOnly(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    engine == db::Engine::Sqlite ? sqliteFloorReplay(db, state, false) : serverFloorReplay(db, state, false);
  });
}
void floorCashOverAYear(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    engine == db::Engine::Sqlite ? sqliteFloorCash(db, state) : serverFloorCash(db, state);
  });
}

// The checker over the whole shop, as garmcheck runs it.
void checkTheWholeShop(benchmark::State& state, db::Engine engine) {
  guarded(state, [&] {
    db::Database db;
    openShop(db, engine);
    posting::recalcAverageCost(db, firstHotRow(db), "0", kSettings);
    int rows = 0, faults = 0;
    for (auto _ : state) {
      const posting::LedgerCheck c = posting::checkLedgers(db, kSettings);
      rows = c.goodsLedgerRows + c.journalRows + c.invoiceRows;
      faults = c.faults.size();
    }
    state.counters["rows"] = rows;
    state.counters["faults"] = faults;
  });
}

// The same routines with SQLite's own default page cache (2 MB) in place
// of ours, to show what the cache is worth on the file.
template <void (*Routine)(benchmark::State&, db::Engine)>
void withSqliteDefaultCache(benchmark::State& state, db::Engine engine) {
  if (engine != db::Engine::Sqlite) {
    state.SkipWithError("a page cache of SQLite's");
    return;
  }
  const int ours = db::pageCacheMiB();
  db::setPageCacheMiB(2);
  Routine(state, engine);
  db::setPageCacheMiB(ours);
}

struct Figure {
  const char* name;
  void (*run)(benchmark::State&, db::Engine);
  benchmark::TimeUnit unit;
  benchmark::IterationCount iterations;  // 0: as many as the library needs
};
const Figure kFigures[] = {
    {"replayHottestHistory", replayHottestHistory, benchmark::kMillisecond, 0},
    {"replayFromARowAYearBack", replayFromARowAYearBack, benchmark::kMillisecond, 0},
    {"replayFromTheNewestRow", replayFromTheNewestRow, benchmark::kMicrosecond, 0},
    {"recalcCashOverAYear", recalcCashOverAYear, benchmark::kMillisecond, 0},
    {"replayFromARowAYearBack2MB", withSqliteDefaultCache<replayFromARowAYearBack>, benchmark::kMillisecond, 0},
    {"recalcCashOverAYear2MB", withSqliteDefaultCache<recalcCashOverAYear>, benchmark::kMillisecond, 0},
    {"floorReplayHottestHistory", floorReplayHottestHistory, benchmark::kMillisecond, 0},
    {"floorFoldOnly", floorFoldOnly, benchmark::kMillisecond, 0},
    {"floorCashOverAYear", floorCashOverAYear, benchmark::kMillisecond, 0},
    {"checkTheWholeShop", checkTheWholeShop, benchmark::kMillisecond, 1},
};

// Each routine against its floor. The back-dated replay rewrites every row
// of the history after it, the same writes as the whole replay's floor.
struct Ratio {
  const char* routine;
  const char* floor;
};
const Ratio kRatios[] = {{"replayHottestHistory", "floorReplayHottestHistory"},
                         {"replayFromARowAYearBack", "floorReplayHottestHistory"},
                         {"replayFromARowAYearBack2MB", "floorReplayHottestHistory"},
                         {"recalcCashOverAYear", "floorCashOverAYear"},
                         {"recalcCashOverAYear2MB", "floorCashOverAYear"}};

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Keeps each figure's mean wall time per run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the figure.
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0) continue;
      const std::string& name = r.run_name.function_name;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median) medians.insert(name);
      if (median || (r.run_type == Run::RT_Iteration && !medians.count(name)))
        seconds[name] = r.real_accumulated_time / double(r.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::optional<double> ms(const std::string& figure, int engine) const {
    const auto it = seconds.find(figure + "/" + kEngineNames[engine]);
    if (it == seconds.end()) return std::nullopt;
    return it->second * 1000.0;
  }
  std::map<std::string, double> seconds;
  std::set<std::string> medians;
};

void printRatios(const RatioReporter& r) {
  const auto shown = [](std::optional<double> v, int decimals) { return v ? fixed(*v, decimals) : std::string("-"); };
  const auto over = [](std::optional<double> a, std::optional<double> b) -> std::optional<double> {
    if (!a || !b || *b <= 0) return std::nullopt;
    return *a / *b;
  };
  std::printf("\n%-27s %10s %10s %7s %10s %10s %7s %8s\n", "routine", "SQLite ms", "floor ms", "ratio", "PG ms",
              "floor ms", "ratio", "PG/SQL");
  for (const Ratio& x : kRatios) {
    const auto sq = r.ms(x.routine, 0), sqFloor = r.ms(x.floor, 0), pg = r.ms(x.routine, 1), pgFloor = r.ms(x.floor, 1);
    std::printf("%-27s %10s %10s %7s %10s %10s %7s %8s\n", x.routine, shown(sq, 1).c_str(), shown(sqFloor, 1).c_str(),
                shown(over(sq, sqFloor), 2).c_str(), shown(pg, 1).c_str(), shown(pgFloor, 1).c_str(),
                shown(over(pg, pgFloor), 2).c_str(), shown(over(pg, sq), 2).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (const Figure& f : kFigures)
    for (db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
      if (engine == db::Engine::Postgres && !server) continue;
      const std::string name = std::string(f.name) + "/" + kEngineNames[int(engine)];
      // Wall time: on the server most of the work is not this process's.
      auto* b = benchmark::RegisterBenchmark(name.c_str(), f.run, engine)->UseRealTime()->Unit(f.unit);
      if (f.iterations > 0) b->Iterations(f.iterations);
    }
  std::printf("shop scale %s, %d rows in the hottest history\n", qgetenv("GARM_BENCH_SCALE").isEmpty() ? "1" :
              qgetenv("GARM_BENCH_SCALE").constData(), scaled().hotRows);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatios(reporter);
  dropServerShop();
  benchmark::Shutdown();
  return 0;
}
