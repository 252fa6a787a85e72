// The shared server against the file: creating the whole schema and one
// numbered document save, each on SQLite and on PostgreSQL, then how many
// times slower the server is. The PostgreSQL figures need a running server
// named by GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER (scripts/pg-cluster
// makes a throw-away one); this program starts none.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/pgserver.h"
#include "core/db/database.h"
#include "core/schema/schema.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"

namespace {

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

using benchpg::kEngineNames;
using benchpg::serverFor;
const QString kDate = QStringLiteral("2021-05-13");

// A new, empty database for one measurement: a file in a temporary folder,
// or a database of its own on the server, dropped again at the end.
class Scratch {
 public:
  explicit Scratch(db::Engine engine) : engine_(engine) {
    if (engine_ == db::Engine::Sqlite) {
      db_.open(dir_.filePath(QStringLiteral("qmx.mdb")), true);
      return;
    }
    name_ = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    benchpg::createDatabase(name_);
    db_.openServer(serverFor(name_));
  }
  ~Scratch() {
    db_.close();
    if (engine_ == db::Engine::Postgres) benchpg::dropDatabase(name_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  db::Database& db() { return db_; }

 private:
  db::Engine engine_;
  QTemporaryDir dir_;
  QString name_;
  db::Database db_;
};

// Every table with its default rows on a new database; making and
// dropping the database is not timed.
void createAllTablesBench(benchmark::State& state, db::Engine engine) {
  try {
    for (auto _ : state) {
      state.PauseTiming();
      auto scratch = std::make_unique<Scratch>(engine);
      state.ResumeTiming();
      schema::createAllTables(scratch->db());
      state.PauseTiming();
      scratch.reset();
      state.ResumeTiming();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// One purchase receipt as a document save writes it: the number taken
// inside the save's write transaction, the header and one line.
void numberedSaveBench(benchmark::State& state, db::Engine engine) {
  static const DocNoPlace receipt = documents::kindByPrefix("CJ")->numberPlace();
  try {
    Scratch scratch(engine);
    db::Database& db = scratch.db();
    schema::createAllTables(db);
    for (auto _ : state) {
      db::ScopedTransaction save(db);
      const QString number = takeDocNo(db, receipt, QStringLiteral("CJ"), kDate, QString());
      db.exec("insert into qmx_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,a_name,j_status) values (?,?,?,?,?,?,0)",
              {number, kBuiltInCode, kBuiltInCode, kDate, 240.0, QStringLiteral("admin")});
      db.exec("insert into qmx_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_je,jh_zje,a_name) values (?,?,?,?,?,?,?)",
              {number, QStringLiteral("10000001"), 60.0, 4.0, 240.0, 240.0, QStringLiteral("admin")});
      save.commit();
    }
    state.SetItemsProcessed(state.iterations());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// The same number of runs on both engines: a save looks for the day's
// highest number, so its cost grows with the rows already saved.
struct Figure {
  const char* name;
  void (*run)(benchmark::State&, db::Engine);
  benchmark::IterationCount iterations;
};
const Figure kFigures[] = {{"createAllTables", createAllTablesBench, 5}, {"numberedSave", numberedSaveBench, 2000}};

// Keeps each repetition's mean wall time per run; the table quotes their
// median, so one disturbed repetition does not make the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved run reads as plain text.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration && r.iterations > 0)
        repetitions[r.run_name.function_name].push_back(r.real_accumulated_time / double(r.iterations));
    ConsoleReporter::ReportRuns(runs);
  }
  // Median seconds per run of the figure; absent when it never ran.
  std::optional<double> median(const std::string& name) const {
    const auto it = repetitions.find(name);
    if (it == repetitions.end() || it->second.empty()) return std::nullopt;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> repetitions;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (const Figure& f : kFigures) {
    for (db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
      if (engine == db::Engine::Postgres && !server) continue;
      const std::string name = std::string(f.name) + "/" + kEngineNames[int(engine)];
      benchmark::RegisterBenchmark(name.c_str(), f.run, engine)
          ->Iterations(f.iterations)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  if (server) {
    // A throw-away test server runs without fsync: its figures then leave
    // out the disk flush that every SQLite commit still makes.
    try {
      db::Database admin;
      admin.openServer(serverFor(QStringLiteral("postgres")));
      const db::ResultSet rs = admin.query(
          "SELECT current_setting('server_version') AS v, current_setting('fsync') AS f, "
          "current_setting('synchronous_commit') AS s");
      std::printf("PostgreSQL %s at %s: fsync %s, synchronous_commit %s\n", qPrintable(rs.text(0, "v")),
                  qPrintable(serverFor(QStringLiteral("postgres")).label()), qPrintable(rs.text(0, "f")),
                  qPrintable(rs.text(0, "s")));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot reach the server: %s\n", e.what());
    }
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-18s %14s %14s %10s\n", "figure", "SQLite ms", "PostgreSQL ms", "PG/SQLite");
  for (const Figure& f : kFigures) {
    const auto sqlite = reporter.median(std::string(f.name) + "/" + kEngineNames[0]);
    const auto pg = reporter.median(std::string(f.name) + "/" + kEngineNames[1]);
    if (!sqlite && !pg) continue;
    const auto ms = [&](const std::optional<double>& s) { return s ? fixed(*s * 1000.0, 3) : std::string("-"); };
    std::string ratio = "-";
    if (sqlite && pg && *sqlite > 0) ratio = fixed(*pg / *sqlite, 2);
    std::printf("%-18s %14s %14s %10s\n", f.name, ms(sqlite).c_str(), ms(pg).c_str(), ratio.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
