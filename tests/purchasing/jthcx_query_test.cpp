// The purchase and return query through its widgets: its views and
// filters over audited receipts and returns, cancelling one or all of
// them, a receipt returned whole, the advanced search and the prints.
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "finance/ledgers/settledialog.h"
#include "platform/grid/numberedit.h"

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "purchasing/cgth.h"
#include "purchasing/jthcx.h"
#include "purchasing/jthcx_search.h"
#include "tests/posting/purchase_return_fixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/gridtexts.h"
#include "tests/support/ledger_check.h"

namespace {

// Builds two audited receipts and one audited return through the real posting path, then works the
// query form's widgets on them. G1 is received and paid in full, G2 is received with 30 still
// open, and part of G1 goes back. Windows opened modally pass through one runner, which notes the
// class name, activates the dialog and runs the script stored under that name, so scripts must be
// set before the click that opens the window. The form belongs to the forms registry, and the
// global state and settings it uses are reset after each test.
class Jthcx : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    // A window without a script returns at once, as if closed untouched. Scripts may open further
    // windows, which come through this same runner.
    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      shown << name;
      if (auto* form = qobject_cast<BaseDialog*>(&w)) form->activate();
      if (scripts.contains(name)) scripts[name](w);
    });
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    // The second class hangs under the first: its gc_pid 3 is the gc_cid of 上衣, and its number
    // 0101 extends 01. 裤子 stands apart as 02.
    db().exec("insert into qmx_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_jm,gc_key) values "
              "('上衣',1,3,'01','SY',3),('衬衫',3,4,'0101','CS',4),('裤子',1,5,'02','KZ',5)");
    shirt("G1");
    shirt("G2");
    // Puts G1 in the sub-class and G2 in the other class, so a filter on 01 can find G1 solely by
    // descending into sub-classes.
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_jy=0, gc_sn='0101' where g_sn='G1'");
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_jy=0, gc_sn='02' where g_sn='G2'");
    firstReceipt();  // CJ2603050001: G1 10 at 5, paid
    Header owing;
    owing.date = "2026-03-06";
    // 4 pieces at 10 make 40; with 10 paid, 30 stays owing.
    owing.paid = 10;
    receipt("CJ2603060001", {{"G2", 4, 10, {{"01", "L", 4}}}}, owing);
    audit("CJ2603060001");
    purchaseReturn("CT2603070001", {{"G1", 2, 5, {{"01", "M", 2}}}});
    auditReturn("CT2603070001");
    settings::canSeeCost = true;
    // Set after the documents above are audited; whole returns made later in a test run under this
    // value.
    settings::csShdj = "0";
    form = &forms::get<TF_Jthcx>();
    form->activate();
    form->setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Setting the dates alone does not load the lists; the search does.
    form->search();
  }
  void TearDown() override {
    // Destroys the form while the runner and the state it may use still exist. The raw pointer
    // kept here is not valid afterwards.
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    state::resetLogin();
    state::resetHandOver();
    settings::resetDefaults();
    ReturnTest::TearDown();
  }
  QStringList column(int view, const QString& field) {
    QStringList out;
    // Goes by what the user sees: the view order is turned into row numbers, which mainText takes.
    for (int r : form->mainRowsInViewOrder(view)) out << form->mainText(view, r, field);
    return out;
  }
  void selectDoc(const QString& no) {
    const QStringList nos = column(TF_Jthcx::Documents, "djh");
    // The position among the shown numbers is mapped back to a row. The document must be in the
    // list, since indexOf gives -1 for a missing number.
    form->mainGrid(TF_Jthcx::Documents)->setCurrentRow(form->mainRowsInViewOrder(TF_Jthcx::Documents)[nos.indexOf(no)]);
  }

  TF_Jthcx* form = nullptr;
  QStringList shown;
  QHash<QString, std::function<void(QWidget&)>> scripts;
};

TEST_F(Jthcx, ViewsAndKindFiltersListWhatWasAudited) {
  // Newest first by default; entry 1 of the order box turns the list round.
  EXPECT_EQ(column(TF_Jthcx::Documents, "djh"), (QStringList{"CT2603070001", "CJ2603060001", "CJ2603050001"}));
  EXPECT_TRUE(form->lowerCaptionLabel(TF_Jthcx::Documents)->text().startsWith("CT2603070001  "));
  // The lower grid follows the current document, the return on top, which has one line.
  EXPECT_EQ(form->lowerRows(TF_Jthcx::Documents).size(), 1);
  form->orderBox()->setCurrentIndex(1);
  form->search();
  EXPECT_EQ(column(TF_Jthcx::Documents, "djh").first(), "CJ2603050001");

  struct Case {
    QString kind;
    QStringList numbers;
  };
  for (const Case& c : {Case{"cj", {"CJ2603050001", "CJ2603060001"}}, Case{"ct", {"CT2603070001"}},
                        Case{"qk", {"CJ2603060001"}}}) {
    // Choosing a kind reloads the list without a search click.
    form->setKindFilter(c.kind);
    EXPECT_EQ(column(TF_Jthcx::Documents, "djh"), c.numbers) << c.kind.toStdString();
  }
  // Still under the last filter, qk, so the sum covers the one receipt with 40 - 10 = 30 open.
  EXPECT_EQ(form->mainGrid(TF_Jthcx::Documents)->summaryValue("wfje").toDouble(), 30);

  // Under "qk" the ledger views show both kinds.
  form->setCurrentView(TF_Jthcx::Detail);
  EXPECT_EQ(form->mainRows(TF_Jthcx::Detail).size(), 3);
  form->setCurrentView(TF_Jthcx::Cells);
  EXPECT_EQ(form->mainGrid(TF_Jthcx::Cells)->summaryValue("glsl").toDouble(), 10 + 4 - 2)
      << "the return's cells count against the receipts'";

  // The class filter takes the sub-classes too.
  form->setSearchFilters({}, {}, "01");
  form->setCurrentView(TF_Jthcx::Summary);
  EXPECT_EQ(column(TF_Jthcx::Summary, "g_sn"), (QStringList{"G1"}));
  EXPECT_EQ(form->lowerRows(TF_Jthcx::Summary).size(), 2) << "the receipt's and the return's ledger rows";
  form->keyBox()->setText("CT26");
  form->search();
  // The key narrows the lower ledger rows as well: of G1's receipt and return just the return's
  // number contains CT26.
  EXPECT_EQ(form->lowerRows(TF_Jthcx::Summary).size(), 1);
}

TEST_F(Jthcx, DocumentsKeepToTheRangeOfTheChosenDateOnEitherSide) {
  // Moves the audit dates away from the document dates of 5, 6 and 7 March, so that a filter on
  // the wrong column gives a different list. The times of day check that the last day of a range
  // counts in full.
  db().exec("UPDATE qmx_jhd SET j_chkrq='2026-04-02 10:00:00' WHERE j_sn='CJ2603050001'");
  db().exec("UPDATE qmx_jhd SET j_chkrq='2026-03-08 09:00:00' WHERE j_sn='CJ2603060001'");
  db().exec("UPDATE qmx_thd SET th_chkrq='2026-04-02 11:00:00' WHERE gl_djh='CT2603070001'");
  struct Case {
    int dateKind;  // 0 开单日期, 1 审核日期
    QDate from, to;
    QStringList numbers;
  };
  // The empty results matter as much as the others: 2 April holds no document date, and 5 to 7
  // March holds no audit date.
  const Case cases[] = {
      {0, {2026, 3, 5}, {2026, 3, 5}, {"CJ2603050001"}},
      {0, {2026, 3, 6}, {2026, 3, 7}, {"CT2603070001", "CJ2603060001"}},
      {0, {2026, 4, 2}, {2026, 4, 2}, {}},
      {1, {2026, 3, 5}, {2026, 3, 7}, {}},
      {1, {2026, 3, 8}, {2026, 3, 8}, {"CJ2603060001"}},
      {1, {2026, 4, 2}, {2026, 4, 2}, {"CT2603070001", "CJ2603050001"}},
  };
  for (const Case& c : cases) {
    form->dateKindBox()->setCurrentIndex(c.dateKind);
    form->setDates(c.from, c.to);
    form->search();
    EXPECT_EQ(column(TF_Jthcx::Documents, "djh"), c.numbers)
        << c.dateKind << " " << c.from.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(Jthcx, CancelAllCountsEveryListedDocumentAndThoseCancelled) {
  // An audited payment against the first receipt refuses its cancel.
  db().exec("insert into qmx_ysyfk_dj (gl_djh, gl_djh2, k_check) values ('FK1', 'CJ2603050001', 1)");
  // No answer is set, so the question is taken as No. It names the return, the current row at the
  // top of the list.
  form->btn_QxshClick();
  EXPECT_EQ(messages->last(), "您的操作将取消当前选中的已审核单据：CT2603070001，确认吗？") << "No keeps it";
  EXPECT_EQ(count("select count(*) from qmx_thd where th_status=1"), 1);

  messages->clear();
  messages->answer(msg::Answer::Yes);
  form->btn_QbqxClick();
  const QStringList texts = messages->texts();
  // One question for the whole run, one refusal for the paid receipt and the closing count; the
  // refusal does not stop the documents after it.
  ASSERT_EQ(texts.size(), 3) << texts.join("|").toStdString();
  EXPECT_TRUE(texts[1].startsWith("单据CJ2603050001已有审核过的收付款单据FK1"));
  EXPECT_EQ(texts[2],
            "取消审核完成，共 3 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！");
  // The two cancelled documents leave the list, since it shows audited ones.
  EXPECT_EQ(column(TF_Jthcx::Documents, "djh"), (QStringList{"CJ2603050001"}));
  EXPECT_TRUE(state::detailTable.isEmpty());
  testsupport::expectLedgersAgree(db());

  form->setCurrentView(TF_Jthcx::Detail);
  messages->clear();
  // Both buttons refuse outside the documents view, each with its own wording and without a
  // question.
  form->btn_QbqxClick();
  form->btn_QxshClick();
  EXPECT_EQ(messages->texts(), (QStringList{"取消审核只能在单据表进行！", "取消审核操作只能在“单据表”进行。"}));
}

TEST_F(Jthcx, AReceiptIsReturnedWholeOnceAndOnlyAReceipt) {
  selectDoc("CT2603070001");
  // A return cannot be returned again. No dialog opens either: the list of shown windows checked
  // further down holds the later one alone.
  form->wholeReturnClick();
  EXPECT_EQ(messages->last(), "单据CT2603070001不能退货，只有“CJ”开头的单据才能退货！");

  scripts["TF_Cgth"] = [this](QWidget& w) {
    auto& cgth = static_cast<TF_Cgth&>(w);
    // The source document reaches the return dialog through this global, which must be empty again
    // once the dialog is closed.
    EXPECT_EQ(state::returnSourceDocNo, "CJ2603060001");
    messages->answer(msg::Answer::Yes);
    cgth.btnOKClick();
  };
  selectDoc("CJ2603060001");
  form->wholeReturnClick();
  EXPECT_EQ(shown, (QStringList{"TF_Cgth"}));
  // The receipt is marked in j_th and keeps the number of the return made from it in j_dhdid,
  // which leads to the new document.
  const auto mark = db().query("select j_th, j_dhdid from qmx_jhd where j_sn='CJ2603060001'");
  ASSERT_EQ(mark.text(0, "j_th"), "1");
  // The whole receipt of 4 at 10, with the sign turned: -40.
  EXPECT_DOUBLE_EQ(number("select th_yfje from qmx_thd where gl_djh=?", {mark.text(0, "j_dhdid")}), -40);
  EXPECT_TRUE(state::returnSourceDocNo.isEmpty());

  selectDoc("CJ2603060001");
  grid::ResultModel* model = form->mainGrid(TF_Jthcx::Documents)->model();
  const int row = form->currentMainRow(TF_Jthcx::Documents);
  EXPECT_EQ(model->data(model->index(row, model->columnIndex("gtype")), Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::red))
      << "a receipt returned whole is drawn red";
  form->wholeReturnClick();
  EXPECT_EQ(messages->last(), "该单据已经进行过整单退货，不能重复退货！");
  // The second attempt is refused before the dialog opens, so the count of windows stays at one.
  EXPECT_EQ(shown.size(), 1);
}

TEST_F(Jthcx, TheAdvancedSearchHandsBackDatesSupplierAndClass) {
  scripts["TF_Cgth_Zdth_Search"] = [](QWidget& w) {
    auto& s = static_cast<TF_Cgth_Zdth_Search&>(w);
    EXPECT_EQ(s.warehouseBox->currentText(), "所有仓库");
    EXPECT_EQ(s.operatorBox->currentText(), "所有操作员");
    s.dateFrom->setDate(QDate(2026, 3, 6));
    s.dateTo->setDate(QDate(2026, 3, 31));
    // Walks the whole tree, so the class is found at whatever depth it stands.
    for (QTreeWidgetItemIterator it(s.classTree); *it; ++it)
      if ((*it)->text(0) == "裤子") s.classTree->setCurrentItem(*it);
    s.classOkClick();
    EXPECT_EQ(s.classBox->text(), "裤子");
    // Opens the supplier picker from within this script; the runner is entered a second time and
    // the picker's script finishes before the next line.
    s.partnerButtonClick();
    EXPECT_EQ(s.partnerText(), "普通供货商");
    s.btnQueryClick();
  };
  // Has to be stored before the search is opened below, since the script above calls for it.
  scripts["TF_Cgth_Zdth_Search_GhsSele"] = [](QWidget& w) {
    auto& picker = static_cast<TF_Cgth_Zdth_Search_GhsSele&>(w);
    picker.setSearchText("PTGHS");
    picker.quickSearch();
    ASSERT_EQ(picker.shownRows().size(), 1u);
    picker.btnOKClick();
  };
  form->setCurrentView(TF_Jthcx::Detail);
  form->btn_SearchClick();
  // It takes both conditions: the dates drop the receipt of 5 March, and the class drops the
  // return of 7 March, which is for G1.
  EXPECT_EQ(column(TF_Jthcx::Detail, "gl_djh"), (QStringList{"CJ2603060001"}));
  EXPECT_EQ(form->keyBox()->text(), "普通供货商");
  EXPECT_TRUE(state::curGoodsSn.isEmpty());
  EXPECT_TRUE(state::detailTable.isEmpty());

  // Closed without "查询": nothing changes.
  scripts["TF_Cgth_Zdth_Search"] = [](QWidget& w) { static_cast<QDialog&>(w).reject(); };
  // Runs over the filtered list, so the single row left shows that the earlier filters are kept as
  // well.
  form->btn_SearchClick();
  EXPECT_EQ(form->mainRows(TF_Jthcx::Detail).size(), 1);
}

TEST_F(Jthcx, PrintsViewsAndContinuousPrintsGoThroughTheKindsPrinters) {
  QStringList viewed, printed;
  // One number of each kind is enough to reach both printers, which are chosen by the document
  // number.
  for (const QString& no : {QString("CJ2603050001"), QString("CT2603070001")}) {
    auto* p = dynamic_cast<docprint::TemplatePrinter*>(form->printerFor(no));
    ASSERT_NE(p, nullptr);
    const QString kind = no.left(2);
    // Takes the kind by value, as it changes with each round of the loop, and the list by
    // reference to collect the calls.
    p->showReport = [&viewed, kind](report::Report&) { viewed << kind; };
    p->printReport = [&printed, kind](report::Report&) {
      printed << kind;
      return true;
    };
  }
  selectDoc("CJ2603050001");
  form->btn_ChakanClick();
  EXPECT_EQ(viewed, (QStringList{"CJ"}));

  messages->answer(msg::Answer::Yes);
  form->btn_LxdyClick();
  // In the order of the list, newest first. Both receipts go through the one CJ printer.
  EXPECT_EQ(printed, (QStringList{"CT", "CJ", "CJ"})) << "every listed document, without a preview";
  EXPECT_EQ(viewed.size(), 1);
  EXPECT_FALSE(form->continuousRun());

  // The detail's list print takes the shipped layout with the date range.
  QStringList reports;
  // Notes the layout and its start date instead of showing a preview. The date arrives with quotes
  // around it, as the expected text shows.
  form->showReport = [&](report::Report& r) { reports << r.fileName() + "|" + r.variable("date1"); };
  form->setCurrentView(TF_Jthcx::Detail);
  form->btn_PrintClick();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].endsWith("report/jthmxb.fr3|'2026-03-01'")) << reports[0].toStdString();
}

// The list prints of the documents and of the summary, read back from
// their PDFs: every number, date and name as the list shows it, none cut
// over two lines.
TEST_F(Jthcx, TheListsPrintEveryNumberAndDateWhole) {
  const QString pdf = folder->file("tmp/list.pdf");
  form->showReport = [&](report::Report& r) { r.exportPdf(pdf); };
  for (const auto& [view, title] : {std::pair{TF_Jthcx::Documents, "采购单据表"}, {TF_Jthcx::Summary, "汇总表"}}) {
    SCOPED_TRACE(title);
    form->setCurrentView(view);
    // An empty grid would have no texts to look for, and the comparison below would pass without
    // proving anything.
    ASSERT_GT(form->mainGrid(view)->recordCount(), 0);
    form->btn_PrintClick();
    // Both views export to the same path, so the text is read before the next round replaces the
    // file.
    const QString text = pdftools::text(pdf);
    EXPECT_TRUE(text.contains(title)) << text.toStdString();
    // Joins the grid texts not found in the PDF and compares them with an empty string, so a
    // failure names the ones that are missing.
    EXPECT_EQ(pdftools::missing(text, testsupport::shownTexts(*form->mainGrid(view))).join(" | ").toStdString(), "")
        << text.toStdString();
  }
}

TEST_F(Jthcx, APaymentOpensThePaymentDialogOnAnOwingReceiptOrReturnOnly) {
  struct Case {
    const char* no;
    bool owing;
    double proposal;
  };
  double proposed = 0;
  scripts["TF_Yfkgl_Fk"] = [&proposed](QWidget& w) {
    auto& d = static_cast<SettleDialog&>(w);
    // Read before OK is pressed, so it is the amount the dialog itself proposes.
    proposed = d.tje->value();
    d.btnOKClick();
  };
  // The return refunded nothing at the document: it owes its due of -10.
  db().exec("UPDATE qmx_thd SET th_sfje=0 WHERE gl_djh='CT2603070001'");
  // Reloads the list, which still holds the return as refunded.
  form->search();
  for (const Case& c : {Case{"CJ2603050001", false, 0}, Case{"CJ2603060001", true, 30}, Case{"CT2603070001", true, -10}}) {
    SCOPED_TRACE(c.no);
    selectDoc(c.no);
    messages->clear();
    // Cleared for each case, so an amount left from the case before cannot pass for a new
    // proposal.
    proposed = 0;
    // The result tells whether the payment went ahead. For the paid receipt no dialog opens, which
    // leaves the proposal at 0.
    EXPECT_EQ(form->btnFkClick(), c.owing);
    EXPECT_EQ(messages->texts(), c.owing ? QStringList{} : QStringList{"该单据不需要付款！"});
    EXPECT_DOUBLE_EQ(proposed, c.proposal);
    // The script changes nothing, so the booked amount equals the proposal: 40 - 10 = 30 for the
    // receipt and -10 for the return. The paid receipt gets no payment row.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh2=? AND k_djlx='FK' AND k_sfje=?",
                    {QString::fromLatin1(c.no), c.proposal}),
              c.owing ? 1 : 0);
  }
}

}  // namespace
