// The back office's till reports on a shop of a year with 10^6 till lines
// (four to a document; every tenth document a till return, every fiftieth
// a held sale) and their 10^6 till ledger rows: each screen's main views on
// "本月" and "所有时间", warm (the median of three, the screen, its query
// and the bare SELECT in turn), rows read and put into the grid, against the
// bare SELECT of the rows the view reads (the same table, period, order and
// grouping, without the joins and the conditions of the screen; a view
// with a lower grid with the bare SELECT of its first row's details), as
// wall time and as this thread's CPU time ("s.cpu", "q.cpu"). A view whose
// bare SELECT is not the same work has beside it a "same rows" floor too:
// the statement written by hand for exactly its rows and columns in its
// order, checked against the screen's rows (count and a checksum of every
// cell) before it is timed, its lower grid read as the bare SELECT's.
// GARM_BENCH_SCALE scales the shop; with GARM_PG_HOST, GARM_PG_PORT and
// GARM_PG_USER naming a server the same runs on a copy there. Then the
// plans of the statements. First, the memory peak of searching the largest
// lists again.
// GARM_BENCH_ONLY runs only the cases whose name holds it (or one of its
// parts between '|'); GARM_BENCH_KEEP names a file the filled shop is
// copied to, for a look at the plans, and GARM_BENCH_SHOP such a file to
// take the shop from instead of filling it.
#include <QDate>
#include <QFile>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/rowcheck.h"
#include "bench/scale.h"
#include "bench/screenbench.h"
#include "bench/shopbuilder.h"
#include "bench/timing.h"
#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "platform/base/paths.h"
#include "platform/ui/forms.h"
#include "reports/till/posxs_hy.h"
#include "reports/till/posxs_lsz.h"
#include "reports/till/posxs_ph.h"
#include "reports/till/posxs_sytj.h"
#include "reports/tillgoods/posxs_tj.h"

namespace {

const int kLines = std::max(10000, int(1000000 * bench::scale()));
const int kGoods = 2000, kMembers = 1000, kCashiers = 10, kClasses = 20;
const QDate kToday(2025, 12, 20);

using shopbuilder::code;

// A shop kept by GARM_BENCH_KEEP taken again, in place of filling one.
bool reuseKept(db::Database& db) {
  const QString kept = qEnvironmentVariable("GARM_BENCH_SHOP");
  if (kept.isEmpty()) return false;
  db.exec("ATTACH DATABASE ? AS kept", {kept});
  {
    db::ScopedTransaction t(db);
    // The kept shop has the tables of this one.
    for (const QString& table : db.tables()) {
      if (!table.startsWith(QLatin1String("qmx"))) continue;
      db.exec("DELETE FROM main." + table);
      db.exec("INSERT INTO main." + table + " SELECT * FROM kept." + table);
    }
    t.commit();
  }
  db.exec("DETACH DATABASE kept");
  db.exec("ANALYZE");
  return true;
}

void fill(db::Database& db) {
  if (reuseKept(db)) return;
  db::ScopedTransaction t(db);
  shopbuilder::goodsClasses(db, kClasses);
  shopbuilder::goods(db, {.count = kGoods, .classes = kClasses});
  for (int m = 0; m < kMembers; ++m)
    db.exec("INSERT INTO qmx_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hy_mobile, hl_sn) VALUES (?,?,?,?,?,'100001')",
            {code("M", m), code("8", m), QStringLiteral("会员%1").arg(m), code("HY", m), code("138", m)});
  for (int a = 0; a < kCashiers; ++a)
    db.exec("INSERT INTO qmx_admin (a_sn, a_name, r_sn, a_pwd, a_jy, a_jyt) VALUES (?,?,'100001','',0,0)",
            {QStringLiteral("%1").arg(a + 10), QStringLiteral("收银员%1").arg(a)});
  const QDate first(2025, 1, 1);
  const int documents = kLines / 4;
  for (int d = 0; d < documents; ++d) {
    const bool back = d % 10 == 3, isHeld = d % 50 == 7;
    const double sign = back ? -1 : 1;
    const QString at =
        first.addDays(qint64(d) * 354 / documents).toString("yyyy-MM-dd") + QStringLiteral(" %1:%2:00")
            .arg(9 + d % 10, 2, 10, QChar('0')).arg(d % 60, 2, 10, QChar('0'));
    const QString no = QStringLiteral("%1%2").arg(back ? "XT" : "XS").arg(d, 11, 10, QChar('0'));
    const QString cashier = QStringLiteral("收银员%1").arg(d % kCashiers);
    const QString member = d % 3 == 0 ? code("M", d % kMembers) : QString();
    db.exec("INSERT INTO qmx_posxsd (gl_djh, hy_sn, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, pos_mlje, a_name, "
            "u_sn, pos_note, pos_xj, pos_czk, pos_yhk, pos_djq, pos_wxje, pos_zfbje, pos_zlje, pos_bcjf) "
            "VALUES (?,?,?,'100001','100001',?,?,0,?,'100001',?,?,0,0,0,0,0,0,0)",
            {no, member, at, 400 * sign, isHeld ? 0 : 400 * sign, cashier, isHeld ? "gd" : "", isHeld ? 0 : 400 * sign});
    for (int l = 0; l < 4; ++l) {
      const QString g = code("G", (d * 4 + l) * 7 % kGoods);
      db.exec("INSERT INTO qmx_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, t_zp, a_name, pos_dzl, pos_cbj, "
              "pos_zcb, pos_zhje) VALUES (?,?,100,?,?,'',?,1,50,?,?)",
              {no, g, sign, 100 * sign, cashier, 50 * sign, 100 * sign});
      if (isHeld) continue;
      db.exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, gg_name, color_name, dw_name, "
              "gl_dj, gl_sl, gl_je, gl_zje, gl_cbj, gl_zcb, gl_lr, ck_sn, ck_name, ghs_sn, u_name, a_name, gl_fdmc) "
              "VALUES (?,?,?,?,?,?,'L','黑色','件',100,?,?,?,50,?,?,'100001','默认仓库','100001','经办人',?,'99')",
              {back ? "xt" : "xs", no, at.left(10), g, g, g, sign, 100 * sign, 100 * sign, 50 * sign, 50 * sign,
               cashier});
    }
  }
  t.commit();
  if (db.engine() == db::Engine::Sqlite) db.exec("ANALYZE");
}

using benchtime::ms;

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The medians of wall and of this thread's CPU time of each step, the steps
// taken in turn so that the load of a shared machine falls on all alike. The
// CPU time leaves out the server's part and moves less with the load.
struct Times {
  double wall, cpu;
};

std::vector<Times> interleaved(const std::vector<std::function<void()>>& steps, int runs) {
  std::vector<std::vector<double>> wall(steps.size()), cpu(steps.size());
  for (int r = 0; r < runs; ++r) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const double c0 = threadCpuMs();
      wall[i].push_back(ms(steps[i]));
      cpu[i].push_back(threadCpuMs() - c0);
    }
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<Times> out;
  for (size_t i = 0; i < steps.size(); ++i) out.push_back({median(wall[i]), median(cpu[i])});
  return out;
}

// This process's resident and peak resident memory in MB, from
// /proc/self/status; clearPeak starts the peak again from the current size.
double statusMb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

void clearPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

const char* const kHeaders = " FROM qmx_posxsd WHERE pos_xsrq>=? AND pos_xsrq<=?";
const char* const kTillRows =
    " FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND gl_fdmc='99' AND gl_kdrq>=? AND gl_kdrq<=?";
const char* const kLinesOfHeaders =
    " FROM qmx_posxssp m JOIN qmx_posxsd d ON d.gl_djh=m.gl_djh WHERE d.pos_xsrq>=? AND d.pos_xsrq<=?";

// A view with a lower grid reads its first row's details too: its own
// query and its bare SELECT then count both statements.
using LowerBare = std::function<db::Statement(const db::ResultSet& rows, const db::Params& period)>;

struct Case {
  const char* name;
  std::function<stats::StatsScreen&()> screen;
  int view;
  QString bare;
  LowerBare bareLower = {};
  // The screen's rows by hand, on the bench's period; empty: none.
  QString sameRows = {};
  // The screen's first row's details by hand; empty: the bare SELECT's.
  LowerBare sameLower = {};
  // Turns of each step: more for a view of a few milliseconds, whose
  // median of three moves with the machine's load.
  int turns = 3;
};

// A till header's number, time and tenders, as the till lists show them.
constexpr auto kTenders =
    "d.gl_djh, d.pos_xsrq, d.pos_yfje, d.pos_sfje, d.pos_mlje, d.pos_xj, d.pos_czk, d.pos_yhk, d.pos_djq, "
    "d.pos_wxje, d.pos_zfbje, d.pos_zlje, d.pos_note";

void run(const char* engine) {
  const Case cases[] = {
      {"POS销售流水账 单据流水表", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Lsz>(); },
       TF_Posxs_Lsz::Documents, QStringLiteral("SELECT *") + kHeaders + " ORDER BY pos_xsrq DESC", {},
       // Every header with an existing warehouse, its salesperson and
       // member where they exist.
       QStringLiteral("SELECT ") + kTenders +
           ", d.pos_yhzkje, d.a_name, coalesce(u.u_name,''), coalesce(h.hy_bh,''), coalesce(h.hy_name,'') "
           "FROM qmx_posxsd d JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qmx_user u ON u.u_sn=d.u_sn "
           "LEFT JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn WHERE d.pos_xsrq>=? AND d.pos_xsrq<=? "
           "ORDER BY d.pos_xsrq DESC, d.id DESC"},
      // In the order the grid shows them, as the takings detail's.
      {"POS销售流水账 商品明细表", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Lsz>(); },
       TF_Posxs_Lsz::Lines, QStringLiteral("SELECT m.*, d.pos_xsrq, d.hy_sn") + kLinesOfHeaders +
                                " ORDER BY d.pos_xsrq DESC, m.id", {},
       // The lines of headers with an existing warehouse, of existing
       // goods, the member where there is one.
       QStringLiteral("SELECT m.gl_djh, m.g_sn, m.pos_dj, m.pos_sl, m.pos_zje, m.pos_dzl, "
                      "coalesce(g.g_name,'') || coalesce(m.t_zp,''), g.dw_name, g.gg_name, d.pos_xsrq, "
                      "coalesce(h.hy_bh,''), coalesce(h.hy_name,'') FROM qmx_posxsd d "
                      "JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn "
                      "JOIN qmx_posxssp m ON m.gl_djh=d.gl_djh JOIN qmx_goods g ON g.g_sn=m.g_sn "
                      "WHERE d.pos_xsrq>=? AND d.pos_xsrq<=? ORDER BY d.pos_xsrq DESC, m.id")},
      {"POS 销售排行 商品", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Ph>(); }, TF_Posxs_Ph::Goods,
       QStringLiteral("SELECT g_sn, max(g_name), sum(gl_sl), sum(gl_zje), sum(gl_lr)") + kTillRows +
           " GROUP BY g_sn ORDER BY g_sn"},
      {"POS 销售排行 收银员", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Ph>(); },
       TF_Posxs_Ph::Cashiers,
       QStringLiteral("SELECT a_name, sum(gl_sl), sum(gl_zje), sum(gl_lr)") + kTillRows + " GROUP BY a_name"},
      {"POS 销售排行 类别", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Ph>(); }, TF_Posxs_Ph::Classes,
       QStringLiteral("SELECT g.gc_sn, sum(l.gl_sl), sum(l.gl_zje), sum(l.gl_lr) FROM qmx_goodslist l JOIN qmx_goods g "
                      "ON g.g_sn=l.g_sn WHERE l.gl_flag IN ('xs','xt') AND l.gl_fdmc='99' AND l.gl_kdrq>=? AND "
                      "l.gl_kdrq<=? GROUP BY g.gc_sn")},
      {"会员消费统计 销售单据表", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Hy>(); },
       TF_Posxs_Hy::Documents, QStringLiteral("SELECT *") + kHeaders + " AND hy_sn<>'' ORDER BY pos_xsrq DESC",
       [](const db::ResultSet& rows, const db::Params&) {
         return db::Statement{"SELECT * FROM qmx_posxssp WHERE gl_djh=? ORDER BY id", {rows.value(0, "gl_djh")}};
       },
       // Paid sales and returns of members that exist, with their level
       // and an existing warehouse.
       QStringLiteral("SELECT d.gl_djh, d.pos_xsrq, d.pos_yfje, d.pos_sfje, d.pos_mlje, d.pos_xj, d.pos_czk, "
                      "d.pos_yhk, d.pos_djq, d.pos_wxje, d.pos_zfbje, d.pos_zlje, d.pos_note, d.pos_bcjf, d.a_name, "
                      "h.hy_bh, h.hy_name, h.hy_mobile, f.hl_name, CASE WHEN substr(d.gl_djh,1,2)='XT' THEN "
                      "'销售退货单' ELSE '商品销售单' END FROM qmx_posxsd d JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn "
                      "JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qmx_hyfl f ON f.hl_sn=h.hl_sn "
                      "WHERE d.pos_xsrq>=? AND d.pos_xsrq<=? AND coalesce(d.pos_note,'')<>'gd' "
                      "ORDER BY d.pos_xsrq DESC, d.id DESC")},
      {"会员消费统计 销售商品汇总", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Hy>(); },
       TF_Posxs_Hy::Goods,
       QStringLiteral("SELECT l.*") + " FROM qmx_goodslist l JOIN qmx_posxsd d ON d.gl_djh=l.gl_djh WHERE "
                                      "d.hy_sn<>'' AND l.gl_kdrq>=? AND l.gl_kdrq<=? ORDER BY l.gl_kdrq DESC"},
      {"收银员收银统计 明细表", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Sytj>(); },
       TF_Posxs_Sytj::Detail, QStringLiteral("SELECT m.*, d.pos_xsrq") + kLinesOfHeaders +
                                  " ORDER BY m.gl_djh DESC, m.id"},
      {"收银员收银统计 汇总表", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Sytj>(); },
       TF_Posxs_Sytj::Summary,
       QStringLiteral("SELECT a_name, sum(pos_yfje), sum(pos_sfje)") + kHeaders + " GROUP BY a_name",
       [](const db::ResultSet& rows, const db::Params& period) {
         return db::Statement{QStringLiteral("SELECT *") + kHeaders + " AND a_name=? ORDER BY pos_xsrq DESC",
                              {period[0], period[1], rows.value(0, "a_name")}};
       },
       // Paid sales and returns of an existing warehouse summed per
       // cashier, of cashiers still operators; below, the first cashier's
       // paid documents with the member where there is one.
       QStringLiteral("SELECT max(a.a_sn), t.a_name, sum(t.yfje), sum(t.sfje) FROM (SELECT d.a_name, "
                      "sum(d.pos_yfje) AS yfje, sum(d.pos_sfje) AS sfje FROM qmx_posxsd d "
                      "JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn WHERE d.pos_xsrq>=? AND d.pos_xsrq<=? "
                      "AND coalesce(d.pos_note,'')<>'gd' GROUP BY d.a_name) t "
                      "JOIN qmx_admin a ON a.a_name=t.a_name GROUP BY t.a_name ORDER BY t.a_name"),
       [](const db::ResultSet& rows, const db::Params& period) {
         return db::Statement{QStringLiteral("SELECT ") + kTenders +
                                  ", coalesce(h.hy_bh,''), coalesce(h.hy_name,'') FROM qmx_posxsd d "
                                  "LEFT JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn WHERE d.a_name=? AND d.pos_xsrq>=? "
                                  "AND d.pos_xsrq<=? AND coalesce(d.pos_note,'')<>'gd' "
                                  "ORDER BY d.pos_xsrq DESC, d.id DESC",
                              {rows.value(0, "a_name"), period[0], period[1]}};
       },
       // A few milliseconds a step: three turns were noise.
       15},
      {"POS 商品销售统计", [] () -> stats::StatsScreen& { return forms::get<TF_Posxs_Tj>(); }, 0,
       QStringLiteral("SELECT m.g_sn, sum(m.pos_sl), sum(m.pos_zje)") + kLinesOfHeaders +
           " GROUP BY m.g_sn ORDER BY m.g_sn"},
  };
  struct Range {
    const char* name;
    QDate from, to;
  };
  const Range ranges[] = {{"本月", QDate(2025, 12, 1), kToday}, {"所有时间", QDate(2000, 1, 1), QDate(9999, 12, 31)}};
  const QStringList only = qEnvironmentVariable("GARM_BENCH_ONLY").split(QLatin1Char('|'), Qt::SkipEmptyParts);
  const auto skipped = [&](const Case& c) {
    return !only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& part) {
      return QString::fromUtf8(c.name).contains(part);
    });
  };
  // The largest lists searched on "所有时间" again while the screen holds
  // that result: how far the peak rises above what the process held, beside
  // the result's own size. Freed memory goes back to the system first, so
  // that the resident size is what is alive.
  std::printf("%-10s %-44s %10s %10s %10s\n", "engine", "screen, view (所有时间, searched again)", "result MB",
              "held MB", "peak +MB");
  for (const Case& c : cases) {
    if (skipped(c) || !QByteArray(c.name).contains("明细表")) continue;
    stats::StatsScreen& s = c.screen();
    s.resize(1366, 740);
    s.activate();
    s.showView(c.view);
    s.setDates(QDate(2000, 1, 1), QDate(9999, 12, 31));
    s.search();
    malloc_trim(0);
    const double held = statusMb("VmRSS:");
    clearPeak();
    s.search();
    const double peak = statusMb("VmHWM:") - held;
    s.setDates(QDate(2030, 1, 1), QDate(2030, 1, 1));
    s.search();
    malloc_trim(0);
    std::printf("%-10s %-44s %10.0f %10.0f %10.0f\n", engine, c.name, held - statusMb("VmRSS:"), held, peak);
    std::fflush(stdout);
  }
  QStringList plans;
  for (const Case& c : cases) {
    if (skipped(c)) continue;
    for (const Range& r : ranges) {
      const db::Params p{r.from.toString("yyyy-MM-dd"), r.to.toString("yyyy-MM-dd") + " 23:59:59"};
      stats::StatsScreen& s = c.screen();
      s.resize(1366, 740);
      s.activate();
      // Entering a tab may reset its period: the period comes after.
      s.showView(c.view);
      s.setDates(r.from, r.to);
      const db::Statement own = s.view(c.view).query(s.filters());
      const auto ownLower = [&] {
        const stats::View& v = s.view(c.view);
        if (v.lowerQuery && s.currentMainRow(c.view) >= 0)
          dm().db().query(v.lowerQuery(s.filters(), s.mainRows(c.view), s.currentMainRow(c.view)));
      };
      const auto bareLower = [&] {
        if (c.bareLower && !s.mainRows(c.view).empty()) dm().db().query(c.bareLower(s.mainRows(c.view), p));
      };
      std::vector<std::function<void()>> steps{[&] { s.search(); },
                                               [&] {
                                                 dm().db().query(own);
                                                 ownLower();
                                               },
                                               [&] {
                                                 dm().db().query(c.bare, p);
                                                 bareLower();
                                               }};
      // The hand statement is timed only when it returns the screen's rows.
      const QString label = QStringLiteral("%1 %2").arg(QString::fromUtf8(c.name), QString::fromUtf8(r.name));
      bool same = !c.sameRows.isEmpty() &&
                  benchrows::sameRows(dm().db(), qPrintable(label + " same rows"), own, {c.sameRows, p});
      // The hand lower grid is checked on the screen's first row.
      if (same && c.sameLower) {
        s.search();
        const stats::View& v = s.view(c.view);
        same = s.currentMainRow(c.view) >= 0 &&
               benchrows::sameRows(dm().db(), qPrintable(label + " same rows, lower grid"),
                                   v.lowerQuery(s.filters(), s.mainRows(c.view), s.currentMainRow(c.view)),
                                   c.sameLower(s.mainRows(c.view), p));
      }
      if (same)
        steps.push_back([&] {
          const auto rows = dm().db().query(c.sameRows, p);
          if (!c.sameLower) bareLower();
          else if (!rows.empty()) dm().db().query(c.sameLower(rows, p));
        });
      const std::vector<Times> t = interleaved(steps, c.turns);
      const Times screen = t[0], query = t[1], bare = t[2];
      const int rows = s.mainRows(c.view).size();
      const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
      std::printf("%-10s %-44s %10.1f %10.1f %10.1f %6.2f %6.2f %6.2f %6.2f %9d\n", engine,
                  qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.name), QString::fromUtf8(r.name))),
                  screen.wall, query.wall, bare.wall, ratio(screen.wall, bare.wall), ratio(query.wall, bare.wall),
                  ratio(screen.cpu, bare.cpu), ratio(query.cpu, bare.cpu), rows);
      if (same) {
        const Times hand = t[3];
        std::printf("%-10s %-44s %10.1f %10.1f %10.1f %6.2f %6.2f %6.2f %6.2f %9d\n", engine,
                    qPrintable(QStringLiteral("%1 %2 (same rows)").arg(QString::fromUtf8(c.name),
                                                                        QString::fromUtf8(r.name))),
                    screen.wall, query.wall, hand.wall, ratio(screen.wall, hand.wall), ratio(query.wall, hand.wall),
                    ratio(screen.cpu, hand.cpu), ratio(query.cpu, hand.cpu), rows);
      }
      std::fflush(stdout);
      if (QLatin1String(r.name) != QLatin1String("本月")) continue;
      plans << QString::fromUtf8(c.name);
      for (const QString& line : shopbuilder::planOf(dm().db(), s.view(c.view).query(s.filters()))) plans << "  " + line;
      if (same) {
        plans << QString::fromUtf8(c.name) + " (same rows)";
        for (const QString& line : shopbuilder::planOf(dm().db(), {c.sameRows, p})) plans << "  " + line;
      }
      if (s.view(c.view).lowerQuery && s.mainRows(c.view).size() > 0) {
        plans << QString::fromUtf8(c.name) + " (lower grid)";
        for (const QString& line : shopbuilder::planOf(
                 dm().db(), s.view(c.view).lowerQuery(s.filters(), s.mainRows(c.view), s.currentMainRow(c.view))))
          plans << "  " + line;
      }
    }
  }
  shopbuilder::printPlans(engine, plans);
  forms::destroyAll();
}

}  // namespace

int main(int argc, char** argv) {
  return benchpg::runScreenBench(
      argc, argv,
      {.serverPrefix = QStringLiteral("garm_bench_till_reports_"),
       .today = kToday,
       .fill = fill,
       .filled = [](qint64 ms) { return QStringLiteral("filled %1 till lines in %2 ms").arg(kLines).arg(ms); },
       .header = QString::asprintf("%-10s %-44s %10s %10s %10s %6s %6s %6s %6s %9s", "engine", "screen, view, period",
                                   "screen ms", "query ms", "bare ms", "screen", "query", "s.cpu", "q.cpu", "rows"),
       .prepare =
           [] {
             if (const QString keep = qEnvironmentVariable("GARM_BENCH_KEEP"); !keep.isEmpty()) {
               QFile::remove(keep);
               QFile::copy(paths::dataFile("qmx.mdb"), keep);
             }
           },
       .run = run});
}
