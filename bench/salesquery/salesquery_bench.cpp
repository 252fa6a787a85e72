// The sales and returns query on a shop of a year with 10^6 sales and
// return ledger lines: each list view of the real screen, rows read and
// put into its grid, against a bare SELECT of the same rows from the
// same tables, and against the same rows and columns read through the
// view's joins in the view's order; the day chart over the whole year; "全部取消"
// over 200 audited sales. GARM_BENCH_SCALE (default 1) scales the shop. With
// GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER naming a server
// (scripts/pg-cluster makes one) the same runs on a copy there, dropped at
// the end. Prints one table: view, screen ms, statement ms, bare ms, ratio,
// joined ms, ratio.
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/scale.h"
#include "bench/screenbench.h"
#include "bench/shopbuilder.h"
#include "bench/timing.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/ui/forms.h"
#include "sales/xscx.h"

namespace {

const int kDocs = std::max(1000, int(100000 * bench::scale()));  // of 10 lines each
const int kCustomers = 500, kGoods = 2000;
const int kCancelled = 200;
const QString kCancelDay = QStringLiteral("2026-01-05");

using shopbuilder::code;

// A year of audited sales and every tenth document a return, ten lines
// each with one colour x size cell; then 200 sales of five lines on a day
// of their own for the cancel.
void fill(db::Database& db) {
  db::ScopedTransaction t(db);
  for (int k = 0; k < kCustomers; ++k)
    db.exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_tele, kh_forbid) VALUES (?,?,?,?,0)",
            {code("K", k), QStringLiteral("客户%1").arg(k), code("KH", k), QString::number(13900000000LL + k)});
  for (int g = 0; g < kGoods; ++g) {
    db.exec("INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj) VALUES (?,?,5,100000,5)",
            {code("G", g), QStringLiteral("商品%1").arg(g)});
    db.exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?,'100001',100000,100000,5,0)",
            {code("G", g)});
  }
  auto document = [&db](const QString& no, bool sale, const QString& day, int lines, const QString& customer) {
    const QString p = sale ? QStringLiteral("ls") : QStringLiteral("th");
    const double amount = 12.0 * lines;
    db.exec(QStringLiteral("INSERT INTO %1 (gl_djh, kh_sn, ck_sn, u_sn, %2_xsrq, %2_yfje, %2_sfje, %2_hkje, %2_status, "
                           "%2_checker, %2_chkrq, a_name, %2_note) VALUES (?,?,'100001','100001',?,?,?,0,1,'admin',?,"
                           "'admin','')")
                .arg(sale ? QStringLiteral("qmx_lsxsd") : QStringLiteral("qmx_xsthd"), p),
            {no, customer, day, sale ? amount : -amount, sale ? amount : -amount, day});
    for (int l = 0; l < lines; ++l) {
      const QString g = code("G", (no.mid(2).toInt() * 7 + l * 131) % kGoods);
      const double qty = sale ? 1 : -1;
      const qint64 tid = db.scalar(QStringLiteral("INSERT INTO %1 (gl_djh, g_sn, %2_dj, %2_sl, %2_je, %2_zje, %2_cbj, "
                                                  "%2_zcb, a_name) VALUES (?,?,12,1,12,12,5,5,'admin') RETURNING id")
                                       .arg(sale ? QStringLiteral("qmx_lsxssp") : QStringLiteral("qmx_xsthsp"), p),
                                   {no, g})
                             .toLongLong();
      db.exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_dj, gl_sl, gl_je, gl_zje, gl_cbj, "
              "gl_zcb, gl_lr, gl_chkrq, ck_sn, ck_name, ghs_sn, ghs_name, u_name, a_name, tid, gl_dzl) "
              "VALUES (?,?,?,?,?,12,?,?,?,5,?,?,?,'100001','默认仓库',?,?,'经办人','admin',?,1)",
              {sale ? "xs" : "xt", no, day, g, g, qty, 12 * qty, 12 * qty, 5 * qty, 7 * qty, day, customer,
               customer, tid});
      db.exec("INSERT INTO qmx_goodslistmx (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, cm_sn, color_sn, ck_sn, "
              "ghs_sn, tid) VALUES (?,?,?,?,12,1,'M','01','100001',?,?)",
              {sale ? "xs" : "xt", no, day, g, customer, tid});
    }
  };
  const QDate first(2025, 1, 1);
  for (int d = 0; d < kDocs; ++d) {
    const bool sale = d % 10 != 0;
    const QString day = first.addDays(qint64(d) * 365 / kDocs).toString("yyyy-MM-dd");
    document(QStringLiteral("%1%2").arg(sale ? "XS" : "XT").arg(d, 10, 10, QChar('0')), sale, day, 10,
             code("K", d % kCustomers));
  }
  for (int c = 0; c < kCancelled; ++c)
    document(QStringLiteral("XS9%1").arg(c, 9, 10, QChar('0')), true, kCancelDay, 5, code("K", c % kCustomers));
  t.commit();
  if (db.engine() == db::Engine::Sqlite) db.exec("ANALYZE");
}

using benchtime::medianMs;
using benchtime::ms;

// statement: the screen's own statement read alone, no grid; -1 when not
// measured.
// joined: the floor through the view's joins; -1 when not measured.
void row(const char* engine, const char* what, double screen, double statement, double bare, double joined,
         int rows) {
  std::printf("%-10s %-34s %10.1f %10.1f %10.1f %6.2f %10.1f %6.2f %9d\n", engine, what, screen, statement, bare,
              bare > 0 ? screen / bare : 0, joined, joined > 0 ? screen / joined : 0, rows);
  std::fflush(stdout);
}

void run(const char* engine) {
  db::Database& db = dm().db();
  TF_Xsdjcx& q = forms::get<TF_Xsdjcx>();
  q.resize(1366, 740);
  q.activate();
  q.setDates(QDate(2025, 12, 1), QDate(2025, 12, 31));
  const db::Params month{QStringLiteral("2025-12-01"), QStringLiteral("2025-12-31 99")};
  // bare: the same rows from the view's own table(s); joined: the same rows
  // and the same columns through the same joins, the same range on the bare
  // date column and the view's order.
  struct View {
    int index;
    const char* name;
    const char* bare;
    const char* joined;
  };
  const View views[] = {
      {TF_Xsdjcx::Documents, "单据表 (a month)",
       "SELECT gl_djh, kh_sn, ls_xsrq, ls_yfje, ls_sfje FROM qmx_lsxsd WHERE ls_status=1 AND ls_xsrq>=? AND "
       "ls_xsrq<=? UNION ALL SELECT gl_djh, kh_sn, th_xsrq, th_yfje, th_sfje FROM qmx_xsthd WHERE th_status=1 AND "
       "th_xsrq>=? AND th_xsrq<=?",
       "SELECT a.gl_djh, a.kh_sn, a.ck_sn, a.u_sn, a.a_name, a.ls_xsrq, a.ls_yfje, a.ls_sfje, a.ls_yhje, a.ls_hkje, "
       "a.ls_note, a.gl_djh2, a.ls_th, k.kh_name, k.kh_jm, k.kh_tele, u.u_name, c.ck_name, a.ht_sn, a.ls_checker, "
       "a.ls_chkrq, a.ls_yf, a.ls_bzf, a.ls_yffs FROM qmx_lsxsd a JOIN qmx_khxx k ON k.kh_sn=a.kh_sn "
       "JOIN qmx_user u ON u.u_sn=a.u_sn JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn WHERE a.ls_status=1 AND "
       "a.ls_xsrq>=? AND a.ls_xsrq<? UNION ALL SELECT b.gl_djh, b.kh_sn, b.ck_sn, b.u_sn, b.a_name, b.th_xsrq, "
       "b.th_yfje, b.th_sfje, 0, b.th_hkje, b.th_note, '', 0, k.kh_name, k.kh_jm, k.kh_tele, u.u_name, c.ck_name, "
       "'', b.th_checker, b.th_chkrq, 0, 0, '' FROM qmx_xsthd b JOIN qmx_khxx k ON k.kh_sn=b.kh_sn "
       "JOIN qmx_user u ON u.u_sn=b.u_sn JOIN qmx_ckxx c ON c.ck_sn=b.ck_sn WHERE b.th_status=1 AND "
       "b.th_xsrq>=? AND b.th_xsrq<? ORDER BY 6 DESC, 1 DESC"},
      {TF_Xsdjcx::Summary, "汇总表 (a month)",
       "SELECT g_sn, sum(gl_sl), sum(gl_zje), sum(gl_je) FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND "
       "gl_kdrq>=? AND gl_kdrq<=? GROUP BY g_sn",
       "SELECT g.id, l.g_sn, max(g.g_name), max(g.dw_name), max(g.g_kc), max(g.gg_name), max(g.color_name), "
       "max(g.g_sccs), max(g.g_bz), max(gc.gc_name), sum(l.gl_sl), sum(l.gl_zje), sum(l.gl_je), sum(l.gl_taxje) "
       "FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
       "JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn WHERE l.gl_flag IN ('xs','xt') AND l.gl_kdrq>=? AND l.gl_kdrq<? GROUP BY g.id, l.g_sn "
       "ORDER BY g.id"},
      {TF_Xsdjcx::Detail, "明细表 (a month)",
       "SELECT * FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=?",
       "SELECT l.*, g.g_kc, g.g_bz, g.g_sccs, gc.gc_name, k.kh_jm, k.kh_tele, k.kh_lxr, k.kh_address, a.gl_djh2, "
       "a.ls_note, b.th_note FROM qmx_goodslist l LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn "
       "LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn LEFT JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn "
       "LEFT JOIN qmx_lsxsd a ON a.gl_djh=l.gl_djh AND l.gl_flag='xs' "
       "LEFT JOIN qmx_xsthd b ON b.gl_djh=l.gl_djh AND l.gl_flag='xt' "
       "WHERE l.gl_flag IN ('xs','xt') AND l.gl_kdrq>=? AND l.gl_kdrq<? "
       "ORDER BY l.gl_kdrq DESC, l.gl_flag DESC, l.gl_djh DESC, l.id DESC"},
      {TF_Xsdjcx::Cells, "颜色尺码 (a month)",
       "SELECT * FROM qmx_goodslistmx WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=?",
       "SELECT m.id, l.gl_kdrq, l.gl_flag, l.gl_djh, l.g_sn, g.g_name, g.gg_name, c.color_name, z.cm_name, m.gl_sl, "
       "l.gl_dj, m.gl_dj, l.gl_dzl, g.dw_name, gc.gc_name, g.g_sccs, l.ck_name, l.u_name, l.ghs_name, l.gl_note, "
       "a.ls_note, b.th_note FROM qmx_goodslistmx m JOIN qmx_goodslist l ON l.gl_djh=m.gl_djh AND l.g_sn=m.g_sn "
       "AND l.tid=m.tid LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
       "LEFT JOIN qmx_color c ON c.color_sn=m.color_sn LEFT JOIN qmx_cm z ON z.cm_sn=m.cm_sn "
       "LEFT JOIN qmx_lsxsd a ON a.gl_djh=l.gl_djh AND l.gl_flag='xs' "
       "LEFT JOIN qmx_xsthd b ON b.gl_djh=l.gl_djh AND l.gl_flag='xt' "
       "WHERE l.gl_flag IN ('xs','xt') AND l.gl_kdrq>=? AND l.gl_kdrq<? "
       "ORDER BY l.gl_kdrq DESC, l.gl_flag DESC, l.gl_djh DESC, m.id DESC"},
  };
  QStringList plans;
  for (const View& v : views) {
    q.setCurrentView(v.index);  // warm: the pages in the cache
    const double screen = medianMs([&] { q.search(); });
    db::Params p = month;
    if (v.index == TF_Xsdjcx::Documents) p += month;
    const double plain = medianMs([&] { db.query(v.bare, p); });
    // The joined floor takes the range as the view now writes it: to the next day.
    db::Params range{QStringLiteral("2025-12-01"), QStringLiteral("2026-01-01")};
    if (v.index == TF_Xsdjcx::Documents) range += range;
    const double joined = medianMs([&] { db.query(v.joined, range); });
    const double statement = medianMs([&] { db.query(q.view(v.index).query(q.filters())); });
    row(engine, v.name, screen, statement, plain, joined, q.mainRows(v.index).size());
    plans.push_back(v.name);
    for (const QString& line : shopbuilder::planOf(db, q.view(v.index).query(q.filters()))) plans.push_back("  " + line);
  }
  q.setDates(QDate(2025, 1, 1), QDate(2025, 12, 31));
  q.setCurrentView(TF_Xsdjcx::Chart);
  const double chart = medianMs([&] { q.search(); }, 3);
  const double plainChart = medianMs([&] {
    db.query("SELECT substr(gl_kdrq,1,10), sum(gl_sl), sum(gl_zje), sum(gl_lr) FROM qmx_goodslist "
             "WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=? GROUP BY substr(gl_kdrq,1,10)",
             {QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31 99")});
  }, 3);
  row(engine, "统计图 (the year, by day)", chart, -1, plainChart, -1, int(q.chartPoints().size()));

  const QDate cancelDay = QDate::fromString(kCancelDay, "yyyy-MM-dd");
  q.setDates(cancelDay, cancelDay);
  q.setCurrentView(TF_Xsdjcx::Documents);
  msg::ScriptedMessages answers;
  for (int i = 0; i < 4; ++i) answers.answer(msg::Answer::Yes);
  const int listed = q.mainRows(TF_Xsdjcx::Documents).size();
  const double cancel = ms([&] { q.btnQbqxClick(); });
  const int left = db.scalar("SELECT count(*) FROM qmx_lsxsd WHERE ls_status=1 AND ls_xsrq=?", {kCancelDay}).toInt();
  row(engine, "全部取消 (200 sales of 5 lines)", cancel, -1, 0, -1, listed - left);
  if (left != 0) std::fprintf(stderr, "%d documents were not cancelled: %s\n", left, qPrintable(answers.last()));
  // The views' plans after the table, to show which indexes they go through.
  shopbuilder::printPlans(engine, plans, "plans of the month's views");
  forms::destroyAll();
}

}  // namespace

int main(int argc, char** argv) {
  return benchpg::runScreenBench(
      argc, argv,
      {.serverPrefix = QStringLiteral("garm_bench_xscx_"),
       .fill = fill,
       .filled =
           [](qint64 ms) {
             return QStringLiteral("filled %1 documents, %2 ledger lines in %3 ms")
                 .arg(kDocs + kCancelled)
                 .arg(kDocs * 10 + kCancelled * 5)
                 .arg(ms);
           },
       .header = QString::asprintf("%-10s %-34s %10s %10s %10s %6s %10s %6s %9s", "engine", "view", "screen ms",
                                   "stmt ms", "bare ms", "ratio", "joined ms", "ratio", "rows"),
       // GARM_BENCH_KEEP names a file the filled shop is copied to, for a look at the plans.
       .prepare =
           [] {
             if (const QString keep = qEnvironmentVariable("GARM_BENCH_KEEP"); !keep.isEmpty()) {
               QFile::remove(keep);
               QFile::copy(paths::dataFile("qmx.mdb"), keep);
             }
           },
       .run = run});
}
