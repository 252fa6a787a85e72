// The salespeople's commission on a shop of a year with 10^6 ledger rows
// (10^5 audited sales and returns of ten lines each, their sales lines and
// partner-ledger rows, receipts): the summary for one month and for all
// time, cold and warm, by both rule sets, against the bare SELECTs of the
// rows its statements read (each source statement's rows as plainly as SQL
// reads them, without joins or grouping); the detail table alike.
// GARM_BENCH_SCALE scales the shop; GARM_PG_HOST, GARM_PG_PORT and
// GARM_PG_USER add a run on a server copy.
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <functional>

#include "bench/enginerun.h"
#include "bench/scale.h"
#include "bench/timing.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/base/wallclock.h"
#include "reports/rules/commission.h"

namespace {

const int kDocuments = std::max(1000, int(100000 * bench::scale()));
const int kLinesPerDocument = 10;
const int kStaff = 20, kGoods = 2000;
const QDate kToday(2025, 12, 20);

QString code(const char* prefix, int n) { return QString::fromLatin1(prefix) + QString::number(n).rightJustified(6, '0'); }

void fill(db::Database& db) {
  db::ScopedTransaction t(db);
  // A third of the staff on the amount, a third on profit above 5, a
  // third on every line's profit.
  for (int s = 0; s < kStaff; ++s)
    db.exec("INSERT INTO qmx_user (u_sn, u_name, u_jm, u_tcfs, u_tc, u_zdlr, u_xs, u_jy) VALUES (?,?,?,?,?,?,1,0)",
            {code("U", s), QStringLiteral("员工%1").arg(s), code("U", s), s % 3 == 0 ? 0 : 1, 5 + s % 3,
             s % 3 == 1 ? 5.0 : 0.0});
  db.exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm) VALUES ('K1','客户','KH')");
  // A quarter of the goods in each commission class.
  for (int g = 0; g < kGoods; ++g)
    db.exec("INSERT INTO qmx_goods (g_sn, g_name, g_jm, g_jy, g_tclb, g_tc, dw_name) VALUES (?,?,?,0,?,5,'件')",
            {code("G", g), QStringLiteral("商品%1").arg(g) + (g % 50 == 0 ? QStringLiteral("(赠品)") : QString()),
             code("G", g), g % 4});
  const QDate first(2025, 1, 1);
  for (int d = 0; d < kDocuments; ++d) {
    const QString day = first.addDays(qint64(d) * 354 / kDocuments).toString("yyyy-MM-dd");
    const bool back = d % 10 == 7;
    const QString no = (back ? QStringLiteral("XT") : QStringLiteral("XS")) + QString::number(d).rightJustified(10, '0');
    const int s = d % kStaff;
    const double sign = back ? -1 : 1, total = 10.8 * kLinesPerDocument * sign;
    if (back)
      db.exec("INSERT INTO qmx_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, u_sn, th_status) "
              "VALUES (?,'K1','100001',?,?,?,?,1)",
              {no, day, total, total, code("U", s)});
    else
      db.exec("INSERT INTO qmx_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_status) "
              "VALUES (?,'K1','100001',?,?,?,?,1)",
              {no, day, total, d % 3 == 0 ? total - 20 : total, code("U", s)});
    db.exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_type, k_djlx, u_sn, k_ghskh) "
            "VALUES (?,?,?,?,'kh',?,?,'K1')",
            {no, day, total, !back && d % 3 == 0 ? total - 20 : total, back ? "XT" : "XS", code("U", s)});
    if (d % 10 == 0)
      db.exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_type, k_djlx, u_sn, k_ghskh) "
              "VALUES (?,?,0,20,'kh','SK',?,'K1')",
              {"SK" + no.mid(2), day, code("U", s)});
    for (int l = 0; l < kLinesPerDocument; ++l) {
      const QString g = code("G", (d * 7 + l * 13) % kGoods);
      if (back)
        db.exec("INSERT INTO qmx_xsthsp (gl_djh, g_sn, th_sl, th_zje) VALUES (?,?,1,10.8)", {no, g});
      else
        db.exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, t_zp) VALUES (?,?,1,10.8,'')", {no, g});
      db.exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_dj, gl_dzl, gl_sl, gl_je, "
              "gl_zje, gl_cbj, gl_zcb, gl_lr, ck_sn, ck_name, ghs_sn, ghs_name, u_name, a_name) "
              "VALUES (?,?,?,?,?,12,0.9,?,?,?,5,?,?,'100001','默认仓库','K1','客户',?,'admin')",
              {back ? "xt" : "xs", no, day, g, g, sign, 10.8 * sign, 10.8 * sign, 5 * sign, 5.8 * sign,
               QStringLiteral("员工%1").arg(s)});
    }
  }
  t.commit();
  if (db.engine() == db::Engine::Sqlite) db.exec("ANALYZE");
}

using benchtime::ms;
double medianMs(const std::function<void()>& f) { return benchtime::medianMs(f, 3); }

void row(const char* engine, const QString& what, double routine, double bare, int rows) {
  std::printf("%-10s %-36s %10.1f %10.1f %6.2f %7d\n", engine, qPrintable(what), routine, bare,
              bare > 0 ? routine / bare : 0, rows);
  std::fflush(stdout);
}

// What each of the summary's source statements reads: the partner-ledger
// rows of the period three times (sales, returns, receipts), the lines of
// the period's sales and returns, and the ledger rows of the period once
// for each of the four profit statements and the three goods kinds.
double bareSummary(const db::Params& p) {
  db::Database& db = dm().db();
  double total = 0;
  const QString partner = "SELECT gl_djh, u_sn, k_yfje, k_sfje, k_djlx FROM qmx_ysyfk WHERE k_type='kh' AND k_rq>=? AND k_rq<=?";
  for (int i = 0; i < 3; ++i) total += ms([&] { db.query(partner, p); });
  total += ms([&] {
    db.query("SELECT d.u_sn, s.g_sn, s.ls_zje, s.t_zp FROM qmx_lsxsd d JOIN qmx_lsxssp s ON s.gl_djh=d.gl_djh "
             "WHERE d.ls_xsrq>=? AND d.ls_xsrq<=?",
             p);
  });
  total += ms([&] {
    db.query("SELECT d.u_sn, s.g_sn, s.th_zje FROM qmx_xsthd d JOIN qmx_xsthsp s ON s.gl_djh=d.gl_djh "
             "WHERE d.th_xsrq>=? AND d.th_xsrq<=?",
             p);
  });
  const QString ledger = "SELECT u_name, g_sn, g_name, gl_dj, gl_dzl, gl_cbj, gl_sl, gl_zje, gl_lr FROM qmx_goodslist "
                         "WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=?";
  for (int i = 0; i < 7; ++i) total += ms([&] { db.query(ledger, p); });
  return total;
}

void run(const char* engine) {
  namespace commission = reports::commission;
  struct Range {
    const char* name;
    QDate from, to;
  };
  const Range ranges[] = {{"本月", QDate(2025, 12, 1), kToday}, {"所有时间", QDate(2000, 1, 1), QDate(9999, 12, 31)}};
  for (const Range& r : ranges) {
    const db::Params p{r.from.toString("yyyy-MM-dd"), r.to.toString("yyyy-MM-dd") + " 23:59:59"};
    for (commission::Variant v : {commission::Variant::BackOffice, commission::Variant::Till}) {
      commission::Options o;
      o.from = r.from;
      o.to = r.to;
      o.variant = v;
      o.operatorName = QStringLiteral("admin");
      const QString what = QStringLiteral("%1 %2").arg(v == commission::Variant::Till ? "POS提成" : "业务员提成",
                                                        QString::fromUtf8(r.name));
      dm().closeConnections();
      dm().connectDB("qmx.mdb");
      int rows = 0;
      const double cold = ms([&] { rows = commission::summary(dm().db(), o).size(); });
      dm().closeConnections();
      dm().connectDB("qmx.mdb");
      const double bareCold = bareSummary(p);
      const double warm = medianMs([&] { rows = commission::summary(dm().db(), o).size(); });
      double bareWarm = 0;
      {
        std::vector<double> runs;
        for (int i = 0; i < 3; ++i) runs.push_back(bareSummary(p));
        std::sort(runs.begin(), runs.end());
        bareWarm = runs[1];
      }
      row(engine, what + " cold", cold, bareCold, rows);
      row(engine, what + " warm", warm, bareWarm, rows);
    }
    commission::Options o;
    o.from = r.from;
    o.to = r.to;
    o.operatorName = QStringLiteral("admin");
    int rows = 0;
    const double detail = medianMs([&] { rows = dm().db().query(commission::detailRows(dm().db(), o)).size(); });
    // The detail reads the partner-ledger rows thrice (sales, returns,
    // receipts) plus once for the owing rows and the ledger rows five times.
    double bare = 0;
    for (int i = 0; i < 4; ++i)
      bare += ms([&] {
        dm().db().query("SELECT gl_djh, u_sn, k_rq, k_yfje, k_sfje, k_ghskh FROM qmx_ysyfk WHERE k_type='kh' AND "
                        "k_rq>=? AND k_rq<=?",
                        p);
      });
    for (int i = 0; i < 5; ++i)
      bare += ms([&] {
        dm().db().query("SELECT u_name, g_sn, g_name, dw_name, gg_name, color_name, gl_djh, gl_kdrq, ghs_sn, ghs_name, "
                        "gl_sl, gl_taxdj, gl_zje, gl_lr, gl_dj, gl_cbj, gl_zcb FROM qmx_goodslist WHERE gl_flag IN "
                        "('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=?",
                        p);
      });
    row(engine, QStringLiteral("提成明细表 %1 warm").arg(QString::fromUtf8(r.name)), detail, bare, rows);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  wallclock::setSource([] { return QDateTime(kToday, QTime(12, 0)); });
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  paths::ensureProgramFolders();
  const qint64 filled = benchpg::makeShop(paths::dataFile("qmx.mdb"), fill);
  std::fprintf(stderr, "filled %d ledger rows in %lld ms\n", kDocuments * kLinesPerDocument, filled);
  state::curOperatorName = QStringLiteral("admin");
  state::curRoleSn = state::kAdminRole;
  std::printf("%-10s %-36s %10s %10s %6s %7s\n", "engine", "routine, period", "routine ms", "bare ms", "ratio",
              "rows");
  benchpg::runOnEngines(QStringLiteral("garm_bench_commission_"), run);
  return 0;
}
