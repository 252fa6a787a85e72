#include "tests/till_cash/tillcashfixture.h"

#include "core/db/statement.h"
#include "core/services/password.h"

void TillCashTest::SetUp() {
  TillTest::SetUp();
  addOperator("02", "zhao", "a!'b,c", 1, 0, 0);
  addOperator("03", "qian", "q1", 1, 1, 0);
  addOperator("04", "sun", "s1", 1, 0, 1);
  db().exec("insert into qmx_goods (g_sn,g_name) values ('G2','长裤'),('G3','外套')");
}

void TillCashTest::addOperator(const QString& sn, const QString& name, const QString& password, int pos, int jy,
                               int jyt) {
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_pos,a_jy,a_jyt) values (?,?,'100002',?,?,?,?)",
            {sn, name, passwords::hash(passwords::normalize(password)), pos, jy, jyt});
}

QStringList TillCashTest::logLines() {
  QStringList out;
  const db::ResultSet rs = db().query("select a_name || ':' || log_note from qmx_log order by id");
  for (int i = 0; i < rs.size(); ++i) out << rs.text(i, rs.columns[0]);
  return out;
}

void TillCashTest::addTillDoc(const TillDoc& d) {
  const auto& t = d.tenders;
  double paid = 0;
  for (double v : t) paid += v;
  db::insertRow(db(), "qmx_posxsd",
                {{"gl_djh", d.no},         {"hy_sn", d.member},     {"pos_xsrq", d.at},       {"ck_sn", "102"},
                 {"pos_yfje", d.due},      {"pos_sfje", paid},      {"pos_mlje", d.rounded},  {"a_name", d.cashier},
                 {"pos_note", d.note},     {"pos_xj", t[0]},        {"pos_czk", t[1]},        {"pos_yhk", t[2]},
                 {"pos_djq", t[3]},        {"pos_wxje", t[4]},      {"pos_zfbje", t[5]},      {"pos_zlje", d.change}});
  for (const auto& [goods, qty, amount] : d.lines) {
    const qint64 id = db::insertRow(db(), "qmx_posxssp",
                                    {{"gl_djh", d.no}, {"g_sn", goods}, {"pos_dj", qty != 0 ? amount / qty : 0.0},
                                     {"pos_dzl", 1.0}, {"pos_sl", qty}, {"pos_zje", amount}, {"t_zp", QString()},
                                     {"a_name", d.cashier}});
    db().exec("update qmx_posxssp set tid=? where id=?", {id, id});
  }
}
