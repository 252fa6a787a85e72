// The statements of the goods sales statistics and ranking on small
// ledgers with known figures: net of returns, the profit rate over the
// amount before tax, sell-through, turnover and the single-item analysis.
#include "reports/rules/salesstats.h"
#include "tests/reports/reports_fixture.h"

namespace {

// Runs the statement builders straight against the database, without a screen, and compares single
// cells of the result.
class SalesStatistics : public ReportsTest {
 protected:
  // The period ends on the fixture's fixed today; the other filters keep their defaults, so a test
  // sets just the one it is about.
  static stats::Filters may() {
    stats::Filters f;
    f.from = QDate(2021, 5, 1);
    f.to = QDate(2021, 5, 20);
    return f;
  }
  db::ResultSet rows(const db::Statement& s) { return db().query(s); }
  // Gives the index of the first row with that value, or -1, so that a test need not depend on the
  // order of the rows.
  int find(const db::ResultSet& r, const QString& column, const QString& value) {
    for (int i = 0; i < r.size(); ++i)
      if (r.text(i, column) == value) return i;
    return -1;
  }
};

TEST_F(SalesStatistics, TheGoodsSummaryIsNetOfReturnsWithProfitFromTheLedger) {
  supplier("S1", "东方制衣");
  customer("K1", "张三");
  goods({"G1", "衬衫", "01", "S1"});
  goods({"G2", "赠品袜", "01", ""});
  ledger({"xs", "XS2105030001", "2021-05-03", "G1", 5, 100, 40, "K1"});
  // This date carries a time and the others do not; the period has to take in both forms.
  ledger({"xt", "XT2105040001", "2021-05-04 09:30:00", "G1", -2, -40, -16, "K1"});
  ledger({"xs", "XS2104300001", "2021-04-30", "G1", 7, 140, 56, "K1"});  // last month
  ledger({"xs", "XS2105050001", "2021-05-05", "G2", 1, 0, 3, "K1"});      // a gift line

  // G1 nets to 5 - 2 = 3 pieces, 100 - 40 = 60 in amount and 40 - 16 = 24 in cost, which leaves
  // profit 36 and a rate of 36 * 100 / 60 = 60. Had the April sale slipped in, the quantity would
  // be 10.
  const db::ResultSet sum = rows(reports::goodsSummary(db(), may(), {}));
  const int g1 = find(sum, "g_sn", "G1");
  ASSERT_GE(g1, 0);
  EXPECT_DOUBLE_EQ(sum.number(g1, "sl"), 3);
  EXPECT_DOUBLE_EQ(sum.number(g1, "zje"), 60);
  EXPECT_DOUBLE_EQ(sum.number(g1, "zcb"), 24);
  EXPECT_DOUBLE_EQ(sum.number(g1, "lr"), 36);
  EXPECT_DOUBLE_EQ(sum.number(g1, "lrl"), 60);
  EXPECT_EQ(sum.text(g1, "ghsname"), "东方制衣");
  // The gift line has amount 0 and cost 3, so its rate would divide by zero.
  const int g2 = find(sum, "g_sn", "G2");
  EXPECT_DOUBLE_EQ(sum.number(g2, "lrl"), 0) << "no amount before tax: rate 0";
  EXPECT_EQ(sum.text(g2, "ghsname"), "") << "no supplier on file";

  struct Case {
    reports::SaleRowFilter::Kind kind;
    QStringList numbers;  // newest first
  };
  // The three May documents are split by kind, and the April sale must be missing from each list.
  // Comparing whole lists checks the order along with the choice.
  for (const Case& c : {Case{reports::SaleRowFilter::AllKinds, {"XS2105050001", "XT2105040001", "XS2105030001"}},
                        Case{reports::SaleRowFilter::SalesOnly, {"XS2105050001", "XS2105030001"}},
                        Case{reports::SaleRowFilter::ReturnsOnly, {"XT2105040001"}}}) {
    reports::SaleRowFilter r;
    r.kind = c.kind;
    const db::ResultSet lines = rows(reports::saleLines(db(), may(), r));
    QStringList got;
    for (int i = 0; i < lines.size(); ++i) got << lines.text(i, "gl_djh");
    EXPECT_EQ(got, c.numbers) << int(c.kind);
  }
  // No customer in the ledger has this text in his name, so the filter must leave nothing rather
  // than be ignored.
  reports::SaleRowFilter someone;
  someone.customerText = "李";
  EXPECT_TRUE(rows(reports::saleLines(db(), may(), someone)).empty());
}

TEST_F(SalesStatistics, TheClassSummaryTakesAClassWithItsSubClassesOnly) {
  goodsClass("1001", "上衣");
  goodsClass("100101", "衬衫类");
  // This number has 1001 in its middle, so a search for the text anywhere would wrongly take it;
  // only a match from the start tells the classes apart.
  goodsClass("1100100", "裤子");
  goods({"G1", "衬衫", "100101", ""});
  goods({"G2", "外套", "1001", ""});
  goods({"G3", "长裤", "1100100", ""});
  for (const char* g : {"G1", "G2", "G3"}) ledger({"xs", QString("XS") + g, "2021-05-03", g, 2, 20, 8});
  stats::Filters f = may();
  f.classPrefix = "1001";
  const db::ResultSet r = rows(reports::classSummary(db(), f, {}));
  QStringList classes;
  for (int i = 0; i < r.size(); ++i) classes << r.text(i, "gcname");
  // The order of the classes is not part of the check, so both sides are compared sorted.
  classes.sort();
  EXPECT_EQ(classes, (QStringList{"上衣", "衬衫类"})) << "1100100 contains 1001 but is not under it";
}

TEST_F(SalesStatistics, SellThroughSetsWhatItsGoodsSoldAgainstWhatWasBoughtFromTheSupplier) {
  supplier("S1", "东方制衣");
  supplier("S2", "西方制衣");
  supplier("S3", "北方制衣");
  customer("K1", "张三");
  goods({"G1", "衬衫", "01", "S1"});
  goods({"G2", "外套", "01", "S2"});
  ledger({"cj", "CJ1", "2021-05-02", "G1", 10, 50, 50, "S1"});
  ledger({"ct", "CT1", "2021-05-03", "G1", -2, -10, -10, "S1"});
  ledger({"xs", "XS1", "2021-05-04", "G1", 3, 60, 15, "K1"});
  // The purchase side of S2 stays 0, which is the division by zero that sell-through has to
  // survive.
  ledger({"xs", "XS2", "2021-05-04", "G2", 4, 80, 30, "K1"});  // never bought from S2

  struct Case {
    const char* supplier;
    double bought, sold, sellThrough, amount, profitRate;
  };
  // S1 bought 10 - 2 = 8 and sold 3, so sell-through is 3 * 100 / 8 = 37.5, and its profit 60 - 15
  // = 45 over 60 gives 75. S2 earned 50 on 80, or 62.5. S3 has no movement at all but still gets a
  // row of zeros.
  const Case cases[] = {{"S1", 8, 3, 37.5, 60, 75}, {"S2", 0, 4, 0, 80, 62.5}, {"S3", 0, 0, 0, 0, 0}};
  const db::ResultSet r = rows(reports::supplierSummary(db(), may(), {}));
  for (const Case& c : cases) {
    const int i = find(r, "ghs_sn", c.supplier);
    ASSERT_GE(i, 0) << c.supplier;
    EXPECT_DOUBLE_EQ(r.number(i, "jhsl"), c.bought) << c.supplier;
    EXPECT_DOUBLE_EQ(r.number(i, "xssl"), c.sold) << c.supplier;
    EXPECT_DOUBLE_EQ(r.number(i, "xswcl"), c.sellThrough) << c.supplier;
    EXPECT_DOUBLE_EQ(r.number(i, "xsje"), c.amount) << c.supplier;
    EXPECT_DOUBLE_EQ(r.number(i, "lrl"), c.profitRate) << c.supplier;
  }
  // The sale row carries customer K1 as its partner, so it can be counted here only through the
  // supplier on the goods G1.
  const db::ResultSet lines = rows(reports::supplierLines(db(), may(), "S1"));
  EXPECT_EQ(lines.size(), 3) << "its goods' purchase, return and sale";
  reports::PartnerFilter west;
  west.text = "西方";
  const db::ResultSet one = rows(reports::supplierSummary(db(), may(), west));
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one.text(0, "ghs_sn"), "S2");
}

TEST_F(SalesStatistics, TheRankingsCountTheGoodsTheyNameAndTurnoverRanksSlowestFirst) {
  customer("K1", "张三", "批发", "东区");
  customer("K2", "李四", "零售", "西区");
  // The stock given here matters: turnover divides the quantity sold by purchases plus stock.
  goods({"G1", "衬衫", "01", "", 5, "红色"});
  goods({"G2", "外套", "01", "", 0, "红色"});
  goods({"G3", "长裤", "01", "", 2});
  goods({"G4", "短裤", "01", "", 1});
  ledger({"cj", "CJ1", "2021-05-02", "G1", 10, 50, 50, "100001"});
  ledger({"xs", "XS1", "2021-05-04", "G1", 3, 60, 15, "K1"});
  ledger({"xs", "XS2", "2021-05-05", "G2", 4, 80, 30, "K2"});   // sold, never bought
  ledger({"cj", "CJ2", "2021-05-02", "G3", 6, 30, 30, "100001"});  // bought, never sold
  ledger({"cj", "CJ3", "2021-05-02", "G4", 3, 30, 30, "100001"});
  ledger({"xs", "XS3", "2021-05-06", "G4", 2, 30, 20, "K2"});
  ledger({"xt", "XT1", "2021-05-07", "G4", -5, -75, -50, "K2"});  // returned more than sold

  // G2 has no purchase and G3 no sale, so both drop out. The lowest rate comes first, which puts
  // the negative one of G4 on top.
  const db::ResultSet slow = rows(reports::rankSlowSellers(db(), may()));
  ASSERT_EQ(slow.size(), 2) << "only goods both bought and sold";
  EXPECT_EQ(slow.text(0, "g_sn"), "G4");
  EXPECT_DOUBLE_EQ(slow.number(0, "zzbl"), -75);  // -3 * 100 / (3 + 1)
  EXPECT_EQ(slow.text(1, "g_sn"), "G1");
  EXPECT_DOUBLE_EQ(slow.number(1, "zzbl"), 20);  // 3 * 100 / (10 + 5)

  // Net quantities are 4 for G2, 3 for G1 and 2 - 5 = -3 for G4. G3 was bought but has no sales
  // row, so it is not ranked.
  const db::ResultSet basic = rows(reports::rankGoods(db(), may()));
  QStringList order;
  for (int i = 0; i < basic.size(); ++i) order << basic.text(i, "g_sn");
  EXPECT_EQ(order, (QStringList{"G2", "G1", "G4"})) << "by quantity, a net return last";

  // The box text is tried as a goods name and as a goods number; each case then groups the buyers
  // of that goods in one of the three ways.
  struct Case {
    QString box;
    reports::BuyerGroup by;
    QStringList groups;  // the group column's values
  };
  const Case cases[] = {
      {"衬衫", reports::BuyerGroup::Type, {"批发"}},
      {"G2", reports::BuyerGroup::Area, {"西区"}},
      {"衬衫", reports::BuyerGroup::Name, {"张三"}},
      {"红色", reports::BuyerGroup::Name, {}},  // a colour word names no goods
  };
  for (const Case& c : cases) {
    const db::ResultSet r = rows(reports::rankBuyers(db(), may(), c.box, c.by));
    QStringList got;
    // Type and area groups both come back in the column kt_name; only the grouping by name has a
    // column of its own.
    for (int i = 0; i < r.size(); ++i) got << r.text(i, c.by == reports::BuyerGroup::Name ? "khname" : "kt_name");
    EXPECT_EQ(got, c.groups) << c.box.toStdString();
  }
  // One row for each pair of goods and customer, largest quantity first: G2 with K2 at 4, G1 with
  // K1 at 3, G4 with K2 at -3.
  const db::ResultSet pairs = rows(reports::rankGoodsCustomers(db(), may()));
  ASSERT_EQ(pairs.size(), 3);
  EXPECT_EQ(pairs.text(0, "gsn"), "G2");
  EXPECT_DOUBLE_EQ(pairs.number(2, "xssl"), -3);
}

TEST_F(SalesStatistics, TheSingleItemAnalysisHoldsItsThirteenItemsForYearMonthAndDay) {
  // Class 1001 lies under class 10, so G2 counts towards the class share of G1, while G3 in class
  // 20 counts towards the total alone.
  goods({"G1", "衬衫", "10", ""});
  goods({"G2", "外套", "1001", ""});
  goods({"G3", "长裤", "20", ""});
  // G1 has two warehouse costs, 6 and 9. The expected figures rest on 6, not on 9 or the mean of
  // 7.5.
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) VALUES ('G1','100001',1,6),('G1','W2',1,9)");
  // Writes a retail sale with its lines at 10 a piece into the document tables. The ledger stays
  // empty, which the month chart at the end relies on.
  const auto sale = [&](const QString& no, const QString& date, const std::vector<std::pair<QString, double>>& lines) {
    db().exec("INSERT INTO qmx_lsxsd (gl_djh, ls_xsrq, ls_status) VALUES (?,?,0)", {no, date});
    for (const auto& [g, qty] : lines)
      db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl, ls_zje) VALUES (?,?,?,?)", {no, g, qty, qty * 10});
  };
  sale("XS1", "2021-01-10", {{"G1", 4}, {"G3", 100}});
  sale("XS2", "2021-05-03", {{"G1", 5}, {"G2", 6}});
  sale("XS3", "2021-05-20 10:00:00", {{"G1", 1}});  // saved, not audited: it counts
  // Dated one day before the year begins, so its 50 pieces must stay out of the year column.
  sale("XS4", "2020-12-31", {{"G1", 50}});
  // The return is stored with positive figures, so the analysis has to subtract its 2 pieces and
  // its 20.
  db().exec("INSERT INTO qmx_xsthd (gl_djh, th_xsrq) VALUES ('XT1','2021-05-20')");
  db().exec("INSERT INTO qmx_xsthsp (gl_djh, g_sn, th_sl, th_zje) VALUES ('XT1','G1',2,20)");
  db().exec("INSERT INTO qmx_tempspxf (a_name, ts_dzl, ts_note) VALUES ('小李', 5, '别人的')");

  // Built twice on purpose: the second run has to replace the operator's rows, otherwise the row
  // counts below would double.
  for (int run = 0; run < 2; ++run) reports::buildSingleItemAnalysis(db(), "G1", "小王", QDate(2021, 5, 20));
  const db::ResultSet r = rows(reports::singleItemRows("小王"));
  struct Item {
    const char* caption;
    double year, month, day;
  };
  // Quantities are 4 + 5 + 1 - 2 = 8 for the year, 5 + 1 - 2 = 4 for the month and 1 - 2 = -1 for
  // the day. All goods sold 114 in the year, so the share is 8 / 114, rounded to 7.02; within the
  // class it is 8 / 14, or 57.14. On the day G1 is the sole goods, so -1 of -1 gives 100. Cost is
  // 6 a piece: 48 from 80 leaves 32, a rate of 40.
  const Item items[] = {
      {"销售数量", 8, 4, -1},
      {"销售金额(元)", 80, 40, -10},
      {"销售量占全部商品的百分比(%)", 7.02, 40, 100},
      {"销售额占全部商品的百分比(%)", 7.02, 40, 100},
      {"销售量占本类商品的百分比(%)", 57.14, 40, 100},
      {"销售额占本类商品的百分比(%)", 57.14, 40, 100},
      {"销售毛利(元)", 32, 16, -4},
      {"销售毛利率(%)", 40, 40, 40},
      {"销售成本(元)", 48, 24, -6},
  };
  ASSERT_EQ(r.size(), 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(items[i].caption);
    EXPECT_EQ(r.text(i, "ts_note"), QString::fromUtf8(items[i].caption));
    // Year, month and day are kept in the columns ts_dj, ts_sl and ts_zje, whatever the item
    // measures.
    EXPECT_NEAR(r.number(i, "ts_dj"), items[i].year, 1e-9);
    EXPECT_NEAR(r.number(i, "ts_sl"), items[i].month, 1e-9);
    EXPECT_NEAR(r.number(i, "ts_zje"), items[i].day, 1e-9);
  }
  EXPECT_EQ(count("SELECT count(*) FROM qmx_tempspxf WHERE a_name='小李'"), 1) << "another operator's rows stay";
  // Thirteen rows are stored for the operator, of which singleItemRows gives back nine.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_tempspxf WHERE a_name='小王'"), 13);

  // The month chart from the ledger: months as "yyyy-MM", an inverted range empty.
  ledger({"xs", "XS5", "2021-03-02", "G1", 2, 20, 12});
  ledger({"xs", "XS6", "2021-11-02", "G1", 1, 10, 6});
  EXPECT_EQ(reports::monthText(2021, 3), "2021-03");
  // March and November have ledger sales and get a row each; the ten months without any are left
  // out rather than shown as zero.
  EXPECT_EQ(rows(reports::goodsPerMonth("G1", "2021-01", "2021-12")).size(), 2);
  EXPECT_TRUE(rows(reports::goodsPerMonth("G1", "2021-11", "2021-02")).empty());
}

}  // namespace
