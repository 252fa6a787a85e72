// The financial reports: the operating statement line by line over a small
// shop (sales, a return, registrations, expenses and income), its lines'
// rows, the assets and liabilities on a day, the partner balances and the
// pies.
#include <gtest/gtest.h>

#include "finance/rules/assets.h"
#include "finance/rules/financialreports.h"
#include "tests/finance_books/books_fixture.h"

namespace {

namespace fr = finance::reports;

// Each test starts from this same seeded shop, and the expected figures are worked out by hand
// from its rows, so one changed amount shifts several tests. The ledger and the goods rows are
// written separately and have to agree: the March sale of 800 goes in through partnerRow, and
// again with its cost of 450 through goodsRow.
class Reports : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    // Chosen for the balance list: 200002 with 0 and the disabled 200003 must drop out, while the
    // -20 of 100201 shows that a negative balance stays.
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) VALUES "
              "('200001', '华联商场', 'HLSC', 0, '-1', 150), ('100201', '东方百货', 'DFBH', 0, '-1', -20), "
              "('200002', '零余额', 'LYE', 0, '-1', 0), ('200003', '停用', 'TY', 1, '-1', 99)");
    // 310001 holds 70 here but has no ledger row. The partner list shows it, while the balance
    // sheet's payables of 60 leave it out, because that sheet goes by the ledger.
    db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn, ghs_lwje) VALUES "
              "('300001', '南方制衣', 'NFZY', 0, '-1', -40), ('310001', '北方', '10BF', 0, '-1', 70)");
    // February: a sale; March: a sale, a return, a receivable and a payable registration.
    partnerRow("XS2602100001", "2026-02-10 10:00:00", "kh", "200001", "XS", 500, 0, 500);
    goodsRow("xs", "XS2602100001", "2026-02-10 10:00:00", 500, 300);
    partnerRow("XS2603050001", "2026-03-05 10:00:00", "kh", "200001", "XS", 800, 0, 1300);
    goodsRow("xs", "XS2603050001", "2026-03-05 10:00:00", 800, 450);
    // Timed in the evening, so a plain comparison with the end date 2026-03-31 would lose it. It
    // is also inserted ahead of the earlier-dated rows below, so a balance taken from the last
    // inserted row instead of the latest by date would come out wrong.
    partnerRow("XT2603310001", "2026-03-31 18:30:00", "kh", "200001", "XT", -100, 0, 50);
    goodsRow("xt", "XT2603310001", "2026-03-31 18:30:00", -100, -60);
    partnerRow("YS2603060001", "2026-03-06", "kh", "200001", "YS", 30, 0, 1230);
    partnerRow("SK2603070001", "2026-03-07", "kh", "200001", "SK", 0, 1080, 150);
    partnerRow("YF2603080001", "2026-03-08", "ghs", "300001", "YF", 70, 10, 60);
    // One day past March. If it leaked into the sheet of 2026-03-31, the payables would read -40
    // instead of 60.
    partnerRow("FK2604010001", "2026-04-01", "ghs", "300001", "FK", 0, 100, -40);
    ASSERT_TRUE(audit(expense(100, "2026-03-09")));
    ASSERT_TRUE(audit(entry(finance::expenseSide(), 25, "2026-02-11", "现金", "运费")));
    ASSERT_TRUE(audit(income(50, "2026-03-10")));
    expense(999, "2026-03-11");  // pending: counts nowhere
  }
  // The running balance is stored as given and not worked out from owed and paid, so a caller must
  // pass the figure the reports should find. The kind serves both as the type code and as its
  // text.
  void partnerRow(const char* no, const char* when, const char* type, const char* partner, const char* kind,
                  double owed, double paid, double balance) {
    db().exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_type, k_ghskh, k_djlx, k_djtxt, k_yfje, k_sfje, k_ljje, u_sn, "
              "a_name) VALUES (?,?,?,?,?,?,?,?,?,'100001','小王')",
              {no, when, type, partner, kind, kind, owed, paid, balance});
  }
  // The profit is derived as total less cost, so a return needs both negative: -100 and -60 give
  // -40.
  void goodsRow(const char* kind, const char* no, const char* when, double total, double cost) {
    db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, ghs_sn, g_sn, g_name, ck_sn, gl_sl, gl_zje, "
              "gl_zcb, gl_lr, u_name) VALUES (?,?,?,'200001','G1','衬衫','100001',1,?,?,?,'默认员工')",
              {kind, no, when, total, cost, total - cost});
  }
  struct Amounts {
    double period;
    double total;
  };
  // Keyed by caption with its leading spaces, which are part of the stored text. Only the lines of
  // 小王 are read, whoever built a statement last.
  std::map<QString, Amounts> lines() {
    std::map<QString, Amounts> out;
    const auto r = db().query(fr::statementLines("小王"));
    for (int i = 0; i < r.size(); ++i) out[r.text(i, "ts_note")] = {r.number(i, "ts_dj"), r.number(i, "ts_zje")};
    return out;
  }
  // The March rows behind one statement line, added up. A code that lineRows refuses is reported
  // as a failure here, so refusals are tested without this helper.
  double rowsSum(const QString& code, const QString& caption) {
    db::Statement s;
    EXPECT_TRUE(fr::lineRows(code, caption, "2026-03-01", "2026-03-31", s));
    const auto r = db().query(s);
    double sum = 0;
    for (int i = 0; i < r.size(); ++i) sum += r.number(i, "je");
    return sum;
  }
};

TEST_F(Reports, TheOperatingStatementBuildsEachLineForThePeriodAndSinceTheBeginning) {
  fr::buildOperatingStatement(db(), "小王", "2026-03-01", "2026-03-31");
  const auto l = lines();
  struct Case {
    const char* caption;
    double period;
    double total;
  };
  // Sales are 800 - 100 + 30 = 730 in March, plus 500 from February for the total; the SK receipt
  // adds nothing, being no new sale. Cost is 450 - 60 = 390, plus 300. Payables are 70 - 10 = 60.
  // The profit is 780 - 550 = 230 for the period and 1280 - 875 = 405 in all. Freight was only
  // paid in February, yet its line stands with 0 because its total is 25.
  const std::vector<Case> cases = {
      {"  销售收入", 730, 1230},    // the return on the last evening counts
      {"    收入", 50, 50},        {"  其他收入", 50, 50},       {"[收入类]", 780, 1280},
      {"  销售成本", 390, 690},    {"    费用", 100, 100},      {"    运费", 0, 25},
      {"  其他费用", 100, 125},    {"  应付款项", 60, 60},       {"[支出类]", 550, 875},
      {"[总利润]", 230, 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(l.count(QString::fromUtf8(c.caption)));
    EXPECT_DOUBLE_EQ(l.at(QString::fromUtf8(c.caption)).period, c.period);
    EXPECT_DOUBLE_EQ(l.at(QString::fromUtf8(c.caption)).total, c.total);
  }
  EXPECT_EQ(l.count("  外发加工费用"), 0u) << "no WS rows";
  // In code order every sub-line stands under its heading.
  const auto r = db().query(fr::statementLines("小王"));
  QStringList codes;
  for (int i = 0; i < r.size(); ++i) codes << r.text(i, "g_sn");
  EXPECT_EQ(codes, (QStringList{"100", "101", "102", "102101", "200", "201", "202", "202101", "202102", "204", "300"}));
  // Each line's rows add up to its period amount.
  EXPECT_DOUBLE_EQ(rowsSum("101", "  销售收入"), 730);
  EXPECT_DOUBLE_EQ(rowsSum("201", "  销售成本"), 390);
  EXPECT_DOUBLE_EQ(rowsSum("102", "  其他收入"), 50);
  // Negative although the statement shows 100: expenses are stored as negative amounts, and the
  // rows keep that sign.
  EXPECT_DOUBLE_EQ(rowsSum("202", "  其他费用"), -100);
  EXPECT_DOUBLE_EQ(rowsSum("204", "  应付款项"), 60);
  EXPECT_DOUBLE_EQ(rowsSum("202101", "    费用"), -100);
  db::Statement none;
  // A computed line has no rows of its own, so no statement is offered for it.
  EXPECT_FALSE(fr::lineRows("300", "[总利润]", "2026-03-01", "2026-03-31", none));
}

TEST_F(Reports, ACancelledExpenseLeavesTheStatementAndWSRowsMakeTheirLine) {
  // Found by its stored sign; the pending 999 and the freight of 25 cannot match.
  const QString no = text("SELECT gl_djh FROM qmx_yyfy WHERE fy_je=-100");
  ASSERT_TRUE(finance::cancelExpense(db(), no));
  partnerRow("WS2603120001", "2026-03-12", "ghs", "300001", "WS", 40, 0, 100);
  fr::buildOperatingStatement(db(), "小王", "2026-03-01", "2026-03-31");
  const auto l = lines();
  // The heading is still there with 0, since February's freight keeps its total above nothing;
  // at() would throw if the line were gone.
  EXPECT_DOUBLE_EQ(l.at("  其他费用").period, 0);
  EXPECT_DOUBLE_EQ(l.at("  外发加工费用").period, 40);
  EXPECT_DOUBLE_EQ(l.at("[支出类]").period, 390 + 40 + 60);
  EXPECT_DOUBLE_EQ(rowsSum("203", "  外发加工费用"), 40);
  // Two operators each keep their own lines.
  fr::buildOperatingStatement(db(), "小李", "2026-02-01", "2026-02-28");
  // Read after the second build: 490 is 390 + 40 + 60, so the March figures of 小王 were not
  // overwritten.
  EXPECT_DOUBLE_EQ(lines().at("[总利润]").period, 780 - 490);
  // Asked for directly, because lines() is tied to the other operator. The 325 is February's cost
  // of 300 plus 25 freight.
  EXPECT_DOUBLE_EQ(number("SELECT ts_dj FROM qmx_tempspxf WHERE a_name='小李' AND g_sn='300'"), 500 - 325);
}

TEST_F(Reports, TheBalanceSheetTakesEachBalanceOfTheDay) {
  // Worth 10 * 12.5 + 4 * 5 = 145. These rows carry no date, hence the same value on each day
  // below.
  db().exec("INSERT INTO qmx_kcsp (kc_sl, kc_cbj, g_sn, ck_sn) VALUES (10, 12.5, 'G1', '100001'), (4, 5, 'G2', '100001')");
  finance::addAsset(db(), {.number = "ZC1", .name = "货架", .date = "2026-03-01", .amount = 800, .handlerName = "默认员工"},
                    "小王");
  // The same asset number again with a negative amount: a write-down as a second entry, so the
  // total falls from 800 to 600 from this day on.
  finance::addAsset(db(), {.number = "ZC1", .name = "货架", .date = "2026-03-25", .amount = -200,
                           .handlerName = "默认员工"},
                    "小王");
  ASSERT_TRUE(audit(income(300, "2026-03-12", "工商银行")));
  ASSERT_TRUE(audit(expense(30, "2026-03-25", "工商银行")));
  // The cash journal: 50 - 100 (03-09, 03-10) and -25 (02-11).
  struct Case {
    const char* day;
    std::map<QString, double> amounts;
  };
  // Receivables follow the stored running balance of the latest ledger row by the day. On
  // 2026-03-20 that is 150 from the SK row, where adding up owed less paid would give 250; on
  // 2026-03-31 it is the 50 of the return.
  const std::vector<Case> cases = {
      {"2026-03-20",
       {{"  库存商品总值", 145}, {"  固定资产总值", 800}, {"  现金", -75}, {"    工商银行", 300},
        {"  全部银行合计", 300}, {"  应收款合计", 1230 - 1080}, {"  应付款合计", 60}, {"[负债合计]", 60},
        {"[资产合计]", 145 + 800 - 75 + 300 + 150}}},
      // The stock value stays; the return of the 31st evening counts on the 31st.
      {"2026-03-31",
       {{"  库存商品总值", 145}, {"  固定资产总值", 600}, {"  现金", -75}, {"    工商银行", 270},
        {"  应收款合计", 150 - 100}, {"  应付款合计", 60}}},
      {"2026-02-15", {{"  库存商品总值", 145}, {"  固定资产总值", 0}, {"  现金", -25}, {"  全部银行合计", 0},
                      {"  应收款合计", 500}, {"  应付款合计", 0}}},
  };
  // February comes last on purpose: the bank line written for the March days must be gone, which
  // shows that a build replaces the operator's earlier lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    fr::buildBalanceSheet(db(), "小王", c.day);
    const auto r = db().query(fr::statementLines("小王"));
    std::map<QString, double> got;
    for (int i = 0; i < r.size(); ++i) got[r.text(i, "ts_note")] = r.number(i, "ts_zje");
    for (const auto& [caption, amount] : c.amounts) {
      ASSERT_TRUE(got.count(caption)) << caption.toStdString();
      EXPECT_DOUBLE_EQ(got[caption], amount) << caption.toStdString();
    }
    // An account without a row by the day has no line.
    if (QString(c.day) == "2026-02-15") {
      EXPECT_EQ(got.count("    工商银行"), 0u);
    }
    EXPECT_DOUBLE_EQ(got["  固定资产总值"], finance::assetTotal(db(), c.day));
  }
}

TEST_F(Reports, PartnerBalancesMatchThePrefixAndListTheirRows) {
  const auto all = db().query(fr::partnerBalances(db(), {}));
  QStringList names;
  for (int i = 0; i < all.size(); ++i) names << all.text(i, "dwname");
  // Suppliers first, then customers, each by code; none with 0 and no disabled one.
  EXPECT_EQ(names, (QStringList{"南方制衣", "北方", "东方百货", "华联商场"}));
  EXPECT_DOUBLE_EQ(all.number(2, "ysje"), -20);
  EXPECT_DOUBLE_EQ(all.number(0, "yfje"), -40);
  // "10" begins 100201 and the short code 10BF, but is only inside 310001.
  const auto ten = db().query(fr::partnerBalances(db(), "10"));
  QStringList found;
  for (int i = 0; i < ten.size(); ++i) found << ten.text(i, "dwsn");
  EXPECT_EQ(found, (QStringList{"310001", "100201"}));
  // A percent sign is searched for as a plain character; as a wildcard it would list every partner
  // with a balance.
  EXPECT_EQ(db().query(fr::partnerBalances(db(), "%")).size(), 0);
  partnerRow("YS2603150001", "2026-03-15", "kh", "200001", "YS", 20, 20, 50);  // settled
  struct Case {
    fr::RowFilter f;
    int rows;
  };
  // Owing means that owed and paid differ, not that something is still due: the SK row with 0 owed
  // and 1080 paid is among the 4. Only the 20 against 20 is settled.
  for (const Case& c : {Case{fr::RowFilter::All, 5}, Case{fr::RowFilter::Owing, 4}, Case{fr::RowFilter::Settled, 1}}) {
    const auto rows = db().query(fr::partnerRows("200001", false, "2026-03-01", "2026-03-31", c.f));
    EXPECT_EQ(rows.size(), c.rows) << int(c.f);
  }
  const auto rows = db().query(fr::partnerRows("200001", false, "2026-03-01", "2026-03-31", fr::RowFilter::All));
  EXPECT_EQ(rows.text(0, "gl_djh"), "XT2603310001") << "newest first";
}

TEST_F(Reports, ThePiesAndTheMonthlyCharts) {
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, ls_yfje, ls_status) VALUES ('XS1', 800, 1), ('XS2', 40, 0)");
  db().exec("INSERT INTO qmx_xsthd (gl_djh, th_yfje, th_status) VALUES ('XT1', -100, 1)");
  // Sales and returns come from the document headers here, 800 + 40 - 100 = 740, and not from the
  // ledger that gives the statement 1230.
  fr::buildIncomePie(db(), "小王");
  auto r = db().query(fr::statementLines("小王"));
  ASSERT_EQ(r.size(), 2);
  EXPECT_DOUBLE_EQ(r.number(0, "ts_zje"), 740) << "every header, whatever its status";
  EXPECT_EQ(r.text(1, "ts_note"), "收入");
  fr::buildExpensePie(db(), "小王");
  r = db().query(fr::statementLines("小王"));
  ASSERT_EQ(r.size(), 3);
  // No dates are passed, so both months count: 300 + 450 - 60.
  EXPECT_DOUBLE_EQ(r.number(0, "ts_zje"), 690);
  const auto profit = db().query(fr::monthlyProfit("2026-01", "2026-12"));
  // Months without rows are left out, so a year's range gives just February and March.
  ASSERT_EQ(profit.size(), 2);
  EXPECT_EQ(profit.text(0, "js_rq"), "2026-02");
  EXPECT_DOUBLE_EQ(profit.number(1, "xslr"), 350 - 40);
  const auto fees = db().query(fr::monthlyExpenses("2026-03", "2026-03"));
  ASSERT_EQ(fees.size(), 1);
  // The month's fee comes out positive, and the pending 999 is not in it.
  EXPECT_DOUBLE_EQ(fees.number(0, "xslr"), 100);
}

}  // namespace
