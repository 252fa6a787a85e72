// The import of a shop's whole product list from a workbook: 20,000 rows
// (GARM_BENCH_SCALE scales them) with prices, units, brands and colour and
// size groups, read, mapped, staged and imported with automatic numbering,
// each row its own transaction. Reports the time of each step, and the
// import against a minimal writer: the same final rows of the tables the
// import fills, copied into a new database in one transaction through one
// prepared insert per table. Both engines: a SQLite file, and the
// PostgreSQL server named by GARM_PG_HOST when there is one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/pgserver.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/schema/schema.h"
#include "masterdata/import/engine/importengine.h"
#include "platform/sheet/sheet.h"

namespace {

int rowCount() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? int(20000 * f) : 20000;
}

QString writeWorkbook(const QString& path, int rows) {
  sheet::SheetData data;
  data.name = "Sheet1";
  data.columns = importing::templateColumns(importing::Target::Goods);
  const char* kinds[] = {"衬衫", "夹克", "长裤", "连衣裙", "毛衣", "T恤", "风衣", "短裙"};
  for (int i = 0; i < rows; ++i) {
    const QString n = QString::number(i);
    data.rows.push_back({QVariant(), QString::fromUtf8(kinds[i % 8]) + n, "69" + QString::number(1000000 + i),
                         i % 3 ? "件" : "套", "款" + QString::number(i % 500), 50.0 + i % 40, 99.0 + i % 60, 95.0,
                         90.0, 85.0, 80.0, 75.0, 99.0 + i % 60, i % 10, "品牌" + QString::number(i % 50),
                         i % 4 ? "颜色组" + QString::number(i % 20) : "不关心颜色", "备注" + n,
                         "尺码组" + QString::number(i % 10)});
  }
  sheet::writeTable(path, data);
  return path;
}

const char* const kFilledTables[] = {"qmx_goods", "qmx_colorz", "qmx_cmz", "qmx_dw", "qmx_ppcs"};

// A new empty database of the engine: a file in `dir`, or a database of
// its own on the server, dropped when the run ends.
class BenchDatabase {
 public:
  BenchDatabase(db::Engine engine, const QTemporaryDir& dir, const QString& name) {
    if (engine == db::Engine::Sqlite) {
      db.open(dir.filePath(name + ".mdb"), true);
    } else {
      server_ = QStringLiteral("bench_import_") + name + "_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
      benchpg::createDatabase(server_);
      db.openServer(benchpg::serverFor(server_));
    }
    schema::createAllTables(db);
  }
  ~BenchDatabase() {
    db.close();
    if (!server_.isEmpty()) benchpg::dropDatabase(server_);
  }
  db::Database db;

 private:
  QString server_;
};

// Milliseconds to write the rows of the filled tables of `from` into a new
// database of the same engine, counters and all.
qint64 minimalWriter(const db::Database& from, db::Engine engine, const QTemporaryDir& dir) {
  BenchDatabase target(engine, dir, QStringLiteral("minimal"));
  db::Database& to = target.db;
  std::vector<db::ResultSet> tables;
  for (const char* t : kFilledTables) tables.push_back(from.query(QStringLiteral("select * from %1 order by id").arg(t)));
  QElapsedTimer t;
  t.start();
  db::ScopedTransaction tx(to);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const QString table = QString::fromLatin1(kFilledTables[i]);
    to.exec(QStringLiteral("delete from %1").arg(table));
    const db::ResultSet& rs = tables[i];
    if (rs.empty()) continue;
    db::Row columns;
    for (const QString& c : rs.columns) columns.emplace_back(c, QVariant());
    const db::Prepared insert(to, db::insertStatement(table, columns).sql);
    for (const auto& row : rs.rows) insert.exec(row);
  }
  tx.commit();
  return t.elapsed();
}

std::map<std::string, std::vector<double>>& ratios() {
  static std::map<std::string, std::vector<double>> r;
  return r;
}

// state.range(0): 1 with "商品名称不允许重复" ticked, each row's name looked up.
void importProducts(benchmark::State& state, db::Engine engine) {
  const int rows = rowCount();
  const bool uniqueNames = state.range(0) != 0;
  try {
    for (auto _ : state) {
      state.PauseTiming();
      QTemporaryDir dir;
      BenchDatabase target(engine, dir, QStringLiteral("shop"));
      db::Database& db = target.db;
      const QString path = writeWorkbook(dir.filePath("goods.xlsx"), rows);
      state.ResumeTiming();

      QElapsedTimer t;
      t.start();
      const importing::Sheet sheet = importing::readWorkbook(path);
      const qint64 read = t.restart();
      importing::loadMapping(db, importing::Target::Goods, sheet.table.columns, "管理员");
      importing::Options o;
      o.classCid = "2";
      o.classSn = "1000";
      o.operatorName = "管理员";
      o.uniqueNames = uniqueNames;
      const int staged = importing::stageRows(db, importing::Target::Goods, sheet.table, o);
      const qint64 stage = t.restart();
      const auto s = importing::importRows(db, importing::Target::Goods, sheet.table, o);
      const qint64 import = t.elapsed();
      if (s.imported != rows || staged != rows) state.SkipWithError("rows missing");
      state.PauseTiming();
      const qint64 minimal = minimalWriter(db, engine, dir);
      state.ResumeTiming();
      const double ratio = double(import) / double(std::max<qint64>(1, minimal));
      ratios()[std::string(benchpg::kEngineNames[int(engine)]) + (uniqueNames ? ", unique names" : "")].push_back(ratio);
      std::fprintf(stderr,
                   "%s, %d rows: read %lld ms, map and stage %lld ms, import %lld ms; minimal writer %lld ms, "
                   "import %.2fx\n",
                   benchpg::kEngineNames[int(engine)], rows, read, stage, import, minimal, ratio);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.SetLabel(std::to_string(rows) + " product rows" + (uniqueNames ? ", unique names" : ""));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
    if (engine == db::Engine::Postgres && !server) continue;
    const std::string name = std::string("importProducts/") + benchpg::kEngineNames[int(engine)];
    benchmark::RegisterBenchmark(name.c_str(), [engine](benchmark::State& s) { importProducts(s, engine); })
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nimport against its minimal writer, median of the runs:\n");
  for (auto& [name, values] : ratios()) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::printf("  %-40s %.2fx over %zu runs\n", name.c_str(), median, n);
  }
  benchmark::Shutdown();
  return 0;
}
