#include "tests/reports_till/tillday.h"

#include "core/db/statement.h"
#include "core/state/state.h"
#include "posting/kinds/customer_return_posting.h"
#include "till/rules/heldsales.h"
#include "till/rules/session.h"

void TillDay::SetUp() {
  SettleTest::SetUp();
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('03','王','100002','',0,0)");
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('04','王芳','100002','',0,0)");
  db().exec("insert into qmx_goodsclass (gc_sn,gc_name,gc_pid,gc_key) values ('01','服装',0,1)");
  db().exec("insert into qmx_goodsclass (gc_sn,gc_name,gc_pid,gc_key) values ('0101','上衣',1,2)");
  db().exec("insert into qmx_goodsclass (gc_sn,gc_name,gc_pid,gc_key) values ('0102','裤装',1,3)");
  db().exec("update qmx_goods set gc_sn='0101' where g_sn='G1'");
  db().exec("update qmx_goods set gc_sn='0102' where g_sn='G2'");
  member("M1", "8001", 0, "13800000001");

  {
    till::TillSession session(db());
    ASSERT_EQ(session.startUp(QDateTime(day, QTime(9, 40))), till::TillSession::Startup::Ready);
    held = session.number;
    workingSale(held, {{"G2", 3, 100}});
    session.member.hy_bh = "8001";
    session.openGridViewData(held);
    ASSERT_TRUE(till::holdSale(session, QDateTime(day, QTime(9, 45))));
  }
  db().exec("insert into qmx_user (u_sn,u_name,u_jy,u_xs) values ('100002','张店员',0,1)");
  xs1 = paidSale("XS26121790001", "li", QTime(9, 30), {{"G1", 2, 100}}, till::Cash, "8001", "100001");
  xs2 = paidSale("XS26121790002", "王", QTime(10, 15), {{"G2", 1, 100}}, till::Cash, {}, "100002");
  xs3 = paidSale("XS26121790003", "王芳", QTime(11, 59, 59), {{"G1", 1, 100}, {"G2", 1, 100}}, till::BankCard, {},
                 "100001");
  db().exec("delete from qmx_user where u_sn='100002'");
  tillReturn(xt, QTime(12, 0, 1));
  loginAs("li", "01", "100002");
  messages->clear();
}

QString TillDay::paidSale(const QString& no, const QString& cashier, const QTime& at, const std::vector<Line>& lines,
                       till::Tender tender, const QString& memberNo, const QString& salesperson) {
  // Each cashier pays at a till of their own login.
  loginAs(cashier, text("select a_sn from qmx_admin where a_name=?", {cashier}), "100002");
  workingSale(no, lines, cashier);
  double total = 0;
  for (const Line& l : lines) total += l.qty * l.price;
  till::Payment p = payment(no, QString::number(total), memberNo);
  p.salespersonSn = salesperson;
  p.now = QDateTime(day, at);
  p.s.tenders = {};
  p.s.tenders[tender] = till::toMicros(total);
  return till::payTillSale(db(), p, {cashier, day.toString("yyyy-MM-dd"), posting::LedgerSettings::current()}).number;
}

// Till returns are written as the till does: the audited customer return
// with its lines, and the negative till document beside it, posted by the
// till's return posting.
void TillDay::tillReturn(const QString& no, const QTime& at) {
  const QString when = QDateTime(day, at).toString("yyyy-MM-dd HH:mm:ss");
  const qint64 line = db::insertRow(
      db(), "qmx_xsthsp",
      {{"gl_djh", no}, {"g_sn", "G1"}, {"th_dj", 100.0}, {"th_cbj", 50.0}, {"th_zcb", 50.0}, {"th_sl", 1.0},
       {"id2", 0}, {"th_je", 100.0}, {"th_tax", 0}, {"th_taxdj", 100.0}, {"th_taxje", 0}, {"th_zje", 100.0},
       {"th_lsj", 100.0}, {"a_name", "li"}, {"th_dzl", 1}, {"th_bz", ""}, {"g_xlh", ""}});
  db().exec("update qmx_xsthsp set tid=id where id=?", {line});
  db::insertRow(db(), "qmx_xsthspmx",
                {{"gl_djh", no}, {"g_sn", "G1"}, {"cm_sn", "100001"}, {"color_sn", "100001"}, {"t_sl", 1.0},
                 {"a_name", "li"}, {"tid", line}});
  db::insertRow(db(), "qmx_xsthd",
                {{"gl_djh", no}, {"kh_sn", "100001"}, {"ck_sn", kWarehouse}, {"th_xsrq", when}, {"th_yfje", -100.0},
                 {"th_sfje", -100.0}, {"th_hkje", 0}, {"u_sn", "100001"}, {"th_note", ""}, {"a_name", "li"},
                 {"th_qk", 1}, {"th_status", 1}, {"th_checker", "li"}, {"th_chkrq", day.toString("yyyy-MM-dd")},
                 {"th_jsfs", 1}, {"th_kmmc", "现金"}, {"th_fpno", ""}, {"th_fpje", 0}, {"hy_sn", "M1"}});
  db::insertRow(db(), "qmx_posxsd",
                {{"gl_djh", no}, {"hy_sn", "M1"}, {"pos_xsrq", when}, {"kh_sn", "100001"}, {"ck_sn", kWarehouse},
                 {"pos_yfje", -100.0}, {"pos_sfje", -100.0}, {"pos_mlje", 0}, {"pos_xj", -100.0}, {"pos_czk", 0},
                 {"pos_yhk", 0}, {"pos_djq", 0}, {"pos_wxje", 0}, {"pos_zfbje", 0}, {"pos_zlje", 0},
                 {"pos_bcjf", 0}, {"a_name", "li"}, {"u_sn", "100001"}, {"pos_note", ""}});
  db::insertRow(db(), "qmx_posxssp",
                {{"gl_djh", no}, {"g_sn", "G1"}, {"pos_dj", 100.0}, {"pos_sl", -1.0}, {"pos_zje", -100.0},
                 {"pos_dzl", 1}, {"pos_cbj", 50.0}, {"pos_zcb", -50.0}, {"a_name", "li"}, {"t_zp", ""}});
  posting::postTillReturn(db(), no, "M1", 0, {"li", day.toString("yyyy-MM-dd"), posting::LedgerSettings::current()});
}
