// The till inside one process, on the offscreen platform (or the X server
// of QT_QPA_PLATFORM=xcb under xvfb-run): from creating the sale screen to
// its painted empty sale, the login answered at once and the start-up work
// included, beside creating and painting a bare Qt window of the same size
// (the process start both share is bench_startup's); and a hot key from its
// press to its action through the window's own key handling. Medians of
// GARM_BENCH_RUNS (default 11). Then, on a shop of 10^5 SKUs and 10^6
// sales rows (GARM_BENCH_SCALE scales it), a scan from Enter in the scan
// box to the line painted in the sale grid: a barcode hit, a count-up, a
// one-hit and a many-hit text search (to the goods list painted), with the
// customer display off and on a pseudo-terminal at 9600 and 2400 baud,
// p50/p95/p99 of GARM_BENCH_SCANS scans each (default 300; a new sale every
// 20 lines), and the query plans of the scan's statements; before them, the
// window's part of a count-up beside a whole reload of the sale (see
// refreshBench) and a scan's session and window parts on a sale of 20
// lines (endToEndBench; also on a copy on the server when GARM_PG_HOST
// names one). Last, on the same shop, the payment of sales of 10 lines
// through the day (see payBench; also on a copy on the server when
// GARM_PG_HOST names one), the return of such a sale beside its
// payment (returnBench), and opening the shift handover over a shift of
// 2,000 sales with 10^6 till headers of other shifts in the table
// (handoverBench).
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "bench/ledgershop.h"
#include "core/state/settings.h"
#include "platform/grid/gridview.h"
#include "till/main/posxs_sele.h"

#include "bench/paintcount.h"
#include "bench/pgserver.h"
#include "bench/servercopy.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/db/failureinjection.h"
#include "core/db/prepared.h"
#include "core/db/statementcount.h"
#include "core/schema/schema.h"
#include "core/state/maker.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "shell/session/login.h"
#include "till/main/posmainform.h"
#include "till/cash/posxs_hb.h"
#include "till/rules/handover.h"
#include "till/rules/settlement.h"
#include "till/rules/tillreturn.h"

namespace {

// What a scanner does to the scan box: the code, then Enter released.
void typeScan(QLineEdit* box, const QString& key) {
  box->setText(key);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(box, &release);
}

int runs() {
  const int n = qEnvironmentVariableIntValue("GARM_BENCH_RUNS");
  return n > 0 ? n : 11;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Creating a window and showing it until its first paint once `ready`
// says its content is there.
double toFirstPaint(const std::function<QWidget*()>& make, const std::function<bool(QWidget*)>& ready = {}) {
  QElapsedTimer t;
  t.start();
  QWidget* w = make();
  Painted painted(w);
  w->resize(1366, 740);
  w->show();
  int before = 0;
  if (ready) {
    while (!ready(w) && t.elapsed() < 10000) QCoreApplication::processEvents();
    before = painted.paints;
    w->update();
  }
  painted.waitFor(before, 5000);
  const double ms = msSince(t);
  delete w;
  QCoreApplication::processEvents();
  return ms;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// GARM_BENCH_SCAN_ONLY stops after the window's and the end-to-end scan
// figures.
bool scanOnly() { return !qEnvironmentVariableIsEmpty("GARM_BENCH_SCAN_ONLY"); }
// GARM_BENCH_PAY_ONLY makes the shop and times its payments alone.
bool payOnly() { return !qEnvironmentVariableIsEmpty("GARM_BENCH_PAY_ONLY"); }

int scans() {
  const int n = qEnvironmentVariableIntValue("GARM_BENCH_SCANS");
  return n > 0 ? n : 300;
}

// A pseudo-terminal as the display's port, its master drained by a thread
// as a display would take the bytes.
struct DrainedPty {
  int master = -1, slave = -1;
  QString path;
  std::atomic<bool> stop{false};
  std::atomic<qint64> bytes{0};
  std::thread reader;
  DrainedPty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    path = QString::fromLocal8Bit(ptsname(master));
    slave = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    reader = std::thread([this] {
      char buf[512];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
          const ssize_t n = ::read(master, buf, sizeof buf);
          if (n > 0) bytes += n;
        }
      }
    });
  }
  ~DrainedPty() {
    stop = true;
    if (reader.joinable()) reader.join();
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
};

// The statements one scan runs, by their query plans (SQLite).
void printPlans(db::Database& db) {
  const char* statements[][2] = {
      {"barcode, goods, stock row, cell",
       "select a.g_sn, k.g_sn, (select s.t_sl from qmx_tkc s where s.g_sn=a.g_sn and s.ck_sn=k.ck_sn and "
       "s.cm_sn=t.cm_sn and s.color_sn=t.color_sn limit 1) from qmx_tm t left join qmx_goods a on a.g_sn=t.g_sn and "
       "a.g_sn<>'00000000' and coalesce(a.g_jy,0)=0 left join qmx_kcsp k on k.g_sn=a.g_sn and k.ck_sn=? "
       "where t.tm_tm=? order by a.g_sn"},
      {"discount", "select hl_dxzk from qmx_dxdz where g_sn=? and coalesce(hl_sn,'')=? order by id limit 1"},
      {"ledger (cost)",
       "SELECT gl_pjjj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq<=? ORDER BY gl_kdrq DESC, id DESC LIMIT 1"},
      {"number check", "select count(*) from qmx_lsxssp where gl_djh=? and (a_name is null or a_name<>?)"},
      {"repeated line",
       "select a.id from qmx_lsxssp a left join qmx_lsxsspmx c on c.tid=a.id and c.gl_djh=a.gl_djh where a.gl_djh=? "
       "and a.a_name=? and a.g_sn=? and c.cm_sn=? and c.color_sn=? order by a.id limit 1"},
      {"text search",
       "select a.g_sn from qmx_goods a where a.g_sn<>'00000000' and coalesce(a.g_jy,0)=0 and (a.g_name like ? escape "
       "'!') and exists (select 1 from qmx_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?) order by a.g_sn"},
  };
  std::printf("query plans of a scan\n");
  for (const auto& st : statements) {
    const QString sql = QString::fromUtf8(st[1]);
    db::Params params;
    for (qsizetype i = 0; i < sql.count('?'); ++i) params.push_back(QString());
    const db::ResultSet r = db.query(QStringLiteral("explain query plan ") + sql, params);
    QStringList steps;
    for (int i = 0; i < r.size(); ++i) steps << r.text(i, "detail");
    std::printf("  %-30s %s\n", st[0], qPrintable(steps.join(QStringLiteral("; "))));
  }
}

struct ScanTimes {
  std::vector<double> barcode, countUp, oneHit, manyHits;
  // The session's part alone, without the window's refresh.
  std::vector<double> barcodeSession, countUpSession;
  // Statements run per scan, of each kind.
  std::vector<double> barcodeSt, countUpSt, oneHitSt, manyHitsSt;
};

// One display setting: a till started on it, then each kind of scan.
ScanTimes scanRun(int kxjk, const QString& port, int cs004, const std::vector<QString>& barcodes,
                  const std::vector<QString>& goodsCodes) {
  db::Database& db = dm().db();
  db.exec("update qmx_poscs set pos_kxjk=?, pos_ports=?", {kxjk, port.isEmpty() ? QString() : "COM3=" + port});
  db.exec("update qmx_xtcs set cs_cs004=?", {cs004});
  ScanTimes t;
  TF_PosMainForm w;
  w.resize(1366, 740);
  w.show();
  while (!w.session().ready()) QCoreApplication::processEvents();
  settings::csKc = QStringLiteral("1");
  Painted lines(w.cxGrid2->view()->viewport());
  Painted list(w.cxGrid1->view()->viewport());
  std::vector<double>* statements = nullptr;
  const auto scanTo = [&](const QString& key, Painted& painted) {
    QCoreApplication::processEvents();
    const int before = painted.paints;
    const qint64 ran = db::statementsRun(db);
    // GARM_BENCH_TRACE lists the statements of the first scan of each kind.
    std::unique_ptr<db::FailureInjection> trace;
    if (statements->empty() && !qEnvironmentVariableIsEmpty("GARM_BENCH_TRACE"))
      trace = std::make_unique<db::FailureInjection>(db, 0);
    QElapsedTimer timer;
    timer.start();
    typeScan(w.tbh, key);
    painted.waitFor(before, 2000);
    const double ms = msSince(timer);
    statements->push_back(double(db::statementsRun(db) - ran));
    if (trace) {
      std::printf("statements of a scan of %s\n", qPrintable(key));
      for (const auto& st : trace->counted()) std::printf("    %s\n", qPrintable(st.sql.simplified()));
    }
    return ms;
  };
  const auto clear = [&] {
    w.session().deleteWorkingRows(w.session().number);
    w.openGridViewData(w.session().number);
  };
  const int n = scans();
  statements = &t.barcodeSt;
  for (int i = 0; i < n; ++i) {
    t.barcode.push_back(scanTo(barcodes[size_t(i) % barcodes.size()], lines));
    if ((i + 1) % 20 == 0) clear();
  }
  clear();
  statements = &t.countUpSt;
  for (int i = 0; i < n; ++i) t.countUp.push_back(scanTo(barcodes.front(), lines));
  clear();
  statements = &t.oneHitSt;
  for (int i = 0; i < n; ++i) {
    t.oneHit.push_back(scanTo(goodsCodes[size_t(i) % goodsCodes.size()], lines));
    if ((i + 1) % 20 == 0) clear();
  }
  clear();
  statements = &t.manyHitsSt;
  for (int i = 0; i < n; ++i) {
    t.manyHits.push_back(scanTo(QStringLiteral("商品1"), list));
    w.RzPanel_Goods->hide();
  }
  clear();
  const auto sessionScan = [&](const QString& key) {
    QElapsedTimer timer;
    timer.start();
    w.session().setFilterGoods(key, {}, QDateTime::currentDateTime());
    return msSince(timer);
  };
  for (int i = 0; i < n; ++i) {
    t.barcodeSession.push_back(sessionScan(barcodes[size_t(i) % barcodes.size()]));
    if ((i + 1) % 20 == 0) clear();
  }
  clear();
  for (int i = 0; i < n; ++i) t.countUpSession.push_back(sessionScan(barcodes.front()));
  clear();
  w.session().devices().waitIdle();
  return t;
}

void printTimes(const char* what, const std::vector<double>& v, const std::vector<double>& statements) {
  std::printf("  %-34s p50 %7.2f  p95 %7.2f  p99 %7.2f ms  (%.0f statements)\n", what, percentile(v, 0.5),
              percentile(v, 0.95), percentile(v, 0.99), median(statements));
}

void printRun(const ScanTimes& t) {
  printTimes("barcode hit", t.barcode, t.barcodeSt);
  printTimes("count-up", t.countUp, t.countUpSt);
  printTimes("one-hit text search", t.oneHit, t.oneHitSt);
  printTimes("many-hit text search (list shown)", t.manyHits, t.manyHitsSt);
  std::printf("  of which the session alone, without the window's refresh:\n");
  printTimes("barcode hit", t.barcodeSession, t.barcodeSt);
  printTimes("count-up", t.countUpSession, t.countUpSt);
}

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A till shown with a sale of the first `lines` barcodes.
std::unique_ptr<TF_PosMainForm> tillWithSale(const std::vector<QString>& barcodes, int lines, const QDateTime& now) {
  auto w = std::make_unique<TF_PosMainForm>();
  w->resize(1366, 740);
  w->show();
  while (!w->session().ready()) QCoreApplication::processEvents();
  settings::csKc = QStringLiteral("1");
  for (int i = 0; i < lines; ++i) w->session().setFilterGoods(barcodes[size_t(i) % barcodes.size()], {}, now);
  w->openGridViewData(w->session().number);
  return w;
}

// The window's part of a count-up on a sale of 20 lines: the one changed
// line shown (what a scan does) beside the whole sale shown anew (what every
// scan did before), interleaved in one run, to the grid painted; wall time
// and the GUI thread's CPU time, which a loaded machine moves less.
void refreshBench(const std::vector<QString>& barcodes) {
  const QDateTime now = QDateTime::currentDateTime();
  const auto till = tillWithSale(barcodes, 20, now);
  TF_PosMainForm& w = *till;
  Painted lines(w.cxGrid2->view()->viewport());
  std::vector<double> wall[2], cpu[2];
  for (int i = 0; i < 2 * scans(); ++i) {
    w.session().setFilterGoods(barcodes[size_t(i % 20) % barcodes.size()], {}, now);
    QCoreApplication::processEvents();
    const int whole = i % 2;
    const int before = lines.paints;
    const double cpu0 = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    if (whole)
      w.showSale();
    else
      w.showLines();
    lines.waitFor(before, 2000);
    wall[whole].push_back(msSince(timer));
    cpu[whole].push_back(threadCpuMs() - cpu0);
  }
  std::printf("the window's part of a count-up on a sale of 20 lines, to the grid painted\n");
  const char* what[] = {"the changed line (now)", "the whole sale anew (before)"};
  for (int k = 0; k < 2; ++k) {
    std::printf("  %-30s wall p50 %6.2f p95 %6.2f p99 %6.2f ms; CPU p50 %6.2f p95 %6.2f p99 %6.2f ms\n", what[k],
                percentile(wall[k], 0.5), percentile(wall[k], 0.95), percentile(wall[k], 0.99), percentile(cpu[k], 0.5),
                percentile(cpu[k], 0.95), percentile(cpu[k], 0.99));
  }
  w.session().deleteWorkingRows(w.session().number);
  w.session().devices().waitIdle();
}

// A scan from key in to its line painted on a sale of 20 lines, cut in two
// by the sale grid's model being told of the line: before it the session's
// part (the statements, the pricing, the working-row writes and their
// commit, and the scan box cleared), after it the window's part (the line,
// total and footer shown and painted). Both halves come from the same
// scans, so load moves them alike. Two kinds alternate: a count-up of one
// of the 20 lines, and the 20th line added to a sale of 19 (taken off again
// after the timing).
void endToEndBench(const std::vector<QString>& barcodes, const char* engine) {
  if (barcodes.size() < 20) return;
  const QDateTime now = QDateTime::currentDateTime();
  const auto till = tillWithSale(barcodes, 19, now);
  TF_PosMainForm& w = *till;
  Painted lines(w.cxGrid2->view()->viewport());
  QElapsedTimer timer;
  qint64 told = -1;
  double cpuStart = 0, cpuTold = 0;
  grid::ResultModel* m = w.cxGrid2->model();
  const auto stamp = [&] {
    if (told >= 0) return;
    told = timer.nsecsElapsed();
    cpuTold = threadCpuMs();
  };
  QObject::connect(m, &QAbstractItemModel::dataChanged, stamp);
  QObject::connect(m, &QAbstractItemModel::rowsInserted, stamp);
  QObject::connect(m, &QAbstractItemModel::modelReset, stamp);
  struct Times {
    std::vector<double> total, session, window, sessionCpu, statements;
  } kinds[2];
  const int n = scans();
  for (int i = 0; i < 2 * n; ++i) {
    const int added = i % 2;
    // The count-up needs the 20th line there, the added line needs it gone.
    if (!added) w.session().setFilterGoods(barcodes[19], {}, now);
    w.openGridViewData(w.session().number);
    // The last line current, as a scan of it leaves the grid.
    w.cxGrid2->setCurrentRow(w.session().rows.size() - 1);
    w.tbh->setFocus();
    // The sale shown anew is laid out and painted before the scan (the
    // view lays out a reset model a moment later): the scan's own event
    // processing must not paint it on the scan's time.
    for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 30;) {
      if (!settle.isValid()) settle.start();
      QCoreApplication::processEvents();
    }
    const QString key = added ? barcodes[19] : barcodes[size_t(i / 2) % 19];
    const int before = lines.paints;
    const qint64 ran = db::statementsRun(dm().db());
    told = -1;
    // GARM_BENCH_TRACE lists the statements of the first scan of each kind.
    std::unique_ptr<db::FailureInjection> trace;
    if (i < 2 && !qEnvironmentVariableIsEmpty("GARM_BENCH_TRACE"))
      trace = std::make_unique<db::FailureInjection>(dm().db(), 0);
    cpuStart = threadCpuMs();
    timer.start();
    typeScan(w.tbh, key);
    lines.waitFor(before, 2000);
    const double total = msSince(timer);
    const double session = told < 0 ? total : double(told) / 1e6;
    kinds[added].sessionCpu.push_back((told < 0 ? threadCpuMs() : cpuTold) - cpuStart);
    kinds[added].statements.push_back(double(db::statementsRun(dm().db()) - ran));
    kinds[added].total.push_back(total);
    kinds[added].session.push_back(session);
    kinds[added].window.push_back(total - session);
    if (trace) {
      std::printf("statements of a scan (%s)\n", added ? "line added" : "count-up");
      for (const auto& st : trace->counted()) std::printf("    %s\n", qPrintable(st.sql.simplified()));
      trace.reset();
    }
    if (w.session().rows.size() != 20) std::fprintf(stderr, "the sale has %d lines\n", w.session().rows.size());
    if (!added) {
      // Back to 19 lines: the 20th line, which the next count-up adds again.
      w.session().delCurrRec(w.session().rows.value(19, "id").toLongLong());
    } else {
      w.session().delCurrRec(w.session().lastLineId);
    }
  }
  std::printf("scan from key in to its line painted on a sale of 20 lines, %s, %d scans each, interleaved\n", engine,
              n);
  const char* what[] = {"count-up of one of 20 lines", "20th line added"};
  for (int k = 0; k < 2; ++k) {
    const Times& t = kinds[k];
    std::printf("  %-28s end to end p50 %6.2f p99 %6.2f ms; session p50 %6.2f p99 %6.2f ms (CPU p50 %5.2f p99 %5.2f); "
                "window p50 %6.2f p99 %6.2f ms; %.0f statements\n",
                what[k], percentile(t.total, 0.5), percentile(t.total, 0.99), percentile(t.session, 0.5),
                percentile(t.session, 0.99), percentile(t.sessionCpu, 0.5), percentile(t.sessionCpu, 0.99),
                percentile(t.window, 0.5), percentile(t.window, 0.99), median(t.statements));
  }
  w.session().deleteWorkingRows(w.session().number);
  w.session().devices().waitIdle();
}

void scanBench() {
  ledgershop::Scale sc = ledgershop::scaled();
  const double f = qEnvironmentVariableIsEmpty("GARM_BENCH_SCALE") ? 1.0 : qgetenv("GARM_BENCH_SCALE").toDouble();
  sc.skus = std::max(1, int(100000 * f));
  sc.saleRows = std::max(1, int(1000000 * f));
  sc.hotWarehouseSkus = std::max(1, int(20000 * f));
  QElapsedTimer made;
  made.start();
  // GARM_BENCH_SHOP names a file that keeps the made shop for the next run.
  const QString kept = qEnvironmentVariable("GARM_BENCH_SHOP");
  const bool reused = !kept.isEmpty() && QFile::exists(kept) && QFile::copy(kept, paths::dataFile("shop.mdb"));
  if (!reused) ledgershop::generate(paths::dataFile("shop.mdb"), sc);
  dm().connectDB("shop.mdb");
  db::Database& db = dm().db();
  if (!reused) {
    // The colours and sizes the picker shows; the till sells from the hot
    // warehouse; some goods have discounts per member level.
    db::inTransaction(db, [&] {
      for (int k = 1; k <= 9; ++k) {
        const QString code = QString::number(100000 + k);
        db.exec("delete from qmx_color where color_sn=?", {code});
        db.exec("insert into qmx_color (color_sn,color_name) values (?,?)", {code, QStringLiteral("颜色%1").arg(k)});
        db.exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('CZ',?)", {code});
        if (k > 6) continue;
        db.exec("delete from qmx_cm where cm_sn=?", {code});
        db.exec("insert into qmx_cm (cm_sn,cm_name) values (?,?)", {code, QStringLiteral("尺码%1").arg(k)});
        db.exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('SZ',?)", {code});
      }
      db.exec("update qmx_goods set colorz_sn='CZ', cmz_sn='SZ', g_sj=99, g_dzll=1, g_jy=0");
      db.exec("update qmx_ckxx set ck_pos=case when ck_sn=? then 1 else 0 end", {ledgershop::kHotWarehouse});
      for (int g = 1; g <= sc.goods; g += 4)
        db.exec("insert into qmx_dxdz (g_sn,hl_sn,hl_dxzk) values (?,'',0.9)",
                {QString::fromLatin1(ledgershop::sn("G", g))});
    });
    db.exec("analyze");
    if (!kept.isEmpty()) db.exec("vacuum into ?", {kept});
  }
  std::vector<QString> barcodes, goodsCodes;
  const db::ResultSet codes = db.query("select tm_tm from qmx_tm order by id limit 2000");
  for (int i = 0; i < codes.size(); ++i) barcodes.push_back(codes.text(i, "tm_tm"));
  const db::ResultSet goods =
      db.query("select g_sn from qmx_goods where g_sn<>'00000000' order by g_sn limit 500 offset ?", {sc.goods / 4});
  for (int i = 0; i < goods.size(); ++i) goodsCodes.push_back(goods.text(i, "g_sn"));
  const qint64 skus = db.scalar("select count(*) from qmx_tkc").toLongLong();
  const qint64 sales = db.scalar("select count(*) from qmx_goodslist where gl_flag='xs'").toLongLong();
  std::printf("scan to line shown: %lld SKUs, %lld sales rows, shop made in %.1f s, %d scans each\n", skus, sales,
              made.elapsed() / 1000.0, scans());
  if (payOnly()) return;
  printPlans(db);

  // The picker takes the first cell of the goods found by name.
  windowing::setModalRunner([](QWidget& w) {
    if (auto* login = qobject_cast<TF_Login*>(&w)) {
      login->FormActivate();
      login->btnOKClick();
    }
    if (auto* picker = qobject_cast<TF_Posxs_Sele*>(&w)) {
      picker->FormActivate();
      picker->pick(1, 1);
    }
  });
  refreshBench(barcodes);
  endToEndBench(barcodes, "sqlite");
  if (benchpg::serverGiven()) {
    // The same scans on a copy of the shop on the server.
    const QString server = benchpg::copyToServer(paths::dataFile("shop.mdb"), QStringLiteral("garm_bench_scan_"));
    dm().closeConnections();
    dm().setServer(benchpg::serverFor(server));
    // The server serves the business database's name only.
    dm().connectDB("qmx.mdb");
    if (dm().db().engine() != db::Engine::Postgres) std::fprintf(stderr, "the till is not on the server\n");
    endToEndBench(barcodes, "postgresql");
    dm().closeConnections();
    dm().setServer(std::nullopt);
    dm().connectDB("shop.mdb");
    benchpg::dropDatabase(server);
  }
  if (scanOnly()) return;
  {
    const ScanTimes off = scanRun(0, {}, 1, barcodes, goodsCodes);
    std::printf("display off\n");
    printRun(off);
  }
  for (const auto& [cs004, baud] : {std::pair{1, 9600}, {0, 2400}}) {
    DrainedPty pty;
    const ScanTimes on = scanRun(3, pty.path, cs004, barcodes, goodsCodes);
    std::printf("display on a pseudo-terminal at %d baud (%lld bytes arrived)\n", baud, qint64(pty.bytes));
    printRun(on);
  }
  std::printf("goal: p99 under 16.7 ms (one frame); the display does not move the p99\n");
}


// Paying a sale of 10 lines on the large shop: the 1st, 500th and 2,000th
// sale of one day (GARM_BENCH_PAYMENTS; each the median of the 50 payments
// around it, the first and last 25 at the ends), with sale dates with and
// without their time, beside a minimal writer of the same rows in one
// transaction.
struct PayTimes {
  std::vector<double> ms, statements, minimal;
};

// The month row's sum over the warehouse's stock rows as the server runs
// it, and the dead row versions the day's updates left behind.
void monthRowPlan(db::Database& db, int sale) {
  if (db.engine() != db::Engine::Postgres) return;
  std::printf("before payment %d\n", sale);
  const db::ResultSet plan = db.query(
      "explain (analyze, buffers) select sum(kc_sl), sum(kc_sl*kc_cbj) from qmx_kcsp where ck_sn=?",
      {ledgershop::kHotWarehouse});
  for (int i = 0; i < plan.size(); ++i) std::printf("    %s\n", qPrintable(plan.value(i, 0).toString()));
  const db::ResultSet dead = db.query(
      "select relname, n_live_tup, n_dead_tup, n_tup_upd, n_tup_hot_upd from pg_stat_user_tables "
      "where relname in ('qmx_kcsp','qmx_goods','qmx_tkc','qmx_kcjs','qmx_lsxssp') order by relname");
  for (int i = 0; i < dead.size(); ++i)
    std::printf("    %s: %s live, %s dead, %s updated (%s HOT)\n", qPrintable(dead.text(i, "relname")),
                qPrintable(dead.text(i, "n_live_tup")), qPrintable(dead.text(i, "n_dead_tup")),
                qPrintable(dead.text(i, "n_tup_upd")), qPrintable(dead.text(i, "n_tup_hot_upd")));
}

// The rows a payment inserted, by table, without their ids.
struct PaidRows {
  QString table;
  std::vector<db::Row> rows;
};

std::vector<PaidRows> rowsPaid(db::Database& db, const QString& number) {
  std::vector<PaidRows> out;
  for (const char* table : {"qmx_posxsd", "qmx_posxssp", "qmx_posxsspmx", "qmx_lsxsd", "qmx_goodslist",
                            "qmx_goodslistmx", "qmx_xjyh", "qmx_ysyfk"}) {
    const db::ResultSet r = db.query(QStringLiteral("select * from %1 where gl_djh=? order by id").arg(table), {number});
    PaidRows paid{QString::fromLatin1(table), {}};
    for (int i = 0; i < r.size(); ++i) {
      db::Row row;
      for (int c = 0; c < r.columns.size(); ++c)
        if (r.columns[c].compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
          row.push_back({r.columns[c], r.rows[size_t(i)][c]});
      paid.rows.push_back(std::move(row));
    }
    out.push_back(std::move(paid));
  }
  return out;
}

PayTimes payRun(db::Database& db, const std::vector<std::pair<QString, QString>>& cells, int count, int day) {
  PayTimes t;
  const QDateTime now(QDate(2027, 1, day), QTime(10, 0));
  const QString date = now.toString("yyMMdd");
  const posting::PostingContext ctx{state::curOperatorName, now.toString("yyyy-MM-dd"),
                                    posting::LedgerSettings::current()};
  for (int i = 0; i < count; ++i) {
    const QString n = QStringLiteral("XS%1%2").arg(date).arg(10001 + i);
    db::inTransaction(db, [&] {
      for (int k = 0; k < 10; ++k) {
        const auto& [goods, cell] = cells[size_t(i * 10 + k) % cells.size()];
        const qint64 id = db::insertRow(db, "qmx_lsxssp",
                                        {{"gl_djh", n}, {"g_sn", goods}, {"ls_dj", 99.0}, {"ls_dzl", 1}, {"ls_sl", 1.0},
                                         {"ls_zje", 99.0}, {"ls_je", 99.0}, {"ls_zhje", 99.0}, {"ls_cbj", 50.0},
                                         {"ls_lsj", 99.0}, {"a_name", state::curOperatorName}, {"t_zp", ""}});
        db.exec("update qmx_lsxssp set tid=id where id=?", {id});
        db::insertRow(db, "qmx_lsxsspmx",
                      {{"gl_djh", n}, {"g_sn", goods}, {"cm_sn", cell.left(6)}, {"color_sn", cell.mid(6)},
                       {"t_sl", 1.0}, {"a_name", state::curOperatorName}, {"t_kc", 1}, {"tid", id}});
      }
    });
    till::Payment p;
    p.number = n;
    p.warehouseSn = ledgershop::kHotWarehouse;
    p.salespersonSn = "100001";
    p.s = till::Settlement::open("990", "2", "0", "0");
    p.now = now.addSecs(i);
    if ((i == 0 || i == count - 1) && !qEnvironmentVariableIsEmpty("GARM_BENCH_TRACE")) monthRowPlan(db, i + 1);
    const qint64 ran = db::statementsRun(db);
    // GARM_BENCH_TRACE lists the statements of the last payment, savepoints
    // and the commit included.
    std::unique_ptr<db::FailureInjection> trace;
    if (i == count - 1 && !qEnvironmentVariableIsEmpty("GARM_BENCH_TRACE"))
      trace = std::make_unique<db::FailureInjection>(db, 0);
    QElapsedTimer timer;
    timer.start();
    till::payTillSale(db, p, ctx);
    t.ms.push_back(msSince(timer));
    t.statements.push_back(double(db::statementsRun(db) - ran));
    if (trace) {
      std::printf("statements of payment %d (%d in all)\n", i + 1, trace->statements());
      for (const auto& st : trace->counted()) std::printf("    %s\n", qPrintable(st.sql.simplified().left(160)));
    }
  }
  // The same rows written plainly, once per sale of the same size: every
  // row the last payment inserted, with its values, under the floor's own
  // number, and every row it updated set to what the payment left in it.
  const QString last = QStringLiteral("XS%1%2").arg(date).arg(10000 + count);
  const std::vector<PaidRows> paid = rowsPaid(db, last);
  const db::ResultSet lines = db.query(
      "select id, g_sn, ls_cksl, ls_zcb, ls_je, ls_taxdj, ls_cbj2, ls_qxsl from qmx_lsxssp where gl_djh=? order by id",
      {last});
  const db::ResultSet header = db.query("select kh_sn, u_sn, ck_sn from qmx_lsxsd where gl_djh=?", {last});
  const QString customer = header.text(0, "kh_sn"), seller = header.text(0, "u_sn");
  const QString month = now.toString("yyyy-MM");
  for (int i = 0; i < std::min(count, 200); ++i) {
    const QString n = QStringLiteral("XM%1%2").arg(date).arg(10001 + i);
    QElapsedTimer timer;
    timer.start();
    db::inTransaction(db, [&] {
      for (const PaidRows& table : paid)
        for (db::Row row : table.rows) {
          for (auto& [column, value] : row)
            if (value.toString() == last) value = n;
          db::insertRow(db, table.table, row);
        }
      db::Prepared(db, "insert into qmx_log (log_time,a_name,log_note) values (?,?,?)")
          .exec({now.toString("yyyy-MM-dd HH:mm:ss"), state::curOperatorName, n});
      for (int k = 0; k < lines.size(); ++k) {
        db::Prepared(db, "update qmx_lsxssp set ls_cksl=?, ls_zcb=?, ls_je=?, ls_taxdj=?, ls_cbj2=?, id2=id, ls_qxsl=? "
                         "where id=?")
            .exec({lines.value(k, "ls_cksl"), lines.value(k, "ls_zcb"), lines.value(k, "ls_je"),
                   lines.value(k, "ls_taxdj"), lines.value(k, "ls_cbj2"), lines.value(k, "ls_qxsl"),
                   lines.value(k, "id")});
        const auto& [goods, cell] = cells[size_t(k)];
        db::Prepared(db, "update qmx_tkc set t_sl=t_sl-1 where g_sn=? and ck_sn=? and cm_sn=? and color_sn=?")
            .exec({goods, ledgershop::kHotWarehouse, cell.left(6), cell.mid(6)});
        db::Prepared(db, "update qmx_kcsp set kc_sl=kc_sl-1, kc_zsl=coalesce(kc_zsl,0)-1, "
                         "kc_xssl=coalesce(kc_xssl,0)+1 where g_sn=? and ck_sn=?")
            .exec({goods, ledgershop::kHotWarehouse});
        db::Prepared(db, "update qmx_goods set g_kc=coalesce(g_kc,0)-1, g_xspl=coalesce(g_xspl,0)+1 where g_sn=?")
            .exec({goods});
      }
      db::Prepared(db, "update qmx_kcjs set js_sl=js_sl-10, js_zje=js_zje-500 where js_rq=? and ck_sn=?")
          .exec({month, ledgershop::kHotWarehouse});
      db::Prepared(db, "update qmx_user set u_xspl=coalesce(u_xspl,0)+1 where u_sn=?").exec({seller});
      db::Prepared(db, "update qmx_khxx set kh_lwje=coalesce(kh_lwje,0) where kh_sn=?").exec({customer});
    });
    t.minimal.push_back(msSince(timer));
  }
  // The floor's rows go: the next day's running balances build on the
  // payments' rows alone.
  for (const PaidRows& table : paid)
    db.exec(QStringLiteral("delete from %1 where gl_djh like 'XM%' escape '\\'").arg(table.table));
  db.exec("delete from qmx_log where log_note like 'XM%' escape '\\'");
  return t;
}

// Both settings of sale times on one engine, from `day` on.
void payDays(db::Database& db, const std::vector<std::pair<QString, QString>>& cells, int count, int day,
             const char* engine) {
  for (const char* cs014 : {"0", "1"}) {
    settings::csCs014 = QString::fromLatin1(cs014);
    const PayTimes t = payRun(db, cells, count, day++);
    // Medians of 50 payments around each point: on a shared machine a few
    // neighbours alone move with the load.
    const auto around = [&](int at) {
      std::vector<double> w;
      for (int i = std::max(0, at - 25); i < std::min(int(t.ms.size()), at + 25); ++i) w.push_back(t.ms[size_t(i)]);
      return median(w);
    };
    std::printf("  %s, cs_cs014 %s: 1st %.2f ms, 500th %.2f ms, %dth %.2f ms; %.0f statements each; "
                "minimal writer %.2f ms (%.1fx)\n",
                engine, cs014, around(0), around(std::min(499, count - 1)), count, around(count - 1),
                median(t.statements), median(t.minimal), median(t.minimal) > 0 ? median(t.ms) / median(t.minimal) : 0.0);
  }
}

// On the shop's file, then on a copy of it on the server when one is given
// (bench/pgserver.h); the file serves the benchmarks after it again.
void payBench() {
  db::Database& db = dm().db();
  std::vector<std::pair<QString, QString>> cells;
  const db::ResultSet r = db.query(
      "select g_sn, cm_sn, color_sn from qmx_tkc where ck_sn=? and g_sn<>'00000000' order by id limit 4000",
      {ledgershop::kHotWarehouse});
  for (int i = 0; i < r.size(); ++i)
    cells.push_back({r.text(i, "g_sn"), r.text(i, "cm_sn") + r.text(i, "color_sn")});
  if (cells.size() < 10) return;
  const int count = qEnvironmentVariableIsEmpty("GARM_BENCH_PAYMENTS") ? 2000
                                                                       : qEnvironmentVariableIntValue("GARM_BENCH_PAYMENTS");
  settings::csKc = QStringLiteral("1");
  std::printf("payment of a sale of 10 lines, %d sales of one day\n", count);
  payDays(db, cells, count, 4, "sqlite");
  if (benchpg::serverGiven()) {
    const QString server = benchpg::copyToServer(paths::dataFile("shop.mdb"), QStringLiteral("garm_bench_till_"));
    dm().closeConnections();
    dm().setServer(benchpg::serverFor(server));
    // Only the business database's name goes to the server; any other
    // name would open the shop's file again.
    dm().connectDB("qmx.mdb");
    payDays(dm().db(), cells, count, 6, "postgresql");
    dm().closeConnections();
    dm().setServer(std::nullopt);
    dm().connectDB("shop.mdb");
    benchpg::dropDatabase(server);
  }
  std::printf("goal: flat through the day, at most 3x the minimal writer, under 50 ms on SQLite\n");
}

// A whole return of a paid sale of 10 lines, its confirmation timed beside
// the payment of a sale of the same size, both on the large shop.
void returnBench() {
  db::Database& db = dm().db();
  const int count = qEnvironmentVariableIsEmpty("GARM_BENCH_RETURNS") ? 200
                                                                      : qEnvironmentVariableIntValue("GARM_BENCH_RETURNS");
  const db::ResultSet sales = db.query(
      "select gl_djh from qmx_posxsd where gl_djh>'XS270105' and gl_djh<'XS270106' order by gl_djh limit ?", {count});
  if (sales.empty()) return;
  const QDateTime now(QDate(2027, 1, 5), QTime(18, 0));
  const posting::PostingContext ctx{state::curOperatorName, now.toString("yyyy-MM-dd"),
                                    posting::LedgerSettings::current()};
  std::vector<double> load, confirm, statements;
  for (int i = 0; i < sales.size(); ++i) {
    QElapsedTimer timer;
    timer.start();
    const till::LoadedSale l = till::loadSale(db, state::curOperatorName, till::startReturn(db, state::curOperatorName),
                                              sales.text(i, "gl_djh"));
    load.push_back(msSince(timer));
    till::ReturnInput in;
    in.returnNo = l.returnNo;
    in.sale = l.sale;
    in.decimals = "2";
    in.refund = till::Refund::open(till::refundDue(till::returnTotal(db, state::curOperatorName, l.returnNo), "2"),
                                   false);
    in.supervisor = state::curOperatorName;
    in.now = now.addSecs(i);
    const qint64 ran = db::statementsRun(db);
    timer.restart();
    till::confirmReturn(db, in, ctx);
    confirm.push_back(msSince(timer));
    statements.push_back(double(db::statementsRun(db) - ran));
  }
  std::printf("return of a paid sale of 10 lines, %d returns: loading %.2f ms, confirming %.2f ms (p95 %.2f ms), "
              "%.0f statements each\n",
              int(confirm.size()), median(load), median(confirm),
              [&] {
                std::vector<double> v = confirm;
                std::sort(v.begin(), v.end());
                return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
              }(),
              median(statements));
  std::printf("goal: a confirmation costs what a payment of the same sale costs\n");
}

// Opening the handover: its figures over the cashier's shift and the
// history tab, with 10^6 till headers of other cashiers and days around it.
void handoverBench() {
  db::Database& db = dm().db();
  const double f = qEnvironmentVariableIsEmpty("GARM_BENCH_SCALE") ? 1.0 : qgetenv("GARM_BENCH_SCALE").toDouble();
  const int history = std::max(1, int(1000000 * f));
  QElapsedTimer made;
  made.start();
  // Headers only: the handover reads nothing else of a sale.
  db.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
          "insert into qmx_posxsd (gl_djh, pos_xsrq, a_name, pos_yfje, pos_sfje, pos_xj, pos_czk, pos_yhk, pos_djq, "
          "pos_wxje, pos_zfbje, pos_mlje, pos_zlje, pos_note) "
          "select 'XS' || (2500000000 + i), "
          "'2026-' || substr('0' || (1 + i % 12), -2) || '-' || substr('0' || (1 + i % 28), -2) || ' 10:00:00', "
          "'cashier' || (i % 20), 99, 99, 99, 0, 0, 0, 0, 0, 0, 0, '' from n",
          {history});
  const QString cashier = state::curOperatorName;
  db.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
          "insert into qmx_posxsd (gl_djh, pos_xsrq, a_name, pos_yfje, pos_sfje, pos_xj, pos_czk, pos_yhk, pos_djq, "
          "pos_wxje, pos_zfbje, pos_mlje, pos_zlje, pos_note) "
          "select 'XS' || (2712310000 + i), '2027-12-31 ' || substr('0' || (8 + i / 200), -2) || ':' || "
          "substr('0' || (i % 60), -2) || ':00', ?, 50, 50, 30, 0, 0, 0, 20, 0, 0, 0, '' from n",
          {cashier});
  db.exec("analyze");
  const qint64 rows = db.scalar("select count(*) from qmx_posxsd").toLongLong();
  TF_Posxs_Hb& d = forms::get<TF_Posxs_Hb>();
  d.now = [] { return QDateTime(QDate(2027, 12, 31), QTime(20, 0)); };
  d.setShiftStart("2027-12-31 08:00:00");
  std::vector<double> open;
  for (int run = 0; run < runs(); ++run) {
    QElapsedTimer t;
    t.start();
    d.activate();
    open.push_back(msSince(t));
  }
  const till::HandoverFigures figures =
      till::computeHandover(db, cashier, "2027-12-31 08:00:00", "2027-12-31 20:00:00");
  std::printf("handover opened over a shift of 2000 sales among %lld till headers (made in %.1f s): %.2f ms, "
              "due %.2f\n",
              rows, made.elapsed() / 1000.0, median(open), figures[till::kYjje]);
  const db::ResultSet plan = db.query(
      "explain query plan select sum(pos_sfje) from qmx_posxsd where pos_yfje>0 and a_name=? and pos_xsrq>=? and "
      "pos_xsrq<=?",
      {cashier, "2027-12-31 08:00:00", "2027-12-31 20:00:00"});
  for (int i = 0; i < plan.size(); ++i) std::printf("  plan: %s\n", qPrintable(plan.text(i, "detail")));
  std::printf("goal: under 100 ms\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QApplication app(argc, argv);
  maker::setMakerInfo();
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  paths::ensureProgramFolders();
  {
    db::Database made;
    made.open(paths::dataFile("qmx.mdb"), true);
    schema::createAllTables(made);
    made.close();
  }
  dm().connectDB("qmx.mdb");
  state::curOperatorName = QStringLiteral("admin");
  state::curOperatorSn = QStringLiteral("100001");
  state::curRoleSn = state::kAdminRole;
  // The login is answered at once: the operator's part is not the till's.
  windowing::setModalRunner([](QWidget& w) {
    if (auto* login = qobject_cast<TF_Login*>(&w)) {
      login->FormActivate();
      login->btnOKClick();
    }
  });

  std::vector<double> bare, tillStart;
  for (int run = 0; run < runs(); ++run) {
    bare.push_back(toFirstPaint([] { return new QMainWindow; }));
    // Its window, the login answered at once, the start-up work and the
    // empty sale painted.
    tillStart.push_back(toFirstPaint([] { return new TF_PosMainForm; },
                                     [](QWidget* w) { return static_cast<TF_PosMainForm*>(w)->session().ready(); }));
  }

  TF_PosMainForm w;
  w.show();
  while (!w.session().ready()) QCoreApplication::processEvents();
  std::vector<double> keys;
  int acted = 0;
  w.session().setAction(till::Function::Member, [&acted] { ++acted; });
  for (int i = 0; i < 2000; ++i) {
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tbh, &press);
    keys.push_back(msSince(t));
  }

  const double ratio = median(bare) > 0 ? median(tillStart) / median(bare) : 0;
  std::printf("till, medians of %d runs\n", runs());
  std::printf("%-44s %10.2f ms\n", "bare window to first paint", median(bare));
  std::printf("%-44s %10.2f ms (%.2fx the bare window, in process)\n", "till start-up to painted empty sale",
              median(tillStart), ratio);
  std::printf("%-44s %10.4f ms (aim under 1; %d actions)\n", "hot key press to its action", median(keys), acted);
  std::fflush(stdout);
  w.hide();
  scanBench();
  if (scanOnly()) return 0;
  payBench();
  if (payOnly()) return 0;
  returnBench();
  handoverBench();
  return 0;
}
