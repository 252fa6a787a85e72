/*
 * Prepares the shop that the till tests run in and takes it down again, with helpers for rows,
 * rights and a serial line. The set-up writes role, cashier, warehouses and goods to the database
 * first and logs the cashier in last. The row helpers write straight to the tables, so a test can
 * build a till's state without going through the session. The terminal pair does not touch the
 * database: what is written to its slave side is read back from the master.
 */
#include "tests/till/tillfixture.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "core/db/statement.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "shell/session/appexit.h"

void TillTest::SetUp() {
  ScreenTest::SetUp();
  settings::resetDefaults();
  appexit::reset();
  appexit::setHandler([] {});
  // Removed before it is added, so these rights replace a row already stored under 100002.
  db().exec("delete from qmx_role where r_sn='100002'");
  db().exec("insert into qmx_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values (?,?,?,?,?,?,?,?,?)",
            {"100002", "收银", QString(60, '1'), QString(60, '1'), QString(60, '1'), QString(60, '1'),
             QString(60, '1'), QString(60, '1'), QString(60, '1')});
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('01','li','100002','',0,0)");
  db().exec("delete from qmx_ckxx");
  addWarehouse("101", "一号仓", "101,");
  addWarehouse("102", "门店仓", "01,", 1);
  db().exec("insert into qmx_goods (g_sn,g_name) values ('G1','衬衫')");
  loginAs("li", "01", "100002");
}

void TillTest::TearDown() {
  appexit::setHandler(nullptr);
  appexit::reset();
  settings::resetDefaults();
  ScreenTest::TearDown();
}

void TillTest::setRights(const QString& xsgl) { db().exec("update qmx_role set xsgl=? where r_sn='100002'", {xsgl}); }

void TillTest::addWarehouse(const QString& sn, const QString& name, const QString& asn, int pos) {
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn,ck_pos) values (?,?,?,?)", {sn, name, asn, pos});
}

void TillTest::addWorkingLine(const QString& number, const QString& operatorName, const QString& goodsSn) {
  // The key of this row goes into tid of the colour-and-size row below, so the two inserts must
  // keep this order.
  const qint64 id = db::insertRow(db(), "qmx_lsxssp",
                                  {{"gl_djh", number}, {"g_sn", goodsSn}, {"ls_dj", 100.0}, {"ls_sl", 1.0},
                                   {"ls_zje", 100.0}, {"a_name", operatorName}});
  db::insertRow(db(), "qmx_lsxsspmx",
                {{"gl_djh", number}, {"g_sn", goodsSn}, {"cm_sn", "100001"}, {"color_sn", "100001"},
                 {"t_sl", 1.0}, {"a_name", operatorName}, {"t_kc", 5}, {"tid", id}});
}

// One addWorkingLine counts as 2, a row in each table; 0 means that both are gone.
qint64 TillTest::workingRows(const QString& number, const QString& operatorName) {
  return count("select count(*) from qmx_lsxssp where gl_djh=? and a_name=?", {number, operatorName}) +
         count("select count(*) from qmx_lsxsspmx where gl_djh=? and a_name=?", {number, operatorName});
}

void TillTest::setPoscs(int qxjk, int kxjk, const QString& ports) {
  db().exec("update qmx_poscs set pos_qxjk=?, pos_kxjk=?, pos_ports=?", {qxjk, kxjk, ports});
}

namespace till_test {
QByteArray readAvailable(int fd) {
  QByteArray out;
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  // The 150 ms start afresh after each read, so data that comes in several bursts is gathered
  // until the line falls quiet.
  while (::poll(&p, 1, 150) > 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, n);
  }
  return out;
}
}  // namespace till_test

TillTestPty::TillTestPty() {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  // After a failure here path stays empty and slave stays -1; a master that did open is still
  // closed by the destructor.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
  path = QString::fromLocal8Bit(ptsname(master));
  slave = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
}

TillTestPty::~TillTestPty() {
  if (slave >= 0) ::close(slave);
  if (master >= 0) ::close(master);
}
