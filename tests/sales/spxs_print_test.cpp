// Printing of the sale: the entry tab's values in a real PDF, the style
// chooser, a missing style file, continuous printing of the pending list.
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "platform/base/messages.h"
#include "platform/ui/windowing.h"
#include "sales/spxs.h"
#include "shell/settings/prinsele.h"
#include "tests/sales/sales_window_fixture.h"
#include "tests/report/pdftools.h"

namespace {

// Runs the sale's printing without a printer or a dialog on screen. Both output hooks of the
// TemplatePrinter export the report to a numbered PDF and note its template's name in files, so
// tests can check which style was used, in what order and with what text. The style chooser is
// answered by a modal runner that clicks option pick and counts its calls in choosers; a test sets
// pick before it prints.
class SpxsPrint : public SalesWindowTest {
 protected:
  void SetUp() override {
    SalesWindowTest::SetUp();
    // QFile::copy does not overwrite, so the report folder must not hold these names yet.
    for (const char* f : {"spxs.fr3", "spxs2.fr3", "spxs4.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f,
                              folder->file(QString("report/") + f)));
    settings::salesReportFile = "spxs.fr3";
    form = std::make_unique<TF_Spxs>();
    form->FormActivate();
    printer = dynamic_cast<docprint::TemplatePrinter*>(form->printer());
    ASSERT_NE(printer, nullptr);
    const auto capture = [this](report::Report& r) {
      // The name is added first, so size() - 1 is this report's index and files[i] belongs to
      // tmp/i.pdf. A report without a file is noted as an empty string, which keeps the two in
      // step.
      files << (r.fileName().isEmpty() ? QString() : QFileInfo(r.fileName()).fileName());
      r.exportPdf(folder->file(QString("tmp/%1.pdf").arg(files.size() - 1)));
      return true;
    };
    printer->showReport = [capture](report::Report& r) { capture(r); };
    printer->printReport = capture;
    // The cast to a reference throws if any other dialog opens, so an unexpected window cannot
    // pass unnoticed. pick is read when the chooser opens, not when the runner is set.
    windowing::setModalRunner([this](QWidget& w) {
      auto& chooser = dynamic_cast<TF_PrinSele&>(w);
      chooser.activate();
      chooser.optionClick(pick);
      ++choosers;
    });
  }
  // The runner is removed first because its lambda holds this fixture's pointer and would outlive
  // it.
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    form.reset();
    SalesWindowTest::TearDown();
  }
  QString pdfText(int i) { return pdftools::text(folder->file(QString("tmp/%1.pdf").arg(i))); }

  std::unique_ptr<TF_Spxs> form;
  docprint::TemplatePrinter* printer = nullptr;
  QStringList files;
  int choosers = 0, pick = 0;
};

TEST_F(SpxsPrint, TheEntryTabPrintsTheBalanceAfterThisSaleAndTheAmountsInCapitals) {
  // Opens the customer's account at 50. The sale of 100 with 30 received brings it to 50 + 100 -
  // 30 = 120.
  db().exec("insert into qmx_ysyfk (k_ghskh,k_type,k_rq,k_ljje) values ('100001','kh','2026-03-01',50)");
  form->tSptmKeyDown("G1RM");
  form->paidBox()->setText("30");
  form->printer()->printEntry(true);
  ASSERT_EQ(files, QStringList{"spxs.fr3"});
  const QString text = pdfText(0);
  for (const QString& expected : {QString("单号：") + form->docNo(), QString("上次欠款：50"), QString("累计欠款：120"),
                                  QString("应收：100"), QString("实收：30"), QString("壹佰元整")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(SpxsPrint, TheChosenStyleSticksAndAMissingFilePrintsTheBuiltInSale) {
  settings::csCs010 = "1";
  form->tSptmKeyDown("G1RM");
  // Option 1 leads to spxs4.fr3, and the choice is written to settings::salesReportFile.
  pick = 1;  // 销售单(不含售价)
  form->printer()->printEntry(true);
  form->printer()->printEntry(true);
  EXPECT_EQ(choosers, 2) << "asked before every print";
  EXPECT_EQ(files, (QStringList{"spxs4.fr3", "spxs4.fr3"}));
  EXPECT_EQ(settings::salesReportFile, "spxs4.fr3");

  // The style's file gone: the sale's own layout, not the one loaded last.
  QFile::remove(folder->file("report/spxs4.fr3"));
  form->printer()->printEntry(true);
  EXPECT_TRUE(pdfText(2).contains("商品销售单")) << pdfText(2).toStdString();
}

TEST_F(SpxsPrint, ContinuousPrintingPrintsEveryPendingSaleWithoutPreview) {
  // The numbers end in 1 to 3, so PDF i must contain the number ending in i + 1: one report per
  // sale, in this order.
  for (const char* no : {"XS26030810001", "XS26030810002", "XS26030810003"})
    sale(no, {{"G1", 1, 100, 5, {{"01", "M", 1}}}});
  PendingTab& pending = *form->pendingTab();
  pending.btnSearch2Click();
  // Queued before the click, since the question is asked and answered inside it.
  messages->answer(msg::Answer::Yes);
  pending.btn_LxdyClick();
  EXPECT_EQ(messages->texts(),
            QStringList{"您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"});
  ASSERT_EQ(files.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pdfText(i).contains(QString("XS2603081000%1").arg(i + 1)));
  EXPECT_FALSE(form->batchPrinting);
  // The list of the pending sales as one report.
  pending.btn_PrinClick();
  // Only one more PDF for the whole list, at index 3 after the three sales.
  ASSERT_EQ(files.size(), 4);
  const QString list = pdfText(3);
  EXPECT_TRUE(list.contains("销售审核单据清单")) << list.toStdString();
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(list.contains(QString("XS2603081000%1").arg(i)));
}

TEST_F(SpxsPrint, PrintingOnlyOnSaveHidesThePrintButton) {
  for (const char* csBcqdy : {"0", "1"}) {
    SCOPED_TRACE(csBcqdy);
    settings::csBcqdy = csBcqdy;
    form->FormActivate();
    form->tSptmKeyDown("G1RM");
    // isVisibleTo tells whether the button would show with its form; isVisible would be false
    // throughout for a form not on screen.
    EXPECT_EQ(form->printButton()->isVisibleTo(form.get()), QString(csBcqdy) == "0");
  }
}

}  // namespace
