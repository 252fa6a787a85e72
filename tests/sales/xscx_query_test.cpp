// The sales and returns query through its widgets: its views and filters
// over audited sales and returns, cancelling all listed documents, and
// viewing and printing them one by one or in a run.
#include <QChart>
#include <QCoreApplication>
#include <QImage>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QRadioButton>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "sales/xscx.h"
#include "sales/xscx_search.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/basedialog.h"
#include "tests/posting/sales_fixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/gridtexts.h"
#include "tests/support/ledger_check.h"

namespace {

// Drives the one shared query form through its widgets and checks its grids, chart points, message
// texts and print output against database rows. Two audited sales and one audited return, all in
// March 2026, form the common stock of data; each test adds or alters rows, sets filters or
// switches the view, then reads back what the form shows. Modal windows never wait for a user: a
// runner notes their class name and plays the script a test has stored under it. Changed rows,
// roles or settings reach the form only with the next search, view switch or activate().
class Xscx : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    // Stands in for running a modal window: its class name goes into `shown`, a BaseDialog is
    // activated as on a real opening, then its script runs. A window without a script returns at
    // once, so a test that expects no dialog has to check `shown`.
    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      shown << name;
      if (auto* f = qobject_cast<BaseDialog*>(&w)) f->activate();
      if (scripts.contains(name)) scripts[name](w);
    });
    SaleHeader first;
    first.date = "2026-03-06";
    sale("XS2603060001", {{"G1", 2, 9, 5, {{"01", "M", 2}}}}, first);
    // The only document left owing: 3 at 9 is 27, 20 is paid, 7 stays open. The "qk" filter and
    // its footer sum rest on this 7.
    SaleHeader owing;
    owing.date = "2026-03-07";
    owing.paid = 20;
    sale("XS2603070001", {{"G1", 3, 9, 5, {{"01", "L", 3}}}}, owing);
    SaleHeader back;
    back.date = "2026-03-07";
    customerReturn("XT2603070001", {{"G1", 1, 9, 5, {{"01", "M", 1}}}}, 9, back);
    for (const char* no : {"XS2603060001", "XS2603070001"}) auditSale(no);
    auditReturn("XT2603070001");
    // All three documents belong to this customer, so a search for a part of the number has to
    // list them all.
    db().exec("UPDATE qmx_khxx SET kh_tele='13800138000' WHERE kh_sn='100001'");
    settings::canSeeCost = true;
    settings::canSeeSalePrice = true;
    form = &forms::get<TF_Xsdjcx>();
    activate();
  }
  // The forms go first, while the database and the login they were opened with still exist. The
  // runner captures this fixture and must be cleared before the fixture is gone.
  void TearDown() override {
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    state::resetLogin();
    state::resetHandOver();
    settings::resetDefaults();
    SalesTest::TearDown();
  }
  // Opens the query anew, as an operator would. The dates are set after form->activate() and
  // before the search, so that the range is the March of the test data whatever the opening itself
  // put there.
  void activate() {
    form->activate();
    form->setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
    form->search();
  }
  // Values of one field from top to bottom as the grid shows them. The row numbers come in view
  // order but index the result, so expected lists also check the sorting.
  QStringList column(int view, const QString& field) {
    QStringList out;
    for (int r : form->mainRowsInViewOrder(view)) out << form->mainText(view, r, field);
    return out;
  }

  TF_Xsdjcx* form = nullptr;
  QStringList shown;
  QHash<QString, std::function<void(QWidget&)>> scripts;
};

TEST_F(Xscx, DocumentsListSalesBeforeReturnsOfADayAndFilterByKindKeyAndOwing) {
  EXPECT_EQ(column(TF_Xsdjcx::Documents, "gl_djh"), (QStringList{"XS2603070001", "XT2603070001", "XS2603060001"}));
  EXPECT_TRUE(form->lowerCaptionLabel(TF_Xsdjcx::Documents)->text().startsWith("XS2603070001  "));
  // The other order turns only the days round: within 2026-03-07 the sale still stands before the
  // return.
  form->orderBox()->setCurrentIndex(1);
  form->search();
  EXPECT_EQ(column(TF_Xsdjcx::Documents, "gl_djh"), (QStringList{"XS2603060001", "XS2603070001", "XT2603070001"}));

  form->keyBox()->setText("138001");
  form->search();
  EXPECT_EQ(form->mainRows(TF_Xsdjcx::Documents).size(), 3) << "the customer's telephone matches";
  form->keyBox()->setText("XT26");
  form->search();
  EXPECT_EQ(column(TF_Xsdjcx::Documents, "gl_djh"), (QStringList{"XT2603070001"}));
  form->keyBox()->clear();

  struct Case {
    QString kind;
    QStringList numbers;
  };
  // The order box is still on the oldest day first, hence the sequence of the two sales.
  // setKindFilter reloads the list by itself; no search follows it here.
  for (const Case& c : {Case{"xs", {"XS2603060001", "XS2603070001"}}, Case{"xt", {"XT2603070001"}},
                        Case{"qk", {"XS2603070001"}}}) {
    form->setKindFilter(c.kind);
    EXPECT_EQ(column(TF_Xsdjcx::Documents, "gl_djh"), c.numbers) << c.kind.toStdString();
  }
  // Read under "qk", the last case of the loop: 27 due less 20 paid.
  EXPECT_EQ(form->mainGrid(TF_Xsdjcx::Documents)->summaryValue("wfje").toDouble(), 7);

  // The kind filter outlives a reopening; the summary then sums returns only.
  form->setKindFilter("xt");
  form->setSearchFilters("100001", "小王", "");
  activate();
  EXPECT_EQ(form->kindFilter(), "xt");
  form->setCurrentView(TF_Xsdjcx::Summary);
  EXPECT_EQ(form->mainRows(TF_Xsdjcx::Summary).size(), 1);
  // Returns are stored in qmx_goodslist with negative quantities, so the footer is compared with
  // the signed sum.
  EXPECT_EQ(form->mainGrid(TF_Xsdjcx::Summary)->summaryValue("sl").toDouble(),
            number("SELECT sum(gl_sl) FROM qmx_goodslist WHERE gl_flag='xt'"));

  // The colour-and-size view keeps to the document date under "审核日期".
  form->setKindFilter({});
  // The audits ran during SetUp, not on 2026-03-06. If this view followed the audit date, the
  // range below would miss the sale of 2 pieces.
  form->dateKindBox()->setCurrentIndex(1);
  form->setDates(QDate(2026, 3, 6), QDate(2026, 3, 6));
  form->setCurrentView(TF_Xsdjcx::Cells);
  EXPECT_EQ(column(TF_Xsdjcx::Cells, "gl_djh"), (QStringList{"XS2603060001"}));
  EXPECT_EQ(form->mainGrid(TF_Xsdjcx::Cells)->summaryValue("glsl").toDouble(), 2);

  // A document whose customer is gone is not listed.
  db().exec("UPDATE qmx_lsxsd SET kh_sn='K9' WHERE gl_djh='XS2603060001'");
  form->dateKindBox()->setCurrentIndex(0);
  activate();
  EXPECT_EQ(column(TF_Xsdjcx::Documents, "gl_djh"), (QStringList{"XS2603070001", "XT2603070001"}));
}

TEST_F(Xscx, ColourAndSizeListsEachCellOnceWhenAGoodsComesOnTwoLines) {
  db().exec("INSERT INTO qmx_cm (cm_sn, cm_name) VALUES ('M','M'), ('L','L')");
  SaleHeader day;
  day.date = "2026-03-10";
  // G1 stands on two lines with different prices, and M occurs on both. Cells matched to lines by
  // document and goods alone would give 3 cells times 2 lines, six rows in place of three, and M
  // would be priced at both 9 and 8.
  sale("XS2603100001", {{"G1", 2, 9, 5, {{"01", "M", 1}, {"01", "L", 1}}}, {"G1", 1, 8, 5, {{"01", "M", 1}}}}, day);
  auditSale("XS2603100001");
  // The refund of 17 is the sum of the two lines, 9 and 8.
  customerReturn("XT2603100001", {{"G1", 1, 9, 5, {{"01", "L", 1}}}, {"G1", 1, 8, 5, {{"01", "M", 1}}}}, 17, day);
  auditReturn("XT2603100001");
  form->setDates(QDate(2026, 3, 10), QDate(2026, 3, 10));
  form->setCurrentView(TF_Xsdjcx::Cells);
  const db::ResultSet& rows = form->mainRows(TF_Xsdjcx::Cells);
  QStringList got;
  for (int r : form->mainRowsInViewOrder(TF_Xsdjcx::Cells))
    got << rows.text(r, "gl_djh") + " " + rows.text(r, "cm_name") + " " + rows.text(r, "glsl") + " " +
               rows.text(r, "zje");
  // Each amount is the cell's quantity times the price of its own line, negative for a return. The
  // footer quantity follows: -1 -1 +1 +1 +1 = 1.
  EXPECT_EQ(got.join("|").toStdString(),
            "XT2603100001 M -1 -8|XT2603100001 L -1 -9|XS2603100001 M 1 8|XS2603100001 L 1 9|XS2603100001 M 1 9");
  EXPECT_EQ(form->mainGrid(TF_Xsdjcx::Cells)->summaryValue("glsl").toDouble(), 1);
}

// Every audit date is moved off its document date, so a filter on the wrong column gives a
// different list. The times of day matter too: an audit at 10:00 or 11:00 on the last day of the
// range still has to be found.
TEST_F(Xscx, DocumentsKeepToTheRangeOfTheChosenDateOnEitherSide) {
  db().exec("UPDATE qmx_lsxsd SET ls_chkrq='2026-04-02 10:00:00' WHERE gl_djh='XS2603060001'");
  db().exec("UPDATE qmx_lsxsd SET ls_chkrq='2026-03-08 09:00:00' WHERE gl_djh='XS2603070001'");
  db().exec("UPDATE qmx_xsthd SET th_chkrq='2026-04-02 11:00:00' WHERE gl_djh='XT2603070001'");
  struct Case {
    int dateKind;  // 0 开单日期, 1 审核日期
    QDate from, to;
    QStringList numbers;
  };
  // The fourth case is the telling one: by document date 6 to 7 March holds all three, by audit
  // date none.
  const Case cases[] = {
      {0, {2026, 3, 6}, {2026, 3, 6}, {"XS2603060001"}},
      {0, {2026, 3, 7}, {2026, 3, 7}, {"XS2603070001", "XT2603070001"}},
      {0, {2026, 4, 2}, {2026, 4, 2}, {}},
      {1, {2026, 3, 6}, {2026, 3, 7}, {}},
      {1, {2026, 3, 8}, {2026, 3, 8}, {"XS2603070001"}},
      {1, {2026, 4, 2}, {2026, 4, 2}, {"XT2603070001", "XS2603060001"}},
  };
  for (const Case& c : cases) {
    form->dateKindBox()->setCurrentIndex(c.dateKind);
    form->setDates(c.from, c.to);
    form->search();
    EXPECT_EQ(column(TF_Xsdjcx::Documents, "gl_djh"), c.numbers)
        << c.dateKind << " " << c.from.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(Xscx, TheDayChartSumsEachDayOfEveryKindAndDrawsBarsOrALine) {
  form->setKindFilter("xt");  // the chart ignores the kind filter
  form->setCurrentView(TF_Xsdjcx::Chart);
  const auto& points = form->chartPoints();
  ASSERT_EQ(points.size(), 2);
  EXPECT_EQ(points.text(0, "ls_xsrq") + "|" + points.text(1, "ls_xsrq"), "2026-03-06|2026-03-07");
  // Sales and returns are netted in one point: 3 sold less 1 returned gives 2 for 2026-03-07,
  // although the kind filter says returns only.
  EXPECT_EQ(points.number(1, "xssl"), number("SELECT sum(gl_sl) FROM qmx_goodslist WHERE gl_djh IN "
                                             "('XS2603070001','XT2603070001')"));
  QChart* chart = form->chartView()->chart();
  ASSERT_EQ(chart->series().size(), 1);
  ASSERT_EQ(chart->series().first()->type(), QAbstractSeries::SeriesTypeStackedBar);
  // One colour per bar: each day its own set, its value in its own place.
  const QList<QBarSet*> bars = static_cast<QAbstractBarSeries*>(chart->series().first())->barSets();
  // Two sets over two days form a diagonal: the first holds its value at day 0 and 0 at day 1, the
  // second the reverse. Stacked, the zeros add no height, so each day shows a single bar in its
  // own colour.
  ASSERT_EQ(bars.size(), 2);
  EXPECT_NE(bars[0]->color(), bars[1]->color());
  for (int b = 0; b < 2; ++b)
    for (int day = 0; day < 2; ++day)
      EXPECT_EQ(bars[b]->at(day), b == day ? points.number(day, "xssl") : 0.0) << b << day;
  form->chartContentBox()->setCurrentIndex(1);
  form->lineChartButton()->setChecked(true);
  // The chart is fetched again after the switch, so the checks don't rely on the earlier pointer
  // or its series.
  chart = form->chartView()->chart();
  ASSERT_EQ(chart->series().first()->type(), QAbstractSeries::SeriesTypeLine);
  auto* line = static_cast<QLineSeries*>(chart->series().first());
  ASSERT_EQ(line->count(), 2);
  EXPECT_EQ(line->at(0).y(), 2) << "quantities under 销售总数量";
}

// One day of sales: the line view has no line to draw, its point shows.
TEST_F(Xscx, TheLineChartOfOneDayShowsItsPoint) {
  form->setDates({2026, 3, 6}, {2026, 3, 6});
  form->setCurrentView(TF_Xsdjcx::Chart);
  form->lineChartButton()->setChecked(true);
  ASSERT_EQ(form->chartPoints().size(), 1);
  QChartView* view = form->chartView();
  auto* line = static_cast<QLineSeries*>(view->chart()->series().first());
  ASSERT_EQ(line->count(), 1);
  // The view needs a size and a handled round of events before the grab, or there may be no
  // finished layout to take a picture of.
  view->resize(600, 400);
  view->show();
  QCoreApplication::processEvents();
  const QImage shot = view->grab().toImage();
  const QColor want = line->color();
  int inColour = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      // The three channel differences are added up and may reach 39, which lets in the slightly
      // blended pixels at the edge of the drawn point.
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 40)
        ++inColour;
    }
  EXPECT_GT(inColour, 10) << "nothing of the series is drawn";
  view->hide();
}

TEST_F(Xscx, TheDetailCarriesProfitAndItsRate) {
  // A profit with an amount of 0 is the edge case: the rate must come out as 0, not as a division
  // by zero. Otherwise it is a percentage, so a profit of 12 on 27 would give about 44.4.
  db().exec("UPDATE qmx_goodslist SET gl_lr=8, gl_je=0 WHERE gl_djh='XS2603060001'");
  form->setCurrentView(TF_Xsdjcx::Detail);
  const auto& rows = form->mainRows(TF_Xsdjcx::Detail);
  ASSERT_EQ(rows.size(), 3);
  for (int r = 0; r < rows.size(); ++r) {
    const double je = rows.number(r, "gl_je");
    EXPECT_DOUBLE_EQ(rows.number(r, "lrl"), je == 0 ? 0 : rows.number(r, "gl_lr") * 100 / je) << r;
  }
}

TEST_F(Xscx, CancelAllCountsEveryListedDocumentAndThoseCancelled) {
  // An audited receipt that names the sale in gl_djh2 blocks the cancel of that sale, while the
  // other two documents go through.
  db().exec("INSERT INTO qmx_ysyfk_dj (gl_djh, gl_djh2, k_check) VALUES ('SK1', 'XS2603060001', 1)");
  messages->answer(msg::Answer::Yes);
  form->btnQbqxClick();
  const QStringList texts = messages->texts();
  // The confirming question, the refusal for the blocked sale and the closing count, in this
  // order.
  ASSERT_EQ(texts.size(), 3) << texts.join("|").toStdString();
  EXPECT_TRUE(texts[1].startsWith("单据XS2603060001已有审核过的收付款单据SK1"));
  EXPECT_EQ(texts[2],
            "取消审核完成，共 3 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
  EXPECT_EQ(column(TF_Xsdjcx::Documents, "gl_djh"), (QStringList{"XS2603060001"}));
  // A cancel takes the document's goods movements away, sets its status back to 0 and clears
  // ls_hkje; the document itself stays saved.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh IN ('XS2603070001','XT2603070001')"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_lsxsd WHERE gl_djh='XS2603070001' AND ls_status=0 AND coalesce(ls_hkje,0)=0"),
            1);
  testsupport::expectLedgersAgree(db());

  form->setCurrentView(TF_Xsdjcx::Summary);
  messages->clear();
  form->btnQxshClick();
  EXPECT_EQ(messages->texts(), (QStringList{"取消审核操作只能在“单据表”进行。"}));
}

TEST_F(Xscx, ACashierWhoMayCancelOnlyReturnsIsRefusedASaleAndCannotCancelAll) {
  // xsgl 12 (returns) without 11 (sales).
  db().exec("INSERT INTO qmx_role (r_sn, xsgl) VALUES ('200001', '000000000001')");
  state::curRoleSn = "200001";
  activate();
  // One of the two rights is enough to enable the single cancel, since the kind of the document is
  // known only at the click. Cancelling all needs both.
  EXPECT_TRUE(form->cancelButton()->isEnabled());
  EXPECT_FALSE(form->cancelAllButton()->isEnabled());
  form->btnQxshClick();  // the current row is the sale XS2603070001
  EXPECT_EQ(messages->last(), "您没有取消审核商品销售单的权限！");
  EXPECT_EQ(form->mainRows(TF_Xsdjcx::Documents).size(), 3);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_lsxsd WHERE ls_status=1"), 2);
  messages->clear();
  // Called directly, past the disabled button: the method has to stop by itself, before it even
  // asks for confirmation.
  form->btnQbqxClick();
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(Xscx, AContinuousPrintPrintsEveryDocumentWithoutTheStyleChooser) {
  settings::csCs010 = "1";
  QStringList previewed, printed;
  // Both hooks take the finished report in place of the preview window and the printer, so the
  // test can tell which way a document went.
  form->previewDocument = [&](report::Report& r) { previewed << r.variable("djh") + r.fileName(); };
  form->printDocumentDirect = [&](report::Report& r) { printed << r.fileName(); };
  form->btnChakanClick();
  EXPECT_EQ(previewed.size(), 1);
  EXPECT_EQ(shown, (QStringList{"TF_PrinSele"})) << "one document: the style is chosen first";

  shown.clear();
  messages->answer(msg::Answer::Yes);
  form->btnLxdyClick();
  ASSERT_EQ(printed.size(), 3);
  // The list runs sale, return, sale, so the second print is the return and must use the return's
  // own form file.
  EXPECT_TRUE(printed[1].endsWith("report/xsth.fr3")) << printed[1].toStdString();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(previewed.size(), 1);
}

TEST_F(Xscx, TheAdvancedSearchFiltersByCustomerWarehouseAndOperatorUntilTheNextOpening) {
  db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_asn) VALUES ('02', '分仓', '')");
  // Runs nested: the search dialog's script below clicks the partner button, which opens this
  // picker through the same modal runner.
  scripts["TF_Xsth_Search_KhSele"] = [](QWidget& w) {
    auto& picker = static_cast<TF_Xsth_Search_KhSele&>(w);
    picker.setSearchText("13800138000");
    picker.quickSearch();
    ASSERT_EQ(picker.shownRows().size(), 1u) << "the telephone finds the customer";
    picker.btnOKClick();
  };
  QString warehouse = "02";
  // `warehouse` is captured by reference, so the second opening picks the value set after the
  // first. The check on the box also shows that the first choice isn't carried over.
  scripts["TF_Xsth_Search"] = [&warehouse](QWidget& w) {
    auto& s = static_cast<TF_Xsth_Search&>(w);
    EXPECT_EQ(s.warehouseBox->currentText(), "所有仓库");
    s.partnerButtonClick();
    s.warehouseBox->setCode(warehouse);
    s.dateFrom->setDate(QDate(2026, 3, 1));
    s.dateTo->setDate(QDate(2026, 3, 31));
    s.btnQueryClick();
  };
  form->btnSearchClick();
  EXPECT_EQ(form->keyBox()->text(), "普通客户") << form->keyBox()->text().toStdString();
  EXPECT_EQ(form->mainRows(TF_Xsdjcx::Documents).size(), 0) << "nothing in the other warehouse";
  warehouse = "100001";
  form->btnSearchClick();
  EXPECT_EQ(form->mainRows(TF_Xsdjcx::Documents).size(), 3);

  // Esc leaves the query as it was; a reopening drops the filters.
  scripts["TF_Xsth_Search"] = [](QWidget& w) { static_cast<QDialog&>(w).reject(); };
  // No listed document carries the code 02. Three rows after the rejected dialog mean that no new
  // query ran; three after activate() mean that the filter was dropped, as it would have emptied
  // the list.
  form->setSearchFilters("02", {}, {});
  form->btnSearchClick();
  EXPECT_EQ(form->mainRows(TF_Xsdjcx::Documents).size(), 3);
  activate();
  EXPECT_EQ(form->mainRows(TF_Xsdjcx::Documents).size(), 3);
}

TEST_F(Xscx, TheProductChartSumsSavedSalesOfTheProductToTheEndOfTodayInTheOperatorsWarehouses) {
  // A pending sale of today entered with a time, and a sale in a warehouse
  // the operator is not bound to.
  SaleHeader now;
  // Never audited, and with a time after midnight on the last day of the range: it counts only if
  // saved documents are enough and the end date covers its whole day.
  now.date = QDate::currentDate().toString("yyyy-MM-dd") + " 10:15:00";
  sale("XS" + QDate::currentDate().toString("yyMMdd") + "0001", {{"G1", 4, 9, 5, {{"01", "L", 4}}}}, now);
  db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_asn) VALUES ('02', '分仓', '')");
  SaleHeader elsewhere;
  elsewhere.date = "2026-03-06";
  sale("XS2603060002", {{"G1", 5, 9, 5, {{"01", "L", 5}}}}, elsewhere);
  // Moved out of the operator's warehouse, these 5 pieces must stay out of the chart: 2026-03-06
  // remains at 2, not 7.
  db().exec("UPDATE qmx_lsxsd SET ck_sn='02' WHERE gl_djh='XS2603060002'");
  // Binds warehouse 100001 to operator 100001, who is logged in below under a role other than the
  // administrator's.
  db().exec("UPDATE qmx_ckxx SET ck_asn='100001' WHERE ck_sn='100001'");
  db().exec("UPDATE qmx_goods SET g_jj=5 WHERE g_sn='G1'");
  settings::csCgyh = "1";
  state::curRoleSn = "200001";
  state::curOperatorSn = "100001";
  activate();
  // Set after activate(), whose range ends on 2026-03-31, so that today's sale falls inside.
  form->setDates(QDate(2026, 3, 1), QDate::currentDate());
  form->setCurrentView(TF_Xsdjcx::Chart);

  form->chartGoodsBox()->setText(" g1 ");
  // setText() doesn't emit textEdited, so the typing is signalled by hand. The blanks and the
  // small letter must not keep G1 from being found.
  emit form->chartGoodsBox()->textEdited(" g1 ");
  ASSERT_TRUE(form->chartGoodsPanel()->isVisibleTo(form));
  ASSERT_EQ(form->chartGoodsGrid()->recordCount(), 1);
  form->chooseChartGoods();
  EXPECT_EQ(form->chartGoodsBox()->text(), text("SELECT g_name FROM qmx_goods WHERE g_sn='G1'"));
  EXPECT_FALSE(form->chartGoodsPanel()->isVisibleTo(form));
  const auto& points = form->chartPoints();
  QStringList got;
  for (int r = 0; r < points.size(); ++r)
    got << points.text(r, "ls_xsrq") + "=" + points.text(r, "xssl") + "/" + points.text(r, "xslr");
  // No returns; profit against the purchase price 5.
  EXPECT_EQ(got, (QStringList{"2026-03-06=2/8", "2026-03-07=3/12",
                              QDate::currentDate().toString("yyyy-MM-dd") + "=4/16"}));
}

// The list prints of the documents and of the summary, read back from
// their PDFs: every number, date and name as the list shows it, none cut
// over two lines.
TEST_F(Xscx, TheListsPrintEveryNumberAndDateWhole) {
  const QString pdf = folder->file("tmp/list.pdf");
  // Writes the report to the file instead of showing it. Both rounds use the same path, and the
  // title check makes sure that the text read back belongs to the current view.
  form->showReport = [&](report::Report& r) { r.exportPdf(pdf); };
  for (const auto& [view, title] :
       {std::pair{TF_Xsdjcx::Documents, "商品销售单据表"}, {TF_Xsdjcx::Summary, "商品销售总表"}}) {
    SCOPED_TRACE(title);
    form->setCurrentView(view);
    // An empty grid has no texts to miss, so the comparison below would pass without testing
    // anything.
    ASSERT_GT(form->mainGrid(view)->recordCount(), 0);
    form->btnPrintClick();
    const QString text = pdftools::text(pdf);
    EXPECT_TRUE(text.contains(title)) << text.toStdString();
    EXPECT_EQ(pdftools::missing(text, testsupport::shownTexts(*form->mainGrid(view))).join(" | ").toStdString(), "")
        << text.toStdString();
  }
}

}  // namespace
