/*
 * Makes a day of till trade by running the till's own session, payment and return code over a few
 * inserted cashiers, goods classes and a member, and keeps the document numbers in members for the
 * tests. The order matters: master data first, then the held sale and the paid sales, and the
 * return last because it needs the number of the first paid sale.
 */
#include "tests/reports_till/tillday.h"

#include "core/db/statement.h"
#include "core/state/state.h"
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
    // The lines are stored under the session's number first and then loaded into the session,
    // which is what holdSale is given.
    workingSale(held, {{"G2", 3, 100}});
    session.member.hy_bh = "8001";
    session.openGridViewData(held);
    ASSERT_TRUE(till::holdSale(session, QDateTime(day, QTime(9, 45))));
  }
  // The salesperson exists only while the sales are being paid, so xs2 ends up pointing at a user
  // who is gone.
  db().exec("insert into qmx_user (u_sn,u_name,u_jy,u_xs) values ('100002','张店员',0,1)");
  xs1 = paidSale("XS26121790001", "li", QTime(9, 30), {{"G1", 2, 100}}, till::Cash, "8001", "100001");
  xs2 = paidSale("XS26121790002", "王", QTime(10, 15), {{"G2", 1, 100}}, till::Cash, {}, "100002");
  xs3 = paidSale("XS26121790003", "王芳", QTime(11, 59, 59), {{"G1", 1, 100}, {"G2", 1, 100}}, till::BankCard, {},
                 "100001");
  db().exec("delete from qmx_user where u_sn='100002'");
  // paidSale leaves its cashier logged in, here 王芳, and the return has to be li's.
  loginAs("li", "01", "100002");
  // One of xs1's two G1 taken back through the till's own return.
  xt = returnOnePiece(xs1, "G1", QDateTime(day, QTime(12, 0, 1)));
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
  // Emptied first so that the whole total sits in the one given tender: two pieces at 100 make 200
  // in cash and nothing elsewhere.
  p.s.tenders = {};
  p.s.tenders[tender] = till::toMicros(total);
  return till::payTillSale(db(), p, {cashier, day.toString("yyyy-MM-dd"), posting::LedgerSettings::current()}).number;
}
