// The stocktake on a large shop: one warehouse of 10^5 SKUs (50,000 goods in
// two sizes) among 10^6 ledger rows. Reading and staging a workbook of one
// count per SKU against reading the sheet alone; the import and the audit of
// that count, each against a minimal writer of the same rows in one
// transaction; the save guards against a bare select of their rows; the
// cancel of the 200 documents after the last count. On SQLite, and on the
// PostgreSQL server of bench/pgserver.h when one is named (the same shop
// copied there). GARM_BENCH_SCALE (default 1) scales the counts. Each figure
// is the median of GARM_BENCH_RUNS runs (default 3); all but the cascade's
// are rolled back.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/servercopy.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "core/state/state.h"
#include "platform/sheet/sheet.h"
#include "posting/auditframe.h"
#include "posting/stocktake_posting.h"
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

const QString kWh = QStringLiteral("100001");
const QString kNo = QStringLiteral("PD2612160001");
const QString kDay = QStringLiteral("2026-12-16");
constexpr int kCascadeDocuments = 200, kCascadeLines = 5;
QString goodsSn(int g) { return QStringLiteral("G%1").arg(g, 7, 10, QChar('0')); }

void generate(db::Database& db, int goods, int rows) {
  schema::createAllTables(db);
  db::ScopedTransaction t(db);
  const db::Prepared g(db, "INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_sj) VALUES (?,?,5,20,9)");
  const db::Prepared k(db, "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_zsl, kc_xssl) VALUES (?,?,20,5,20,0)");
  const db::Prepared c(db, "INSERT INTO qmx_tkc (g_sn, cm_sn, color_sn, t_sl, ck_sn) VALUES (?,?,'01',10,?)");
  const db::Prepared b(db, "INSERT INTO qmx_tm (g_sn, cm_sn, color_sn, tm_tm) VALUES (?,?,'01',?)");
  for (int i = 1; i <= goods; ++i) {
    g.exec({goodsSn(i), goodsSn(i)});
    k.exec({goodsSn(i), kWh});
    for (const char* size : {"M", "L"}) {
      c.exec({goodsSn(i), QString::fromLatin1(size), kWh});
      b.exec({goodsSn(i), QString::fromLatin1(size), goodsSn(i) + "-" + size});
    }
  }
  const db::Prepared l(db,
                       "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, "
                       "gl_sqje, gl_kc, gl_kczje, gl_pjjj) VALUES (?, ?, ?, ?, ?, 1, 5, 5, 20, 100, 20, 100, 5)");
  const QDate first(2025, 1, 1);
  for (int i = 0; i < rows; ++i)
    l.exec({i % 2 ? "xs" : "cj", QStringLiteral("H%1").arg(i / 20, 10, 10, QChar('0')),
            first.addDays(i * qint64(700) / rows).toString("yyyy-MM-dd"), goodsSn(1 + (i / 2) % goods),
            QString::number(100001 + i % 5)});
  t.commit();
  db.exec("ANALYZE");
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

void report(const char* what, double ours, double floor) {
  std::printf("  %-42s %10.1f ms  floor %10.1f ms  ratio %.2f\n", what, ours, floor, floor > 0 ? ours / floor : 0);
  std::fflush(stdout);
}

// Overflows of the day after the count, each of a few goods of its own;
// left pending.
QStringList enterOverflows(db::Database& db, const QString& op) {
  QStringList numbers;
  db::ScopedTransaction t(db);
  const db::Prepared line(db, "INSERT INTO qmx_bysp (gl_djh, g_sn, by_sl, by_dj, by_zje, by_note, a_name) "
                              "VALUES (?,?,1,5,5,'',?) RETURNING id");
  const db::Prepared own(db, "UPDATE qmx_bysp SET tid=id WHERE id=?");
  const db::Prepared cell(db, "INSERT INTO qmx_byspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                              "VALUES (?,?,'M','01',1,?,?)");
  const db::Prepared header(db, "INSERT INTO qmx_byd (gl_djh, ck_sn, by_byrq, by_status, by_checker, by_chkrq, "
                                "by_note, a_name) VALUES (?,?,'2026-12-17',0,'','','',?)");
  for (int d = 0; d < kCascadeDocuments; ++d) {
    const QString no = QStringLiteral("BY261217%1").arg(d + 1, 4, 10, QChar('0'));
    for (int l = 0; l < kCascadeLines; ++l) {
      const QString goods = goodsSn(1 + (d * kCascadeLines + l) % scaled(50000));
      const qint64 id = line.scalar({no, goods, op}).toLongLong();
      own.exec({id});
      cell.exec({no, goods, op, id});
    }
    header.exec({no, kWh, op});
    numbers << no;
  }
  t.commit();
  return numbers;
}

void measure(db::Database& db, const char* engine, const QString& xlsx, int goods) {
  std::printf("%s:\n", engine);
  const QString op = state::curOperatorName;

  stock::CountRead read;
  const double readAlone = timed(db, {}, [&] { sheet::readSheet(xlsx); });
  const double readStage = timed(db, {}, [&] { read = stock::readCountWorkbook(db, xlsx, kWh, op); });
  report("read + stage 1 workbook row per SKU", readStage, readAlone);

  const auto stage = [&] { stock::readCountWorkbook(db, xlsx, kWh, op); };
  const double import = timed(db, stage, [&] { stock::importCounts(db, read, kNo, kDay, kWh, op); });
  const double importFloor = timed(db, stage, [&] {
    const db::Prepared cell(db, "INSERT INTO qmx_kcpdspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, t_oldsl, a_name, tid) "
                                "VALUES (?,?,?,'01',?,10,?,?)");
    const db::Prepared line(db, "INSERT INTO qmx_kcpdsp (gl_djh, pd_sl, kc_sl, g_sn, a_name, pd_dj, pd_zje, tid, "
                                "kc_zsl) VALUES (?,?,20,?,?,5,?,0,20) RETURNING id");
    for (int i = 1; i <= goods; ++i) {
      const double qty = i % 4 ? 20 : 18;
      const qint64 id = line.scalar({kNo, qty, goodsSn(i), op, (qty - 20) * 5}).toLongLong();
      for (const char* size : {"M", "L"})
        cell.exec({kNo, goodsSn(i), QString::fromLatin1(size), qty / 2, op, id});
    }
  });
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
  const double audit =
      timed(db, imported, [&] { posting::auditDocument(db, *documents::kindByPrefix("PD"), kNo, ctx); });
  const double auditFloor = timed(db, imported, [&] {
    const db::Prepared row(db, "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_zje) "
                               "VALUES ('pd', ?, ?, ?, ?, -2, -10)");
    const db::Prepared stockRow(db, "UPDATE qmx_kcsp SET kc_sl=18, kc_zsl=18 WHERE g_sn=? AND ck_sn=?");
    const db::Prepared cellRow(db, "UPDATE qmx_tkc SET t_sl=9 WHERE g_sn=? AND ck_sn=? AND cm_sn=?");
    // Every counted cell is set; the goods counted off by one get their row.
    for (int i = 1; i <= goods; ++i) {
      if (i % 4 == 0) {
        row.exec({kNo, kDay, goodsSn(i), kWh});
        stockRow.exec({goodsSn(i), kWh});
      }
      for (const char* size : {"M", "L"}) cellRow.exec({goodsSn(i), kWh, QString::fromLatin1(size)});
    }
  });
  report("audit of the count", audit, auditFloor);

  // The cascade after a count of the day: each run audits the overflows
  // again (not timed), then cancels them, each in its own transaction.
  const QStringList overflows = enterOverflows(db, op);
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
  const int goods = scaled(50000), rows = scaled(1000000);
  QTemporaryDir dir;
  const QString file = dir.filePath("shop.mdb");
  {
    db::Database db;
    db.open(file, true);
    QElapsedTimer made;
    made.start();
    generate(db, goods, rows);
    std::printf("shop: %d goods, %d SKUs, %d ledger rows, made in %.1f s; medians of %d\n", goods, 2 * goods, rows,
                made.elapsed() / 1000.0, runs());
  }
  state::curOperatorName = QStringLiteral("小王");

  // One count per SKU, every fourth one off by one.
  std::vector<QVariantList> sheetRows;
  for (int i = 1; i <= goods; ++i)
    for (const char* size : {"M", "L"}) sheetRows.push_back({i % 4 ? 10 : 9, goodsSn(i) + "-" + size});
  const QString xlsx = dir.filePath("counts.xlsx");
  sheet::writeTable(xlsx, {QStringLiteral("盘点"), {QStringLiteral("数量"), QStringLiteral("商品条形码")}, sheetRows});

  benchpg::ShopCopies copies(QStringLiteral("garm_bench_stocktake_"));
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    db::Database db;
    copies.open(db, engine == 0 ? db::Engine::Sqlite : db::Engine::Postgres, file);
    measure(db, benchpg::kEngineNames[engine], xlsx, goods);
  }
  copies.drop();
  return 0;
}
