// The frame's conditions on a fixed clock: the periods, the whole day of a
// dated text, the warehouse binding by whole items of ck_asn, the class as
// a prefix, the key as a literal and the ratios in floating point.
#include "coreui/stats/advancedsearch.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/periodmenu.h"
#include "tests/reports/reports_fixture.h"

namespace {

class StatsConditions : public ReportsTest {
 protected:
  // Runs the ledger joined to its goods under the caller's conditions and returns the goods
  // numbers in order. It gives one entry per ledger row, so a goods item with two matching rows
  // would be listed twice.
  QStringList goodsWhere(const std::function<void(db::Statement&)>& conditions) {
    // WHERE 1=1 lets a condition be appended as a further AND, and leaves the statement valid when
    // none is added.
    db::Statement s{"SELECT l.g_sn FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE 1=1", {}};
    conditions(s);
    // The order has to be added after the conditions, since they still belong to the WHERE clause.
    s.add(" ORDER BY l.g_sn");
    QStringList out;
    for (const auto& r : db().query(s).rows) out << r[0].toString();
    return out;
  }
};

TEST_F(StatsConditions, PresetsAndTheWholeDayOfADatedRow) {
  using period::Period;
  struct Case {
    Period p;
    QDate today, from, to;
  };
  // The dates sit on awkward edges: January reaches back into the year before, and 31 March has no
  // counterpart in February, whose range must end on the 28th. LastMonth also starts on the first
  // of the month before but runs on to 31 March.
  const Case cases[] = {
      {Period::LastMonth, {2021, 3, 31}, {2021, 2, 1}, {2021, 3, 31}},
      {Period::PreviousMonth, {2021, 1, 1}, {2020, 12, 1}, {2020, 12, 31}},
      {Period::PreviousMonth, {2021, 3, 31}, {2021, 2, 1}, {2021, 2, 28}},
      {Period::LastSevenDays, {2021, 5, 20}, {2021, 5, 13}, {2021, 5, 20}},
      {Period::ThisMonth, {2021, 5, 20}, {2021, 5, 1}, {2021, 5, 20}},
      {Period::AllTime, {2021, 5, 20}, {2000, 1, 1}, {9999, 12, 31}},
  };
  for (const Case& c : cases) {
    const period::Range r = period::rangeOf(c.p, c.today);
    EXPECT_EQ(r.from, c.from) << int(c.p) << " " << c.today.toString().toStdString();
    EXPECT_EQ(r.to, c.to) << int(c.p) << " " << c.today.toString().toStdString();
  }
  // Both ends count: 13 to 20 May is eight days, despite the name.
  EXPECT_EQ(period::rangeOf(Period::LastSevenDays, QDate(2021, 5, 20)).from.daysTo(QDate(2021, 5, 20)) + 1, 8);

  goods({"G1", "衬衫", "01", "100001"});
  // The time of day matters. As text, "2021-05-01 08:00:00" sorts after "2021-05-01", so a plain
  // upper bound on the date alone would lose this row for the range of that single day.
  ledger({"xs", "XS1", "2021-05-01 08:00:00", "G1", 1, 10, 4});
  struct Day {
    QDate from, to;
    bool listed;
  };
  for (const Day& d : {Day{{2021, 5, 1}, {2021, 5, 1}, true}, Day{{2021, 4, 1}, {2021, 4, 30}, false},
                       Day{{2021, 5, 2}, {2021, 5, 31}, false}, Day{{2000, 1, 1}, {9999, 12, 31}, true}}) {
    stats::Filters f;
    f.from = d.from;
    f.to = d.to;
    EXPECT_EQ(goodsWhere([&](db::Statement& s) { stats::matchDates(s, "l.gl_kdrq", f); }).size(), d.listed ? 1 : 0)
        << d.from.toString().toStdString();
  }
}

// The third argument is the comma-separated list of operators. For "01", W2 with "101," and W5
// with "010," contain the characters but not the item, while W3 with "02,01" matches without a
// trailing comma. W4 lists nobody.
TEST_F(StatsConditions, ABoundOperatorSeesOnlyWarehousesThatListHimAsAWholeItem) {
  warehouse("W1", "一号", "01,");
  warehouse("W2", "二号", "101,");
  warehouse("W3", "三号", "02,01");
  warehouse("W4", "四号", "");
  warehouse("W5", "五号", "010,");
  goods({"G1", "衬衫", "01", "100001"});
  // One ledger row per warehouse, so the numbers read back below hold no duplicates.
  for (const char* w : {"W1", "W2", "W3", "W4", "W5"}) ledger({"xs", QString("XS") + w, "2021-05-02", "G1", 1, 10, 4, "100001", w});

  struct Case {
    const char* bound;
    const char* role;
    const char* operatorSn;
    QStringList warehouses;
  };
  const Case cases[] = {
      {"1", "100002", "01", {"W1", "W3"}},
      {"1", "100002", "101", {"W2"}},
      {"1", "100002", "0", {}},
      {"1", "100001", "01", {"W1", "W2", "W3", "W4", "W5"}},  // the administrator
      {"0", "100002", "01", {"W1", "W2", "W3", "W4", "W5"}},
  };
  for (const Case& c : cases) {
    // The switch and the login are shared state that the conditions read, so both are set anew in
    // each pass before a statement is built.
    settings::csCgyh = c.bound;
    loginAs("小李", c.operatorSn, c.role);
    db::Statement s{"SELECT l.ck_sn FROM qmx_goodslist l WHERE 1=1", {}};
    stats::bindWarehouses(s, "l.ck_sn");
    s.add(" ORDER BY l.ck_sn");
    QStringList got;
    for (const auto& r : db().query(s).rows) got << r[0].toString();
    QStringList offered;
    for (const auto& r : db().query(stats::warehouseChoices()).rows) offered << r[0].toString();
    // Sorted here because only the set of warehouses offered is compared, not their order.
    offered.sort();
    QStringList expected = c.warehouses;
    SCOPED_TRACE(std::string(c.bound) + " " + c.role + " " + c.operatorSn);
    EXPECT_EQ(got, expected);
    // The binding applies only with the switch at "1" and a role other than the administrator's
    // 100001.
    const bool bound = QLatin1String(c.bound) == QLatin1String("1") && QLatin1String(c.role) != QLatin1String("100001");
    if (bound) {
      EXPECT_EQ(offered, expected);
    }
    // The advanced search offers the same, with "all" only when not bound.
    struct Search : stats::AdvancedSearch {
      Search() : AdvancedSearch("TF_Conditions_Cx", "客户：") {}
      void openPartnerPicker(const QPoint&) override {}
    } search;
    // Called by hand, as the test does not show the window; the warehouse box is read straight
    // afterwards.
    search.FormActivate();
    QStringList listed;
    for (int i = 0; i < search.warehouseBox->count(); ++i) listed << search.warehouseBox->itemText(i);
    QStringList names;
    if (bound) {
      // Operator "0" has no warehouse, so the names stay empty and the box must be empty too,
      // without the entry for all.
      for (const QString& w : expected)
        names << db().scalar("SELECT ck_name FROM qmx_ckxx WHERE ck_sn=?", {w}).toString();
    } else {
      names << "所有仓库";
      for (const auto& r : db().query("SELECT ck_name FROM qmx_ckxx ORDER BY id").rows) names << r[0].toString();
    }
    EXPECT_EQ(listed, names);
  }
}

TEST_F(StatsConditions, ClassIsAPrefixAndTheKeyALiteral) {
  goods({"G1", "A_B", "1001", "100001"});
  goods({"G2", "AXB", "100101", "100001"});
  // The class 1100100 contains 1001 from its second digit but does not start with it, so G3 must
  // stay out when 1001 is asked for.
  goods({"G3", "50%棉", "1100100", "100001"});
  for (const char* g : {"G1", "G2", "G3"}) ledger({"xs", QString("XS") + g, "2021-05-02", g, 1, 10, 4});
  struct Case {
    const char* classSn;
    const char* key;
    QStringList listed;
  };
  // An empty class or key sets no limit. A_B and AXB differ only at the underscore, so a wildcard
  // reading of "_" or "a_b" would list G2 as well.
  const Case cases[] = {
      {"1001", "", {"G1", "G2"}},  // a class with its sub-classes, not a code containing it
      {"", "", {"G1", "G2", "G3"}},
      {"100101", "", {"G2"}},
      {"", "_", {"G1"}},   // a literal underscore, not any character
      {"", "%", {"G3"}},   // a literal percent sign
      {"", "a_b", {"G1"}},  // whatever the case
      {"", "g2", {"G2"}},
  };
  for (const Case& c : cases) {
    const QStringList got = goodsWhere([&](db::Statement& s) {
      stats::matchClass(s, db(), "g.gc_sn", QString::fromLatin1(c.classSn));
      // A match in one of the columns is enough: "g2" occurs in no goods name, yet G2 is found.
      stats::matchKey(s, db(), QString::fromUtf8(c.key), {"l.g_sn", "l.g_jm", "l.g_name", "l.gg_name"});
    });
    EXPECT_EQ(got, c.listed) << c.classSn << " / " << c.key;
  }
}

TEST_F(StatsConditions, RatiosArePercentagesInFloatingPointAndZeroOnAZeroBase) {
  // Part and base are pieces of SQL put into the expression, which is how a NULL base can be
  // tried. Results are rounded to two decimals: 2 of 3 gives 66.67.
  struct Case {
    const char* part;
    const char* base;
    double percent;
  };
  // Whole values are stored as integers: 1*100/3 would be 33 in integers.
  const Case cases[] = {{"1", "3", 33.33}, {"2", "3", 66.67}, {"5", "0", 0}, {"-2", "8", -25}, {"3", "NULL", 0},
                        {"1", "200", 0.5}};
  for (const Case& c : cases) {
    const QString sql = "SELECT " + stats::percent(db(), QString::fromLatin1(c.part), QString::fromLatin1(c.base));
    EXPECT_DOUBLE_EQ(db().scalar(sql).toDouble(), c.percent) << c.part << "/" << c.base;
  }
  // A NULL second part must leave the first one standing, where standard SQL concatenation would
  // make the whole result NULL.
  EXPECT_EQ(db().scalar("SELECT " + stats::joined("'衬衫'", "NULL")).toString(), "衬衫");
  EXPECT_EQ(db().scalar("SELECT " + stats::joined("'衬衫'", "'(赠品)'")).toString(), "衬衫(赠品)");
}

}  // namespace
