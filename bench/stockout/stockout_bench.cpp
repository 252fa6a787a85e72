// The stock-out on a large shop with stock-outs in use, a twentieth of its
// sales still awaiting goods: the list of sales awaiting stock-out, the
// picker's open lines of the customer with the most sales, and the
// whole-document stock-out of a sale of 161 lines and its save with the
// audit.
// GARM_BENCH_SCALE (default 1) scales the shop. With GARM_PG_HOST,
// GARM_PG_PORT and GARM_PG_USER naming a server the same runs there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>

#include "bench/pgserver.h"
#include "bench/scale.h"
#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/schema/schema.h"
#include "posting/store/stockin_lines.h"
#include "posting/store/stockin_queries.h"
#include "posting/kinds/stockout_posting.h"

namespace {

const int kGoods = std::max(500, int(20000 * bench::scale()));
const int kCustomers = std::max(20, int(500 * bench::scale()));
const int kSales = std::max(500, int(20000 * bench::scale()));

QString sku(int n) { return QStringLiteral("G%1").arg(n % kGoods, 7, 10, QChar('0')); }
QString customer(int n) { return QStringLiteral("K%1").arg(n % kCustomers, 5, 10, QChar('0')); }

const QString kServerDatabase = QStringLiteral("garm_bench_stockout_%1").arg(QCoreApplication::applicationPid());

// One audited sale of `lines` lines of one red M piece each, open (nothing
// delivered) or delivered and closed.
void sale(db::Database& db, const QString& docNo, const QString& kh, int first, int lines, bool open) {
  db::insertRow(db, "qmx_lsxsd",
                {{"gl_djh", docNo}, {"kh_sn", kh}, {"ck_sn", "100001"}, {"u_sn", "100001"}, {"ls_xsrq", "2026-06-01"},
                 {"ls_status", 1}, {"ls_crk", open ? 0 : 1}, {"ls_th", 0}, {"ls_note", ""}});
  for (int l = 0; l < lines; ++l) {
    const qint64 id = db::insertRow(db, "qmx_lsxssp",
                                    {{"gl_djh", docNo}, {"g_sn", sku(first + l * 131)}, {"ls_sl", 1},
                                     {"ls_cksl", open ? 0 : 1}, {"ls_qxsl", 0}, {"a_name", "bench"}});
    db.exec("UPDATE qmx_lsxssp SET tid=id, id2=id WHERE id=?", {id});
    db::insertRow(db, "qmx_lsxsspmx",
                  {{"gl_djh", docNo}, {"g_sn", sku(first + l * 131)}, {"cm_sn", "M"}, {"color_sn", "01"}, {"t_sl", 1},
                   {"a_name", "bench"}, {"tid", id}});
  }
}

// Goods in stock, audited sales of 5 lines each, one in twenty still open,
// customer K00000 buying a tenth of them; engine 0 a file, 1 the server.
db::Database& shop(int engine) {
  static QTemporaryDir dir;
  static std::map<int, db::Database> shops;
  db::Database& db = shops[engine];
  if (db.isOpen()) return db;
  if (engine == 0) {
    db.open(dir.filePath("stockout.mdb"), true);
  } else {
    benchpg::createDatabase(kServerDatabase);
    db.openServer(benchpg::serverFor(kServerDatabase));
  }
  schema::createAllTables(db);
  db::ScopedTransaction t(db);
  db::insertRow(db, "qmx_ckxx", {{"ck_sn", "100001"}, {"ck_name", "总仓"}});
  db::insertRow(db, "qmx_user", {{"u_sn", "100001"}, {"u_name", "经办"}});
  for (int g = 0; g < kGoods; ++g) {
    db::insertRow(db, "qmx_goods", {{"g_sn", sku(g)}, {"g_name", sku(g)}, {"g_kc", 1000}});
    db::insertRow(db, "qmx_kcsp", {{"g_sn", sku(g)}, {"ck_sn", "100001"}, {"kc_sl", 1000}, {"kc_zsl", 1000}});
    db::insertRow(db, "qmx_tkc",
                  {{"g_sn", sku(g)}, {"ck_sn", "100001"}, {"cm_sn", "M"}, {"color_sn", "01"}, {"t_sl", 1000}});
  }
  for (int s = 0; s < kSales; ++s) {
    const QString kh = s % 10 == 0 ? customer(0) : customer(1 + s % (kCustomers - 1));
    sale(db, QStringLiteral("XS%1").arg(s, 11, 10, QChar('0')), kh, s * 7, 5, s % 20 == 0);
  }
  t.commit();
  db.exec("ANALYZE");
  return db;
}

void awaitingSales(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  const posting::StockInQuery q{"2026-01-01", "2026-12-31"};
  int rows = 0;
  for (auto _ : state) rows = posting::awaitingReceipts(db, q, posting::stockout::stockOutKind()).size();
  state.counters["rows"] = rows;
}

void pickerOpenLines(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  int rows = 0;
  for (auto _ : state)
    rows = posting::openPurchaseLines(db, "100001", customer(0), {}, posting::stockout::stockOutKind()).size();
  state.counters["rows"] = rows;
}

int serial = 0;

// A fresh audited sale of 161 open lines; with `taken` its whole take
// already in the entry under the stock-out's number.
QString freshSale(db::Database& db, const posting::PostingContext& ctx, bool taken, QString& docNo) {
  const QString saleNo = QStringLiteral("XS2606019%1").arg(++serial, 4, 10, QChar('0'));
  docNo = QStringLiteral("CK2606029%1").arg(serial, 4, 10, QChar('0'));
  db::ScopedTransaction t(db);
  sale(db, saleNo, customer(0), serial * 3, 161, true);
  t.commit();
  if (taken) posting::receiveWholeOrder(db, ctx.operatorName, saleNo, docNo, ctx.date, posting::stockout::stockOutKind());
  return saleNo;
}

const posting::PostingContext kCtx{QStringLiteral("bench"), QStringLiteral("2026-06-02"), {}};

void wholeSaleOf161LinesTaken(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    QString docNo;
    const QString saleNo = freshSale(db, kCtx, false, docNo);
    state.ResumeTiming();
    posting::receiveWholeOrder(db, kCtx.operatorName, saleNo, docNo, kCtx.date, posting::stockout::stockOutKind());
  }
}

void stockOutOf161LinesSavedWithAudit(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    QString docNo;
    freshSale(db, kCtx, true, docNo);
    state.ResumeTiming();
    const auto saved =
        posting::stockout::saveStockOut(db, {docNo, kCtx.date, "100001", customer(0), "100001", "", true}, kCtx);
    if (!saved.auditRefusal.isEmpty()) state.SkipWithError(saved.auditRefusal.toStdString().c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    const std::string suffix = std::string("/") + benchpg::kEngineNames[engine];
    for (const auto& [name, fn] : std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"awaitingSales", awaitingSales},
             {"pickerOpenLines", pickerOpenLines},
             {"wholeSaleOf161LinesTaken", wholeSaleOf161LinesTaken},
             {"stockOutOf161LinesSavedWithAudit", stockOutOf161LinesSavedWithAudit}})
      benchmark::RegisterBenchmark((name + suffix).c_str(), fn)->Arg(engine)->Unit(benchmark::kMillisecond)->Iterations(10);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (server) benchpg::dropDatabase(kServerDatabase);
  return 0;
}
