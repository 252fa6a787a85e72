// The product list of a large shop: 100,000 products with 30 SKUs each.
// Reports the time to open the list (the list query and the live filter's
// read of the rows) and the time of each keystroke of a typed search over
// the loaded rows. GARM_BENCH_SCALE scales the product count.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "core/db/database.h"
#include "core/schema/schema.h"
#include "masterdata/products/rules/goods.h"

namespace {

int productCount() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? int(100000 * f) : 100000;
}

void check(int rc, sqlite3* h) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(h));
}

// Fills the products and their SKU rows with one prepared statement each.
void fill(const QString& file, int products) {
  sqlite3* h = nullptr;
  check(sqlite3_open(file.toUtf8().constData(), &h), h);
  check(sqlite3_exec(h, "begin", nullptr, nullptr, nullptr), h);
  sqlite3_stmt* g = nullptr;
  sqlite3_stmt* t = nullptr;
  check(sqlite3_prepare_v2(h,
                           "insert into qmx_goods (g_sn, g_name, g_jm, g_sptm, gg_name, color_name, gc_sn, gc_cid, "
                           "g_kc, g_zhxs, g_jy, dw_name) values (?,?,?,?,?,?,'1000',2,?,1,0,'件')",
                           -1, &g, nullptr),
        h);
  check(sqlite3_prepare_v2(h, "insert into qmx_tm (g_sn, tm_tm, color_sn, cm_sn, tm_sl, tm_dy) values (?,?,?,?,1,1)",
                           -1, &t, nullptr),
        h);
  const char* kinds[] = {"衬衫", "夹克", "长裤", "连衣裙", "毛衣", "T恤", "风衣", "短裙"};
  for (int i = 0; i < products; ++i) {
    const std::string sn = std::to_string(20000000 + i);
    const std::string name = std::string(kinds[i % 8]) + std::to_string(i);
    const std::string jm = "JM" + std::to_string(i);
    const std::string tm = "69" + std::to_string(1000000 + i);
    const std::string style = "款" + std::to_string(i % 500);
    sqlite3_bind_text(g, 1, sn.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 3, jm.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 4, tm.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 5, style.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 6, "基本色", -1, SQLITE_STATIC);
    sqlite3_bind_double(g, 7, i % 37);
    check(sqlite3_step(g), h);
    sqlite3_reset(g);
    for (int k = 0; k < 30; ++k) {
      const std::string sku = tm + std::to_string(10 + k);
      const std::string color = std::to_string(100001 + k / 6), size = std::to_string(100001 + k % 6);
      sqlite3_bind_text(t, 1, sn.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(t, 2, sku.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(t, 3, color.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(t, 4, size.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(t), h);
      sqlite3_reset(t);
    }
  }
  sqlite3_finalize(g);
  sqlite3_finalize(t);
  check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h);
  sqlite3_close(h);
}

struct Shop {
  QTemporaryDir dir;
  db::Database db;
  Shop() {
    const QString file = dir.filePath("qmx.mdb");
    {
      db::Database made;
      made.open(file, true);
      schema::createAllTables(made);
      made.close();
    }
    QElapsedTimer t;
    t.start();
    fill(file, productCount());
    std::fprintf(stderr, "filled %d products, %d SKU rows in %lld ms\n", productCount(), productCount() * 30,
                 t.elapsed());
    db.open(file);
  }
};

Shop& shop() {
  static Shop s;
  return s;
}

// Opening the list: the query without search text and the filter's read.
void BM_OpenList(benchmark::State& state) {
  for (auto _ : state) {
    const auto rows = goods::queryGoods(shop().db, {}, 2);
    goods::LiveFilter filter(rows);
    benchmark::DoNotOptimize(filter.rowsMatching({}).size());
    if (rows.size() != productCount()) state.SkipWithError("rows missing");
  }
  state.SetLabel(std::to_string(productCount()) + " products");
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list query alone.
void BM_ListQuery(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(goods::queryGoods(shop().db, {}, 2).size());
}
BENCHMARK(BM_ListQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke of typing "衬衫1234" into the live search, prefix by prefix:
// the rows shown and the footer's stock total over them.
void BM_Keystroke(benchmark::State& state) {
  static const auto rows = goods::queryGoods(shop().db, {}, 2);
  static const goods::LiveFilter filter(rows);
  const QString typed = QStringLiteral("衬衫1234");
  const QString text = typed.left(int(state.range(0)));
  size_t shown = 0;
  for (auto _ : state) {
    const auto matched = filter.rowsMatching(text);
    shown = matched.size();
    benchmark::DoNotOptimize(filter.stockOf(matched));
  }
  state.SetLabel("\"" + text.toStdString() + "\": " + std::to_string(shown) + " rows");
}
BENCHMARK(BM_Keystroke)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// The footer's stock total as a query of its own (the activation's total).
void BM_StockTotal(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(goods::stockTotal(shop().db, QStringLiteral("衬衫12"), {}));
}
BENCHMARK(BM_StockTotal)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  shop();  // made before the clock runs
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
