#include <gtest/gtest.h>

#include "core/db/statement.h"
#include "core/state/state.h"
#include "tests/reports_commission/commissionfixture.h"

namespace {

using reports::commission::Variant;

std::string f2(double v) { return QString::number(v, 'f', 2).toStdString(); }
std::string t(const db::ResultSet& r, int row, const char* c) { return r.text(row, c).toStdString(); }

class Commission : public CommissionTest {};

// Each salesperson of the day by each rule: the rows as
// "code kind sales commissionable profit commissionable-profit quantity commission".
TEST_F(Commission, OneTableForEveryCaller) {
  shopDay();
  struct Case {
    const char* what;
    QString salesperson;
    Variant variant;
    int kinds;
    bool gifts;
    std::vector<QString> rows;
  } cases[] = {
      {"on amount: 600 of 1000 received", "200001", Variant::BackOffice, 0, false,
       {"200001 1001 1000.00 600.00 0.00 0.00 0.00 60.00", "200001 1002 0.00 -400.00 0.00 0.00 0.00 -40.00"}},
      {"on amount, paid: the goods' own commission leaves the base", "200005", Variant::BackOffice, 0, false,
       {"200005 1001 100.00 100.00 0.00 0.00 0.00 10.00", "200005 4001 200.00 200.00 0.00 0.00 0.00 10.00"}},
      {"the till computes the amount kind alike", "200005", Variant::Till, 0, false,
       {"200005 1001 100.00 100.00 0.00 0.00 0.00 10.00", "200005 4001 200.00 200.00 0.00 0.00 0.00 10.00"}},
      {"profit above 5 at the discounted price", "200002", Variant::BackOffice, 0, false,
       {"200002 2001 0.00 0.00 44.00 34.00 0.00 3.40"}},
      {"the till: list price, the discount line once", "200002", Variant::Till, 0, false,
       {"200002 2001 0.00 0.00 -6.00 0.00 0.00 0.00"}},
      // The discount line's profit counts, its price times quantity is 0.
      {"threshold 0: every line at the discounted price", "200003", Variant::BackOffice, 0, false,
       {"200003 2001 0.00 0.00 50.00 100.00 0.00 10.00"}},
      {"threshold 0 at the till: the discount line once", "200003", Variant::Till, 0, false,
       {"200003 2001 0.00 0.00 50.00 50.00 0.00 5.00"}},
      {"goods classes for whoever sold them", "200004", Variant::BackOffice, 0, false,
       {"200004 3001 0.00 0.00 0.00 0.00 4.00 20.00", "200004 5001 0.00 0.00 50.00 50.00 0.00 5.00"}},
      {"gifts out of the per-piece kind", "200004", Variant::BackOffice, 0, true,
       {"200004 3001 0.00 0.00 0.00 0.00 3.00 15.00", "200004 5001 0.00 0.00 50.00 50.00 0.00 5.00"}},
      {"the till keeps gifts whatever is ticked", "200004", Variant::Till, 0, true,
       {"200004 3001 0.00 0.00 0.00 0.00 4.00 20.00", "200004 5001 0.00 0.00 50.00 50.00 0.00 5.00"}},
      {"one kind only", "200004", Variant::BackOffice, 3, false, {"200004 3001 0.00 0.00 0.00 0.00 4.00 20.00"}},
      {"everybody, one kind", "-1", Variant::BackOffice, 4, false,
       {"200005 4001 200.00 200.00 0.00 0.00 0.00 10.00"}},
      {"everybody on profit", "-1", Variant::Till, 2, false,
       {"200002 2001 0.00 0.00 -6.00 0.00 0.00 0.00", "200003 2001 0.00 0.00 50.00 50.00 0.00 5.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports::commission::Options o = options(c.salesperson, c.variant);
    o.kinds = c.kinds;
    o.excludeGifts = c.gifts;
    EXPECT_EQ(rowsOf(o), QStringList(c.rows.begin(), c.rows.end()).join('\n').toStdString());
  }
}

// A fully paid day leaves no owing row; another operator's rows stay; a
// period without sales leaves nothing.
TEST_F(Commission, RowsAreTheOperatorsOwn) {
  shopDay();
  db::insertRow(db(), "qmx_qmxhz", {{"g_sn", "200001"}, {"hz_flag", "1001"}, {"hz_ckzje", 99.0}, {"a_name", "王芳"}});
  reports::commission::Options o = options("-1");
  const db::ResultSet all = reports::commission::summary(db(), o);
  EXPECT_EQ(count("select count(*) from qmx_qmxhz where a_name='王芳'"), 1);
  EXPECT_EQ(count("select count(*) from qmx_qmxhz where a_name=? and hz_flag in ('101','201')", {o.operatorName}), 0);
  // Rows by salesperson, then kind; 丁 (rate 0) only with his goods' rows.
  QStringList order;
  for (int r = 0; r < all.size(); ++r) order << all.text(r, "g_sn") + ":" + all.text(r, "hz_flag");
  EXPECT_EQ(order.join(' '), "200001:1001 200001:1002 200002:2001 200003:2001 200004:3001 200004:5001 "
                             "200005:1001 200005:4001");
  // The grid's columns come first, in its order.
  QStringList columns;
  for (const auto& c : reports::commission::summaryColumns()) columns << c.field;
  EXPECT_EQ(all.columns.mid(0, columns.size()), columns);
  o.from = o.to = QDate(2026, 12, 18);
  EXPECT_EQ(reports::commission::summary(db(), o).size(), 0);
  EXPECT_EQ(count("select count(*) from qmx_qmxhz where a_name=?", {o.operatorName}), 0);
}

// The detail table: one row per document or line, the by-amount rows by
// what was received, the owing row of the period.
TEST_F(Commission, DetailRows) {
  shopDay();
  reports::commission::Options o = options("200001");
  db::ResultSet d = db().query(reports::commission::detailRows(db(), o));
  ASSERT_EQ(d.size(), 2);
  EXPECT_EQ(t(d, 0, "dsort") + " " + t(d, 0, "gl_djh") + " " + f2(d.number(0, "gl_zje")) + " " +
                f2(d.number(0, "tcje")),
            "1001 XS2612170101 600.00 60.00");
  EXPECT_EQ(t(d, 1, "tcfs") + " " + f2(d.number(1, "gl_zje")) + " " + f2(d.number(1, "tcje")),
            "业务员按销售额提成欠款 -400.00 -40.00");
  // Profit lines at the list price; the line under the threshold is left out.
  o.salespersonSn = "200002";
  d = db().query(reports::commission::detailRows(db(), o));
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(t(d, 0, "g_sn") + " " + f2(d.number(0, "gl_lr")) + " " + f2(d.number(0, "tcje")),
            "G2 50.00 5.00");
  // The goods' own classes, each line with its goods' rate.
  o.salespersonSn = "200004";
  o.kinds = reports::commission::GoodsPerPiece;
  o.excludeGifts = true;
  d = db().query(reports::commission::detailRows(db(), o));
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(t(d, 0, "g_sn") + " " + f2(d.number(0, "u_tc")) + " " + f2(d.number(0, "tcje")),
            "G3 5.00 15.00");
}

}  // namespace
