// The import of a shop's whole product list from a workbook: 20,000 rows
// (GARM_BENCH_SCALE scales them) with prices, units, brands and colour and
// size groups, read, mapped, staged and imported with automatic numbering,
// each row its own transaction. Reports the time of each step, and the
// import against a minimal writer: the same final rows of the tables the
// import fills, copied into a new database in one transaction through one
// prepared insert per table.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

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

// Milliseconds to write the rows of the filled tables of `from` into a new
// database, counters and all.
qint64 minimalWriter(const db::Database& from, const QString& path) {
  db::Database to;
  to.open(path, true);
  schema::createAllTables(to);
  std::vector<db::ResultSet> tables;
  for (const char* t : kFilledTables) tables.push_back(from.query(QStringLiteral("select * from %1").arg(t)));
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

// state.range(0): 1 with "商品名称不允许重复" ticked, each row's name looked up.
void BM_ImportProducts(benchmark::State& state) {
  const int rows = rowCount();
  const bool uniqueNames = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    db::Database db;
    db.open(dir.filePath("qmx.mdb"), true);
    schema::createAllTables(db);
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
    const qint64 minimal = minimalWriter(db, dir.filePath("minimal.mdb"));
    state.ResumeTiming();
    std::fprintf(stderr,
                 "%d rows: read %lld ms, map and stage %lld ms, import %lld ms; minimal writer %lld ms, "
                 "import %.2fx\n",
                 rows, read, stage, import, minimal, double(import) / double(std::max<qint64>(1, minimal)));
  }
  state.SetLabel(std::to_string(rows) + " product rows" + (uniqueNames ? ", unique names" : ""));
}
BENCHMARK(BM_ImportProducts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
