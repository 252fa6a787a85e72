/*
 * Builds a small shop's day of sales for the commission tests and turns the resulting summary into
 * text that can be compared. SetUp adds goods with commission classes of their own and stocks them
 * through an audited receipt. shopDay then creates the salespeople and sells under their codes,
 * either through the till's payment or as a back-office document that is written and audited.
 * options and rowsOf read the outcome for one salesperson or for all. Everything lives in the
 * database of the base fixture, so its SetUp has to run first.
 */
#include "tests/reports_commission/commissionfixture.h"

#include "core/db/statement.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/rounding.h"
#include "posting/audit/auditframe.h"

namespace {
// Rounding a tiny negative such as -0.001 gives -0.0, which would print as "-0.00". It compares
// equal to 0, so the plain 0.0 is printed instead.
QString figure(double v) {
  const double r = roundTo(v, 2);
  return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}
}  // namespace

void CommissionTest::SetUp() {
  SettleTest::SetUp();
  // Goods of each class, bought at 50 like G1 and G2.
  const struct {
    // tclb picks how the goods earn commission and tc is the rate: 1 pays tc per piece (3 x 5 =
    // 15), 2 pays tc percent of the amount (200 at 5 = 10), 3 pays tc percent of the profit (50 at
    // 10 = 5).
    const char* sn;
    const char* name;
    int tclb;
    double tc;
  } goods[] = {{"G3", "帽子", 1, 5}, {"G4", "围巾", 2, 5}, {"G5", "皮带", 3, 10}, {"G6", "袜子(赠品)", 1, 5}};
  const QString cj = "CJ2612010002";
  for (const auto& g : goods) {
    db().exec("insert into qmx_goods (g_sn,g_name,g_sj,g_pjjj,g_kc,g_jj,g_gdcbj,g_tclb,g_tc) values (?,?,100,0,0,0,0,?,?)",
              {g.sn, g.name, g.tclb, g.tc});
    // The id is needed twice below, as the line's own tid and as the link from its size and colour
    // row.
    const qint64 id = db::insertRow(db(), "qmx_jhsp",
                                    {{"j_sn", cj}, {"g_sn", g.sn}, {"jh_dj", 50.0}, {"jh_sl", 10.0}, {"jh_je", 500.0},
                                     {"jh_tax", 0}, {"jh_taxdj", 50.0}, {"jh_taxje", 0}, {"jh_zje", 500.0},
                                     {"jh_rksl", 10.0}, {"jh_qxsl", 0}, {"jh_dzl", 1}, {"a_name", "li"}, {"id2", 0},
                                     {"g_xlh", ""}});
    db().exec("update qmx_jhsp set tid=id where id=?", {id});
    // One cell carries the full 10 pieces, so the cells add up to the quantity of the line.
    db::insertRow(db(), "qmx_jhspmx",
                  {{"gl_djh", cj}, {"g_sn", g.sn}, {"cm_sn", "100001"}, {"color_sn", "100001"}, {"t_sl", 10.0},
                   {"a_name", "li"}, {"tid", id}});
  }
  // 2000 is the 4 goods at 500 each, and paid equals due so that no debt arises. Another entry in
  // goods means changing both amounts.
  db::insertRow(db(), "qmx_jhd",
                {{"j_sn", cj}, {"ghs_sn", "100001"}, {"ck_sn", kWarehouse}, {"j_jhrq", "2026-12-01"},
                 {"j_yfje", 2000.0}, {"j_sfje", 2000.0}, {"u_sn", "100001"}, {"j_note", ""}, {"a_name", "li"},
                 {"j_sn2", ""}, {"j_hkje", 0}, {"j_fpno", ""}, {"j_fpje", 0}, {"j_yf", 0}, {"j_bzf", 0},
                 {"j_yffs", ""}, {"j_status", 0}, {"j_checker", ""}, {"j_chkrq", ""}, {"j_jsfs", 1},
                 {"j_kmmc", "现金"}});
  // Comes last because the audit works on the stored document, which needs its lines, cells and
  // header in place.
  posting::auditDocument(db(), *documents::kindByPrefix("CJ"), cj, ctx());
}

// method 0 pays on the amount received and 1 on profit. rate is a percentage, so 600 at 10 gives
// 60, and threshold is the profit per piece that earns nothing.
void CommissionTest::staff(const QString& sn, const QString& name, int method, double rate, double threshold) {
  db::insertRow(db(), "qmx_user",
                {{"u_sn", sn}, {"u_name", name}, {"u_jm", sn}, {"u_tcfs", method}, {"u_tc", rate},
                 {"u_zdlr", threshold}, {"u_xs", 1}, {"u_cg", 0}, {"u_kc", 0}, {"u_jy", 0}, {"ck_sn", "-1"}});
}

void CommissionTest::tillSale(const QString& no, const QString& salesperson, const std::vector<Line>& lines,
                              double firstDiscount, double waived) {
  workingSale(no, lines);
  // A discount factor below 1 on the first line keeps its list price and
  // lowers its amount.
  if (firstDiscount != 1)
    db().exec("update qmx_lsxssp set ls_dzl=?, ls_zje=ls_dj*ls_sl*?, ls_je=ls_dj*ls_sl*?, ls_zhje=ls_dj*ls_sl*? "
              "where id=(select min(id) from qmx_lsxssp where gl_djh=?)",
              {firstDiscount, firstDiscount, firstDiscount, firstDiscount, no});
  // Read back after the discount, since the payment has to match the lowered amounts: 2 x 80 x 0.9
  // + 54 = 198.
  const double total = SettleTest::number("select sum(ls_zje) from qmx_lsxssp where gl_djh=?", {no});
  till::Payment p = payment(no, QString::number(total, 'f', 2));
  p.salespersonSn = salesperson;
  if (waived > 0) {
    // The cashier waives part of it: the gap becomes the discount line.
    db().exec("update qmx_admin set a_zreoje=100 where a_name='li'");
    p.s = till::Settlement::open(QString::number(total, 'f', 2), settings::csPosfkws, "0", "100");
    // The settlement counts money in micros, so the amount is converted, and it must be set before
    // applyRounding uses it. Waiving 50 of 198 leaves 148 to pay.
    p.s.rounding = till::toMicros(waived);
    p.s.applyRounding();
  }
  pay(p);
}

// Writes an undiscounted sale at a fixed cost of 50 a piece and audits it. Whatever paid falls
// short of the total stays owed by the customer.
void CommissionTest::officeSale(const QString& no, const QString& salesperson, const std::vector<Line>& lines,
                                double paid) {
  double due = 0;
  for (const Line& l : lines) {
    const double amount = l.qty * l.price;
    due += amount;
    const qint64 id = db::insertRow(
        db(), "qmx_lsxssp",
        {{"gl_djh", no}, {"g_sn", l.goods}, {"ls_dj", l.price}, {"ls_dzl", 1}, {"ls_dhdj", l.price},
         {"ls_sl", l.qty}, {"ls_zje", amount}, {"ls_je", amount}, {"ls_zhje", amount}, {"ls_cksl", l.qty},
         {"ls_qxsl", 0}, {"ls_tax", 0}, {"ls_taxje", 0}, {"ls_taxdj", l.price}, {"ls_lsj", l.price},
         {"ls_cbj", 50.0}, {"ls_cbj2", 50.0}, {"ls_zcb", 50.0 * l.qty}, {"a_name", "li"}, {"t_zp", ""},
         {"id2", 0}, {"g_xlh", ""}, {"ls_bz", ""}});
    db().exec("update qmx_lsxssp set tid=id where id=?", {id});
    db::insertRow(db(), "qmx_lsxsspmx",
                  {{"gl_djh", no}, {"g_sn", l.goods}, {"cm_sn", "100001"}, {"color_sn", "100001"},
                   {"t_sl", l.qty}, {"a_name", "li"}, {"tid", id}});
  }
  // Written after the lines because due is only known once they are summed. The date is the last
  // day of the period that options sets.
  db::insertRow(db(), "qmx_lsxsd",
                {{"gl_djh", no}, {"kh_sn", "100001"}, {"ck_sn", kWarehouse}, {"ls_xsrq", "2026-12-17"},
                 {"ls_yfje", due}, {"ls_sfje", paid}, {"u_sn", salesperson}, {"ls_note", ""}, {"a_name", "li"},
                 {"gl_djh2", ""}, {"ls_yhje", 0}, {"ls_fpno", ""}, {"ls_fpje", 0}, {"ls_yf", 0}, {"ls_bzf", 0},
                 {"ls_yffs", ""}, {"ls_status", 0}, {"ls_checker", ""}, {"ls_chkrq", ""}, {"ls_jsfs", 1},
                 {"ls_kmmc", "现金"}, {"ls_hkje", 0}});
  posting::auditDocument(db(), *documents::kindByPrefix("XS"), no, ctx());
}

// The period includes both end days, so the sales of the 17th count. kinds and excludeGifts keep
// their defaults for the caller to change, and the operator's name marks whose summary rows these
// are.
reports::commission::Options CommissionTest::options(const QString& salesperson,
                                                     reports::commission::Variant v) const {
  reports::commission::Options o;
  o.from = QDate(2026, 12, 1);
  o.to = QDate(2026, 12, 17);
  o.salespersonSn = salesperson;
  o.variant = v;
  o.operatorName = state::curOperatorName;
  return o;
}

// Keeps the order in which summary returns the rows, so a change of sorting shows up as a
// difference. No rows give an empty string.
std::string CommissionTest::rowsOf(const reports::commission::Options& o) {
  const db::ResultSet r = reports::commission::summary(db(), o);
  QStringList out;
  for (int i = 0; i < r.size(); ++i) {
    QStringList parts{r.text(i, "g_sn"), r.text(i, "hz_flag")};
    // This order is the one the expected rows are written in; moving a column breaks every
    // comparison.
    for (const char* c : {"hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_cksl", "hz_ckzje"})
      parts << figure(r.number(i, c));
    out << parts.join(' ');
  }
  return out.join('\n').toStdString();
}

// The salespeople come before the sales that carry their codes. Each one covers a single rule, so
// a wrong row points to the rule at fault.
void CommissionTest::shopDay() {
  staff("200001", "甲", 0, 10, 0);  // on the amount received
  staff("200005", "戊", 0, 10, 0);
  staff("200002", "乙", 1, 10, 5);  // on profit above 5 a piece
  staff("200003", "丙", 1, 10, 0);  // on every line's profit
  staff("200004", "丁", 0, 0, 0);   // no commission of his own
  // Due 1000, 600 received.
  officeSale("XS2612170101", "200001", {{"G1", 5, 200}}, 600);
  // A scarf of the amount class within a sale paid in full.
  tillSale("XS2612170001", "200005", {{"G1", 1, 100}, {"G4", 1, 200}});
  // 80 at 0.9 passes the threshold, 54 does not; 50 waived at the till
  // become a discount line of -50.
  tillSale("XS2612170002", "200002", {{"G2", 2, 80}, {"G1", 1, 54}}, 0.9, 50);
  // The goods earn 2 x (100 - 50) = 100 and the discount line takes 50 off, which leaves a profit
  // of 50.
  tillSale("XS2612170003", "200003", {{"G1", 2, 100}}, 1, 50);
  // Per-piece goods (one of them a gift) and a profit-class belt.
  tillSale("XS2612170004", "200004", {{"G3", 3, 100}, {"G6", 1, 100}, {"G5", 1, 100}});
}
