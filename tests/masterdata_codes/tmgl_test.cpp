/*
 * Follows SKU barcodes from generation to the printed label. The fixture sets up two products
 * sharing one colour and one size group; tests build their codes into qmx_tm, then look them up,
 * override them or give them print quantities and export the labels to a PDF whose text and images
 * are read back. Further tests compare the shipped report templates with the built-in layouts and
 * check which products get a price tag. Codes must exist before stock can be entered, because the
 * stock rows are derived from them.
 */
#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <zint.h>

#include "masterdata/barcodes/skubarcodes.h"
#include "masterdata/barcodes/tmgldata.h"
#include "masterdata/codes/labeltemplates.h"
#include "masterdata/codes/tmgl.h"
#include "masterdata/codes/tmgl_add.h"
#include "masterdata/codes/tmgl_cs.h"
#include "masterdata/codes/tmgl_set.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/barcode.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_codes/codesfixture.h"
#include "tests/report/pdftools.h"

namespace {

class TmglTest : public CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // Three colours and four sizes give each product 12 SKUs. The colours are named c1 to c3 and
    // the sizes s6 to s9, which the expected texts below rely on.
    makeColorGroup("300001", {"1", "2", "3"});
    makeSizeGroup("300001", {"6", "7", "8", "9"});
    makeProduct("G1", "衬衫", "P", "300001", "300001");
    // The last argument selects the code format: G2 puts the size before the colour (Q61 is Q,
    // size 6, colour 1), while G1 with the default puts the colour first (P16 is P, colour 1, size
    // 6).
    makeProduct("G2", "长裤", "Q", "300001", "300001", 2);
  }
  // Joins the values in view order, so one comparison covers both the content and the sorting of a
  // column.
  QString column(const grid::GridView* g, const QString& field) {
    QStringList out;
    for (int r : g->rowsInViewOrder()) out << g->model()->value(r, field).toString();
    return out.join(',');
  }
};

}  // namespace

TEST_F(TmglTest, GenerateRebuildsEveryListedProductAndShowsTheLast) {
  TF_Tmgl& t = forms::get<TF_Tmgl>();
  t.FormActivate();
  EXPECT_EQ(column(t.gridGoods, "g_sn"), "G1,G2");
  messages->answer(msg::Answer::Yes);
  t.button("条码生成")->click();
  EXPECT_EQ(messages->texts(), QStringList{"条码自动生成：会根据商品信息，重新生成所有商品的条码。\r\n\r\n确定要生成所有商品的条码吗？"});
  EXPECT_EQ(skuCodes("G1"), QStringList({"P16", "P17", "P18", "P19", "P26", "P27", "P28", "P29", "P36", "P37",
                                         "P38", "P39"}));
  EXPECT_EQ(t.boxSku->title(), "[长裤]对应的条码");
  // Rows run by colour first and then by size: the first four codes end in 1 for the first colour
  // and step through sizes 6 to 9.
  EXPECT_EQ(column(t.gridSku, "tm_tm"), "Q61,Q71,Q81,Q91,Q62,Q72,Q82,Q92,Q63,Q73,Q83,Q93");
  EXPECT_EQ(column(t.gridSku, "color_name").left(8), "c1,c1,c1");

  // A third product whose codes collide with G1's is reported, the rest done.
  makeColorGroup("300002", {"1"});
  // G3 shares the code P and colour 1 with G1, so its four codes P16 to P19 are all taken.
  makeProduct("G3", "外套", "P", "300002", "300001");
  // Generation works on the listed products, so the list is searched again to bring in G3.
  t.searchGoods();
  messages->clear();
  messages->answer(msg::Answer::Yes);
  t.btnScClick();
  ASSERT_EQ(t.lastCollisions().size(), 4);
  EXPECT_EQ(t.lastCollisions().first(), "条码“P16”重复：商品G3（c1/s6）与商品G1（c1/s6）的条码相同！");
  // None of the colliding product's codes is stored, and G1 keeps its own.
  EXPECT_TRUE(skuCodes("G3").isEmpty());
  // The confirmation is one entry, which leaves a single message for all four collisions.
  EXPECT_EQ(messages->entries().size(), 2);
}

TEST_F(TmglTest, BarcodeTestFindsTheSkuOrSaysNoProduct) {
  barcodes::rebuildGoodsBarcodes(db(), "G1", "300001", "300001", "1", "P");
  TF_Tmgl_Cs& cs = forms::get<TF_Tmgl_Cs>();
  cs.FormActivate();
  // Blanks around the typed code are ignored. P27 reads as P, colour 2, size 7.
  cs.edtTm->setText(" P27 ");
  cs.confirmKey();
  EXPECT_EQ(cs.values["g_sn"]->text(), "G1");
  EXPECT_EQ(cs.values["g_name"]->text(), "衬衫");
  EXPECT_EQ(cs.values["color_name"]->text(), "c2");
  EXPECT_EQ(cs.values["cm_name"]->text(), "s7");
  EXPECT_EQ(cs.values["color_tm"]->text(), "2");
  EXPECT_EQ(cs.values["cm_tm"]->text(), "7");
  EXPECT_EQ(cs.values["dw_name"]->text(), "件");
  EXPECT_TRUE(messages->texts().isEmpty());
  cs.edtTm->setText("P99");
  cs.confirmKey();
  EXPECT_EQ(messages->texts(), QStringList{"商品不存在！"});
  // A failed lookup also clears the previous result, otherwise G1's details would stand beside a
  // code that is not its own.
  EXPECT_TRUE(cs.values["g_sn"]->text().isEmpty());
  cs.FormActivate();
  EXPECT_TRUE(cs.edtTm->text().isEmpty());
}

TEST_F(TmglTest, SetOverridesOneProductsCodesAndRefusesACollision) {
  barcodes::rebuildGoodsBarcodes(db(), "G1", "300001", "300001", "1", "P");
  barcodes::rebuildGoodsBarcodes(db(), "G2", "300001", "300001", "1", "Q");
  TF_Tmgl_Set& d = forms::get<TF_Tmgl_Set>();
  // The product has to be set before FormActivate, which fills the grids for it.
  d.setGoods("G2");
  d.FormActivate();
  // One column per colour or size; row 0 shows the name and row 1 holds the code that can be
  // edited.
  ASSERT_EQ(d.gridColor->columnCount(), 3);
  ASSERT_EQ(d.gridCm->columnCount(), 4);
  EXPECT_EQ(d.gridColor->item(0, 1)->text(), "c2");
  EXPECT_EQ(d.gridColor->item(1, 1)->text(), "2");
  // Typed codes cut to 8 characters.
  d.gridColor->item(1, 0)->setText("A123456789");
  d.edtSptm->setText("Q");
  EXPECT_EQ(d.comType->currentText(), "商品条码+尺码+颜色");  // G2's own format
  EXPECT_TRUE(d.btnOKClick());
  // "A123456789" is cut to "A1234567"; with the size first this gives Q + 6 + A1234567.
  EXPECT_EQ(skuCodes("G2").first(), "Q6A1234567");
  EXPECT_EQ(db().scalar("select g_sptm from qmx_goods where g_sn='G2'").toString(), "Q");

  // G1 holds P16: an override of G2 to P + 1 + 6 is refused, G2 untouched.
  d.FormActivate();
  d.edtSptm->setText("P");
  d.gridColor->item(1, 0)->setText("1");
  // Index 0 puts the colour before the size. In G2's own format the same input would give P61,
  // which G1 does not hold.
  d.comType->setCurrentIndex(0);
  const QStringList before = skuCodes("G2");
  messages->clear();
  EXPECT_FALSE(d.btnOKClick());
  // The other codes, such as P26, would collide too, but only the first one is reported.
  EXPECT_EQ(messages->texts(), QStringList{"条码“P16”重复：商品G2（c1/s6）与商品G1（c1/s6）的条码相同！"});
  EXPECT_EQ(skuCodes("G2"), before);

  // An empty product barcode leaves no SKU row.
  d.edtSptm->setText(" ");
  EXPECT_TRUE(d.btnOKClick());
  EXPECT_TRUE(skuCodes("G2").isEmpty());
}

TEST_F(TmglTest, LabelRunOfThreeOnTwoStockedSkusPrintsSixLabels) {
  // The template is read from the test's own folder. QFile::copy does not create directories, so
  // the folder has to be made first.
  ASSERT_TRUE(QDir().mkpath(folder->file("report")));
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/txm.fr3", folder->file("report/txm.fr3")));
  barcodes::rebuildGoodsBarcodes(db(), "G1", "300001", "300001", "1", "P");
  // Product, colour and size are taken from the qmx_tm row of the given barcode, so the codes must
  // be built beforehand; an unknown barcode would insert nothing.
  const char* stock = "insert into qmx_tkc (g_sn, color_sn, cm_sn, t_sl, ck_sn) select g_sn, color_sn, cm_sn, ?, '100001' "
                      "from qmx_tm where tm_tm = ?";
  // Names without digits: the label text is read back from the PDF.
  db().exec("update qmx_color set color_name = '红色' where color_name = 'c1'");
  db().exec("update qmx_color set color_name = '蓝色' where color_name = 'c3'");
  db().exec("update qmx_cm set cm_name = '大号' where cm_name = 's8'");
  db().exec(stock, {5, "P17"});
  // A stock row with quantity 0 still counts as stocked: P38 is listed until the check box narrows
  // the list to SKUs with a quantity.
  db().exec(stock, {0, "P38"});
  TF_Tmgl& t = forms::get<TF_Tmgl>();
  t.FormActivate();
  EXPECT_EQ(db().scalar("select count(*) from qmx_tm where tm_dy <> 0").toInt(), 0);
  t.pages->setCurrentIndex(1);
  EXPECT_EQ(column(t.gridInfo, "tm_tm"), "P17,P38");  // stocked SKUs only
  t.chkKc->setChecked(true);
  t.searchSkus();
  EXPECT_EQ(column(t.gridInfo, "tm_tm"), "P17");
  t.chkKc->setChecked(false);
  t.searchSkus();

  messages->clear();
  t.button("修改数量")->click();
  EXPECT_EQ(messages->texts(), QStringList{"请选择商品！"});
  t.selectInfoRows({0, 1});
  QString shownGoods;
  // The script captures locals by reference, which holds because it runs inside the click below.
  scripts["TF_Tmgl_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Tmgl_Add&>(w);
    shownGoods = d.lblGoods->text();
    d.edtSl->setText("3");
    d.btnOKClick();
  };
  t.button("修改数量")->click();
  EXPECT_EQ(shownGoods, "共 2 个");
  EXPECT_EQ(column(t.gridInfo, "tm_dy"), "3,3");
  // The sum over the whole table shows that no SKU outside the selection received a quantity.
  EXPECT_EQ(db().scalar("select sum(tm_dy) from qmx_tm").toInt(), 6);

  const QString pdf = folder->file("labels.pdf");
  // Replaces showing the report, so the labels go to a file the test can read.
  t.showReport = [&](report::Report& r) { r.exportPdf(pdf); };
  t.menuItem("打印选中(&X)")->trigger();
  // qmx_txm takes one row per label, not one per SKU: 2 SKUs with 3 labels each make 6 rows.
  EXPECT_EQ(db().scalar("select count(*) from qmx_txm").toInt(), 6);
  const QString text = pdftools::text(pdf);
  ASSERT_EQ(text.count("品名：衬衫"), 6) << text.toStdString();
  EXPECT_EQ(text.count("颜色：红色"), 3);
  EXPECT_EQ(text.count("颜色：蓝色"), 3);
  // Only size 8 was renamed, so these three are P38's labels; P17's still carry s7.
  EXPECT_EQ(text.count("尺码：大号"), 3);
  QTemporaryDir imgDir;
  const QList<QImage> images = pdftools::images(pdf, imgDir.path());
  ASSERT_EQ(images.size(), 6);
  // Both sides are converted to the same format because QImage's comparison treats images of
  // different pixel formats as unequal.
  const QImage p17 = report::barcodeImage(report::BarcodeType::Code39, "P17", true).convertToFormat(QImage::Format_Grayscale8);
  const QImage p38 = report::barcodeImage(report::BarcodeType::Code39, "P38", true).convertToFormat(QImage::Format_Grayscale8);
  // Labels of one SKU stay together in list order: images 0 to 2 are P17, 3 to 5 are P38.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(images[i].convertToFormat(QImage::Format_Grayscale8), i < 3 ? p17 : p38) << i;

  // "打印所有" after a reopening, with no quantity set, prints nothing.
  t.FormActivate();
  t.pages->setCurrentIndex(1);
  messages->answer(msg::Answer::Yes);
  t.printAll();
  // The six rows of the previous run are gone as well, so an empty run leaves no old labels
  // behind.
  EXPECT_EQ(db().scalar("select count(*) from qmx_txm").toInt(), 0);
}

TEST_F(TmglTest, ShippedTemplatesAreTheStartingLayouts) {
  const QString dir = testsupport::sourceDir() + "/assets/files/report/";
  // The shipped file and the layout built in code must stay equal, so a change to one needs the
  // same change in the other.
  EXPECT_EQ(report::loadTemplate(dir + "txm.fr3"), labels::labelTemplate());
  EXPECT_EQ(report::loadTemplate(dir + "goodsprice.fr3"), labels::priceTagTemplate());
  const auto& band = labels::labelTemplate().bands.first();
  EXPECT_EQ(band.columns, 4);
  EXPECT_DOUBLE_EQ(band.columnWidth, 47.5);
}


TEST_F(TmglTest, PriceTagsFollowSearchClassAndDisabledFlag) {
  // Leaves G2 alone in class 2000 and G1 disabled; G3 stays in class 1000 and enabled.
  db().exec("update qmx_goods set gc_sn = '2000' where g_sn = 'G2'");
  db().exec("update qmx_goods set g_jy = 1 where g_sn = 'G1'");
  makeProduct("G3", "长裙_新", "R", "300001", "300001");
  // The filter fields are, in order: search text, class, whether disabled products are included,
  // and a single product number.
  auto codes = [&](const barcodes::PriceTagFilter& f) {
    const auto rows = barcodes::priceTagRows(db(), f);
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) out << rows.text(i, "g_sn");
    return out.join(',');
  };
  EXPECT_EQ(codes({}), "G2,G3");
  EXPECT_EQ(codes({"", "", true, ""}), "G1,G2,G3");
  EXPECT_EQ(codes({"", "1000", true, ""}), "G1,G3");
  EXPECT_EQ(codes({"长", "1000", false, ""}), "G2,G3");  // the search wins over the class
  // In SQL LIKE an underscore matches any one character; taken that way, it would also find G2.
  EXPECT_EQ(codes({"_", "", false, ""}), "G3");          // a literal underscore
  // Asking for one product by number returns it even though G1 is disabled and disabled products
  // are not included.
  EXPECT_EQ(codes({"", "", false, "G1"}), "G1");

  ASSERT_TRUE(QDir().mkpath(folder->file("report")));
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/goodsprice.fr3",
                          folder->file("report/goodsprice.fr3")));
  db().exec("update qmx_company set c_jc = '好衣坊'");
  db().exec("update qmx_goods set g_sj = 1279 where g_sn = 'G2'");
  db().exec("update qmx_goods set g_sj = 79.5 where g_sn = 'G3'");
  report::Report r;
  // The default filter yields G2 and G3, so texts common to all tags are expected twice and each
  // product's own texts once.
  labels::preparePriceTags(r, barcodes::priceTagRows(db(), {}));
  r.exportPdf(folder->file("tags.pdf"));
  const QString text = pdftools::text(folder->file("tags.pdf"));
  EXPECT_EQ(text.count("标价签"), 2);
  EXPECT_EQ(text.count("好衣坊"), 2);
  EXPECT_EQ(text.count("品名：长裤"), 1);
  EXPECT_EQ(text.count("单位：件"), 2);
  // Prices with two decimals and the currency sign, as the shipped tag shows them.
  EXPECT_EQ(text.count("单价：￥1,279.00"), 1);
  EXPECT_EQ(text.count("单价：￥79.50"), 1);
}
