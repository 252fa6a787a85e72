// Customers' buying per type and per area with each row's customers, and
// the customers without business for N days counted in local calendar days.
#include <gtest/gtest.h>

#include "finance/rules/consumption.h"
#include "tests/finance_books/books_fixture.h"

namespace {

using finance::consumption::Grouping;

// Checks the consumption queries against a small ledger whose sums can be worked out by hand.
// SetUp enters four customers and their sales, among them a customer without a type, one without
// an area and a sale outside the period. The grouped views are compared as maps from label to
// figure, and their drill-downs must list the customers behind a bar. The lost-customer test drops
// those sales and works in two steps: markLostCustomers stores a result for an operator, and
// lostCustomers reads it.
class Consumption : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    customer("200001", "甲店", "1001", "华东");
    customer("200002", "乙店", "1001", "华南");
    customer("200003", "丙店", "", "华南");      // no type row: left out of the type view
    customer("200004", "丁店", "1002", "");      // no area: "无地区"
    sale("200001", "2026-03-02 10:00:00", 2, 200, 80);
    // A negative row of kind "xt" lowers the figures by plain addition: 甲店 comes to 200 - 100 =
    // 100, with a profit of 80 - 40 = 40.
    sale("200001", "2026-03-05 10:00:00", -1, -100, -40, "xt");
    sale("200002", "2026-03-06 18:00:00", 3, 300, 90);
    sale("200003", "2026-03-07 09:00:00", 1, 50, 10);
    sale("200004", "2026-03-08 09:00:00", 4, 400, 100);
    sale("200004", "2026-02-20 09:00:00", 9, 900, 1);  // before the period
  }
  // The type's name is left empty on the customer, so a label such as 一级 has to be found through
  // the type number.
  void customer(const char* sn, const char* name, const char* type, const char* area) {
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kt_sn, kt_name, z_name, kh_forbid, ck_sn, kh_lwje) "
              "VALUES (?,?,?,?,?,?,0,'-1',0)",
              {sn, name, sn, type, QString(), area});
  }
  // The total goes into both gl_je and gl_zje with a tax of 0, so the two columns agree.
  void sale(const char* customerSn, const char* when, double qty, double total, double profit,
            const char* kind = "xs") {
    db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, ghs_sn, g_sn, ck_sn, gl_sl, gl_je, gl_taxje, "
              "gl_zje, gl_lr) VALUES (?, 'XS2603010001', ?, ?, 'G1', '100001', ?, ?, 0, ?, ?)",
              {kind, when, customerSn, qty, total, total, profit});
  }
  // Makes the comparison independent of row order. A missing or extra label changes the map, and a
  // label that came twice would keep just its last figure and miss the expected sum.
  std::map<QString, double> byLabel(const db::ResultSet& r, const char* label, const char* measure) {
    std::map<QString, double> out;
    for (int i = 0; i < r.size(); ++i) out[r.text(i, label)] = r.number(i, measure);
    return out;
  }
  const QDate from{2026, 3, 1};
  const QDate to{2026, 3, 31};
};

TEST_F(Consumption, TypeAndAreaViewsSumTheLedgerAndTheirDrillDownsListTheBarsCustomers) {
  const auto types = db().query(finance::consumption::groupStats(db(), Grouping::Type, from, to, {}));
  // 一级 is 甲店 with 200 - 100 plus 乙店 with 300. 二级 is 丁店 with 400; its 900 of February lies before
  // the period.
  EXPECT_EQ(byLabel(types, "lb", "xsje"), (std::map<QString, double>{{"一级", 400}, {"二级", 400}}));
  EXPECT_EQ(byLabel(types, "lb", "xslr"), (std::map<QString, double>{{"一级", 130}, {"二级", 100}}));
  // Over the customers with a known type, the view's sum is the ledger's.
  EXPECT_DOUBLE_EQ(byLabel(types, "lb", "xssl")["一级"] + byLabel(types, "lb", "xssl")["二级"],
                   number("SELECT sum(gl_sl) FROM qmx_goodslist WHERE ghs_sn<>'200003' AND gl_kdrq>='2026-03-01'"));
  const auto areas = db().query(finance::consumption::groupStats(db(), Grouping::Area, from, to, {}));
  // 丙店 has no type but does have an area, so its 50 counts here: 华南 is 300 + 50.
  EXPECT_EQ(byLabel(areas, "lb", "xsje"),
            (std::map<QString, double>{{"华东", 100}, {"华南", 350}, {finance::consumption::kNoArea, 400}}));
  struct Case {
    Grouping g;
    QString label;
    std::map<QString, double> customers;
  };
  // The customers of a bar add up to that bar in the view above, as with 100 + 300 = 400 for 一级.
  // The label for a missing area must work as a choice too.
  const std::vector<Case> cases = {{Grouping::Type, "一级", {{"甲店", 100}, {"乙店", 300}}},
                                   {Grouping::Area, "华南", {{"乙店", 300}, {"丙店", 50}}},
                                   {Grouping::Area, finance::consumption::kNoArea, {{"丁店", 400}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.toStdString());
    const auto rows = db().query(finance::consumption::groupCustomers(db(), c.g, from, to, c.label));
    EXPECT_EQ(byLabel(rows, "kh_name", "xsje"), c.customers);
  }
  // The combo's text is a literal pattern on the names.
  EXPECT_EQ(db().query(finance::consumption::groupStats(db(), Grouping::Area, from, to, "南")).size(), 1);
  // No area name holds a percent sign. Taken as a wildcard, it would bring back the bars instead
  // of nothing.
  EXPECT_EQ(db().query(finance::consumption::groupStats(db(), Grouping::Area, from, to, "%")).size(), 0);
  // A period without sales: nothing.
  EXPECT_EQ(db().query(finance::consumption::groupStats(db(), Grouping::Type, QDate(2025, 1, 1), QDate(2025, 1, 31),
                                                       {}))
                .size(),
            0);
}

TEST_F(Consumption, LostCustomersCountWholeLocalDays) {
  // The sales from SetUp would give the customers later dates, so the ledger is emptied and
  // refilled with one sale for each of three customers.
  db().exec("DELETE FROM qmx_goodslist");
  sale("200001", "2026-02-17 21:30:00", 1, 10, 1);  // 31 days before the 20th
  sale("200002", "2026-03-19 22:00:00", 1, 20, 2);  // yesterday evening: 1 day
  sale("200003", "2026-02-18 08:00:00", 1, 30, 3);  // exactly 30 days
  const QDate today(2026, 3, 20);
  struct Case {
    int days;
    QStringList lost;
  };
  // A customer is lost when more than N days have passed, not exactly N: at 30 the sale 31 days
  // back counts and the one 30 days back does not, while at 29 both do. Yesterday evening is one
  // day by the calendar although fewer than 24 hours lie before midday, so 200002 appears at 0 and
  // not at 1.
  const std::vector<Case> cases = {{30, {"200001"}},
                                   {29, {"200001", "200003"}},
                                   {45, {}},
                                   {1, {"200001", "200003"}},
                                   {0, {"200001", "200002", "200003"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    // A new run replaces the operator's earlier result. Otherwise the run with 45 days, which
    // finds nobody, would still show the rows of the run before.
    finance::consumption::markLostCustomers(db(), "小王", c.days, today);
    const auto rows = db().query(finance::consumption::lostCustomers(db(), "小王"));
    QStringList lost;
    for (int i = 0; i < rows.size(); ++i) lost << rows.text(i, "kh_sn");
    // The lists are compared in order, so the rows must also come sorted as written in the case.
    EXPECT_EQ(lost, c.lost);
  }
  // Another operator's run leaves these rows alone.
  finance::consumption::markLostCustomers(db(), "小李", 45, today);
  // The last run for 小王 was the one with 0 days and left three rows; the run for 小李 finds nobody
  // and must not clear them.
  EXPECT_EQ(db().query(finance::consumption::lostCustomers(db(), "小王")).size(), 3);
  const auto lost = db().query(finance::consumption::lostCustomers(db(), "小王"));
  EXPECT_DOUBLE_EQ(lost.number(0, "xsje"), 10);
  EXPECT_EQ(lost.text(0, "xh"), "1");
  EXPECT_EQ(db().query(finance::consumption::customerHistory(db(), "200001")).size(), 1);
}

}  // namespace
