// The stocktake on the ledger benchmark's large shop (bench/ledgershop.h,
// about 10^6 ledger rows) whose hot warehouse holds 10^5 SKUs. Reading and
// staging a workbook of one count per SKU against reading the sheet alone;
// the import and the audit of that count, each against its floor
// (bench/rowfloor.h: the same rows with the same values written the plain
// way), run by run; the save guards against a bare select
// of their rows; the cancel of the 200 documents after the last count. On
// SQLite, and on the PostgreSQL server of bench/pgserver.h when one is named
// (the same shop copied there). GARM_BENCH_SCALE (default 1) scales the
// shop and the count. Each figure is the median of GARM_BENCH_RUNS runs
// (default 3); all but the cascade's are rolled back.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/ledgershop.h"
#include "bench/rowfloor.h"
#include "bench/servercopy.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "core/state/state.h"
#include "platform/sheet/sheet.h"
#include "posting/audit/auditframe.h"
#include "posting/kinds/stocktake_posting.h"
#include "stock/rules/stocktake_import.h"

namespace {

int scaled(int n) {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? std::max(1, int(n * f)) : n;
}

int runs() {
  const int n = qEnvironmentVariableIntValue("GARM_BENCH_RUNS");
  return n > 0 ? n : 3;
}

const QString kWh = ledgershop::kHotWarehouse;
const QString kNo = QStringLiteral("PD2612160001");
const QString kDay = QStringLiteral("2026-12-16");
constexpr int kCascadeDocuments = 200, kCascadeLines = 5;

// The counted warehouse's SKUs by goods, each counted once: its book
// quantity, or one more for every fourth goods.
struct Sku {
  QString goods, colour, size, barcode;
  double book, counted;
};
struct Counted {
  std::vector<Sku> skus;
  std::vector<std::pair<size_t, size_t>> goods;  // [first, end) into skus
};

Counted countedSkus(db::Database& db) {
  Counted c;
  const db::ResultSet rs = db.query(
      "SELECT m.g_sn, m.color_sn, m.cm_sn, m.tm_tm, t.t_sl FROM qmx_tm m JOIN qmx_tkc t ON t.g_sn=m.g_sn AND "
      "t.color_sn=m.color_sn AND t.cm_sn=m.cm_sn AND t.ck_sn=? ORDER BY m.g_sn, m.id",
      {kWh});
  for (const auto& r : rs.rows) {
    const QString goods = r[0].toString();
    if (c.goods.empty() || c.skus[c.goods.back().first].goods != goods) c.goods.push_back({c.skus.size(), c.skus.size()});
    const double book = r[4].toDouble();
    c.skus.push_back({goods, r[1].toString(), r[2].toString(), r[3].toString(), book,
                      c.goods.size() % 4 == 0 ? book + 1 : book});
    c.goods.back().second = c.skus.size();
  }
  return c;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds of `op`, each run rolled back after `prepare`.
double timed(db::Database& db, const std::function<void()>& prepare, const std::function<void()>& op) {
  std::vector<double> ms;
  for (int run = 0; run < runs(); ++run) {
    db::ScopedTransaction t(db);
    if (prepare) prepare();
    QElapsedTimer timer;
    timer.start();
    op();
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  return median(ms);
}

// The routine `op` and its floor run by run, each run rolled back after
// `prepare`; the floor writes what a rolled-back run of `op` wrote.
std::pair<double, double> paired(db::Database& db, const std::function<void()>& prepare,
                                 const std::function<void()>& op, const std::string& figure,
                                 benchfloor::Pairs& pairs) {
  const benchfloor::ServerClock server(db);
  for (int run = 0; run < runs(); ++run) {
    const auto once = [&](bool floor) {
      db::ScopedTransaction t(db);
      prepare();
      if (!floor) {
        pairs.add(figure, false, benchfloor::timed(db, server, op));
        return;
      }
      const benchfloor::Writes rows = benchfloor::capture(db, op);
      pairs.add(figure, true, benchfloor::timed(db, server, [&] { benchfloor::write(db, rows); }));
    };
    once(run % 2 != 0);
    once(run % 2 == 0);
  }
  return {pairs.medianWall(figure, false), pairs.medianWall(figure, true)};
}

void report(const char* what, double ours, double floor) {
  std::printf("  %-42s %10.1f ms  floor %10.1f ms  ratio %.2f\n", what, ours, floor, floor > 0 ? ours / floor : 0);
  std::fflush(stdout);
}

// Overflows of the day after the count, each of a few SKUs of its own;
// left pending.
QStringList enterOverflows(db::Database& db, const QString& op, const Counted& c) {
  QStringList numbers;
  db::ScopedTransaction t(db);
  const db::Prepared line(db, "INSERT INTO qmx_bysp (gl_djh, g_sn, by_sl, by_dj, by_zje, by_note, a_name) "
                              "VALUES (?,?,1,5,5,'',?) RETURNING id");
  const db::Prepared own(db, "UPDATE qmx_bysp SET tid=id WHERE id=?");
  const db::Prepared cell(db, "INSERT INTO qmx_byspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                              "VALUES (?,?,?,?,1,?,?)");
  const db::Prepared header(db, "INSERT INTO qmx_byd (gl_djh, ck_sn, by_byrq, by_status, by_checker, by_chkrq, "
                                "by_note, a_name) VALUES (?,?,'2026-12-17',0,'','','',?)");
  for (int d = 0; d < kCascadeDocuments; ++d) {
    const QString no = QStringLiteral("BY261217%1").arg(d + 1, 4, 10, QChar('0'));
    for (int l = 0; l < kCascadeLines; ++l) {
      const Sku& sku = c.skus[c.goods[size_t(d * kCascadeLines + l) % c.goods.size()].first];
      const qint64 id = line.scalar({no, sku.goods, op}).toLongLong();
      own.exec({id});
      cell.exec({no, sku.goods, sku.size, sku.colour, op, id});
    }
    header.exec({no, kWh, op});
    numbers << no;
  }
  t.commit();
  return numbers;
}

void measure(db::Database& db, const char* engine, const QString& xlsx, const Counted& c) {
  std::printf("%s:\n", engine);
  const QString op = state::curOperatorName;

  stock::CountRead read;
  const double readAlone = timed(db, {}, [&] { sheet::readSheet(xlsx); });
  const double readStage = timed(db, {}, [&] { read = stock::readCountWorkbook(db, xlsx, kWh, op); });
  report("read + stage 1 workbook row per SKU", readStage, readAlone);

  const auto stage = [&] { stock::readCountWorkbook(db, xlsx, kWh, op); };
  benchfloor::Pairs pairs;
  const auto [import, importFloor] = paired(
      db, stage, [&] { stock::importCounts(db, read, kNo, kDay, kWh, op); }, std::string("import/") + engine, pairs);
  report("import of the staged counts", import, importFloor);

  const auto imported = [&] {
    stage();
    stock::importCounts(db, read, kNo, kDay, kWh, op);
    db.exec("INSERT INTO qmx_kcpd (gl_djh, pd_rq, pd_status, ck_sn, a_name) VALUES (?, ?, 0, ?, ?)",
            {kNo, kDay, kWh, op});
  };
  const double guards = timed(db, imported, [&] { posting::refuseStocktakeSave(db, kNo, kDay, kWh); });
  const double guardsFloor = timed(db, imported, [&] {
    db.query("SELECT l.gl_djh FROM qmx_goodslist l WHERE l.ck_sn=? AND l.gl_kdrq>? AND l.g_sn IN "
             "(SELECT g_sn FROM qmx_kcpdsp WHERE gl_djh=?) LIMIT 1",
             {kWh, kDay + " 23:59:59", kNo});
  });
  report("save guards", guards, guardsFloor);

  const posting::PostingContext ctx{op, kDay, {}};
  const auto [audit, auditFloor] = paired(
      db, imported, [&] { posting::auditDocument(db, *documents::kindByPrefix("PD"), kNo, ctx); },
      std::string("audit/") + engine, pairs);
  report("audit of the count", audit, auditFloor);
  pairs.print("stocktake");

  // The cascade after a count of the day: each run audits the overflows
  // again (not timed), then cancels them, each in its own transaction.
  const QStringList overflows = enterOverflows(db, op, c);
  const documents::TDocKind& by = *documents::kindByPrefix("BY");
  posting::CancelOptions o;
  o.checkRights = false;
  std::vector<double> ms;
  int cancelled = 0;
  for (int run = 0; run < runs(); ++run) {
    for (const QString& no : overflows) posting::auditDocument(db, by, no, ctx);
    QElapsedTimer timer;
    timer.start();
    cancelled = posting::cancelAfterStocktake(db, {kNo, kDay}, kWh, ctx, o, {}).cancelled;
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("  %-42s %10.1f ms  (%d cancelled, %.1f ms each)\n", "cascade over the documents after the count",
              median(ms), cancelled, median(ms) / std::max(1, cancelled));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ledgershop::Scale scale = ledgershop::scaled();
  scale.hotWarehouseSkus = scaled(100000);
  QTemporaryDir dir;
  QElapsedTimer made;
  made.start();
  const QString file = ledgershop::generate(dir.filePath("shop.mdb"), scale);
  Counted counted;
  qint64 ledgerRows = 0;
  {
    db::Database db;
    db.open(file);
    counted = countedSkus(db);
    ledgerRows = db.query("SELECT count(*) FROM qmx_goodslist").value(0, 0).toLongLong() +
                 db.query("SELECT count(*) FROM qmx_xjyh").value(0, 0).toLongLong();
  }
  std::printf("shop: %zu goods, %zu SKUs counted in warehouse %s, %lld ledger and cash rows, made in %.1f s; "
              "medians of %d\n",
              counted.goods.size(), counted.skus.size(), qPrintable(kWh), ledgerRows, made.elapsed() / 1000.0, runs());
  state::curOperatorName = QStringLiteral("小王");

  std::vector<QVariantList> sheetRows;
  for (const Sku& k : counted.skus) sheetRows.push_back({k.counted, k.barcode});
  const QString xlsx = dir.filePath("counts.xlsx");
  sheet::writeTable(xlsx, {QStringLiteral("盘点"), {QStringLiteral("数量"), QStringLiteral("商品条形码")}, sheetRows});

  benchpg::ShopCopies copies(QStringLiteral("garm_bench_stocktake_"));
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    db::Database db;
    copies.open(db, engine == 0 ? db::Engine::Sqlite : db::Engine::Postgres, file);
    measure(db, benchpg::kEngineNames[engine], xlsx, counted);
  }
  copies.drop();
  return 0;
}
