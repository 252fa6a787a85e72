// The buyer purchase statistics: two buyers' audited receipts and returns
// split between them, pending ones left out, the lines of the focused
// document from its kind's table, the dialog's filters and the export.
#include <QComboBox>
#include <QLabel>

#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/windowing.h"
#include "reports/purchase/spcgtj_cx.h"
#include "reports/purchase/ywycgtj.h"
#include "reports/rules/purchasestats.h"
#include "tests/reports_purchase/purchase_fixture.h"

namespace {

// A document here is made of lines in its kind's own table, one head and, once audited, a ledger
// row per line. The buyers share neither supplier nor goods, 王五 having S1 and G1 and 赵六 S2 and G3,
// so a row given to the wrong buyer shows in the counts and totals.
class BuyerPurchases : public PurchaseReportsTest {
 protected:
  void SetUp() override {
    PurchaseReportsTest::SetUp();
    db().exec("INSERT INTO qmx_user (u_sn, u_name, u_cg, u_jy) VALUES ('U1','王五',1,0), ('U2','赵六',1,0)");
    // 王五: a receipt of 10 G1 at 5 and a return of 4 on the last day;
    // 赵六: a receipt of 5 G3 at 12; a pending receipt of 赵六's.
    receipt("CJ2105030001", "2021-05-03", "U1", "S1", 1, {{"G1", 10, 5}});
    purchaseReturn("CT2105200001", "2021-05-20", "U1", "S1", {{"G1", 4, 5}});
    receipt("CJ2105050001", "2021-05-05", "U2", "S2", 1, {{"G3", 5, 12}});
    receipt("CJ2105060001", "2021-05-06", "U2", "S2", 0, {{"G3", 1, 12}});
  }
  // The modal runner and the dialog's filter are shared by the whole program and outlive a test's
  // screen; left set, they would reach the next test in the same run.
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    TF_Ywycgtj::dialogFilter() = {};
    PurchaseReportsTest::TearDown();
  }
  struct Line {
    const char* goods;
    double qty, price;
  };
  // Only a receipt of status 1 gets ledger rows and a handler; one of status 0 has just its head
  // and lines, as CJ2105060001 does. The buyer goes into the head by number but to handledBy by
  // name.
  void receipt(const QString& no, const QString& date, const QString& buyer, const QString& supplier, int status,
               const QList<Line>& lines) {
    double total = 0;
    for (const Line& l : lines) {
      db().exec("INSERT INTO qmx_jhsp (j_sn, g_sn, jh_sl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, jh_taxje, a_name) "
                "VALUES (?,?,?,?,?,?,0,?,0,'小王')",
                {no, l.goods, l.qty, l.price, l.qty * l.price, l.qty * l.price, l.price});
      total += l.qty * l.price;
      if (status == 1) {
        ledger({"cj", no, date, l.goods, l.qty, l.qty * l.price, l.qty * l.price, supplier});
        handledBy(no, buyerName(buyer));
      }
    }
    // Written after the lines because the head carries their sum: 10 of G1 at 5 gives 50, both due
    // and paid.
    db().exec("INSERT INTO qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_status) "
              "VALUES (?,?,'100001',?,?,?,?,'',?,?)",
              {no, supplier, date, total, total, buyer, "小王", status});
  }
  // The sign depends on the table: for 4 of G1 at 5 the line keeps 4 and 20, while the ledger gets
  // -4 and -20 and the head -20. The status is fixed at 1, so a return made here is never pending.
  void purchaseReturn(const QString& no, const QString& date, const QString& buyer, const QString& supplier,
                      const QList<Line>& lines) {
    double total = 0;
    for (const Line& l : lines) {
      db().exec("INSERT INTO qmx_thsp (gl_djh, g_sn, th_sl, th_dj, th_zje, th_je, th_tax, th_taxdj, th_taxje, "
                "a_name) VALUES (?,?,?,?,?,?,0,?,0,'小王')",
                {no, l.goods, l.qty, l.price, l.qty * l.price, l.qty * l.price, l.price});
      total += l.qty * l.price;
      ledger({"ct", no, date, l.goods, -l.qty, -l.qty * l.price, -l.qty * l.price, supplier});
    }
    handledBy(no, buyerName(buyer));
    db().exec("INSERT INTO qmx_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, th_note, a_name, "
              "th_status) VALUES (?,?,'100001',?,?,?,?,'',?,1)",
              {no, supplier, date, -total, -total, buyer, "小王"});
  }
  // Reads qmx_user, so the users must be inserted before the first document.
  QString buyerName(const QString& sn) {
    return db().query("SELECT u_name FROM qmx_user WHERE u_sn=?", {sn}).text(0, "u_name");
  }
};

TEST_F(BuyerPurchases, TwoBuyersSplitTheirDocumentsLinesAndGoods) {
  struct Case {
    QString buyer;
    QStringList documents;  // newest first
    QStringList kinds;
    int lines;
    double g1, g3;  // goods totals
  };
  // An empty buyer means both. G1 comes to 10 - 4 = 6 and is 王五's alone; G3 comes to 5 for 赵六,
  // where the pending piece would make it 6 and add a fourth line.
  for (const Case& c : {Case{"", {"CT2105200001", "CJ2105050001", "CJ2105030001"}, {"采购退货", "采购进货", "采购进货"}, 3, 6, 5},
                        Case{"王五", {"CT2105200001", "CJ2105030001"}, {"采购退货", "采购进货"}, 2, 6, 0},
                        Case{"赵六", {"CJ2105050001"}, {"采购进货"}, 1, 0, 5}}) {
    const db::ResultSet docs = rows(reports::buyerDocuments(db(), may(), c.buyer, {}));
    EXPECT_EQ(texts(docs, "djh"), c.documents) << c.buyer.toStdString() << ": the pending one left out";
    EXPECT_EQ(texts(docs, "zflx"), c.kinds);
    EXPECT_EQ(rows(reports::buyerLines(db(), may(), c.buyer, {})).size(), c.lines);
    const db::ResultSet goods = rows(reports::buyerGoods(db(), may(), c.buyer, {}));
    // A buyer without the goods may have no row for them; a negative index then counts as a total
    // of 0, as for G3 under 王五.
    const int g1 = find(goods, "g_sn", "G1"), g3 = find(goods, "g_sn", "G3");
    EXPECT_DOUBLE_EQ(g1 < 0 ? 0 : goods.number(g1, "sl"), c.g1) << c.buyer.toStdString();
    EXPECT_DOUBLE_EQ(g3 < 0 ? 0 : goods.number(g3, "sl"), c.g3) << c.buyer.toStdString();
  }
  const db::ResultSet back = rows(reports::buyerDocumentLines(db(), "CT2105200001"));
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back.text(0, "g_sn"), "G1");
  EXPECT_DOUBLE_EQ(back.number(0, "sl"), 4) << "a return's lines from its own table";
  EXPECT_DOUBLE_EQ(back.number(0, "zje"), 20);

  struct Kind {
    reports::PurchaseRowFilter::Kind kind;
    int documents;
  };
  // Payments keeps the return in: its 3 documents are the two receipts and the return, as many as
  // with no filter.
  for (const Kind& k : {Kind{reports::PurchaseRowFilter::ReceiptsOnly, 2}, Kind{reports::PurchaseRowFilter::ReturnsOnly, 1},
                        Kind{reports::PurchaseRowFilter::Payments, 3}}) {
    reports::PurchaseRowFilter r;
    r.kind = k.kind;
    EXPECT_EQ(rows(reports::buyerDocuments(db(), may(), "", r)).size(), k.documents) << int(k.kind);
  }
}

TEST_F(BuyerPurchases, TheDialogsBuyerIsTheScreensAndItsSupplierLastsUntilTheViewChanges) {
  TF_Ywycgtj screen;
  screen.activate();
  EXPECT_EQ(screen.mainRows(TF_Ywycgtj::Documents).size(), 3);
  EXPECT_EQ(screen.lowerRows(TF_Ywycgtj::Documents).size(), 1) << "the first document's lines";
  EXPECT_EQ(screen.lowerCaptionLabel(TF_Ywycgtj::Documents)->text(), "CT2105200001  王五  东方制衣");
  // Has to be in place before searchClick, which opens the dialog. The steps are a user's: the
  // form is activated, 赵六 is picked and the choice confirmed.
  windowing::setModalRunner([&](QWidget& w) {
    auto* d = qobject_cast<TF_Spcgtj_Cx*>(&w);
    ASSERT_NE(d, nullptr);
    d->FormActivate();
    d->comUser->setCurrentIndex(d->comUser->findText("赵六"));
    d->confirmKey();
  });
  screen.searchClick();
  EXPECT_EQ(screen.buyerBox()->currentText(), "赵六");
  EXPECT_EQ(texts(screen.mainRows(TF_Ywycgtj::Documents), "djh"), QStringList{"CJ2105050001"});

  // S1 supplied only 王五, while the screen still stands on 赵六, whose goods came from S2. With the
  // supplier kept the goods view would be empty; its one row is G3.
  TF_Ywycgtj::dialogFilter().supplierSn = "S1";
  screen.setCurrentView(TF_Ywycgtj::Goods);
  EXPECT_EQ(screen.mainRows(TF_Ywycgtj::Goods).size(), 1) << "the view change dropped the supplier";

  // The path given ends in .xls but the sheet is read back under .xlsx, so the export is expected
  // to change the ending.
  screen.askExportPath = [&] { return folder->file("tmp/业务员.xls"); };
  screen.exportButton()->click();
  const sheet::Table t = sheet::readSheet(folder->file("tmp/业务员.xlsx"));
  ASSERT_GE(t.size(), 1);
  EXPECT_EQ(t.text(0, "商品编号"), "G3");
  EXPECT_EQ(t.text(0, "数量"), "5");
}

}  // namespace
