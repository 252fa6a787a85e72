/*
 * Fills the till shop with operators and goods and gives tests two ways to a sale. One writes the
 * finished header and lines straight into the tables, so its amounts need not agree with each
 * other; the other lays out working lines and pays them through the real settlement. Operators'
 * passwords are hashed after normalising, and the log is read back as plain lines for comparison.
 */
#include "tests/till_cash/tillcashfixture.h"

#include "core/db/statement.h"
#include "core/services/password.h"
#include "core/state/settings.h"
#include "posting/audit/dispatch.h"
#include "till/rules/settlement.h"

void TillCashTest::SetUp() {
  TillTest::SetUp();
  // The last three arguments tell the operators apart: zhao has neither mark, qian is disabled by
  // the second, sun is hidden from the login list by the third.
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

// The joined expression has no alias, so its column name is taken from the result itself.
QStringList TillCashTest::logLines() {
  QStringList out;
  const db::ResultSet rs = db().query("select a_name || ':' || log_note from qmx_log order by id");
  for (int i = 0; i < rs.size(); ++i) out << rs.text(i, rs.columns[0]);
  return out;
}

// The paid amount is the sum of the six tenders, with change not taken off; due, change and
// rounding are stored as given. No stock or ledger rows are written.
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
    // The price is derived from the line, 80 for 2 pieces giving 40, and a quantity of 0 gives 0
    // instead of a division by zero.
    const qint64 id = db::insertRow(db(), "qmx_posxssp",
                                    {{"gl_djh", d.no}, {"g_sn", goods}, {"pos_dj", qty != 0 ? amount / qty : 0.0},
                                     {"pos_dzl", 1.0}, {"pos_sl", qty}, {"pos_zje", amount}, {"t_zp", QString()},
                                     {"a_name", d.cashier}});
    db().exec("update qmx_posxssp set tid=? where id=?", {id, id});
  }
}

// Inserts the working lines and their colour and size rows first, because the payment finds the
// sale by its number.
QString TillCashTest::paySale(const QString& no, const QString& at,
                              const std::vector<std::pair<QString, double>>& lines,
                              const std::array<double, 6>& tenders, const QString& cashier) {
  double total = 0;
  for (const auto& [goods, amount] : lines) {
    const qint64 id = db::insertRow(
        db(), "qmx_lsxssp",
        {{"gl_djh", no}, {"g_sn", goods}, {"ls_dj", amount}, {"ls_dzl", 1}, {"ls_dhdj", amount}, {"ls_sl", 1.0},
         {"ls_zje", amount}, {"ls_je", amount}, {"ls_zhje", amount}, {"ls_tax", 0}, {"ls_taxje", 0},
         {"ls_taxdj", amount}, {"ls_lsj", amount}, {"ls_cbj", 0.0}, {"ls_zcb", 0.0}, {"a_name", cashier},
         {"t_zp", ""}});
    // A line's tid is its own id, known only after the insert; the detail row below carries the
    // same value to tie it to the line.
    db().exec("update qmx_lsxssp set tid=id where id=?", {id});
    db::insertRow(db(), "qmx_lsxsspmx",
                  {{"gl_djh", no}, {"g_sn", goods}, {"cm_sn", "100001"}, {"color_sn", "100001"}, {"t_sl", 1.0},
                   {"a_name", cashier}, {"t_kc", 0}, {"tid", id}});
    total += amount;
  }
  const QDateTime when = QDateTime::fromString(at, "yyyy-MM-dd HH:mm:ss");
  till::Payment p;
  p.number = no;
  p.warehouseSn = "102";
  p.salespersonSn = "100001";
  p.now = when;
  p.s = till::Settlement::open(QString::number(total, 'f', 2), "2", "0", "0");
  // Overwrites each tender, so nothing the settlement proposed on opening remains.
  for (int t = 0; t < till::kTenderCount; ++t) p.s.tenders[t] = till::toMicros(tenders[size_t(t)]);
  return till::payTillSale(db(), p,
                           {cashier, when.toString("yyyy-MM-dd"), posting::LedgerSettings::current()})
      .number;
}
