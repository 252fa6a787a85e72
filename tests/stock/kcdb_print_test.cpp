// Printing transfers: a stored one from the template of the transfer price
// basis, and the query tab's list, read back from real PDFs.
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "stock/kcdb/kcdb.h"
#include "stock/kcdb_query.h"
#include "tests/report/pdftools.h"
#include "tests/stock/transfer_fixture.h"

namespace {

// Prints through the real transfer window and checks the text of the resulting PDF. SetUp writes
// and audits one transfer under a shared number, after copying the report templates to where the
// form loads them. Each test replaces the printer's showReport hook with one that exports to a
// PDF, then triggers printing, once by viewing the document and once from the query tab's list.
class KcdbPrint : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    state::curRoleSn = state::kAdminRole;
    settings::canSeeCost = true;
    for (const char* f : {"kcdbd.fr3", "kcdbd2.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f,
                              folder->file(QString("report/") + f)));
    // The two price bases need different figures to be told apart: the line is transferred at 10,
    // while g_sj and db_sj are set to 25, hence 10.00 and 25.00 below.
    db().exec("UPDATE qmx_goods SET g_sj=25, dw_name='件'");
    transfer(no, {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}});
    db().exec("UPDATE qmx_dbsp SET db_sj=25");
    checkDj(no);
  }
  void TearDown() override {
    state::curRoleSn.clear();
    settings::resetDefaults();
    TransferTest::TearDown();
  }
  const QString no = "DB2603050001";
};

TEST_F(KcdbPrint, AStoredTransferPrintsFromTheTemplateOfItsPriceBasis) {
  struct Case {
    const char* basis;
    const char* file;
    const char* price;
  };
  int n = 0;
  for (const Case& c : {Case{"0", "kcdbd.fr3", "10.00"}, Case{"1", "kcdbd2.fr3", "25.00"}}) {
    SCOPED_TRACE(c.file);
    settings::csDbdj = c.basis;
    TF_Kcdb form;
    QString used;
    // A new PDF name for each case, so a case that prints nothing cannot pass on the text of the
    // one before.
    const QString pdf = folder->file(QString("tmp/%1.pdf").arg(++n));
    form.transferPrinter()->showReport = [&](report::Report& r) {
      used = QFileInfo(r.fileName()).fileName();
      r.exportPdf(pdf);
    };
    form.queryTab()->viewDocument(no);
    EXPECT_EQ(used, c.file);
    const QString text = pdftools::text(pdf);
    for (const QString& part : {no, QString("主仓库"), QString("二号仓库"), QString("衬衫P"), QString(c.price)})
      EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
  }
}

TEST_F(KcdbPrint, TheQueryListPrintsItsTitleAndPeriod) {
  TF_Kcdb form;
  form.FormActivate();
  const QString pdf = folder->file("tmp/list.pdf");
  form.transferPrinter()->showReport = [&](report::Report& r) { r.exportPdf(pdf); };
  TransferQueryTab& q = *form.queryTab();
  q.arrive();
  // The period has to enclose the transfer's date, or the search comes back empty and there is no
  // row to print.
  q.tdate1->setDate(QDate(2026, 3, 1));
  q.tdate2->setDate(QDate(2026, 3, 31));
  q.btnSearch2Click();
  ASSERT_EQ(q.upper->recordCount(), 1);
  q.btn_PrinClick();
  const QString text = pdftools::text(pdf);
  EXPECT_TRUE(text.contains("库存调拨货品单据表")) << text.toStdString();
  EXPECT_TRUE(text.contains(no)) << text.toStdString();
}

}  // namespace
