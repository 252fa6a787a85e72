// The business analysis over a posted month: the page's figures and what
// limits them (period, warehouse, disabled partners, the stock rounding),
// the daily and monthly tables against each other, the charts, the prints,
// the columns by right and the links into the detail screens.
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "coreui/stats/chart.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "reports/business/yyfx.h"
#include "reports/rules/business.h"
#include "stock/bsby/bsby.h"
#include "stock/kcdb/kcdb.h"
#include "tests/report/pdftools.h"
#include "tests/reports_business/business_fixture.h"

namespace {

// The same posted month is read two ways here, through the labels and grids of the form and
// straight from the functions in reports, so a failing figure points either to the page or to the
// query behind it.
class BusinessAnalysis : public BusinessTest {
 protected:
  // An empty warehouse sets no warehouse limit. The period ends on the fixture's fixed today and
  // the stock value is rounded to 2 decimals.
  reports::BusinessSummary march(const QString& warehouse = {}) {
    return reports::businessSummary(db(), QDate(2026, 3, 1), QDate(2026, 3, 20), warehouse, 2);
  }
  // Returns the text as displayed, unit and decimals included, so a changed format fails a test
  // just as a wrong sum does.
  QString figure(TF_Yyfx& s, const char* name) { return s.figure(QString::fromLatin1(name))->text(); }
  // Gives the first row whose column holds the value, or -1 when there is none, so the result must
  // be checked before it serves as an index.
  static int rowOf(const db::ResultSet& r, const QString& column, const QString& value) {
    for (int i = 0; i < r.size(); ++i)
      if (r.text(i, column) == value) return i;
    return -1;
  }
};

TEST_F(BusinessAnalysis, ThePageShowsThePeriodsFiguresAndNothingWithoutBusiness) {
  TF_Yyfx s;
  s.activate();
  // Today (2026-03-20) had no business: zeros, "元", two decimals, "%".
  struct Shown {
    const char* name;
    const char* text;
  };
  for (const Shown& c : {Shown{"cgds", "0"}, Shown{"cgsl", "0"}, Shown{"cgje", "0元"}, Shown{"cgzje", "0.00"},
                         Shown{"xszsl", "0"}, Shown{"xszje", "0.00"}, Shown{"yfghs", "0.00元"}, Shown{"xsmll", "0%"},
                         Shown{"xscb", "0元"}})
    EXPECT_EQ(figure(s, c.name), QString::fromUtf8(c.text)) << c.name;
  EXPECT_EQ(s.lblTjsj->text(), "统计时间：2026-03-20 至 2026-03-20");
  EXPECT_EQ(s.lblDqsj->text(), "当前时间：2026-03-20 10:00:00  星期五 ");
  // Kept while the period is today alone, to compare with the figure of the wider period below.
  const QString stockToday = figure(s, "kczl");

  // Only the start moves and the end stays on 2026-03-20. The documents of the 9th come in and the
  // receipts of the 5th stay out, which is why cgds is 1 and not 3.
  s.fromBox()->setDate(QDate(2026, 3, 9));
  s.search();
  // Totals are net of returns: purchases 10 - 4 = 6 pieces and 60 - 24 = 36.00, sales 10 - 3 = 7
  // pieces and 300 - 90 = 210.00. The 7 pieces cost 5 each, so the cost is 35, the profit 210 - 35
  // = 175 and the margin 175 / 210 = 83.33%.
  for (const Shown& c : {
           Shown{"cgds", "1"},    Shown{"cgsl", "10"},    Shown{"cgje", "60元"},    Shown{"cgthds", "1"},
           Shown{"cgthsl", "4"},  Shown{"cgthje", "24元"}, Shown{"cgzsl", "6"},      Shown{"cgzje", "36.00"},
           Shown{"xsds", "1"},    Shown{"xssl", "10"},    Shown{"xsje", "300元"},   Shown{"xsthds", "1"},
           Shown{"xsthsl", "3"},  Shown{"xsthje", "90元"}, Shown{"xszsl", "7"},      Shown{"xszje", "210.00"},
           Shown{"djzs", "1"},    Shown{"dczl", "3"},     Shown{"drzl", "3"},       Shown{"bsds", "1"},
           Shown{"bssl", "3"},    Shown{"bsje", "18元"},   Shown{"byds", "1"},       Shown{"bysl", "3"},
           Shown{"byje", "18元"},  Shown{"ghsds", "1"},    Shown{"khds", "1"},       Shown{"xscb", "35元"},
           Shown{"xslr", "175元"}, Shown{"xsmll", "83.33%"},
       })
    EXPECT_EQ(figure(s, c.name), QString::fromUtf8(c.text)) << c.name;
  EXPECT_EQ(figure(s, "kczl"), stockToday) << "the stock ignores the period";
  // 13 pieces came in on the 5th, then 13 + 10 - 4 - 10 + 3 = 12. The loss and the overflow of 3
  // cancel out, and the transfer only moves pieces between warehouses.
  EXPECT_EQ(figure(s, "kczl"), "12");

  // F3 is today's figures again on the page, nothing on the tables.
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the labels can be read on the next line
  // without running an event loop.
  QCoreApplication::sendEvent(&s, &f3);
  EXPECT_EQ(figure(s, "cgds"), "0");
  EXPECT_EQ(s.fromBox()->date(), QDate(2026, 3, 20));
}

TEST_F(BusinessAnalysis, TheWarehouseAndDisabledPartnersLimitTheirFigures) {
  const reports::BusinessSummary all = march();
  EXPECT_EQ(all.purchases.count, 3) << "the two receipts of the 5th and the one of the 9th; the pending one left out";
  EXPECT_EQ(all.transfers.count, 1);
  const reports::BusinessSummary second = march("100002");
  EXPECT_EQ(second.transfers.count, 0) << "a transfer counts under the warehouse it leaves";
  // Its 3 pieces arrived by transfer and not by receipt, so this warehouse has stock but no
  // purchases.
  EXPECT_EQ(second.purchases.count, 0);
  EXPECT_DOUBLE_EQ(second.stockQty, 3) << "the transferred pieces stand in the second warehouse";
  EXPECT_EQ(second.supplierPayments, all.supplierPayments) << "the partner figures have no warehouse";
  EXPECT_EQ(march("100001").transfers.count, 1);

  // Without a payment to begin with, the zero checks below would pass even if the disabled flag
  // had no effect.
  ASSERT_GT(all.paidToSuppliers, 0);
  // There is no WHERE, so every supplier is disabled. Customers are left alone, and their figures
  // must equal the earlier ones.
  db().exec("UPDATE qmx_ghsxx SET ghs_forbid=1");
  const reports::BusinessSummary disabled = march();
  EXPECT_EQ(disabled.supplierPayments, 0);
  EXPECT_DOUBLE_EQ(disabled.owedToSuppliers, 0);
  EXPECT_DOUBLE_EQ(disabled.paidToSuppliers, 0);
  EXPECT_EQ(disabled.customerReceipts, all.customerReceipts);
  EXPECT_DOUBLE_EQ(disabled.paidByCustomers, all.paidByCustomers);
}

TEST_F(BusinessAnalysis, TheStockValueIsRoundedOnceToTheTotalDecimalsAndLeavesOutGoodsNotInUse) {
  // All stock goes to 0 first, so that the value comes only from the G1 row set in the loop.
  db().exec("UPDATE qmx_kcsp SET kc_sl=0");
  struct Case {
    double qty, cost;
    int decimals;
    double value;
  };
  // 1.005 is stored just below itself: without the nudge it rounds down.
  for (const Case& c : {Case{1, 1.005, 2, 1.01}, Case{3, 0.335, 2, 1.01}, Case{2, 1.25, 1, 2.5}, Case{7, 0, 2, 0}}) {
    // 3 x 0.335 = 1.005 gives 1.01 only when the product is rounded; rounding the unit cost first
    // would give 3 x 0.34 = 1.02. In the same way 2 x 1.25 at one decimal is 2.5, not 2 x 1.3 =
    // 2.6.
    db().exec("UPDATE qmx_kcsp SET kc_sl=?, kc_cbj=? WHERE g_sn='G1' AND ck_sn='100001'", {c.qty, c.cost});
    // A single day before the first document is enough, since the stock does not depend on the
    // period.
    const reports::BusinessSummary s = reports::businessSummary(db(), QDate(2026, 3, 1), QDate(2026, 3, 1), {}, c.decimals);
    EXPECT_DOUBLE_EQ(s.stockValue, c.value) << c.qty << " x " << c.cost;
  }
  db().exec("UPDATE qmx_kcsp SET kc_sl=5, kc_cbj=2 WHERE g_sn='G2' AND ck_sn='100001'");
  // 7 pieces of G1 are left from the last case, so this is 7 + 5 = 12 and falls to 7 once G2 is
  // disabled.
  const double withG2 = march().stockQty;
  db().exec("UPDATE qmx_goods SET g_jy=1 WHERE g_sn='G2'");
  EXPECT_DOUBLE_EQ(march().stockQty, withG2 - 5) << "disabled goods are not counted";
}

TEST_F(BusinessAnalysis, TheDailyTableNetsEachDayAndTheMonthIsTheSumOfItsDays) {
  // businessDaily builds the query and the caller runs it. Days without business get no row, hence
  // 2 rows for a period of 20 days.
  const db::ResultSet days = db().query(reports::businessDaily(db(), QDate(2026, 3, 1), QDate(2026, 3, 20)));
  ASSERT_EQ(days.size(), 2);
  EXPECT_EQ(days.text(0, "gl_kdrq"), "2026-03-05") << "ascending";
  const int ninth = 1;
  EXPECT_DOUBLE_EQ(days.number(ninth, "cgsl"), 6);
  EXPECT_DOUBLE_EQ(days.number(ninth, "cgzje"), 36);
  EXPECT_DOUBLE_EQ(days.number(ninth, "xssl"), 7) << "the return's ledger row is -3";
  EXPECT_DOUBLE_EQ(days.number(ninth, "xszje"), 210);
  EXPECT_DOUBLE_EQ(days.number(ninth, "xslr"), 175);
  EXPECT_DOUBLE_EQ(days.number(ninth, "xscb"), 35);
  EXPECT_DOUBLE_EQ(days.number(ninth, "lrl"), 83.33);
  EXPECT_DOUBLE_EQ(days.number(0, "lrl"), 0) << "no sales: margin 0";
  // The 10 of G1 and 3 of G2 from the two receipts of that day.
  EXPECT_DOUBLE_EQ(days.number(0, "cgsl"), 13);

  const db::ResultSet months = db().query(reports::businessMonthly(db(), "2026-01", "2026-12"));
  const int at = rowOf(months, "js_rq", "2026-03");
  // Other months may be listed too, so the row is searched for; a missing one must stop the test
  // before -1 is used as a row.
  ASSERT_GE(at, 0);
  for (const char* column : {"cgsl", "cgje", "xssl", "xsje", "xslr", "xscb"}) {
    // Two amounts go by another name in the daily table: the monthly cgje and xsje are checked
    // against cgzje and xszje. For cgsl the sum is 13 + 6 = 19.
    const QString daily = QLatin1String(column) == QLatin1String("cgje")   ? QStringLiteral("cgzje")
                          : QLatin1String(column) == QLatin1String("xsje") ? QStringLiteral("xszje")
                                                                           : QString::fromLatin1(column);
    EXPECT_DOUBLE_EQ(months.number(at, column), days.number(0, daily) + days.number(1, daily)) << column;
  }
  // The margin is a ratio, so it is kept out of the sums above. It equals that of the 9th because
  // no other day has sales.
  EXPECT_DOUBLE_EQ(months.number(at, "lrl"), 83.33);
  EXPECT_DOUBLE_EQ(months.number(at, "sl"),
                   number("SELECT sum(js_sl) FROM qmx_kcjs WHERE js_rq='2026-03'"));

  // Without month rows the month is not listed, whatever its business.
  db().exec("DELETE FROM qmx_kcjs WHERE js_rq='2026-03'");
  // The documents are all still there, so the -1 shows that qmx_kcjs decides which months are
  // listed.
  EXPECT_EQ(rowOf(db().query(reports::businessMonthly(db(), "2026-01", "2026-12")), "js_rq", "2026-03"), -1);
}

TEST_F(BusinessAnalysis, TheTabsRunTheirTablesDrawTheirChartsAndPrint) {
  TF_Yyfx s;
  QString text;
  // Takes each printed report, writes it to a PDF and replaces text with what the PDF says, so
  // every check on text has to follow its own click.
  s.showReport = [&](report::Report& r) {
    r.exportPdf(folder->file("tmp/yyfx.pdf"));
    text = pdftools::text(folder->file("tmp/yyfx.pdf"));
  };
  s.activate();
  s.fromBox()->setDate(QDate(2026, 3, 1));
  s.search();
  s.printButton()->click();
  EXPECT_TRUE(pdftools::missing(text, {"营业(综合)分析", "采购单数：", "210.00", "83.33%", "2026-03-01"}).isEmpty())
      << text.toStdString();

  s.setCurrentView(TF_Yyfx::Daily);
  EXPECT_EQ(s.fromBox()->date(), QDate(2026, 3, 1)) << "the month so far";
  ASSERT_EQ(s.mainRows(TF_Yyfx::Daily).size(), 2);
  s.rTb2->click();
  // isVisibleTo asks whether the grid would show if the form did, so the answer does not depend on
  // the form being on screen.
  EXPECT_FALSE(s.mainGrid(TF_Yyfx::Daily)->isVisibleTo(&s));
  // Each row of the table gives a point, and the day without sales is drawn as 0 instead of being
  // skipped.
  EXPECT_EQ(s.DBChart_Tjh->points(), (QList<QPair<QString, double>>{{"2026-03-05", 0}, {"2026-03-09", 210}}));
  EXPECT_EQ(s.DBChart_Tjh->axisCaption(), "销售金额");
  // Index 1 plots the quantity in place of the amount: the last point goes from 210 to 7, the net
  // pieces sold on the 9th.
  s.comNr->setCurrentIndex(1);
  s.drawChart(TF_Yyfx::Daily);
  EXPECT_EQ(s.DBChart_Tjh->points().back().second, 7);
  s.printButton()->click();
  EXPECT_TRUE(pdftools::missing(text, {"营业(每日)分析", "合计", "2026-03-09", "175.00"}).isEmpty()) << text.toStdString();

  s.setCurrentView(TF_Yyfx::Monthly);
  // The monthly view starts with the whole year of the fixed clock, not with the months so far.
  EXPECT_EQ(s.fromMonth(), "2026-01");
  EXPECT_EQ(s.toMonth(), "2026-12");
  EXPECT_TRUE(s.rBg3->isChecked());
  ASSERT_GE(s.mainRows(TF_Yyfx::Monthly).size(), 1);
  s.printButton()->click();
  EXPECT_TRUE(pdftools::missing(text, {"营业(每月)分析", "2026-03", "合计"}).isEmpty()) << text.toStdString();

  // Back on the page its own dates stand again.
  s.setCurrentView(TF_Yyfx::Summary);
  EXPECT_EQ(s.fromBox()->date(), QDate(2026, 3, 1));
  EXPECT_EQ(figure(s, "xszsl"), "7");
}

TEST_F(BusinessAnalysis, CostsAndTaxPartsShowOnlyWithTheirRightsAndSettings) {
  struct Case {
    bool cost;
    const char* tax;
    QStringList dailyShown, dailyHidden;
  };
  // Turning off tax removes the tax split but keeps cgzje and xscb. Without the cost right the
  // purchase amounts, cost, profit and margin go, and so does xstaxje although tax is on;
  // quantities and sales amounts stay.
  for (const Case& c : {Case{true, "1", {"cgje", "xsje", "xscb", "lrl", "cgzje"}, {}},
                        Case{true, "0", {"cgzje", "xscb"}, {"cgje", "cgtaxje", "xsje", "xstaxje"}},
                        Case{false, "1", {"xsje", "xszje", "cgsl"}, {"cgje", "cgzje", "xscb", "xslr", "lrl", "xstaxje"}}}) {
    // Both settings are in place before the form is built, and each case builds its own, so no
    // column state carries over from the case before.
    settings::canSeeCost = c.cost;
    settings::csHs = c.tax;
    TF_Yyfx s;
    s.activate();
    EXPECT_EQ(s.figure("xslr")->isVisibleTo(&s), c.cost);
    s.setCurrentView(TF_Yyfx::Daily);
    const QStringList shownColumns = s.mainGrid(TF_Yyfx::Daily)->visibleColumns();
    for (const QString& col : c.dailyShown) EXPECT_TRUE(shownColumns.contains(col)) << col.toStdString() << c.cost;
    for (const QString& col : c.dailyHidden) EXPECT_FALSE(shownColumns.contains(col)) << col.toStdString() << c.cost;
    EXPECT_EQ(s.printButton()->isEnabled(), c.cost) << "the tables print only with the cost right";
  }
}

TEST_F(BusinessAnalysis, EachSectionTitleOpensItsScreenUnderItsRightElseTheRefusal) {
  // The link's title, the class name the modal runner records, and the screen's name as the
  // refusal message words it, which is not always its caption.
  struct Case {
    const char* title;
    const char* screen;
    const char* refusal;
  };
  const Case cases[] = {
      {"采购情况", "TF_Spcgtj", "商品采购统计"}, {"销售情况", "TF_Spxstj", "商品销售统计"},
      {"库存调拨情况", "TF_Kcdb", "库存调拨"},   {"报损报溢情况", "TF_Bsby", "库存报损报溢"},
      {"库存状况", "TF_Kccx", "库存变动查询"},   {"付款收款情况", "TF_Cwbb", "财务报表"},
      {"财务分析", "TF_Spxsph", "商品销售排行"},
  };
  TF_Yyfx s;
  s.activate();
  for (const Case& c : cases) {
    shown.clear();
    s.link(QString::fromUtf8(c.title))->click();
    EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.screen)}) << c.title;
  }
  EXPECT_EQ(tagWhenShown[0], "") << "a statistics screen gets no mark";
  EXPECT_EQ(forms::get<TF_Kcdb>().tabs()->currentIndex(), 1) << "the transfers open on their audit tab";
  EXPECT_EQ(forms::get<TF_Bsby>().tabs()->currentIndex(), 1);
  // Checked after all seven links, since a mark left behind would still be there for the next
  // screen to be opened.
  EXPECT_TRUE(state::openerTag.isEmpty()) << "the screens clear the mark";
  shown.clear();
  captionWhenShown.clear();
  s.link("库存状况")->click();
  EXPECT_EQ(captionWhenShown, QStringList{"库存商品变动查询"});
  shown.clear();
  tagWhenShown.clear();
  s.link("库存调拨情况")->click();
  // The modal runner notes the mark before it activates the form. Once the click returns the mark
  // is already cleared, so it could not be read from the state here.
  EXPECT_EQ(tagWhenShown, QStringList{"yyfx"});

  // A role with none of those rights.
  role("200001", QString(60, '0'));
  // The form stays the one activated under the full role, so the refusals below show that the
  // right is looked up at each click.
  state::curRoleSn = "200001";
  shown.clear();
  for (const Case& c : cases) {
    messages->clear();
    s.link(QString::fromUtf8(c.title))->click();
    EXPECT_EQ(messages->texts(),
              QStringList{"您没有权限进行" + QString::fromUtf8(c.refusal) + "！\r\n\r\n或者没有可用的仓库。"})
        << c.title;
  }
  EXPECT_TRUE(shown.isEmpty());
  // Any one of a screen's rights opens it.
  QString kcgl(60, '0');
  // Index 9 is the tenth character of the string. It is the only right this role has, as its other
  // columns remain all 0.
  kcgl[9] = '1';
  db().exec("UPDATE qmx_role SET kcgl=? WHERE r_sn='200001'", {kcgl});
  s.link("报损报溢情况")->click();
  EXPECT_EQ(shown, QStringList{"TF_Bsby"});
}

}  // namespace
