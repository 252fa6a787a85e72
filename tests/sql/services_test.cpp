/*
 * Runs one fixed series of shared service calls on a fresh SQLite database and on its PostgreSQL
 * copy, and compares the collected texts one by one. A difference points at SQL that the two
 * engines treat differently. The operator and the settings are globals, so runServices sets them
 * itself before the calls.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "shell/session/skin.h"
#include "tests/sql/engines.h"
#include "tests/support/fixture.h"

namespace {

using db::Engine;

// What the shared services read and write, as text, after one fixed series
// of calls; the two engines must give the same.
QStringList runServices(db::Database& db) {
  QStringList out;
  // Flattens a result to one text, cells parted by | and rows by ;, so it can be compared as a
  // single entry. The queries that can return several rows carry an order by, since the engines
  // promise none.
  const auto rows = [&](const QString& sql) {
    QStringList r;
    const db::ResultSet rs = db.query(sql);
    for (int i = 0; i < rs.size(); ++i) {
      QStringList cells;
      for (int c = 0; c < int(rs.columns.size()); ++c) cells << db::valueText(rs.value(i, c));
      r << cells.join('|');
    }
    return r.join(';');
  };
  db.exec("update qmx_ckxx set ck_asn='100002,'");
  db.exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn,ck_default) values ('100009','二号仓','100001,100003,',0)");
  db.exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values ('10010001','100009',3,2.5,3,0)");
  db.exec("insert into qmx_goods (g_sn,g_name,g_sj,g_sj2,dw_name) values ('10010001','衬衫',99.5,88.25,'件')");
  db.exec("insert into qmx_khxx (kh_sn,kh_name,kt_sn,kh_forbid) values ('200001','客户','1002',0)");

  // Set on each run, so the second engine does not start from what the first left behind.
  state::curOperatorName = "tester";
  state::curOperatorSn = "100003";
  state::curRoleSn = "100009";
  settings::csShtc = "1";
  settings::csCgyh = "1";
  settings::csCs013 = "1";
  settings::csXsdj = "0";
  settings::amountDecimals = 2;

  // Called twice to compare also the case where the month's rows are already there; ensureZone
  // below is repeated for the same reason.
  ensureMonthStockRows(db, "2026-12");
  ensureMonthStockRows(db, "2026-12");
  out << rows("select ck_sn,js_sl,js_zje from qmx_kcjs where js_rq='2026-12' order by ck_sn");
  // A fixed time, since the current one would differ between the two runs.
  writeLog(db, "登录系统", QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
  out << rows("select log_time,a_name,log_note from qmx_log where a_name='tester'");
  out << QString::number(hasRight(db, "qtcz", 7));
  QStringList users;
  for (const auto& item : userComboItems(db, {}, "所有业务员")) users << item.text + "=" + item.obj.comboS;
  out << users.join(',');
  out << customerPriceFor(db, "200001", "10010001");
  refreshUnitConversion(db, "10010001");
  out << rows("select dw_name2,g_zhxs from qmx_goods where g_sn='10010001'");
  incUserSalesUse(db, defaultUserSn(db));
  out << rows("select u_sn,u_xspl from qmx_user order by id");
  settings::ensureZone(db, "华东");
  settings::ensureZone(db, "华东");
  out << rows("select z_name,z_default from qmx_zone where z_name='华东'");
  out << skins::operatorSkin(db, "tester") << skins::operatorSkin(db, "tester");
  // The stock quantity must stay last: the test expects the final entry to be 3, the kc_sl
  // inserted above for warehouse 100009.
  out << defaultWarehouseName(db) << defaultCustomerName(db) << stockQty(db, "100009", "10010001");
  return out;
}

TEST(Services, GiveTheSameAnswersOnBothEngines) {
  if (!testsupport::pgAvailable()) GTEST_SKIP() << "GARM_PG_HOST is not set: no PostgreSQL server for this test";
  sqltest::FreshOnBothEngines both;
  db::Database& lite = both.lite();
  db::Database& pg = both.pg();
  const QStringList a = runServices(lite);
  QStringList b;
  ASSERT_NO_THROW(b = runServices(pg));
  // Checked first because the loop indexes b by the length of a.
  ASSERT_EQ(a.size(), b.size());
  for (int i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "result " << i;
  // The series is not empty-handed: the bound warehouses and the stock count.
  EXPECT_FALSE(a[0].isEmpty());
  // Looking at `a` is enough, as the loop has compared `b` with it.
  EXPECT_EQ(a.last(), "3");
}

}  // namespace
