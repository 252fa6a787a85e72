// Printing stock-ins: a stored document from report/cgrk.fr3, and the list
// reports of the pending and query tabs, each read back from a real PDF.
#include <gtest/gtest.h>

#include "coreui/documents/pendingtab.h"
#include "posting/store/stockin_queries.h"
#include "purchasing/cgrk.h"
#include "coreui/documents/sided/follower.h"
#include "coreui/documents/sided/sourceprint.h"
#include "tests/report/pdftools.h"
#include "tests/purchasing/follower_print_fixture.h"

namespace {

// Prints through the stock-in window and checks the text extracted from the resulting PDF. SetUp
// stores two stock-ins that differ just in number and status, one audited and one pending, so a
// test can tell which of them a list lets through. The window is opened after the rows exist; the
// tests then print a stored document, the pending list, and the three query views.
class CgrkPrint : public FollowerPrintTest<TF_Cgrk> {
 protected:
  void SetUp() override {
    FollowerPrintTest::SetUp();
    db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl,id2) values ('CJ2612010001','G1',10,2,0,1)");
    for (const auto& [no, status] : std::vector<std::pair<QString, int>>{{"RK26121610001", 1}, {"RK26121610002", 0}}) {
      db().exec("insert into qmx_rkd (gl_djh,ghs_sn,ck_sn,u_sn,rk_rq,rk_zsl,rk_status,a_name,rk_note) "
                "values (?,'100001','100001','100001','2026-12-16',2,?,'张三','到货一半')",
                {no, status});
      const qint64 id = db().scalar("insert into qmx_rksp (gl_djh,g_sn,rk_sl,a_name,j_sn,id2,t_jhrq) "
                                    "values (?,'G1',2,'张三','CJ2612010001',1,'2026-12-16') returning id",
                                    {no})
                            .toLongLong();
      // The cells inserted next hang on the line through tid, so the line's own tid is set to the
      // same id.
      db().exec("update qmx_rksp set tid=id where id=?", {id});
      db().exec("insert into qmx_rkspmx (gl_djh,g_sn,color_sn,cm_sn,t_sl,tid,a_name) values (?,'G1','01','M',2,?,'张三')",
                {no, id});
    }
    open("cgrk.fr3");
  }
};

TEST_F(CgrkPrint, AStoredStockInPrintsFromItsTemplate) {
  // The number alone is passed, so the note, date and receipt number checked below have to be read
  // back from the stored rows.
  form->printer()->viewStored("RK26121610001");
  EXPECT_EQ(used, "cgrk.fr3");
  const QString text = pdftools::text(pdf);
  for (const char* s : {"商品入库单", "RK26121610001", "衬衫", "CJ2612010001", "到货一半", "2026-12-16"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(CgrkPrint, TheListReportsCarryTheirTitlesRangeAndSums) {
  // The pending tab's headers are fed straight to the list report; status 0 qualifies and status 1
  // does not.
  form->printer()->printList(form->store().pendingHeaders());
  QString text = pdftools::text(pdf);
  EXPECT_TRUE(text.contains("待审核入库单")) << text.toStdString();
  EXPECT_TRUE(text.contains("RK26121610002"));
  EXPECT_FALSE(text.contains("RK26121610001")) << "audited documents are not pending";

  struct Case {
    SourceQueryTab::View view;
    const char* title;
    const char* column;
  };
  // The last day equals the date of both documents, so the range has to include its end for any
  // row to come back.
  const posting::StockInQuery q{"2026-12-01", "2026-12-16"};
  for (const Case& c : {Case{SourceQueryTab::View::Documents, "入库单据清单", "入库数量"},
                        Case{SourceQueryTab::View::Summary, "商品入库汇总表", "库存数量"},
                        Case{SourceQueryTab::View::Detail, "商品入库明细表", "进货数量"}}) {
    SCOPED_TRACE(c.title);
    // The query must match the view handed to the report below, as each view has its own title and
    // columns.
    const db::ResultSet rows = c.view == SourceQueryTab::View::Documents ? posting::stockInDocuments(db(), q)
                               : c.view == SourceQueryTab::View::Summary ? posting::stockInSummary(db(), q)
                                                                       : posting::stockInDetail(db(), q);
    // Both documents lie in the range, so one row in the documents and detail views means the
    // other was filtered out. An assertion is used because the record count checked below depends
    // on this number.
    ASSERT_EQ(rows.size(), 1);
    report::Report r = sourceQueryReport(stockInWindows(), c.view, rows, q.from, q.to);
    r.exportPdf(pdf);
    text = pdftools::text(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.column))) << text.toStdString();
    EXPECT_TRUE(text.contains("2026-12-01 至 2026-12-16")) << text.toStdString();
    // Compares two truths: the summary and detail reports carry the record count line, and the
    // documents list must not have it.
    EXPECT_EQ(text.contains("记录数：1"), c.view != SourceQueryTab::View::Documents) << text.toStdString();
  }
}

}  // namespace
