// Opening the customer statement of one customer with 10^4 audited
// documents of a year (goal: under 1 s, the grid filled and the first
// document's lines loaded), against the bare SELECT of the same header
// rows. GARM_BENCH_SCALE scales the documents. With GARM_PG_HOST,
// GARM_PG_PORT and GARM_PG_USER naming a server the same runs on a copy
// there, dropped at the end.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/pgserver.h"
#include "bench/scale.h"
#include "bench/servercopy.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/schema/schema.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "finance/statements/wlzwkh.h"
#include "platform/base/paths.h"
#include "platform/ui/forms.h"

namespace {

// The floor of 1000 applies to small scales: at 0.01 the product is 100 and 1000 documents are
// still filled. The time limit in run() does not scale along.
const int kDocs = std::max(1000, int(10000 * bench::scale()));

// Writes one customer's year in a single transaction: per document a header, three goods lines and
// one partner-ledger row carrying the balance so far.
void fill(db::Database& db) {
  db::ScopedTransaction t(db);
  db.exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid) VALUES ('K00001', '大客户', 'DKH', 0)");
  const QDate start(2026, 1, 1);
  double balance = 0;
  for (int i = 0; i < kDocs; ++i) {
    // Remainders 0 to 8 are sales and 9 is a return, so each full ten documents hold nine sales
    // and one return.
    const bool sale = i % 10 != 9;
    const QString no = (sale ? QStringLiteral("XS") : QStringLiteral("XT")) + QString::number(i).rightJustified(8, '0');
    // Integer division spreads the documents over day offsets 0 to 359 in rising order. With 10000
    // documents, number 9999 gives 359, which is 26 December, still inside the period that run()
    // sets.
    const QString day = start.addDays(i * 360 / kDocs).toString("yyyy-MM-dd") + QStringLiteral(" 10:00:00");
    const double amount = sale ? 120.0 : -40.0;
    if (sale)
      db.exec("INSERT INTO qmx_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, "
              "ls_status, a_name) VALUES (?, 'K00001', '100001', '100001', ?, ?, 20, 0, 0, 1, 'admin')",
              {no, day, amount});
    else
      db.exec("INSERT INTO qmx_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_xsrq, th_yfje, th_sfje, th_hkje, th_status, "
              "a_name) VALUES (?, 'K00001', '100001', '100001', ?, ?, 0, 0, 1, 'admin')",
              {no, day, amount});
    for (int l = 0; l < 3; ++l)
      db.exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_dj, gl_sl, gl_je, gl_zje, "
              "ck_sn, ghs_sn, ghs_name) VALUES (?, ?, ?, 'G1', '商品', 40, 1, 40, 40, '100001', 'K00001', '大客户')",
              {sale ? "xs" : "xt", no, day});
    // A sale of 120 with 20 received leaves 100 owing; a return takes off 40. Ten documents thus
    // add 9 * 100 - 40 = 860.
    balance += sale ? 100 : -40;
    db.exec("INSERT INTO qmx_ysyfk (k_type, k_ghskh, k_rq, k_ljje, gl_djh) VALUES ('kh', 'K00001', ?, ?, ?)",
            {day, balance, no});
  }
  t.commit();
}

// Needs dm() connected to a filled database, since both the screen and the bare SELECT read
// through it.
void run(const char* engine) {
  TF_WlzwKh& w = forms::get<TF_WlzwKh>();
  state::handOverText = QStringLiteral("大客户");
  state::curCustomerSn = QStringLiteral("K00001");
  QElapsedTimer timer;
  timer.start();
  w.FormActivate();
  w.docsPage()->setDates(QDate(2026, 1, 1), QDate(2026, 12, 31));
  w.statementQuery();
  // Read before the rows are counted, so the count stays out of the measured time.
  const qint64 open = timer.elapsed();
  const int rows = w.docsPage()->mainRows(0).size();
  timer.restart();
  const db::ResultSet bare = dm().db().query(
      "SELECT gl_djh, ls_xsrq, ls_yfje, ls_sfje FROM qmx_lsxsd WHERE kh_sn='K00001' UNION ALL "
      "SELECT gl_djh, th_xsrq, th_yfje, th_sfje FROM qmx_xsthd WHERE kh_sn='K00001'");
  const qint64 bareMs = timer.elapsed();
  // The verdict is only printed: a SLOW run does not change the exit code.
  std::printf("%-10s %-28s %10lld %10lld %8d %s\n", engine, "customer statement (open)", open, bareMs, rows,
              open < 1000 ? "ok" : "SLOW");
  (void)bare;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
  // before that. A value already given is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  paths::ensureProgramFolders();
  const QString file = paths::dataFile("qmx.mdb");
  {
    // A connection of its own, closed before the file is copied to a server or opened through
    // dm().
    db::Database made;
    made.open(file, true);
    schema::createAllTables(made);
    fill(made);
    made.close();
  }
  state::curOperatorName = QStringLiteral("admin");
  state::curRoleSn = state::kAdminRole;
  settings::canSeeCost = true;
  settings::canSeeSalePrice = true;
  std::printf("%-10s %-28s %10s %10s %8s\n", "engine", "view", "open ms", "bare ms", "rows");
  QString server;
  // Copied before the SQLite run, so the server gets the data as filled.
  if (benchpg::serverGiven()) server = benchpg::copyToServer(file, QStringLiteral("garm_bench_wlzw_"));
  dm().connectDB("qmx.mdb");
  run("sqlite");
  if (!server.isEmpty()) {
    dm().closeConnections();
    dm().setServer(benchpg::serverFor(server));
    dm().connectDB("qmx.mdb");
    run("postgresql");
    // PostgreSQL refuses to drop a database that still has sessions, so the connections close
    // first.
    dm().closeConnections();
    benchpg::dropDatabase(server);
  }
  return 0;
}
