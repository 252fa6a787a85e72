// The stocktake window through its real widgets: a count picked and
// corrected through the count dialog, saved and audited at once and
// cancelled from the query tab; the save's guards; the count import from a
// workbook saved by LibreOffice; the cancel of every later document; the
// printed count.
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "stock/pd/kcpd.h"
#include "stock/pd/kcpd_add.h"
#include "stock/pd/kcpd_import.h"
#include "stock/pd/kcpd_query.h"
#include "stock/pd/kcpd_sele.h"
#include "tests/report/pdftools.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

class Kcpd : public StockControlTest {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    state::curRoleSn = state::kAdminRole;
    settings::canSeeCost = true;
    // S in A: red M 5, red L 5 at cost 2.5.
    stocked("S", 10, 2.5, {{kRed, kM, 5}, {kRed, kL, 5}});
    db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
    db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('S1', ?), ('S1', ?)", {kM, kL});
    db().exec("UPDATE qmx_goods SET cmz_sn='S1', colorz_sn='C1', g_jy=0");
    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      if (scripts.contains(name)) scripts[name](w);
    });
    form = std::make_unique<TF_Kcpd>();
    form->FormActivate();
  }
  void TearDown() override {
    form.reset();
    windowing::setModalRunner(nullptr);
    state::curRoleSn.clear();
    settings::resetDefaults();
    StockControlTest::TearDown();
  }
  // The count dialog's input grid: sizes in id order, L then M.
  static void type(TF_Kcpd_Sele& e, int col, const QString& text) {
    e.inputModel()->setData(e.inputModel()->index(1, col + 1), text, Qt::EditRole);
  }
  double oldQty(const QString& docNo, const QString& size) {
    return number("SELECT t_oldsl FROM qmx_kcpdspmx WHERE gl_djh=? AND cm_sn=? AND tid>0", {docNo, size});
  }

  std::unique_ptr<TF_Kcpd> form;
  QHash<QString, std::function<void(QWidget&)>> scripts;
};

TEST_F(Kcpd, ACountPickedCorrectedSavedAuditedAndCancelledFromTheQueryTab) {
  settings::csShdj = "1";
  // The picker counts P (8 at 10: red M 5, red L 3): the dialog starts at the
  // book stock, red M is cleared.
  scripts["TF_Kcpd_Add"] = [](QWidget& w) {
    auto& picker = static_cast<TF_Kcpd_Add&>(w);
    picker.runEditor = [](TF_Cgjh_Sele& editor) {
      auto& e = static_cast<TF_Kcpd_Sele&>(editor);
      EXPECT_EQ(e.tsl->text(), "8");
      type(e, 1, "");
      e.btnOKClick();
      return e.result() == QDialog::Accepted;
    };
    picker.btnSeleClick();
    picker.btnSeleClick();  // a goods is counted once
    picker.btnOKClick();
  };
  form->btnAddOldClick();
  EXPECT_EQ(messages->texts(), QStringList{"该商品已加入，不能重复加入！"});
  ASSERT_EQ(form->rowCount(), 1);
  const QString no = form->docNo();
  EXPECT_EQ(number("SELECT pd_zje FROM qmx_kcpdsp WHERE gl_djh=?", {no}), -50);
  EXPECT_EQ(form->tpdsl->text(), "3");
  EXPECT_EQ(form->tkcsl->text(), "8");
  EXPECT_FALSE(form->warehouseBox()->isEnabled());

  // The line corrected through the dialog: red M 2 after all.
  scripts["TF_Kcpd_Sele"] = [](QWidget& w) {
    auto& e = static_cast<TF_Kcpd_Sele&>(w);
    EXPECT_EQ(e.tsl->text(), "3");
    type(e, 1, "2");
    e.btnOKClick();
  };
  form->entryGrid()->setCurrentRow(0);
  form->btnModiClick();
  EXPECT_EQ(number("SELECT pd_sl FROM qmx_kcpdsp WHERE gl_djh=?", {no}), 5);
  EXPECT_EQ(number("SELECT pd_zje FROM qmx_kcpdsp WHERE gl_djh=?", {no}), -30);
  EXPECT_EQ(oldQty(no, kM), 5);
  EXPECT_EQ(form->tpdsl->text(), "5");

  messages->clear();
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后将直接审核")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=1 AND pd_sl=5 AND kc_sl=8", {no}), 1);
  EXPECT_EQ(number("SELECT gl_sl FROM qmx_goodslist WHERE gl_djh=? AND gl_flag='pd'", {no}), -3);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 2);
  EXPECT_DOUBLE_EQ(cell("P", kA, kL), 3);
  EXPECT_EQ(form->rowCount(), 0);
  EXPECT_TRUE(form->warehouseBox()->isEnabled());
  testsupport::expectLedgersAgree(db());

  form->tabs()->setCurrentWidget(form->queryTab());
  StocktakeQueryTab& q = *form->queryTab();
  ASSERT_EQ(q.upper->recordCount(), 1);
  EXPECT_EQ(q.lower->recordCount(), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  q.btn_UnChkClick();
  EXPECT_EQ(q.upper->recordCount(), 0);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 5);
  EXPECT_DOUBLE_EQ(stock("P", kA), 8);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Kcpd, TheSaveRefusesWhatLaterBusinessContradictsAndAPendingCountCanBeOvertaken) {
  settings::csShdj = "0";
  form->btnOKClick();
  EXPECT_EQ(messages->last(), "单据中没有业务发生，不能保存！");

  // Counted lines under the entry's number, as the dialog leaves them.
  stocktake(form->docNo(), {{"S", {{kRed, kL, 5}}}}, kA, form->entryDate());
  db().exec("DELETE FROM qmx_kcpd WHERE gl_djh=?", {form->docNo()});
  form->openGridViewData(form->docNo());
  const QString today = form->entryDate();
  db().exec("INSERT INTO qmx_kcpd (gl_djh, pd_rq, pd_status, ck_sn, a_name) VALUES ('PD9912310001', '2999-12-31', 0, "
            "?, '小李')",
            {kA});
  form->btnOKClick();
  EXPECT_EQ(messages->last(), "在【" + today + "】日期之后已有盘点单，不能再次盘点！");
  db().exec("DELETE FROM qmx_kcpd WHERE gl_djh='PD9912310001'");

  // Saved pending without a handler; a later transfer of S overtakes it.
  form->handlerBox()->setCurrentIndex(-1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  const QString no = form->docNo();
  form->btnOKClick();
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后处于“未审核”状态")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=0 AND pd_sl=5 AND kc_sl=10", {no}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note=?", {"增加库存盘点单" + no + "，共1种商品"}), 1);
  // The pending tab lists it with its line.
  form->tabs()->setCurrentIndex(1);
  ASSERT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
  EXPECT_EQ(form->pendingTab()->lineGrid()->recordCount(), 1);
  const QString later = QDate::fromString(today, "yyyy-MM-dd").addDays(1).toString("yyyy-MM-dd");
  transfer("DB9912310001", {{"S", 1, 2.5, {{kRed, kM, 1}}}}, kA, kB, later);
  ASSERT_TRUE(checkDj("DB9912310001"));
  // 审核全部 audits the count of P and tells the overtaken one in one box.
  stocktake("PD9912300001", {{"P", {{kRed, kM, 5}, {kRed, kL, 3}}}}, kA, today);
  form->pendingTab()->btnSearch2Click();
  messages->clear();
  messages->answer(msg::Answer::Yes);
  form->pendingTab()->btn_CheckClick();
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(messages->last().endsWith("不能盘点，该盘点单 " + no + " 已作废！")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=0", {no}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh='PD9912300001' AND pd_status=1"), 1);
  EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
  testsupport::expectLedgersAgree(db());
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 0);
}

TEST_F(Kcpd, ACountImportedFromAWorkbookSavedByLibreOffice) {
  // K in A: red M 2 and a red L stock row holding 0, at cost 4.
  stocked("K", 2, 4, {{kRed, kM, 2}});
  db().exec("INSERT INTO qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) VALUES ('K', ?, ?, ?, 0)", {kA, kRed, kL});
  db().exec("INSERT INTO qmx_tm (g_sn, color_sn, cm_sn, tm_tm) VALUES ('K', ?, ?, 'K-红-M'), ('K', ?, ?, 'K-红-L')",
            {kRed, kM, kRed, kL});
  int staged = -1;
  scripts["TF_Kcpd_Import"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Kcpd_Import&>(w);
    d.pickFile = [](QWidget*) {
      return testsupport::sourceDir() + "/tests/fixtures/stocktake/counts_libreoffice.xlsx";
    };
    EXPECT_FALSE(d.btnNext3->isEnabled());
    d.btnOpenClick();
    d.btnNext3Click();
    staged = d.staged->recordCount();
    d.btnImportClick();
  };
  form->btnInOutClick();
  EXPECT_EQ(staged, 5);
  EXPECT_EQ(messages->last(), "导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条");
  ASSERT_EQ(form->rowCount(), 1);
  const QString no = form->docNo();
  EXPECT_EQ(number("SELECT pd_sl FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn='K'", {no}), 4);
  EXPECT_EQ(number("SELECT pd_zje FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn='K'", {no}), 8);
  EXPECT_EQ(form->tpdsl->text(), "4");

  // Audited: K's red M becomes the imported 4.
  settings::csShdj = "1";
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_DOUBLE_EQ(cell("K", kA, kM), 4);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Kcpd, TheQueryTabCancelsEveryLaterDocumentOfTheSelectedCountsWarehouse) {
  stocktake("PD2603060001", {{"S", {{kRed, kM, 5}, {kRed, kL, 5}}}});
  auditAny("PD2603060001");
  transfer("DB2603060001", {{"S", 1, 2.5, {{kRed, kM, 1}}}}, kA, kB, "2026-03-06");
  transfer("DB2603070001", {{"S", 1, 2.5, {{kRed, kL, 1}}}}, kA, kB, "2026-03-07");
  ASSERT_TRUE(checkDj("DB2603060001"));
  ASSERT_TRUE(checkDj("DB2603070001"));
  form->tabs()->setCurrentWidget(form->queryTab());
  StocktakeQueryTab& q = *form->queryTab();
  q.tdate31->setDate(QDate(2026, 3, 1));
  q.tdate32->setDate(QDate(2026, 3, 31));
  q.btnSearch3Click();
  ASSERT_EQ(q.upper->recordCount(), 1);
  EXPECT_TRUE(q.btnUnChkAll->isVisibleTo(&q));
  messages->clear();
  messages->answer(msg::Answer::Yes);
  q.btnUnChkAllClick();
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(messages->texts()[0].contains("PD2603060001")) << messages->texts()[0].toStdString();
  EXPECT_EQ(messages->texts()[1], "取消审核完成，共1个单据，\r\n\r\n取消审核 1 个单据。");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE db_status=1"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh='DB2603070001' AND db_status=0"), 1);
  EXPECT_TRUE(state::detailTable.isEmpty());
  testsupport::expectLedgersAgree(db());
}

TEST_F(Kcpd, AStoredCountAndTheQueryListPrintAsPdf) {
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/kcpdd.fr3", folder->file("report/kcpdd.fr3")));
  stocktake("PD2603060001", {{"S", {{kRed, kL, 4}}}});
  auditAny("PD2603060001");
  const QString pdf = folder->file("tmp/count.pdf");
  QString used;
  form->stocktakePrinter()->showReport = [&](report::Report& r) {
    used = QFileInfo(r.fileName()).fileName();
    r.exportPdf(pdf);
  };
  form->queryTab()->viewDocument("PD2603060001");
  EXPECT_EQ(used, "kcpdd.fr3");
  const QString text = pdftools::text(pdf);
  for (const QString& part : {QString("PD2603060001"), QString("库存盘点单"), QString("衬衫S"), QString("2026-03-06"),
                              QString("月末盘点"), QString("-6")})
    EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();

  const QString list = folder->file("tmp/list.pdf");
  form->stocktakePrinter()->showReport = [&](report::Report& r) { r.exportPdf(list); };
  StocktakeQueryTab& q = *form->queryTab();
  q.arrive();
  q.tdate31->setDate(QDate(2026, 3, 1));
  q.tdate32->setDate(QDate(2026, 3, 31));
  q.btnSearch3Click();
  q.btn_PrinClick();
  const QString listText = pdftools::text(list);
  EXPECT_TRUE(listText.contains("库存盘点单据表")) << listText.toStdString();
  EXPECT_TRUE(listText.contains("PD2603060001")) << listText.toStdString();
}

}  // namespace
