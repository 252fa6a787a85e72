// Printing stock-outs: a stored document from report/spck.fr3 with its
// customer and auditor, and the list reports of the query tab, each read
// back from a real PDF.
#include <gtest/gtest.h>

#include "posting/store/stockin_queries.h"
#include "posting/kinds/stockout_posting.h"
#include "coreui/documents/sided/sourceprint.h"
#include "sales/spck.h"
#include "tests/report/pdftools.h"
#include "tests/purchasing/follower_print_fixture.h"

namespace {

// Puts one stock-out document with a customer, an auditor, one line and one colour and size cell
// into the tables, then prints it in two ways. The first test prints the stored document through
// the form's printer, the second builds the three list reports from query results. Both turn the
// PDF back into text and look for expected words, so wording is checked and layout is not.
class SpckPrint : public FollowerPrintTest<TF_Spck> {
 protected:
  void SetUp() override {
    FollowerPrintTest::SetUp();
    db().exec("update qmx_khxx set kh_name='东门店', kh_tele='12345' where kh_sn='100001'");
    // The sale line sold 10 and has 2 delivered, matching the stock-out of 2 below. Its number and
    // id2 are what the stock-out line refers to.
    db().exec("insert into qmx_lsxssp (gl_djh,g_sn,ls_sl,ls_cksl,ls_qxsl,id2) values ('XS2612010001','G1',10,2,0,1)");
    db().exec("insert into qmx_ckd (gl_djh,kh_sn,ck_sn,u_sn,ck_rq,ck_zsl,ck_status,a_name,ck_note,ck_checker) "
              "values ('CK26121610001','100001','100001','100001','2026-12-16',2,1,'张三','送一半','李四')");
    // The line's id is taken from the insert, since tid must repeat it and the cell row needs the
    // same value to belong to this line.
    const qint64 id = db().scalar("insert into qmx_cksp (gl_djh,g_sn,ck_sl,a_name,gl_djh2,id2,t_jhrq) "
                                  "values ('CK26121610001','G1',2,'张三','XS2612010001',1,'2026-12-16') returning id")
                          .toLongLong();
    db().exec("update qmx_cksp set tid=id where id=?", {id});
    db().exec("insert into qmx_ckspmx (gl_djh,g_sn,color_sn,cm_sn,t_sl,tid,a_name) "
              "values ('CK26121610001','G1','01','M',2,?,'张三')",
              {id});
    open("spck.fr3");
  }
};

TEST_F(SpckPrint, AStoredStockOutPrintsFromItsTemplateWithCustomerAndAuditor) {
  form->printer()->viewStored("CK26121610001");
  EXPECT_EQ(used, "spck.fr3");
  const QString text = pdftools::text(pdf);
  for (const char* s : {"商品出库单", "CK26121610001", "衬衫", "XS2612010001", "东门店", "12345", "送一半", "李四"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(SpckPrint, TheQueryReportsCarryTheStockOutsTitlesAndColumns) {
  struct Case {
    SourceQueryTab::View view;
    const char* title;
    const char* column;
  };
  // The document is dated on the last day of the range, so the end date has to be included for the
  // rows to be found.
  const posting::StockInQuery q{"2026-12-01", "2026-12-16"};
  const auto& k = posting::stockout::stockOutKind();
  for (const Case& c : {Case{SourceQueryTab::View::Documents, "出库单据清单", "出库数量"},
                        Case{SourceQueryTab::View::Summary, "商品出库汇总表", "销售数量"},
                        Case{SourceQueryTab::View::Detail, "商品出库明细表", "销售数量"}}) {
    SCOPED_TRACE(c.title);
    // Rows and report must come from the same view, as each view has its own query and its own
    // columns.
    const db::ResultSet rows = c.view == SourceQueryTab::View::Documents ? posting::stockInDocuments(db(), q, k)
                               : c.view == SourceQueryTab::View::Summary ? posting::stockInSummary(db(), q, k)
                                                                       : posting::stockInDetail(db(), q, {}, k);
    // One document with one line gives a single row in each view. Stopping here keeps an empty
    // report from failing later with a less clear message.
    ASSERT_EQ(rows.size(), 1);
    report::Report r = sourceQueryReport(stockOutWindows(), c.view, rows, q.from, q.to);
    r.exportPdf(pdf);
    const QString text = pdftools::text(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.column))) << text.toStdString();
  }
}

}  // namespace
