// The purchase receipt's audit on a shop with a long ledger: 100 and 161
// lines dated today, 161 lines dated a year back (every later row of their
// goods replays), each against the floor of a minimal writer of the same
// rows in one transaction. The file is made once per run in a temporary
// folder; GARM_BENCH_SCALE (default 1) scales the shop's row counts.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdlib>

#include "core/db/database.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "posting/auditframe.h"
#include "posting/ledgersettings.h"

namespace {

int scaled(int n) {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? std::max(1, int(n * f)) : n;
}

constexpr int kWarehouses = 5;
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 730;

QString goodsSn(int g) { return QStringLiteral("G%1").arg(g, 7, 10, QChar('0')); }

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// 8000 goods in 5 warehouses with two cells each, 400,000 ledger rows over
// two years, a journal and partner rows.
db::Database& shop() {
  static db::Database db;
  if (db.isOpen()) return db;
  db.open(folder().filePath("shop.mdb"), true);
  schema::createAllTables(db);
  const int goods = scaled(8000), rows = scaled(400000);
  db::ScopedTransaction t(db);
  for (int g = 1; g <= goods; ++g) {
    db.exec("INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj, g_cgpl, g_scjj) VALUES (?,?,5,?,0,0,0,5)",
            {goodsSn(g), goodsSn(g), 20 * kWarehouses});
    for (int w = 1; w <= kWarehouses; ++w) {
      const QString wh = QString::number(100000 + w);
      db.exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_zsl, kc_xssl) VALUES (?,?,20,5,20,0)",
              {goodsSn(g), wh});
      for (const char* size : {"M", "L"})
        db.exec("INSERT INTO qmx_tkc (g_sn, cm_sn, color_sn, t_sl, ck_sn) VALUES (?,?,'01',10,?)",
                {goodsSn(g), QString::fromLatin1(size), wh});
    }
  }
  for (int w = 2; w <= kWarehouses; ++w)
    db.exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES (?, ?)", {QString::number(100000 + w), "仓库"});
  for (int i = 0; i < rows; ++i) {
    const bool sale = i % 2;
    const QString date = kFirstDay.addDays(i * qint64(kDays) / rows).toString("yyyy-MM-dd");
    db.exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, "
            "gl_kc, gl_kczje, gl_pjjj) VALUES (?, 'H', ?, ?, ?, 1, 5, 5, 20, 100, 20, 100, 5)",
            {sale ? "xs" : "cj", date, goodsSn(1 + (i / 2) % goods), QString::number(100001 + i % kWarehouses)});
  }
  for (int i = 0; i < scaled(20000); ++i) {
    const QString date = kFirstDay.addDays(i * qint64(kDays) / scaled(20000)).toString("yyyy-MM-dd");
    db.exec("INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) VALUES (?, 'H', 0, 0, '1', '现金')",
            {date});
    db.exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, k_type, k_ghskh) "
            "VALUES ('H', ?, 0, 0, 0, 0, 'ghs', '100001')",
            {date});
  }
  t.commit();
  db.exec("ANALYZE");
  return db;
}

int serial = 0;

// A pending receipt of `lines` goods (every 37th goods) with two cells each.
QString writeReceipt(db::Database& db, int lines, const QString& date) {
  const QString docNo = QStringLiteral("CJ%1").arg(++serial, 10, 10, QChar('0'));
  db::ScopedTransaction t(db);
  for (int l = 0; l < lines; ++l) {
    const QString g = goodsSn(1 + (l * 37 + serial) % scaled(8000));
    const qint64 id = db.scalar("INSERT INTO qmx_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_je, jh_tax, jh_taxdj, jh_taxje, "
                                "jh_zje, jh_rksl, jh_qxsl, jh_dzl, a_name, id2) "
                                "VALUES (?, ?, 6, 4, 24, 0, 6, 0, 24, 4, 0, 1, 'bench', 0) RETURNING id",
                                {docNo, g})
                        .toLongLong();
    db.exec("UPDATE qmx_jhsp SET tid=id WHERE id=?", {id});
    for (const char* size : {"M", "L"})
      db.exec("INSERT INTO qmx_jhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?,?,?,'01',2,'bench',?)",
              {docNo, g, QString::fromLatin1(size), id});
  }
  db.exec("INSERT INTO qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, a_name, j_status, j_jsfs, j_kmmc, "
          "j_yffs, j_yf, j_bzf, j_fpje) VALUES (?, '100001', '100001', ?, ?, ?, '100001', 'bench', 0, 1, '现金', '', 0, "
          "0, 0)",
          {docNo, date, 24.0 * lines, 24.0 * lines});
  t.commit();
  return docNo;
}

void audit(benchmark::State& state, const QString& date) {
  db::Database& db = shop();
  posting::PostingContext ctx{"bench", "2026-12-31", posting::LedgerSettings::fromDatabase(db)};
  for (auto _ : state) {
    state.PauseTiming();
    const QString docNo = writeReceipt(db, int(state.range(0)), date);
    state.ResumeTiming();
    posting::auditDocument(db, *documents::kindByPrefix("CJ"), docNo, ctx);
  }
}

// The same rows written the cheapest plain way: ledger rows and cells,
// stock and cell updates, one journal and one partner row.
void floor(benchmark::State& state, const QString& date) {
  db::Database& db = shop();
  for (auto _ : state) {
    state.PauseTiming();
    const QString docNo = writeReceipt(db, int(state.range(0)), date);
    state.ResumeTiming();
    db::ScopedTransaction t(db);
    db.exec("UPDATE qmx_jhd SET j_status=1 WHERE j_sn=?", {docNo});
    const auto lines = db.query("SELECT id, g_sn FROM qmx_jhsp WHERE j_sn=? ORDER BY id", {docNo});
    for (const auto& l : lines.rows) {
      db.exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, tid) "
              "VALUES ('cj', ?, ?, ?, '100001', 4, 24, 6, ?)",
              {docNo, date, l[1], l[0]});
      db.exec("UPDATE qmx_kcsp SET kc_sl=kc_sl+4, kc_zsl=kc_zsl+4 WHERE g_sn=? AND ck_sn='100001'", {l[1]});
      db.exec("UPDATE qmx_goods SET g_kc=g_kc+4 WHERE g_sn=?", {l[1]});
      for (const char* size : {"M", "L"}) {
        db.exec("INSERT INTO qmx_goodslistmx (gl_flag, gl_djh, g_sn, cm_sn, color_sn, gl_sl, tid) "
                "VALUES ('cj', ?, ?, ?, '01', 2, ?)",
                {docNo, l[1], QString::fromLatin1(size), l[0]});
        db.exec("UPDATE qmx_tkc SET t_sl=t_sl+2 WHERE g_sn=? AND ck_sn='100001' AND cm_sn=? AND color_sn='01'",
                {l[1], QString::fromLatin1(size)});
      }
    }
    db.exec("INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) VALUES (?, ?, 0, 0, '1', '现金')",
            {date, docNo});
    db.exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_ljje, k_type, k_ghskh) "
            "VALUES (?, ?, 0, 0, 0, 'ghs', '100001')",
            {docNo, date});
    t.commit();
  }
}

const QString kToday = QStringLiteral("2026-12-31");
const QString kYearBack = QStringLiteral("2025-12-31");

void auditToday(benchmark::State& s) { audit(s, kToday); }
void auditYearBack(benchmark::State& s) { audit(s, kYearBack); }
void floorToday(benchmark::State& s) { floor(s, kToday); }
void floorYearBack(benchmark::State& s) { floor(s, kYearBack); }

BENCHMARK(auditToday)->Arg(100)->Arg(161)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(floorToday)->Arg(100)->Arg(161)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(auditYearBack)->Arg(161)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(floorYearBack)->Arg(161)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
