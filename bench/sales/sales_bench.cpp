// The sale's audit on a shop with history: one back-office sale of 161
// lines, and a till's day of 800 sales to the walk-in customer into "现金",
// with the sale's date alone and with its time (cs_cs014). Each posting
// recalculates the account from the sale's date: with the date alone that
// is every earlier row of the day, so the day grows quadratic; with the
// time only the rows after it. GARM_BENCH_SCALE (default 1) scales the
// shop. With GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER naming a server
// (scripts/pg-cluster makes one) the same runs on a database of its own
// there, dropped at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTime>
#include <chrono>
#include <cstdlib>
#include <map>

#include "bench/ledgershop.h"
#include "bench/pgserver.h"
#include "bench/servercopy.h"
#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "core/services/lookups.h"
#include "core/state/state.h"
#include "posting/auditframe.h"
#include "posting/avgcost.h"
#include "posting/documentstore.h"
#include "posting/sales_posting.h"

namespace {

double scale() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? f : 1.0;
}
const int kGoods = std::max(200, int(2000 * scale()));
const int kHistory = std::max(1000, int(60000 * scale()));

QString sku(int n) { return QStringLiteral("S%1").arg(n % kGoods, 6, 10, QChar('0')); }

const QString kServerDatabase = QStringLiteral("garm_bench_sales_%1").arg(QCoreApplication::applicationPid());

// Goods with stock and two colour x size cells each, a year of sales and
// receipts in the goods ledger, and a year of cash rows; engine 0 a file,
// 1 the server.
db::Database& shop(int engine) {
  static QTemporaryDir dir;
  static std::map<int, db::Database> shops;
  db::Database& db = shops[engine];
  if (db.isOpen()) return db;
  if (engine == 0) {
    db.open(dir.filePath("sales.mdb"), true);
  } else {
    benchpg::createDatabase(kServerDatabase);
    db.openServer(benchpg::serverFor(kServerDatabase));
  }
  schema::createAllTables(db);
  db::ScopedTransaction t(db);
  for (int g = 0; g < kGoods; ++g) {
    db::insertRow(db, "qmx_goods", {{"g_sn", sku(g)}, {"g_name", sku(g)}, {"g_pjjj", 5}, {"g_kc", 1000}, {"g_xspl", 0}});
    db::insertRow(db, "qmx_kcsp",
                  {{"g_sn", sku(g)}, {"ck_sn", "100001"}, {"kc_sl", 1000}, {"kc_zsl", 1000}, {"kc_cbj", 5},
                   {"kc_xssl", 0}});
    for (const char* size : {"S", "XL"})
      db::insertRow(db, "qmx_tkc",
                    {{"g_sn", sku(g)}, {"ck_sn", "100001"}, {"cm_sn", size}, {"color_sn", "02"}, {"t_sl", 500}});
  }
  const QDate first(2025, 12, 1);
  for (int i = 0; i < kHistory; ++i) {
    const QString day = first.addDays(i * 365LL / kHistory).toString("yyyy-MM-dd");
    // Documents of a few rows each, as a shop's ledger holds them.
    const QString docNo = QStringLiteral("OLD%1").arg(i / 4);
    db::insertRow(db, "qmx_goodslist",
                  {{"gl_flag", i % 3 ? "xs" : "cj"}, {"gl_djh", docNo}, {"gl_kdrq", day}, {"g_sn", sku(i)},
                   {"ck_sn", "100001"}, {"gl_sl", i % 3 ? 1 : 3}, {"gl_je", 15}, {"gl_dj", 5}, {"gl_sqsl", 1000},
                   {"gl_sqje", 5000}, {"gl_kc", 1000}, {"gl_kczje", 5000}, {"gl_pjjj", 5}});
    if (i % 4 == 0)
      db::insertRow(db, "qmx_xjyh",
                    {{"xj_rq", day}, {"gl_djh", docNo}, {"xj_je", 15}, {"xj_ljje", 0}, {"xj_chk", "1"},
                     {"xj_kmmc", "现金"}});
  }
  t.commit();
  db.exec("ANALYZE");
  return db;
}

int serial = 0;

// A sale of `lines` goods, one cell each, everything issued at the sale.
QString writeSale(db::Database& db, int lines, const QString& date, bool audited) {
  const QString docNo = QStringLiteral("XS%1").arg(++serial, 10, 10, QChar('0'));
  db::ScopedTransaction t(db);
  for (int l = 0; l < lines; ++l) {
    const QString g = sku(l * 13 + serial);
    const qint64 id = db::insertRow(db, "qmx_lsxssp",
                                      {{"gl_djh", docNo}, {"g_sn", g}, {"ls_dj", 12}, {"ls_sl", 1}, {"ls_je", 12},
                                       {"ls_zje", 12}, {"ls_taxdj", 12}, {"ls_cbj", 5}, {"ls_zcb", 5},
                                       {"ls_cksl", 1}, {"ls_dzl", 1}, {"a_name", "bench"}, {"t_zp", ""}});
    db.exec("UPDATE qmx_lsxssp SET tid=id WHERE id=?", {id});
    db::insertRow(db, "qmx_lsxsspmx",
                  {{"gl_djh", docNo}, {"g_sn", g}, {"cm_sn", l % 2 ? "S" : "XL"}, {"color_sn", "02"}, {"t_sl", 1},
                   {"a_name", "bench"}, {"tid", id}});
  }
  db::insertRow(db, "qmx_lsxsd",
                {{"gl_djh", docNo}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "100001"}, {"ls_xsrq", date},
                 {"ls_yfje", 12.0 * lines}, {"ls_sfje", 12.0 * lines}, {"ls_jsfs", audited ? 0 : 1},
                 {"ls_kmmc", "现金"}, {"ls_status", audited ? 1 : 0}, {"a_name", "bench"}, {"ls_yffs", ""}});
  t.commit();
  return docNo;
}

posting::PostingContext context(db::Database& db) {
  return {"bench", "2026-11-30", posting::LedgerSettings::fromDatabase(db)};
}

// The save of the entered lines with the audit at once, as under csShdj.
posting::SaveInput savedAndAudited(const QString& docNo, const QString& date, const QString& warehouse,
                                   const posting::PostingContext& ctx) {
  posting::SaveInput in;
  in.proposedNo = docNo;
  in.date = date;
  in.partnerText = "bench";
  in.partnerSn = "100001";
  in.handlerSn = "100001";
  in.warehouseSn = warehouse;
  in.fields = {{"ls_yfje", 0}, {"ls_sfje", 0}, {"ls_jsfs", 0}, {"ls_kmmc", "现金"}, {"ls_yffs", ""}};
  in.after.push_back([ctx](db::Database& d, const QString& no) {
    posting::auditDocument(d, *documents::kindByPrefix("XS"), no, ctx);
  });
  return in;
}

// state.range(0): the engine.
void saleOf161Lines(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto ctx = context(db);
  for (auto _ : state) {
    state.PauseTiming();
    const QString docNo = writeSale(db, 161, "2026-11-30", false);
    state.ResumeTiming();
    posting::auditDocument(db, *documents::kindByPrefix("XS"), docNo, ctx);
  }
}

// The sales window's work per scan of a colour x size barcode, window
// left out: the barcode, the customer's price, the cost of the date and the
// line with its cell in one write; then the save of the 161 scanned lines
// audited at once (as under csShdj). state.range(0): the engine.
void scanAndSaveOf161Lines(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto ctx = context(db);
  state::curOperatorName = QStringLiteral("bench");
  static bool barcodes[2] = {false, false};
  if (!barcodes[state.range(0)]) {
    db::ScopedTransaction t(db);
    for (int g = 0; g < kGoods; ++g)
      db::insertRow(db, "qmx_tm", {{"tm_tm", sku(g) + "02S"}, {"g_sn", sku(g)}, {"color_sn", "02"}, {"cm_sn", "S"}});
    t.commit();
    barcodes[state.range(0)] = true;
  }
  posting::DocumentStore store(db, *documents::kindByPrefix("XS"));
  double scans = 0, scanSeconds = 0;
  for (auto _ : state) {
    const QString docNo = QStringLiteral("XS26113010%1").arg(++serial, 3, 10, QChar('0'));
    const auto start = std::chrono::steady_clock::now();
    for (int l = 0; l < 161; ++l) {
      const auto tm = db.query("select g_sn, color_sn, cm_sn from qmx_tm where tm_tm=?", {sku(l * 7 + serial) + "02S"});
      const QString g = tm.text(0, "g_sn");
      posting::LineInput line;
      line.goodsSn = g;
      const double price = customerPriceFor(db, "100001", g).toDouble();
      const double cost = posting::costPrice(db, g, "100001", "2026-11-30");
      line.amounts = {price, 0, price, 1, 1, price, 0, price};
      line.received = 1;
      line.cells = {{tm.text(0, "color_sn"), tm.text(0, "cm_sn"), 1}};
      line.extra = {{"ls_cbj", cost}, {"ls_cbj2", cost}, {"t_zp", QString()}};
      store.addLine(docNo, "2026-11-30", line);
    }
    scanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    scans += 161;
    store.save(savedAndAudited(docNo, "2026-11-30", "100001", ctx));
  }
  state.counters["ms_per_scan"] = scans > 0 ? 1000 * scanSeconds / scans : 0;
}

// The ledger benchmark's large shop, made once and copied to the server
// when one is given.
struct LedgerShop {
  QTemporaryDir dir;
  ledgershop::Scale scale = ledgershop::scaled();  // before the path: the shop is made of it
  QString path;
  benchpg::ShopCopies copies{QStringLiteral("bench_sales_ledger_")};
  LedgerShop() : path(ledgershop::generate(dir.filePath("qmx.mdb"), scale)) {}
};
LedgerShop& ledgerShop() {
  static LedgerShop s;
  return s;
}

// The back-office sale of 161 lines on that shop, saved and audited at once
// (as under csShdj): its goods each with a year of history in the
// warehouse, the hottest among them, so the posting replays onto long
// ledgers. state.range(0): the engine.
void saveAndAuditOnTheLedgerShop(benchmark::State& state) {
  LedgerShop& shop = ledgerShop();
  db::Database db;
  shop.copies.open(db, state.range(0) ? db::Engine::Postgres : db::Engine::Sqlite, shop.path);
  const auto ctx = context(db);
  state::curOperatorName = QStringLiteral("bench");
  posting::DocumentStore store(db, *documents::kindByPrefix("XS"));
  const QString warehouse = ledgershop::kHotWarehouse;
  int sale = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString docNo = QStringLiteral("XS25010110%1").arg(++sale, 3, 10, QChar('0'));
    for (int l = 0; l < 161; ++l) {
      const QString g = QString::fromLatin1(ledgershop::sn("G", 1 + (l * 37 + sale) % shop.scale.goods));
      posting::LineInput line;
      line.goodsSn = g;
      line.amounts = {12, 0, 12, 1, 1, 12, 0, 12};
      line.received = 1;
      line.cells = {{"100001", "100001", 1}};
      const double cost = posting::costPrice(db, g, warehouse, "2025-01-01");
      line.extra = {{"ls_cbj", cost}, {"ls_cbj2", cost}, {"t_zp", QString()}};
      store.addLine(docNo, "2025-01-01", line);
    }
    state.ResumeTiming();
    store.save(savedAndAudited(docNo, "2025-01-01", warehouse, ctx));
  }
  state.counters["history_rows"] = shop.scale.saleRows + shop.scale.purchaseRows;
  // What the audits posted, so that a figure of nothing posted shows.
  state.counters["posted_rows"] =
      db.scalar("SELECT count(*) FROM qmx_goodslist WHERE substr(gl_djh, 1, 10) = 'XS25010110'").toDouble();
}

// 800 till sales of two lines on one day; state.range(0): the engine,
// range(1): the date carries the time of the sale.
void tillDay(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto ctx = context(db);
  int day = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QDate date = QDate(2026, 12, 1).addDays(day++);
    std::vector<QString> sales;
    for (int i = 0; i < 800; ++i) {
      const QString time = QTime(9, 0).addSecs(i * 45).toString("HH:mm:ss");
      sales.push_back(writeSale(db, 2, date.toString("yyyy-MM-dd") + (state.range(1) ? " " + time : QString()), true));
    }
    state.ResumeTiming();
    for (const QString& docNo : sales) posting::postTillSale(db, docNo, QString(), ctx);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    const std::string suffix = std::string("/") + benchpg::kEngineNames[engine];
    benchmark::RegisterBenchmark(("saleOf161Lines" + suffix).c_str(), saleOf161Lines)
        ->Arg(engine)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark(("scanAndSaveOf161Lines" + suffix).c_str(), scanAndSaveOf161Lines)
        ->Arg(engine)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(("saveAndAuditOnTheLedgerShop" + suffix).c_str(), saveAndAuditOnTheLedgerShop)
        ->Arg(engine)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    for (int withTime = 0; withTime <= 1; ++withTime)
      benchmark::RegisterBenchmark(("tillDay" + suffix + (withTime ? "/withTime" : "/dateOnly")).c_str(), tillDay)
          ->Args({engine, withTime})
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (server) benchpg::dropDatabase(kServerDatabase);
  ledgerShop().copies.drop();
  return 0;
}
