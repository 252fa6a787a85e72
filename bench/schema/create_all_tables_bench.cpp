#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/db/database.h"
#include "core/schema/schema.h"

namespace {

// A whole new database: every table with its default rows, in the
// operation's own transaction, on a fresh file each time.
void createAllTablesOnEmptyFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/qmx.mdb";
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    db::Database db;
    db.open(path, true);
    state.ResumeTiming();
    schema::createAllTables(db);
    state.PauseTiming();
    db.close();
    state.ResumeTiming();
  }
}
BENCHMARK(createAllTablesOnEmptyFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
