// The customer return on a large shop: the return picker's list of what
// the customer with the most sales lines bought (cs_xt), and a pending
// sale of 161 lines moved to another date with its lines and cells.
// GARM_BENCH_SCALE (default 1) scales the shop. With GARM_PG_HOST,
// GARM_PG_PORT and GARM_PG_USER naming a server the same runs there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>

#include "bench/pgserver.h"
#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "core/state/state.h"
#include "posting/store/docdate.h"
#include "sales/xsth_add.h"

namespace {

// Text that atof cannot read counts as 0, and zero or a negative falls back to 1.
double scale() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? f : 1.0;
}
// The minimums hold at small scales: 0.01 would give 200 goods and 5 customers, and yields 500 and
// 20. The customer minimum also keeps the modulus kCustomers - 1 in shop() above zero.
const int kGoods = std::max(500, int(20000 * scale()));
const int kCustomers = std::max(20, int(500 * scale()));
const int kSales = std::max(500, int(20000 * scale()));

// Numbers wrap at kGoods, so callers may count past the end: with 20000 goods, 20005 gives
// G0000005.
QString sku(int n) { return QStringLiteral("G%1").arg(n % kGoods, 7, 10, QChar('0')); }
QString customer(int n) { return QStringLiteral("K%1").arg(n % kCustomers, 5, 10, QChar('0')); }

// The process id keeps runs at the same time on one server apart.
const QString kServerDatabase = QStringLiteral("garm_bench_returns_%1").arg(QCoreApplication::applicationPid());

// Goods in stock, audited sales of 5 lines each, customer K00000 buying a
// tenth of them; engine 0 a file, 1 the server.
db::Database& shop(int engine) {
  // Each engine's shop is filled on the first call and reused by later ones. Statics are destroyed
  // in reverse order, so the databases go before the directory that holds the file.
  static QTemporaryDir dir;
  static std::map<int, db::Database> shops;
  db::Database& db = shops[engine];
  if (db.isOpen()) return db;
  if (engine == 0) {
    db.open(dir.filePath("returns.mdb"), true);
  } else {
    benchpg::createDatabase(kServerDatabase);
    db.openServer(benchpg::serverFor(kServerDatabase));
  }
  schema::createAllTables(db);
  db::ScopedTransaction t(db);
  for (int g = 0; g < kGoods; ++g) {
    db::insertRow(db, "qmx_goods", {{"g_sn", sku(g)}, {"g_name", sku(g)}, {"g_jy", 0}, {"g_kc", 100}, {"g_xspl", g % 50}});
    db::insertRow(db, "qmx_kcsp", {{"g_sn", sku(g)}, {"ck_sn", "100001"}, {"kc_sl", 100}, {"kc_zsl", 100}});
  }
  for (int s = 0; s < kSales; ++s) {
    const QString docNo = QStringLiteral("XS%1").arg(s, 11, 10, QChar('0'));
    // The others share K00001 upwards and never reach K00000: with 500 customers, sale 499 gives 1
    // + 499 % 499 = 1.
    const QString kh = s % 10 == 0 ? customer(0) : customer(1 + s % (kCustomers - 1));
    db::insertRow(db, "qmx_lsxsd",
                  {{"gl_djh", docNo}, {"kh_sn", kh}, {"ck_sn", "100001"}, {"ls_xsrq", "2026-06-01"}, {"ls_status", 1}});
    for (int l = 0; l < 5; ++l)
      db::insertRow(db, "qmx_lsxssp", {{"gl_djh", docNo}, {"g_sn", sku(s * 7 + l * 131)}, {"ls_sl", 1}});
  }
  t.commit();
  // Gathers the planner's statistics once the tables are full, so that plans suit the real row
  // counts.
  db.exec("ANALYZE");
  return db;
}

void returnPickerSoldGoods(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  db::Statement s = xsthGoodsList("100001", customer(0), true);
  // g_xspl takes only 50 values, so the id settles the order among the many ties.
  s.add(QStringLiteral(" order by g.g_xspl desc, g.id"));
  int rows = 0;
  for (auto _ : state) rows = db.query(s).size();
  state.counters["rows"] = rows;
}

// Shared by both engines and never reset, so that no two pending sales of a process get the same
// number.
int serial = 0;

// Writes the lines and cells first and the header last, and returns the header's id. The first
// sale dated 2026-11-01 is numbered XS26110110001.
qint64 pendingSale(db::Database& db, int lines, const QString& date) {
  const QString docNo = "XS" + QDate::fromString(date, "yyyy-MM-dd").toString("yyMMdd") + QString::number(10000 + ++serial);
  db::ScopedTransaction t(db);
  for (int l = 0; l < lines; ++l) {
    const qint64 id = db::insertRow(db, "qmx_lsxssp",
                                    {{"gl_djh", docNo}, {"g_sn", sku(l)}, {"ls_sl", 1}, {"a_name", "bench"}});
    // The line's tid is its own id, known only after the insert; the cell below carries the same
    // value to tie it to its line.
    db.exec("UPDATE qmx_lsxssp SET tid=id WHERE id=?", {id});
    db::insertRow(db, "qmx_lsxsspmx",
                  {{"gl_djh", docNo}, {"g_sn", sku(l)}, {"cm_sn", "M"}, {"color_sn", "01"}, {"t_sl", 1},
                   {"a_name", "bench"}, {"tid", id}});
  }
  const qint64 id = db::insertRow(db, "qmx_lsxsd",
                                  {{"gl_djh", docNo}, {"kh_sn", customer(0)}, {"ck_sn", "100001"}, {"u_sn", "100001"},
                                   {"ls_xsrq", date}, {"ls_status", 0}, {"a_name", "bench"}});
  t.commit();
  return id;
}

// Redating uses up a pending sale, so each iteration creates its own while the clock is paused;
// only changeDocumentDate is timed.
void saleOf161LinesRedated(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  // Before :: only namespaces and types are looked up, so this reaches the namespace although the
  // parameter has the same name.
  state::curOperatorName = QStringLiteral("bench");
  const auto& kind = *documents::kindByPrefix(QStringLiteral("XS"));
  int day = 0;
  for (auto _ : state) {
    state.PauseTiming();
    posting::DateChange c;
    c.headerId = pendingSale(db, 161, QDate(2026, 11, 1).addDays(day).toString("yyyy-MM-dd"));
    // Old and new date advance together, the increment coming after both are read: the first
    // iteration moves 2026-11-01 to 2026-10-01, the second 2026-11-02 to 2026-10-02.
    c.newDate = QDate(2026, 10, 1).addDays(day++).toString("yyyy-MM-dd");
    c.proposedNo = posting::dateDialogNumber(db, kind, {}, {}, c.newDate);
    c.supplierSn = customer(0);
    c.warehouseSn = QStringLiteral("100001");
    state.ResumeTiming();
    posting::changeDocumentDate(db, kind, c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  // Shops are filled inside the benchmarks, not here, so an engine left out by the command line's
  // filter costs nothing.
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    const std::string suffix = std::string("/") + benchpg::kEngineNames[engine];
    benchmark::RegisterBenchmark(("returnPickerSoldGoods" + suffix).c_str(), returnPickerSoldGoods)
        ->Arg(engine)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    // The fixed count stops the library from adding iterations until enough time is measured, each
    // of which would need another 161-line sale written off the clock.
    benchmark::RegisterBenchmark(("saleOf161LinesRedated" + suffix).c_str(), saleOf161LinesRedated)
        ->Arg(engine)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The file shop vanishes with its temporary directory, but the server's database would outlive
  // the process.
  if (server) benchpg::dropDatabase(kServerDatabase);
  return 0;
}
