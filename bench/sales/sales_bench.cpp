// The sale's audit on a shop with history: a back-office sale of 161 lines
// and of one line, each against its floor (bench/rowfloor.h: the same rows
// with the same values written the plain way) round by round, on a shop of
// 10^4 and of 10^5 stock rows (goods in five warehouses), so that a cost
// that grows with the shop shows; a till's day of 800 sales to the walk-in
// customer into "现金", with the sale's date alone and with its time
// (cs_cs014). Each posting recalculates the account from the sale's date:
// with the date alone that is every earlier row of the day, so the day
// grows quadratic; with the time only the rows after it. GARM_BENCH_SCALE
// (default 1) scales the shops. Each shop is made once as a SQLite file;
// each engine works on a copy of its own (a new file, a new database on the
// server named by GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER, dropped at
// the end), so that what one engine's figures save is not in the other's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <chrono>
#include <cstdlib>
#include <map>

#include "bench/ledgershop.h"
#include "bench/pgserver.h"
#include "bench/rowfloor.h"
#include "bench/servercopy.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "core/services/lookups.h"
#include "core/state/state.h"
#include "posting/audit/auditframe.h"
#include "posting/ledgers/avgcost.h"
#include "posting/store/documentstore.h"
#include "core/state/settings.h"
#include "till/rules/settlement.h"

namespace {

double scale() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? f : 1.0;
}
constexpr int kWarehouses = 5;
const int kHistory = std::max(1000, int(60000 * scale()));

// Shop 0 holds 10^4 stock rows, shop 1 10^5 (at scale 1).
int goodsOf(int size) { return std::max(200, int((size ? 20000 : 2000) * scale())); }
const char* const kShopNames[] = {"1e4 stock rows", "1e5 stock rows"};

QString sku(int n, int goods) { return QStringLiteral("S%1").arg(n % goods, 6, 10, QChar('0')); }

// Goods with stock in five warehouses and two colour x size cells each, a
// year of sales and receipts in the goods ledger of the first, and a year
// of cash rows; as a SQLite file, made once.
QString shopFile(int size) {
  static QTemporaryDir dir;
  static std::map<int, QString> files;
  QString& path = files[size];
  if (!path.isEmpty()) return path;
  path = dir.filePath(QStringLiteral("sales%1.mdb").arg(size));
  db::Database db;
  db.open(path, true);
  schema::createAllTables(db);
  const int goods = goodsOf(size);
  db::ScopedTransaction t(db);
  const db::Prepared goodsRow(db, "INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_xspl) VALUES (?,?,5,?,0)");
  const db::Prepared stockRow(db,
                              "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                              "VALUES (?,?,1000,1000,5,0)");
  const db::Prepared cellRow(db, "INSERT INTO qmx_tkc (g_sn, ck_sn, cm_sn, color_sn, t_sl) VALUES (?,?,?,'02',500)");
  for (int w = 2; w <= kWarehouses; ++w)
    db.exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES (?, ?)", {QString::number(100000 + w), "仓库"});
  for (int g = 0; g < goods; ++g) {
    goodsRow.exec({sku(g, goods), sku(g, goods), 1000 * kWarehouses});
    for (int w = 1; w <= kWarehouses; ++w) {
      const QString wh = QString::number(100000 + w);
      stockRow.exec({sku(g, goods), wh});
      for (const char* size : {"S", "XL"}) cellRow.exec({sku(g, goods), wh, QString::fromLatin1(size)});
    }
  }
  const db::Prepared ledgerRow(db,
                               "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, "
                               "gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj) "
                               "VALUES (?, ?, ?, ?, '100001', ?, 15, 5, 1000, 5000, 1000, 5000, 5)");
  const db::Prepared cashRow(db,
                             "INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) "
                             "VALUES (?, ?, 15, 0, '1', '现金')");
  const QDate first(2025, 12, 1);
  for (int i = 0; i < kHistory; ++i) {
    const QString day = first.addDays(i * 365LL / kHistory).toString("yyyy-MM-dd");
    // Documents of a few rows each, as a shop's ledger holds them.
    const QString docNo = QStringLiteral("OLD%1").arg(i / 4);
    ledgerRow.exec({i % 3 ? "xs" : "cj", docNo, day, sku(i, goods), i % 3 ? 1 : 3});
    if (i % 4 == 0) cashRow.exec({day, docNo});
  }
  t.commit();
  db.exec("ANALYZE");
  return path;
}

// The server's copies, dropped at the end.
std::vector<QString>& serverShops() {
  static std::vector<QString> names;
  return names;
}

// The shop of that size for an engine: its own copy, opened once.
db::Database& shop(int engine, int size = 0) {
  static std::map<std::pair<int, int>, db::Database> shops;
  static QTemporaryDir copies;
  db::Database& db = shops[{engine, size}];
  if (db.isOpen()) return db;
  const QString pristine = shopFile(size);
  if (engine == 0) {
    const QString copy = copies.filePath(QStringLiteral("sales%1.mdb").arg(size));
    if (!QFile::copy(pristine, copy)) throw std::runtime_error("cannot copy the shop file");
    db.open(copy);
  } else {
    db.openServer(benchpg::serverFor(serverShops().emplace_back(benchpg::copyToServer(pristine, "bench_sales_"))));
  }
  return db;
}

int serial = 0;

// A sale of `lines` goods, one cell each, everything issued at the sale.
// The entered lines of a new number and their cells, as the sale window
// and the till leave them; returns the number.
QString writeLines(db::Database& db, int lines, int goods = goodsOf(0)) {
  const QString docNo = QStringLiteral("XS%1").arg(++serial, 10, 10, QChar('0'));
  db::ScopedTransaction t(db);
  for (int l = 0; l < lines; ++l) {
    const QString g = sku(l * 13 + serial * 7, goods);
    const qint64 id = db::insertRow(db, "qmx_lsxssp",
                                      {{"gl_djh", docNo}, {"g_sn", g}, {"ls_dj", 12}, {"ls_sl", 1}, {"ls_je", 12},
                                       {"ls_zje", 12}, {"ls_taxdj", 12}, {"ls_cbj", 5}, {"ls_zcb", 5},
                                       {"ls_cksl", 1}, {"ls_dzl", 1}, {"a_name", "bench"}, {"t_zp", ""}});
    db.exec("UPDATE qmx_lsxssp SET tid=id WHERE id=?", {id});
    db::insertRow(db, "qmx_lsxsspmx",
                  {{"gl_djh", docNo}, {"g_sn", g}, {"cm_sn", l % 2 ? "S" : "XL"}, {"color_sn", "02"}, {"t_sl", 1},
                   {"a_name", "bench"}, {"tid", id}});
  }
  t.commit();
  return docNo;
}

QString writeSale(db::Database& db, int lines, const QString& date, bool audited, int goods = goodsOf(0)) {
  db::ScopedTransaction t(db);
  const QString docNo = writeLines(db, lines, goods);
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

benchfloor::Pairs& pairs() {
  static benchfloor::Pairs p;
  return p;
}

// The audit of a pending sale against its floor, round by round.
// state.range(0): the engine, range(1): the lines, range(2): the shop.
void saleAudit(benchmark::State& state) {
  const int engine = int(state.range(0)), lines = int(state.range(1)), size = int(state.range(2));
  db::Database& db = shop(engine, size);
  const auto ctx = context(db);
  const benchfloor::ServerClock server(db);
  const std::string key = "sale of " + std::to_string(lines) + " lines/" + kShopNames[size] + "/" +
                          benchpg::kEngineNames[engine];
  const documents::TDocKind& kind = *documents::kindByPrefix("XS");
  int round = 0;
  for (auto _ : state) {
    const QString ours = writeSale(db, lines, "2026-11-30", false, goodsOf(size)),
                  floor = writeSale(db, lines, "2026-11-30", false, goodsOf(size));
    benchfloor::runRound(
        db, server, pairs(), key, round++, [&] { posting::auditDocument(db, kind, ours, ctx); },
        [&] { posting::auditDocument(db, kind, floor, ctx); });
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
    for (int g = 0; g < goodsOf(0); ++g)
      db::insertRow(db, "qmx_tm",
                    {{"tm_tm", sku(g, goodsOf(0)) + "02S"}, {"g_sn", sku(g, goodsOf(0))}, {"color_sn", "02"},
                     {"cm_sn", "S"}});
    t.commit();
    barcodes[state.range(0)] = true;
  }
  posting::DocumentStore store(db, *documents::kindByPrefix("XS"));
  double scans = 0, scanSeconds = 0;
  for (auto _ : state) {
    const QString docNo = QStringLiteral("XS26113010%1").arg(++serial, 3, 10, QChar('0'));
    const auto start = std::chrono::steady_clock::now();
    for (int l = 0; l < 161; ++l) {
      const auto tm =
          db.query("select g_sn, color_sn, cm_sn from qmx_tm where tm_tm=?", {sku(l * 7 + serial, goodsOf(0)) + "02S"});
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

// The ledger benchmark's large shop, made once; SQLite works on a copy of
// the file, the server on a copy of the untouched file.
struct LedgerShop {
  QTemporaryDir dir;
  ledgershop::Scale scale = ledgershop::scaled();  // before the path: the shop is made of it
  QString path;
  QString sqliteCopy;
  benchpg::ShopCopies copies{QStringLiteral("bench_sales_ledger_")};
  LedgerShop() : path(ledgershop::generate(dir.filePath("qmx.mdb"), scale)), sqliteCopy(dir.filePath("sqlite.mdb")) {
    if (!QFile::copy(path, sqliteCopy)) throw std::runtime_error("cannot copy the ledger shop");
  }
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
  if (state.range(0))
    shop.copies.open(db, db::Engine::Postgres, shop.path);
  else
    db.open(shop.sqliteCopy);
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

// 800 till sales of two lines on one day, paid in cash by the till's
// payment; state.range(0): the engine, range(1): the date carries the time
// of the sale.
void tillDay(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const auto ctx = context(db);
  settings::csCs014 = state.range(1) ? QStringLiteral("1") : QStringLiteral("0");
  // The cashier whose working lines they are.
  state::curOperatorName = QStringLiteral("bench");
  int day = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QDate date = QDate(2026, 12, 1).addDays(day++);
    std::vector<till::Payment> sales;
    for (int i = 0; i < 800; ++i) {
      till::Payment p;
      p.number = writeLines(db, 2);
      p.warehouseSn = "100001";
      p.salespersonSn = "100001";
      p.now = QDateTime(date, QTime(9, 0).addSecs(i * 45));
      p.s.due = p.s.tenders[till::Cash] = till::toMicros(24);
      sales.push_back(p);
    }
    state.ResumeTiming();
    for (const till::Payment& p : sales) till::payTillSale(db, p, ctx);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    const std::string suffix = std::string("/") + benchpg::kEngineNames[engine];
    for (int size = 0; size <= 1; ++size)
      for (int lines : {161, 1})
        benchmark::RegisterBenchmark(
            ("saleAudit" + suffix + "/" + std::to_string(lines) + "/" + (size ? "1e5" : "1e4")).c_str(), saleAudit)
            ->Args({engine, lines, size})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(lines > 1 ? 15 : 31);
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
  pairs().print("sales");
  benchmark::Shutdown();
  for (const QString& name : serverShops()) benchpg::dropDatabase(name);
  ledgerShop().copies.drop();
  return 0;
}
