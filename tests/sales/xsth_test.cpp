// The customer return window through its real widgets: lines picked and
// edited at the return price, the save with its negated header and its
// renumbering, the audit with the refund changed, the pending tab, and
// printing into a real PDF.
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/datasetmodel.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/documentstore.h"
#include "sales/modidatexs.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_pending.h"
#include "sales/xsth_print.h"
#include "sales/xsth_sele.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/sales_fixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"

namespace {

// One line as the operator types it into the line editor. The defaults give quantity times 10,
// with no tax and no discount: a quantity of 9 comes to 90.
struct Pick {
  const char* size;  // a red cell
  double qty;
  const char* price = "10";
  const char* tax = "0";
  const char* discount = "1";
};

// G1 received 10 at 5 (red M 6, red L 4); returns come back from the
// default customer into the default warehouse.
class Xsth : public SalesTest {
 protected:
  // The settings go in before the form is built, and tests that change one later rely on it being
  // read afresh. The runner stands in for the modal dialogs: the goods picker is played by
  // runPicker, and a dialog of another type gets no input here.
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_sj=10, g_lsj=12, g_jy=0");
    db().exec("update qmx_user set u_xs=1");
    settings::csShdj = "0";
    settings::csXsje = "0";
    settings::csTax = "0";
    settings::csXgdj = "1";
    settings::canSeeSalePrice = true;
    windowing::setModalRunner([this](QWidget& w) {
      if (auto* p = dynamic_cast<TF_Xsth_Add*>(&w)) runPicker(*p);
    });
    form = std::make_unique<TF_Xsth>();
    form->FormActivate();
  }
  // The runner holds a pointer to this fixture and the form was built on the base fixture, so both
  // go before SalesTest::TearDown. The globals outlive the test and would leak into the next one
  // if they were not put back.
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    form.reset();
    state::resetHandOver();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    SalesTest::TearDown();
  }

  // The picker as an operator uses it: each pick through the line editor,
  // then OK.
  void runPicker(TF_Xsth_Add& p) {
    for (const Pick& k : picks) {
      p.runEditor = [&k](LineEditor& e) {
        auto& x = static_cast<TF_Xsth_Sele&>(e);
        // M is column 1 of the size grid and anything else falls to column 2, so a Pick may name
        // just M or L.
        const int col = QString(k.size) == "M" ? 1 : 2;
        x.inputModel()->setData(x.inputModel()->index(1, col), QString::number(k.qty), Qt::EditRole);
        // setText does not emit textEdited, which Qt keeps for typing, so the signal is sent by
        // hand to make the editor react as it does to an operator.
        for (auto [edit, text] : {std::pair{x.tgpjjj, k.price}, {x.ttax, k.tax}, {x.tdzl, k.discount}}) {
          edit->setText(text);
          emit edit->textEdited(text);
        }
        x.btnOKClick();
        return x.result() == QDialog::Accepted;
      };
      p.gridGoodsJh->setCurrentIndex(p.goodsJh->index(0, 0));
      p.btnSeleClick();
    }
    p.btnOKClick();
  }
  // The picks must be in place before the click, because the picker opens modally inside it and
  // runPicker reads them there. If the form refuses to open the picker, they stay unused.
  void addLines(std::vector<Pick> p) {
    picks = std::move(p);
    form->btnAddOldClick();
  }
  // The answers are queued first, since the questions come up inside the click. The default single
  // Yes confirms the save.
  void save(std::vector<msg::Answer> answers = {msg::Answer::Yes}) {
    for (msg::Answer a : answers) messages->answer(a);
    form->btnOKClick();
  }
  QString saved() { return text("select gl_djh from qmx_xsthd order by id desc limit 1"); }

  std::vector<Pick> picks;
  std::unique_ptr<TF_Xsth> form;
};

TEST_F(Xsth, PickedLinesTakeTheReturnPriceAndFiguresAndNeverAskForStock) {
  settings::csHs = "1";
  settings::csJhzk = "1";
  // The second pick returns 9 of L where the warehouse holds 4, so a stock question would show up
  // here.
  addLines({{"M", 2, "10", "13", "0.5"}, {"L", 9}});
  EXPECT_EQ(messages->texts(), QStringList()) << "returning more than the stock asks nothing";
  const auto l = db().query("select * from qmx_xsthsp order by id");
  ASSERT_EQ(l.size(), 2);
  struct Expected {
    const char* column;
    double value;
  };
  // Worked for 2 at 10 with 13% tax and discount 0.5: the amount is 2 x 10 x 0.5 = 10, the tax
  // 1.3, the total 11.3. th_taxdj is 10 x 1.13 = 11.3, before the discount. The cost is 5 each, so
  // 10 for the line.
  for (const Expected& e : {Expected{"th_dj", 10}, {"th_taxdj", 11.3}, {"th_je", 10}, {"th_taxje", 1.3},
                            {"th_zje", 11.3}, {"th_zhje", 11.3}, {"th_cbj", 5}, {"th_zcb", 10}, {"th_lsj", 12}})
    EXPECT_NEAR(l.number(0, e.column), e.value, 1e-9) << e.column;
  // A fresh line carries its own id as tid, and its size rows point back to it through their tid.
  EXPECT_EQ(l.text(0, "tid"), l.text(0, "id"));
  EXPECT_DOUBLE_EQ(l.number(1, "th_sl"), 9);
  EXPECT_EQ(count("select count(*) from qmx_xsthspmx where tid=?", {l.value(0, "id")}), 1);
  EXPECT_EQ(form->docNo(), text("select gl_djh from qmx_xsthsp limit 1"));
  // 11.3 for the first line plus 9 x 10 = 90 for the second, which carries no tax.
  EXPECT_EQ(form->payableBox()->text(), "101.3");
  EXPECT_FALSE(form->partnerBox()->isEnabled()) << "the customer is locked once there are lines";
  EXPECT_FALSE(form->warehouseBox()->isEnabled());
}

TEST_F(Xsth, AddingGoodsNeedsAWarehouseAndACustomer) {
  form->partnerBox()->clear();
  addLines({{"M", 1}});
  EXPECT_EQ(messages->texts(), QStringList{"请选择客户！"});
  EXPECT_EQ(count("select count(*) from qmx_xsthsp"), 0);
}

TEST_F(Xsth, ASaveStoresTheHeaderNegatedAndLogsIt) {
  settings::csHs = "1";
  addLines({{"M", 2, "10", "13", "0.5"}});
  const QString no = form->docNo();
  save();
  EXPECT_TRUE(messages->texts().value(0).startsWith("单据保存后处于“未审核”状态，是否确认保存？"));
  const auto h = db().query("select * from qmx_xsthd");
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.text(0, "gl_djh"), no);
  // 2 x 10 x 0.5 plus 13% is 11.3. The lines keep positive amounts, and the header stores their
  // sum with the sign turned. Paid equals due because csXsje is "0".
  EXPECT_DOUBLE_EQ(h.number(0, "th_yfje"), -11.3);
  EXPECT_DOUBLE_EQ(h.number(0, "th_sfje"), -11.3);
  EXPECT_EQ(h.text(0, "th_jsfs") + "/" + h.text(0, "th_status"), "1/0");
  EXPECT_EQ(lastLog(), "增加未审核销售退货单" + no + "，共1种商品");
  EXPECT_NE(form->docNo(), no) << "a new return starts";
  EXPECT_EQ(form->rowCount(), 0);
}

TEST_F(Xsth, APaidAmountIsRoundedToTheTotalDecimals) {
  settings::csZjews = "1";
  settings::totalDecimals = "0";
  // With csXsje "1" the typed amount is stored instead of the 20 due.
  settings::csXsje = "1";
  // 12.5 becomes 13 and 12.49 becomes 12, stored with the sign turned. Rounding -12.5 half up
  // would give -12, so the first case also fixes that a half goes away from zero.
  for (auto [typed, stored] : {std::pair{"12.5", -13.0}, {"12.49", -12.0}}) {
    SCOPED_TRACE(typed);
    addLines({{"M", 2}});
    form->paidBox()->setText(typed);
    save();
    EXPECT_DOUBLE_EQ(number("select th_sfje from qmx_xsthd where gl_djh=?", {saved()}), stored);
  }
}

TEST_F(Xsth, ANumberHeldByAnotherOperatorOrTheTillIsReplacedAtSave) {
  struct Case {
    const char* holder;
  };
  for (const char* holder : {"qmx_xsthsp", "qmx_posthsp"}) {
    SCOPED_TRACE(holder);
    addLines({{"M", 1}});
    const QString no = form->docNo();
    // The other holder's row arrives after the form has taken its number, so the clash has to be
    // found at the save, whether the row is in the returns' own table or in the till's.
    db().exec(QString("insert into %1 (gl_djh, g_sn, a_name) values (?, 'G1', '老李')").arg(holder), {no});
    save();
    EXPECT_NE(saved(), no);
    // The operator's own line and its size row must have moved to the new number with the header;
    // the name filter keeps the other holder's line out of the count.
    EXPECT_EQ(count("select count(*) from qmx_xsthsp where gl_djh=? and a_name='小王'", {saved()}), 1);
    EXPECT_EQ(count("select count(*) from qmx_xsthspmx where gl_djh=?", {saved()}), 1);
  }
}

TEST_F(Xsth, AnEmptyAuditSettingAuditsAtSaveIntoStockAndLedgers) {
  // SetUp built the form under "0", so this works because the setting is read later than
  // construction.
  settings::csShdj = "";
  addLines({{"M", 2}});
  const QString no = form->docNo();
  save();
  EXPECT_TRUE(messages->texts().value(0).startsWith("单据保存后将直接审核"));
  EXPECT_EQ(text("select th_status from qmx_xsthd"), "1");
  // M had 6 and gets 2 back, and the goods go from 10 to 12. The history row carries the returned
  // quantity as -2 although the stock rises.
  EXPECT_DOUBLE_EQ(cell("G1", "M"), 8);
  EXPECT_DOUBLE_EQ(stock().current, 12);
  EXPECT_DOUBLE_EQ(stock().goodsTotal, 12);
  EXPECT_DOUBLE_EQ(number("select gl_sl from qmx_goodslist where gl_flag='xt' and gl_djh=?", {no}), -2);
  testsupport::expectLedgersAgree(db());
}

// One saved, unaudited return of 2 M and 1 L at 10: two lines, 30 in total. docNo is taken before
// the save, because the form then moves on to a new number. The save's own question is cleared so
// that a test sees its own messages, and the search at the end fills the list that the tab's
// buttons work on.
class XsthPending : public Xsth {
 protected:
  void SetUp() override {
    Xsth::SetUp();
    addLines({{"M", 2}, {"L", 1}});
    docNo = form->docNo();
    save();
    messages->clear();
    form->tabs()->setCurrentIndex(1);
    tab()->btnSearch2Click();
  }
  PendingTab* tab() { return form->pendingTab(); }
  QString docNo;
};

TEST_F(XsthPending, TheAuditDialogReplacesThePaidAmountAndKeepsTheDue) {
  db().exec("insert into qmx_yhzh (yh_sn, yh_name) values ('01', '现金')");
  settings::csXjyh = "1";
  // Replaces the picker's runner. The reference cast throws if another dialog opens, instead of
  // passing over it.
  windowing::setModalRunner([](QWidget& d) {
    auto& check = dynamic_cast<TF_Xsth_Check&>(d);
    EXPECT_EQ(check.lyfje->text(), "30元");
    EXPECT_EQ(check.tsfje->text(), "30");
    check.tsfje->setText("6");
    check.btnOKClick();
  });
  tab()->btnRChkClick();
  const auto h = db().query("select * from qmx_xsthd");
  EXPECT_EQ(h.text(0, "th_status") + "/" + h.text(0, "th_checker"), "1/小王");
  // 6 was typed over the 30, so paid is stored as -6 while the due stays -30. M goes from 6 to 8,
  // and the stock of the goods from 10 to 13 with both lines.
  EXPECT_DOUBLE_EQ(h.number(0, "th_sfje"), -6);
  EXPECT_DOUBLE_EQ(h.number(0, "th_yfje"), -30);
  EXPECT_DOUBLE_EQ(cell("G1", "M"), 8);
  EXPECT_DOUBLE_EQ(number("select kc_sl from qmx_kcsp where g_sn='G1'"), 13);
  EXPECT_EQ(count("select count(*) from qmx_xjyh where gl_djh=? and xj_dlx='顾客退货'", {docNo}), 1);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where gl_djh=? and k_type='kh' and k_djlx='XT'", {docNo}), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(XsthPending, AuditAllAuditsEveryListedReturnInOrder) {
  addLines({{"L", 1}});
  const QString second = form->docNo();
  save();
  tab()->btnSearch2Click();
  messages->answer(msg::Answer::Yes);
  tab()->btn_CheckClick();
  EXPECT_EQ(count("select count(*) from qmx_xsthd where th_status=1"), 2);
  // Ids of the history rows rise as they are written, so the lower first id shows that the older
  // return was audited first.
  EXPECT_LT(number("select min(id) from qmx_goodslist where gl_djh=?", {docNo}),
            number("select min(id) from qmx_goodslist where gl_djh=?", {second}));
  testsupport::expectLedgersAgree(db());
}

TEST_F(XsthPending, TheListShowsNegativeAmountsForEveryCustomerKey) {
  for (const char* key : {"", "全部客户", "当前客户"}) {
    SCOPED_TRACE(key);
    tab()->partnerBox()->setText(key);
    tab()->btnSearch2Click();
    ASSERT_EQ(tab()->headerGrid()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(tab()->headerGrid()->model()->value(0, "th_yfje").toDouble(), -30);
  }
  // Shown as amounts and quantities, as the sales' list shows them.
  grid::ResultModel* m = tab()->headerGrid()->model();
  EXPECT_TRUE(m->displayText(0, m->columnIndex("th_yfje")).endsWith("30.00")) << m->displayText(0, 4).toStdString();
  for (const char* c : {"th_dj", "th_zje", "th_sl"}) EXPECT_FALSE(tab()->lineGrid()->model()->format(c).isEmpty()) << c;
}

TEST_F(XsthPending, DeletingTheLastLineRemovesTheReturnAndReleasesItsSale) {
  sale("XS26030800001", {{"G1", 1, 10, 5, {{"01", "M", 1}}}});
  // Marks the sale as returned by this return, the link that the deletion has to undo.
  db().exec("update qmx_lsxsd set ls_th=1, ls_fdmc=?", {docNo});
  // The return has two lines and each deletion asks once. Row 0 is chosen again because it then
  // holds the remaining line; the header goes with the second deletion.
  for (int i = 0; i < 2; ++i) {
    tab()->lineGrid()->setCurrentRow(0);
    messages->answer(msg::Answer::Yes);
    tab()->btnDeleClick();
  }
  EXPECT_EQ(count("select count(*) from qmx_xsthd"), 0);
  EXPECT_EQ(count("select count(*) from qmx_xsthsp") + count("select count(*) from qmx_xsthspmx"), 0);
  EXPECT_EQ(text("select ls_th || '/' || coalesce(ls_fdmc, '') from qmx_lsxsd"), "0/");
}

TEST_F(XsthPending, HeaderTotalsAfterALineChangeCountThePlaceholder) {
  db().exec("insert into qmx_goods (g_sn, g_name, g_jy) values ('00000000', '折让', 0)");
  db().exec("insert into qmx_xsthsp (gl_djh, g_sn, th_sl, th_zje, a_name) values (?, '00000000', 1, -4, '小王')",
            {docNo});
  // The line was inserted directly into the table, so the totals are recalculated by an explicit
  // call: 20 + 10 - 4 = 26, stored as -26. Leaving out the placeholder would give -30.
  tab()->updateCheckShdjYfje();
  EXPECT_DOUBLE_EQ(number("select th_yfje from qmx_xsthd"), -26);
  EXPECT_DOUBLE_EQ(number("select th_sfje from qmx_xsthd"), -26) << "paid follows under csXsje 0";
}

TEST_F(XsthPending, DeletingAReturnLogsItAndLeavesAnAuditedOneOfTheSameNumber) {
  // The same number now stands on a pending and an audited header, so a deletion by number alone
  // would take both.
  db().exec("insert into qmx_xsthd (gl_djh, kh_sn, ck_sn, th_status, a_name) values (?, '100001', '100001', 1, '老李')",
            {docNo});
  tab()->btnSearch2Click();
  messages->answer(msg::Answer::Yes);
  tab()->btn_DeleClick();
  EXPECT_EQ(count("select count(*) from qmx_xsthd where th_status=0"), 0);
  EXPECT_EQ(count("select count(*) from qmx_xsthd where th_status=1"), 1);
  EXPECT_EQ(lastLog(), "删除顾客退货单：" + docNo);
}

// Deletes the fixture's single return through the store, without the form. The id is read once and
// captured by value, so the operation can run on whichever database it is handed.
crash::Operation deleteOp(db::Database& db) {
  const qint64 id = db.scalar("select id from qmx_xsthd").toLongLong();
  return [id](db::Database& d) { posting::DocumentStore::forPrefix(d, "XT").deletePending(id); };
}

TEST_F(XsthPending, TheDeleteIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = deleteOp(db());
  // The lower bound keeps the test from passing on an operation that hardly reached the database.
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 3);
}

TEST_F(XsthPending, TheDeleteIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = deleteOp(db());
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 30);
}

// The same return of 2 M and 1 L, audited through the store instead of the pending tab. The
// operation reads docNo through the fixture, so it must not outlive it.
class XsthCrash : public Xsth {
 protected:
  void SetUp() override {
    Xsth::SetUp();
    addLines({{"M", 2}, {"L", 1}});
    docNo = form->docNo();
    save();
  }
  crash::Operation auditOp() {
    return [this](db::Database& d) {
      posting::DocumentStore(d, kind("XT")).audit(docNo, posting::PostingContext::current(),
                                                  auditCustomerReturnDocument);
    };
  }
  QString docNo;
};

TEST_F(XsthCrash, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = auditOp();
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 10);
}

TEST_F(XsthCrash, TheAuditIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = auditOp();
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 30);
}

TEST_F(Xsth, AnEntryPrintCarriesTheCustomersBalanceBeforeAndAfterIntoAPdf) {
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/xsth.fr3", folder->file("report/xsth.fr3")));
  // The customer owes 50 beforehand. The return is 2 x 10 = 20 with 5 paid out, so 15 comes off
  // the debt and 35 remains.
  db().exec("insert into qmx_ysyfk (k_ghskh, k_type, k_rq, k_ljje) values ('100001', 'kh', '2026-03-09', 50)");
  settings::csXsje = "1";
  addLines({{"M", 2}});
  form->paidBox()->setText("5");
  auto* printer = dynamic_cast<docprint::TemplatePrinter*>(form->printer());
  ASSERT_NE(printer, nullptr);
  const QHash<QString, QString> v = xsthEntryValues(*form);
  EXPECT_EQ(v.value("khqk") + "/" + v.value("ljqkje"), "50/35");
  const QString pdf = folder->file("tmp/xsth.pdf");
  printer->showReport = [&](report::Report& r) { r.exportPdf(pdf); };
  printer->btnPrin_XClick();
  const QString t = pdftools::text(pdf);
  EXPECT_TRUE(t.contains("35")) << t.toStdString();
  EXPECT_TRUE(t.contains(form->docNo())) << t.toStdString();
  EXPECT_EQ(form->rowCount(), 1) << "the document stays after printing";
}

TEST_F(Xsth, AMissingTemplateNamesTheFileAndPrintsNothing) {
  addLines({{"M", 1}});
  auto* printer = dynamic_cast<docprint::TemplatePrinter*>(form->printer());
  bool shown = false;
  // No template was copied into the folder, so the print has to stop before this hook is reached.
  printer->showReport = [&](report::Report&) { shown = true; };
  printer->btnPrin_XClick();
  EXPECT_FALSE(shown);
  EXPECT_EQ(messages->texts(), QStringList{"报表文件“report/xsth.fr3”不存在，不能打印！"});
}

}  // namespace

namespace {

TEST_F(XsthPending, ChangingALineOfAnotherOperatorsReturnMakesItTheCurrentOperators) {
  db().exec("update qmx_xsthsp set a_name='老李'");
  db().exec("update qmx_xsthd set a_name='老李'");
  tab()->btnSearch2Click();
  windowing::setModalRunner([](QWidget& d) {
    auto& editor = dynamic_cast<TF_Xsth_Sele&>(d);
    editor.tgpjjj->setText("8");
    emit editor.tgpjjj->textEdited("8");
    editor.btnOKClick();
  });
  tab()->lineGrid()->setCurrentRow(0);
  tab()->btnTab2ModiClick();
  const auto l = db().query("select a_name, th_dj, th_zje from qmx_xsthsp order by id limit 1");
  EXPECT_EQ(l.text(0, "a_name"), "小王");
  // 2 x 8 = 16 for the changed line; with the other line's 10 the header comes to -26.
  EXPECT_DOUBLE_EQ(l.number(0, "th_zje"), 16);
  EXPECT_DOUBLE_EQ(number("select th_yfje from qmx_xsthd"), -26) << "the header follows its lines";
}

TEST_F(XsthPending, ChangeOpensTheDateDialogOnTheSelectedReturn) {
  settings::canChangeDocDate = true;
  tab()->applySettings();
  windowing::setModalRunner([](QWidget& d) {
    auto& dialog = dynamic_cast<TF_ModiDateXs&>(d);
    dialog.dateCg->setDate(QDate::currentDate().addDays(-1));
    dialog.btnSaveClick();
  });
  EXPECT_EQ(tab()->dateButton()->text(), "更改");
  tab()->btn_DateClick();
  // The number contains its date as yyMMdd, so moving the return back a day renumbers it. It gets
  // 10001, the first number of a day that has no returns yet, and both size rows must follow.
  const QString moved = "XT" + QDate::currentDate().addDays(-1).toString("yyMMdd") + "10001";
  EXPECT_EQ(text("select gl_djh from qmx_xsthd"), moved);
  EXPECT_EQ(count("select count(*) from qmx_xsthspmx where gl_djh=?", {moved}), 2);
}

TEST_F(Xsth, AWholeSaleReturnIsRefusedWithLinesOrWithoutACustomer) {
  bool opened = false;
  form->openSalesQuery = [&] { opened = true; };
  form->partnerBox()->clear();
  // The refusals are reached in turn: first without a customer, then with one but with an unsaved
  // line. setPartner has to come before addLines, which is itself refused without a customer.
  form->wholeSaleReturn();
  form->setPartner("100001", "普通客户");
  addLines({{"M", 1}});
  form->wholeSaleReturn();
  EXPECT_EQ(messages->texts(), (QStringList{"请选择客户！", "请先保存本次的退货单据！"}));
  EXPECT_FALSE(opened);
}

}  // namespace

namespace {

TEST_F(XsthPending, ASavedReturnIsViewedFromItsStoredRowsAndTheListPrintsWithItsTitle) {
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/xsth.fr3", folder->file("report/xsth.fr3")));
  auto* printer = dynamic_cast<docprint::TemplatePrinter*>(form->printer());
  int n = 0;
  QStringList texts;
  printer->showReport = [&](report::Report& r) {
    // The counter gives each print its own file, so the list does not overwrite the viewed return;
    // texts follows the order of the two clicks.
    const QString pdf = folder->file(QString("tmp/%1.pdf").arg(++n));
    r.exportPdf(pdf);
    texts << pdftools::text(pdf);
  };
  tab()->btn_ChaKanClick();
  tab()->btn_PrinClick();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].contains(docNo)) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains("衬衫G1")) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].contains("销售退货待审核单据清单")) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].contains("-30")) << texts[1].toStdString();
}

}  // namespace
