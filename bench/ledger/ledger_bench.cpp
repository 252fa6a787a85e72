// The ledger routines on a large shop's year: the replay of the hottest
// goods in a warehouse, a back-dated row a year before its newest, the
// year of the cash account, each against the floor of a plain fold over
// the rows read with one query and written with one reused statement; and
// the checker over the whole shop.
//
// GARM_BENCH_SCALE (default 1) scales every count of the generated shop;
// the file is made once per run in a temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

#include "core/db/database.h"
#include "core/schema/schema.h"
#include "posting/avgcost.h"
#include "posting/cashjournal.h"
#include "posting/invariants.h"

namespace {

struct Scale {
  int warehouses = 5;
  int goods = 8000;
  int skus = 150000;
  int saleRows = 750000;
  int purchaseRows = 150000;
  int journalRows = 300000;
  int hotRows = 10000;  // of all the sale and purchase rows, on one goods in one warehouse
};

Scale scaled() {
  Scale s;
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  if (f > 0 && f != 1.0) {
    auto m = [f](int& v) { v = std::max(1, int(v * f)); };
    m(s.goods), m(s.skus), m(s.saleRows), m(s.purchaseRows), m(s.journalRows), m(s.hotRows);
  }
  return s;
}

const QString kHotGoods = QStringLiteral("G0000001");
const LedgerSettings kSettings{};
const QString kHotWarehouse = QStringLiteral("100001");

// A prepared statement of the raw library, for the generator and the floor.
class Stmt {
 public:
  Stmt(sqlite3* h, const char* sql) : h_(h) {
    if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h));
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt& text(int i, const QByteArray& v) {
    sqlite3_bind_text(s_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& real(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  Stmt& integer(int i, qint64 v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  void run() {
    if (sqlite3_step(s_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(h_));
    sqlite3_reset(s_);
  }
  sqlite3_stmt* get() { return s_; }

 private:
  sqlite3* h_;
  sqlite3_stmt* s_ = nullptr;
};

// A connection of the raw library beside the program's own, so that the
// generator and the floor need nothing of the database layer's insides.
class RawDb {
 public:
  explicit RawDb(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_busy_timeout(h_, 5000);
  }
  ~RawDb() { sqlite3_close(h_); }
  void exec(const char* sql) {
    if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h_));
  }
  sqlite3* get() { return h_; }

 private:
  sqlite3* h_ = nullptr;
};

QByteArray sn(const char* prefix, int n) { return QByteArray(prefix) + QByteArray::number(n).rightJustified(7, '0'); }

QString generate(const QString& path, const Scale& sc) {
  {
    db::Database db;
    db.open(path, true);
    schema::createAllTables(db);
  }
  RawDb raw(path);
  sqlite3* h = raw.get();
  std::mt19937 rnd(20240101);
  raw.exec("BEGIN");
  {
    Stmt wh(h, "INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES (?, ?)");
    for (int w = 2; w <= sc.warehouses; ++w)
      wh.text(1, QByteArray::number(100000 + w)).text(2, "仓库" + QByteArray::number(w)).run();
    Stmt goods(h, "INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj) VALUES (?, ?, 5, 0, 5, 0)");
    Stmt stock(h, "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_zsl, kc_xssl) VALUES (?, ?, 0, 5, 0, 0)");
    for (int g = 1; g <= sc.goods; ++g) {
      goods.text(1, sn("G", g)).text(2, "商品" + QByteArray::number(g)).run();
      for (int w = 1; w <= sc.warehouses; ++w) stock.text(1, sn("G", g)).text(2, QByteArray::number(100000 + w)).run();
    }
    Stmt cell(h, "INSERT INTO qmx_tkc (g_sn, ck_sn, cm_sn, color_sn, t_sl) VALUES (?, ?, ?, ?, 1)");
    for (int k = 0; k < sc.skus; ++k)
      cell.text(1, sn("G", 1 + k % sc.goods))
          .text(2, QByteArray::number(100001 + (k / sc.goods) % sc.warehouses))
          .text(3, QByteArray::number(100001 + (k / sc.goods / sc.warehouses) % 6))
          .text(4, QByteArray::number(100001 + (k / sc.goods / sc.warehouses / 6) % 9))
          .run();

    std::vector<QByteArray> days;
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) days.push_back(d.toString("yyyy-MM-dd").toLatin1());
    // The rows are made first and folded in ledger order, so that the shop
    // starts as its postings would have left it and the checker agrees.
    struct Generated {
      bool purchase;
      QByteArray date;
      int goods, warehouse;
      double qty, price;
      posting::RunningStock before, after;
    };
    const int total = sc.saleRows + sc.purchaseRows;
    std::vector<Generated> rows;
    rows.reserve(total);
    std::uniform_int_distribution<int> day(0, int(days.size()) - 1), qty(1, 5), goodsPick(2, std::max(2, sc.goods)),
        whPick(1, sc.warehouses), minute(0, 12 * 60 - 1);
    for (int i = 0; i < total; ++i) {
      const bool purchase = i % (total / std::max(1, sc.purchaseRows)) == 0;
      // A permutation of the rows picks exactly hotRows of them, spread
      // over purchases and sales alike.
      const bool hot = (qint64(i) * 7919) % total < sc.hotRows;
      Generated g{purchase, days[day(rnd)], hot ? 1 : goodsPick(rnd), hot ? 1 : whPick(rnd),
                  double(purchase ? qty(rnd) * 10 : qty(rnd)), purchase ? 5 + (i % 7) * 0.13 : 12.0, {}, {}};
      if (!purchase && i % 2 == 0) {
        const int m = minute(rnd);
        g.date += QByteArray(" ") + QByteArray::number(9 + m / 60).rightJustified(2, '0') + ":" +
                  QByteArray::number(m % 60).rightJustified(2, '0') + ":00";
      }
      rows.push_back(std::move(g));
    }
    std::vector<int> order(total);
    for (int i = 0; i < total; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const Generated &x = rows[a], &y = rows[b];
      if (x.goods != y.goods) return x.goods < y.goods;
      if (x.warehouse != y.warehouse) return x.warehouse < y.warehouse;
      if (x.date != y.date) return x.date < y.date;
      return a < b;
    });
    const QString cj = QStringLiteral("cj"), xs = QStringLiteral("xs");
    Stmt cost(h, "UPDATE qmx_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=?");
    for (size_t n = 0; n < order.size(); ++n) {
      Generated& g = rows[order[n]];
      const bool first = n == 0 || rows[order[n - 1]].goods != g.goods || rows[order[n - 1]].warehouse != g.warehouse;
      g.before = first ? posting::RunningStock{0, 0, 5} : rows[order[n - 1]].after;
      g.after = posting::replayStep(g.before, g.purchase ? cj : xs, g.qty, g.qty * g.price, g.price, kSettings);
      const bool last = n + 1 == order.size() || rows[order[n + 1]].goods != g.goods ||
                        rows[order[n + 1]].warehouse != g.warehouse;
      if (last) cost.real(1, g.after.cost).text(2, sn("G", g.goods)).text(3, QByteArray::number(100000 + g.warehouse)).run();
    }
    Stmt row(h,
             "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, "
             "gl_kc, gl_kczje, gl_pjjj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < total; ++i) {
      const Generated& g = rows[i];
      row.text(1, g.purchase ? "cj" : "xs")
          .text(2, (g.purchase ? "CJ" : "XS") + QByteArray::number(i))
          .text(3, g.date)
          .text(4, sn("G", g.goods))
          .text(5, QByteArray::number(100000 + g.warehouse))
          .real(6, g.qty)
          .real(7, g.qty * g.price)
          .real(8, g.price)
          .real(9, g.before.qty)
          .real(10, g.before.value)
          .real(11, g.after.qty)
          .real(12, g.after.value)
          .real(13, g.after.cost)
          .run();
    }
    raw.exec("UPDATE qmx_kcsp SET kc_sl=coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t "
             "WHERE t.g_sn=qmx_kcsp.g_sn AND t.ck_sn=qmx_kcsp.ck_sn),0)");
    raw.exec("UPDATE qmx_goods SET g_kc=coalesce((SELECT sum(k.kc_sl) FROM qmx_kcsp k WHERE k.g_sn=qmx_goods.g_sn),0)");
    Stmt cash(h, "INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) VALUES (?, ?, ?, ?, 0, ?, ?)");
    for (int i = 0; i < sc.journalRows; ++i) {
      const bool onCash = i % 5 != 0;
      cash.text(1, days[day(rnd)])
          .text(2, "XS" + QByteArray::number(i))
          .text(3, "商品销售")
          .real(4, (i % 3 == 0 ? -1 : 1) * (10 + i % 97))
          .text(5, i % 50 == 0 ? "0" : "1")
          .text(6, onCash ? "现金" : "工行帐号")
          .run();
    }
  }
  raw.exec("COMMIT");
  raw.exec("ANALYZE");
  {
    db::Database db;
    db.open(path);
    posting::recalcCashBalances(db, QStringLiteral("现金"), "2000-01-01");
    posting::recalcCashBalances(db, QStringLiteral("工行帐号"), "2000-01-01");
  }
  return path;
}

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

// Counts the statements a routine runs: its round trips to the engine.
int traceStatement(unsigned, void* counter, void*, void*) {
  ++*static_cast<qint64*>(counter);
  return 0;
}

// The connection's raw handle where the database layer still shows one;
// without it the count reads -1.
template <class D>
sqlite3* rawHandle(D& db) {
  if constexpr (requires { db.handle(); })
    return db.handle();
  else
    return nullptr;
}

class Counting {
 public:
  explicit Counting(db::Database& db) : h_(rawHandle(db)) {
    if (h_) sqlite3_trace_v2(h_, SQLITE_TRACE_STMT, traceStatement, &n_);
    else n_ = -1;
  }
  ~Counting() {
    if (h_) sqlite3_trace_v2(h_, 0, nullptr, nullptr);
  }
  qint64 count() const { return n_; }

 private:
  sqlite3* h_;
  qint64 n_ = 0;
};

// Leaves the hot history as postings insert rows: every running column
// to be written again.
void forgetRunning(db::Database& db) {
  db.exec("UPDATE qmx_goodslist SET gl_sqsl=0, gl_sqje=0, gl_kc=0, gl_kczje=0, gl_pjjj=5 WHERE g_sn=? AND ck_sn=?",
          {kHotGoods, kHotWarehouse});
}

qint64 firstHotRow(db::Database& db) {
  return db.scalar("SELECT id FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? ORDER BY gl_kdrq, id LIMIT 1",
                   {kHotGoods, kHotWarehouse})
      .toLongLong();
}

void replayHottestHistory(benchmark::State& state) {
  db::Database db;
  db.open(shop().path);
  const qint64 first = firstHotRow(db);
  qint64 statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    forgetRunning(db);
    state.ResumeTiming();
    Counting c(db);
    posting::recalcAverageCost(db, first, "0", kSettings);
    statements = c.count();
  }
  state.counters["rows"] = shop().scale.hotRows;
  state.counters["statements"] = double(statements);
}
BENCHMARK(replayHottestHistory)->Unit(benchmark::kMillisecond);

// A purchase dated a year back: every later row of the history changes.
void replayFromARowAYearBack(benchmark::State& state) {
  db::Database db;
  db.open(shop().path);
  qint64 statements = 0;
  posting::recalcAverageCost(db, firstHotRow(db), "0", kSettings);
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 back =
        db.scalar("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_pjjj) "
                  "VALUES ('cj', 'CJBACK', '2023-12-15', ?, ?, 100, 400, 4, 5) RETURNING id",
                  {kHotGoods, kHotWarehouse})
            .toLongLong();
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
}
BENCHMARK(replayFromARowAYearBack)->Unit(benchmark::kMillisecond);

// The common posting: today's new row at the end of the hottest history.
void replayFromTheNewestRow(benchmark::State& state) {
  db::Database db;
  db.open(shop().path);
  const qint64 newest = db.scalar("SELECT id FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? "
                                  "ORDER BY gl_kdrq DESC, id DESC LIMIT 1",
                                  {kHotGoods, kHotWarehouse})
                            .toLongLong();
  for (auto _ : state) posting::recalcAverageCost(db, newest, "0", kSettings);
}
BENCHMARK(replayFromTheNewestRow)->Unit(benchmark::kMicrosecond);

void recalcCashOverAYear(benchmark::State& state) {
  db::Database db;
  db.open(shop().path);
  qint64 statements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db.exec("UPDATE qmx_xjyh SET xj_ljje=0 WHERE xj_kmmc='现金'");
    state.ResumeTiming();
    Counting c(db);
    posting::recalcCashBalances(db, QStringLiteral("现金"), "2024-01-01");
    statements = c.count();
  }
  state.counters["rows"] = db.scalar("SELECT count(*) FROM qmx_xjyh WHERE xj_kmmc='现金' AND xj_chk='1'").toDouble();
  state.counters["statements"] = double(statements);
}
BENCHMARK(recalcCashOverAYear)->Unit(benchmark::kMillisecond);

// The floor: the same replay as a plain fold over the rows of one query,
// written back with one prepared statement in one transaction.
void floorFoldAndWrite(benchmark::State& state, bool write) {
  db::Database db;
  db.open(shop().path);
  RawDb raw(shop().path);
  sqlite3* h = raw.get();
  const QByteArray goods = kHotGoods.toLatin1(), warehouse = kHotWarehouse.toLatin1();
  for (auto _ : state) {
    state.PauseTiming();
    forgetRunning(db);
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
void floorReplayHottestHistory(benchmark::State& state) { floorFoldAndWrite(state, true); }
void floorFoldOnly(benchmark::State& state) { floorFoldAndWrite(state, false); }
BENCHMARK(floorReplayHottestHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(floorFoldOnly)->Unit(benchmark::kMillisecond);

void floorCashOverAYear(benchmark::State& state) {
  db::Database db;
  db.open(shop().path);
  RawDb raw(shop().path);
  sqlite3* h = raw.get();
  for (auto _ : state) {
    state.PauseTiming();
    db.exec("UPDATE qmx_xjyh SET xj_ljje=0 WHERE xj_kmmc='现金'");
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
BENCHMARK(floorCashOverAYear)->Unit(benchmark::kMillisecond);

// The checker over the whole shop, as garmcheck runs it.
void checkTheWholeShop(benchmark::State& state) {
  db::Database db;
  db.open(shop().path);
  posting::recalcAverageCost(db, firstHotRow(db), "0", kSettings);
  int rows = 0, faults = 0;
  for (auto _ : state) {
    const posting::LedgerCheck c = posting::checkLedgers(db, kSettings);
    rows = c.goodsLedgerRows + c.journalRows + c.invoiceRows;
    faults = c.faults.size();
  }
  state.counters["rows"] = rows;
  state.counters["faults"] = faults;
}
BENCHMARK(checkTheWholeShop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
