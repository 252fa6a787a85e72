// Printing a purchase return: the template by the right to see costs and a
// real PDF of a stored return read back as text.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "purchasing/cgth.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

// A pending return with one line and one cell is stored, then printed twice through the window's
// own printer. The showReport hook takes the place of showing the report: it notes the template's
// file name and exports a PDF, whose text is then searched. canSeeCost decides between the two
// templates, which must be in the folder's report directory before printing.
class CgthPrint : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M')");
    db().exec("insert into qmx_goods (g_sn,g_name,dw_name,g_kc) values ('G1','衬衫','件',0)");
    for (const char* f : {"cgth.fr3", "cgth2.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f,
                              folder->file(QString("report/") + f)));
    // The header carries the negated amount, -25, while the line keeps 2 x 12.5 = 25 positive.
    db().exec("insert into qmx_thd (gl_djh,ghs_sn,ck_sn,u_sn,th_thrq,th_yfje,th_sfje,th_status,a_name,th_note,th_kmmc) "
              "values ('CT26121610001','100001','100001','100001','2026-12-16',-25,-25,0,'张三','次品','现金')");
    const qint64 id = db().scalar("insert into qmx_thsp (gl_djh,g_sn,th_dj,th_taxdj,th_sl,th_zje,th_dzl,a_name) "
                                  "values ('CT26121610001','G1',12.5,12.5,2,25,1,'张三') returning id")
                          .toLongLong();
    // The line refers to itself through tid, and the cell inserted next uses the same id to belong
    // to it.
    db().exec("update qmx_thsp set tid=id");
    db().exec("insert into qmx_thspmx (gl_djh,g_sn,color_sn,cm_sn,t_sl,tid,a_name) values "
              "('CT26121610001','G1','01','M',2,?,'张三')",
              {id});
  }
  void TearDown() override {
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }
};

TEST_F(CgthPrint, AStoredReturnPrintsFromTheTemplateTheRightAllows) {
  struct Case {
    bool canSeeCost;
    QString file;
  };
  // Gives each case its own PDF, so the second cannot pass on the text of the first.
  int n = 0;
  for (const Case& c : {Case{true, "cgth.fr3"}, Case{false, "cgth2.fr3"}}) {
    SCOPED_TRACE(c.file.toStdString());
    // Set before the window is built and the template chosen.
    settings::canSeeCost = c.canSeeCost;
    TF_Cgth form;
    auto* printer = dynamic_cast<docprint::TemplatePrinter*>(form.printer());
    ASSERT_NE(printer, nullptr);
    QString used;
    const QString pdf = folder->file(QString("tmp/%1.pdf").arg(++n));
    // The hook runs within viewStored, so the template name and the PDF are there as soon as that
    // call returns.
    printer->showReport = [&](report::Report& r) {
      used = QFileInfo(r.fileName()).fileName();
      r.exportPdf(pdf);
    };
    printer->viewStored("CT26121610001");
    EXPECT_EQ(used, c.file);
    const QString text = pdftools::text(pdf);
    // Number and product name must appear in both templates, since hiding costs hides neither.
    EXPECT_TRUE(text.contains("CT26121610001")) << text.toStdString();
    EXPECT_TRUE(text.contains("衬衫")) << text.toStdString();
  }
}

}  // namespace
