// The import of a shop's whole product list from a workbook: 20,000 rows
// (GARM_BENCH_SCALE scales them) with prices, units, brands and colour and
// size groups, read, mapped, staged and imported with automatic numbering,
// each row its own transaction. Reports the time of each step.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "core/db/database.h"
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
    std::fprintf(stderr, "%d rows: read %lld ms, map and stage %lld ms, import %lld ms\n", rows, read, stage, import);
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
