/*
 * Drives the product screens as an operator would: the list with its class tree, the add and
 * modify dialogs, the photo forms and printing. No dialog waits for input: a modal runner set in
 * SetUp notes the class name of each dialog and runs the script a test has stored under that name,
 * all inside the button call that opened it. Message boxes are read from messages, where the
 * answer to a question must be placed before the click. Forms, settings and hand-over values are
 * global, so they have to be reset between tests.
 */
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/codes/dwgl.h"
#include "masterdata/products/spxxgl.h"
#include "masterdata/products/spxxgl_add.h"
#include "masterdata/products/spxxgl_modi.h"
#include "masterdata/products/spxxgl_pic.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

class ScreensTest : public testsupport::ProgramFolderTest {
 protected:
  // The base comes first, since the forms need its database and folder. Clearing csHcj puts the
  // list into live search, the mode most tests expect.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::resetHandOver();
    settings::csHcj.clear();
    settings::csSpbh.clear();
    // Takes the place of the modal loop. Three dialogs are activated here; a script for any other
    // one has to call FormActivate itself if it needs it, as the one for TF_Dwgl does.
    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      shown << name;
      if (auto* f = qobject_cast<TF_Spxxgl_Add*>(&w)) f->FormActivate();
      if (auto* f = qobject_cast<TF_Spxxgl_Modi*>(&w)) f->FormActivate();
      if (auto* f = qobject_cast<TF_Spxxgl_Pic2*>(&w)) f->FormActivate();
      // Asking first matters: the index operator would add an empty function for an unknown name,
      // and calling that throws.
      if (scripts.contains(name)) scripts[name](w);
    });
  }
  // The forms go while the database and the folder still exist. The runner holds a pointer to this
  // fixture, so it must be removed before the fixture ends.
  void TearDown() override {
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    ProgramFolderTest::TearDown();
  }
  // Every product has a stock of 1, so a stock total equals the number of products shown.
  void addProduct(const QString& code, const QString& gcSn, const QString& name = "衬衫") {
    db().exec("insert into qmx_goods (g_sn, g_name, g_jm, gc_sn, gc_cid, g_kc, g_zhxs, g_jy, dw_name) "
              "values (?,?,'CS',?,2,1,1,0,'件')",
              {code, name, gcSn});
  }
  // shownRows gives indexes into the loaded rows and not the rows themselves, so the codes have to
  // be looked up in loadedRows.
  QStringList shownCodes(TF_Spxxgl& s) {
    QStringList out;
    for (int r : s.shownRows()) out << s.loadedRows().text(r, "g_sn");
    return out;
  }
  // Class names of the dialogs opened, in order; a dialog opened twice appears twice.
  QStringList shown;
  // What to do in a dialog, by its class name. Storing a second script under a name replaces the
  // first.
  QHash<QString, std::function<void(QWidget&)>> scripts;
};

TEST_F(ScreensTest, ListLiveSearchClassFilterAndClassGoodsByPrefix) {
  // 1001 stands beside the built-in 1000; 1000100 and 1000100100 lie below it, each starting with
  // the code of its parent.
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (3,1,3,'1001','男装')");
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (4,2,4,'1000100','童装')");
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (5,4,5,'1000100100','x')");
  addProduct("10000001", "1001");
  addProduct("10000002", "1000100", "夹克");
  addProduct("10000003", "1000100100", "长裤");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  EXPECT_EQ(s.lblSearch->text(), "输入商品相关信息查询商品(F6)：");
  EXPECT_EQ(shownCodes(s), QStringList({"10000001", "10000002", "10000003"}));
  s.edtSearch->setText("夹");
  s.hcjSx();
  EXPECT_EQ(shownCodes(s), QStringList({"10000002"}));
  s.edtSearch->setText("");
  s.hcjSx();
  EXPECT_EQ(shownCodes(s).size(), 3);

  // "显示该类别商品" on the product of 1001 shows only classes starting with it.
  s.focusCode("10000001");
  s.showClassGoodsClick();
  EXPECT_EQ(shownCodes(s), QStringList({"10000001"}));
  // Class 4 has the code 1000100, so the product of its sub-class 1000100100 is shown as well.
  // With a stock of 1 each the footer reads 2.
  ASSERT_TRUE(s.selectClass(4));
  s.filterGoods();
  EXPECT_EQ(shownCodes(s), QStringList({"10000002", "10000003"}));
  EXPECT_EQ(s.footerStock(), "2");
  EXPECT_EQ(s.grid->footerText("g_kc"), "2");
  EXPECT_EQ(s.grid->footerColor("g_kc"), QColor(Qt::red));

  // Enter-to-query mode runs the query with the class and the text.
  settings::csHcj = "1";
  s.edtSearch->setText("长");
  // Class 4 is still selected, so the text only narrows its two products.
  s.hcjSx();
  EXPECT_EQ(shownCodes(s), QStringList({"10000003"}));
  settings::csHcj.clear();

  ASSERT_TRUE(s.selectClass(1));
  s.filterGoods();
  // Ticking the box is enough to refresh the list; no filterGoods is needed after it.
  s.chkShowForbidden->setChecked(true);
  EXPECT_EQ(shownCodes(s).first(), "00000000");
}

TEST_F(ScreensTest, DeleteUsedProductFixedCostAndForbid) {
  addProduct("10000001", "1000");
  addProduct("10000002", "1000");
  addProduct("10000003", "1000");
  db().exec("insert into qmx_jhsp (j_sn, g_sn) values ('JH20260101001','10000001')");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  s.focusCode("10000001");
  // Refused because of the row in qmx_jhsp, so no answer has been prepared for this click.
  s.btnDelClick();
  EXPECT_EQ(messages->last(), "该商品已发生过业务，单据号：JH20260101001 不能删除！");
  s.focusCode("10000002");
  // The answer has to be in place first, as the click runs through question and deletion before it
  // returns.
  messages->answer(msg::Answer::Yes);
  s.btnDelClick();
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sn='10000002'").toInt(), 0);

  // Two products are left after the deletion, and the placeholder is not listed, hence the 2 in
  // the message.
  s.grid->view()->selectAll();
  messages->answer(msg::Answer::Yes);
  s.fixedCostClick(true);
  EXPECT_EQ(messages->last(), "成功设置：2  个商品预设进价作为销售成本价。");

  s.focusCode("10000003");
  // forbidClick takes the new state from the menu item, so this is set before the call.
  s.miForbid->setChecked(true);
  s.forbidClick();
  // The box is ticked by the action itself; without it the product just forbidden would drop out
  // of the list.
  EXPECT_TRUE(s.chkShowForbidden->isChecked());
  EXPECT_EQ(db().scalar("select g_jy from qmx_goods where g_sn='10000003'").toInt(), 1);
}

TEST_F(ScreensTest, AddProposesCodeOfNodeSavesAndRefusesDuplicate) {
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (3,1,3,'1001','男装')");
  // A product cannot be saved without a unit, so one is added if the database has none.
  if (db().scalar("select count(*) from qmx_dw").toInt() == 0) db().exec("insert into qmx_dw (dw_name) values ('件')");
  if (db().scalar("select count(*) from qmx_ckxx").toInt() == 0)
    db().exec("insert into qmx_ckxx (ck_sn, ck_name) values ('100001','主仓')");
  scripts["TF_Spxxgl_Add"] = [this](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Add&>(w);
    d.chooseClass(3);
    // The proposal starts with the class key: key 3 and a seven-digit number give 30000001.
    EXPECT_EQ(d.edtCode->text(), "30000001");
    // The scanner types into the field and ends with Enter, which is the
    // field's own, as are F5 and Esc.
    d.edtQr->setFocus();
    // F5 and Esc are sent while the text is in the field and must leave it alone, since the Return
    // after them still has to find the whole scan.
    const auto scan = [&](const QString& text) {
      d.edtQr->setText(text);
      QTest::keyClick(d.edtQr, Qt::Key_F5);
      QTest::keyClick(d.edtQr, Qt::Key_Escape);
      QTest::keyClick(d.edtQr, Qt::Key_Return);
    };
    scan(QStringLiteral("风衣，XL，某厂，123"));
    EXPECT_TRUE(d.edtName->text().isEmpty());  // four parts only: nothing taken, the text stays
    EXPECT_FALSE(d.edtQr->text().isEmpty());
    // The Return must not have reached the OK button either: no product was stored.
    EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sn='30000001'").toInt(), 0);
    // A scan of five parts; the first is not used.
    scan(QStringLiteral("0001，风衣，XL，某厂，123"));
    EXPECT_EQ(d.edtName->text(), "风衣");
    EXPECT_EQ(d.edtStyle->text(), "XL");
    // The fourth and fifth part are joined by a space to form the brand.
    EXPECT_EQ(d.cbBrand->currentText(), "某厂 123");
    EXPECT_TRUE(d.edtQr->text().isEmpty());
    d.btnOKClick();
    EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sn='30000001'").toInt(), 1);
    EXPECT_TRUE(d.edtName->text().isEmpty());  // reset for the next product
    // The dialog stays open after a save, so the class is chosen again to get the next proposal.
    d.chooseClass(3);
    EXPECT_EQ(d.edtCode->text(), "30000002");
    // Typed over the proposal, the code is the operator's own and is refused when taken.
    d.edtCode->setText("30000001");
    d.edtName->setText("夹克");
    d.btnOKClick();
    EXPECT_EQ(messages->last(), "商品编号已经存在，请重新输入！");
    // The proposal taken by another workstation before the save moves on.
    d.chooseClass(3);
    ASSERT_EQ(d.edtCode->text(), "30000002");
    // Written straight to the table while the dialog still shows 30000002, as another workstation
    // would do it. The save then goes on to 30000003 and says so.
    addProduct("30000002", "1001", "别人的商品");
    d.edtName->setText("西装");
    d.btnOKClick();
    EXPECT_EQ(messages->last(), "商品编号30000002已被其他用户使用，本商品的编号改为30000003。");
    EXPECT_EQ(db::valueText(db().scalar("select g_name from qmx_goods where g_sn='30000003'")), "西装");
  };
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  // The whole script above runs within this call; the checks after it see the list as it is once
  // the dialog has closed.
  s.btnAddClick();
  EXPECT_TRUE(shown.contains("TF_Spxxgl_Add"));
  EXPECT_TRUE(state::docFormTag.isEmpty());
  EXPECT_TRUE(shownCodes(s).contains("30000001"));
}

// After class moves a sub-class can carry a lower key than its parent.
TEST_F(ScreensTest, AddDialogClassPickerKeepsAClassKeyedBelowItsParentUnderIt) {
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (4,1,4,'1001','男装')");
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (3,4,3,'1001100','衬衫类')");
  // Stays none if the class is missing from the tree and becomes top if it has lost its parent, so
  // a failure tells which of the two happened.
  QString parentOfChild = "none";
  scripts["TF_Spxxgl_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Add&>(w);
    for (QTreeWidgetItemIterator i(d.classTree); *i; ++i)
      if ((*i)->text(0) == QStringLiteral("衬衫类")) parentOfChild = (*i)->parent() ? (*i)->parent()->text(0) : "top";
  };
  // Read in the order of the keys, class 3 comes before its parent 4, so the tree cannot count on
  // the parent being there already.
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  s.btnAddClick();
  EXPECT_EQ(parentOfChild, QStringLiteral("男装"));
}

TEST_F(ScreensTest, AddDialogPriceRowsCommissionRightUnitAndBrandScreensAndNameReminder) {
  if (db().scalar("select count(*) from qmx_dw").toInt() == 0) db().exec("insert into qmx_dw (dw_name) values ('件')");
  addProduct("10000001", "1000", "衬衫");
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (3,1,3,'1001','男装')");
  // Rights are a string of digits, one for each position. All 20 are on here; the script later
  // turns the last one off.
  db().exec("insert into qmx_role (r_sn, r_name, qtcz) values ('100002', '店员', ?)", {QString(20, '1')});
  state::curRoleSn = "100002";
  settings::csLsj = "1";
  settings::csCs013.clear();
  // Plays the unit screen: a unit is added, the list is loaded and OK hands the current one back
  // to the add dialog.
  scripts["TF_Dwgl"] = [this](QWidget& w) {
    db().exec("insert into qmx_dw (dw_name) values ('双')");
    auto& f = static_cast<TF_Dwgl&>(w);
    f.FormActivate();  // newest first: the new unit is current
    f.btnOKClick();
  };
  scripts["TF_Ppcs"] = [this](QWidget&) { db().exec("insert into qmx_ppcs (pp_sn, pp_name) values ('100009','新牌')"); };
  scripts["TF_Spxxgl_Add"] = [this](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Add&>(w);
    // isHidden tells what the rules did to the field itself; isVisible would also be false
    // whenever the dialog is not on screen.
    EXPECT_FALSE(d.edtLsj->isHidden());
    EXPECT_TRUE(d.edtSj3->isHidden());
    EXPECT_TRUE(d.cbTclb->isEnabled());
    // Choosing a commission type is what makes the value field usable.
    d.cbTclb->setCurrentIndex(1);
    EXPECT_TRUE(d.edtTc->isEnabled());

    // Without position 20 neither the type nor the value can be changed.
    db().exec("update qmx_role set qtcz=? where r_sn='100002'", {QString(19, '1') + "0"});
    settings::csLsj.clear();
    settings::csCs013 = "1";
    // Reads the rights and both settings again, so a change made while the dialog is open takes
    // effect.
    d.applyFieldRules();
    EXPECT_FALSE(d.cbTclb->isEnabled());
    EXPECT_FALSE(d.edtTc->isEnabled());
    EXPECT_TRUE(d.edtLsj->isHidden());
    EXPECT_FALSE(d.edtSj3->isHidden());
    d.cbTclb->setCurrentIndex(0);

    d.cbUnit->setCurrentIndex(0);  // "增加新单位..."
    // The unit just added is selected on return, and the entry that opens the screen is still
    // first in the list.
    EXPECT_EQ(d.cbUnit->currentText(), "双");
    EXPECT_EQ(d.cbUnit->itemText(0), "增加新单位...");
    d.btnBrand->click();
    EXPECT_GE(d.cbBrand->findText("新牌"), 0);
    // The brand list is filled again after its screen closes, but the new brand is not selected.
    EXPECT_EQ(d.cbBrand->currentIndex(), 0);

    d.chooseClass(3);
    d.edtName->setText("衬衫");
    d.chkNameReminder->setChecked(true);
    // Noted now, because a successful save empties the dialog.
    const QString code = d.edtCode->text();
    messages->answer(msg::Answer::No);
    d.btnOKClick();
    EXPECT_EQ(messages->last(), "商品名称已经存在，确认输入吗？");
    EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_name='衬衫'").toInt(), 1);
    messages->answer(msg::Answer::Yes);
    // After the No the entries were kept, so the same product is saved by a second OK.
    d.btnOKClick();
    EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_name='衬衫'").toInt(), 2);
    EXPECT_EQ(db().scalar("select dw_name from qmx_goods where g_sn=?", {code}).toString(), "双");
  };
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  s.btnAddClick();
  EXPECT_TRUE(shown.contains("TF_Dwgl"));
  EXPECT_TRUE(shown.contains("TF_Ppcs"));
  // These values outlive the form, so they are put back for the tests that follow.
  state::curRoleSn.clear();
  settings::csLsj.clear();
  settings::csCs013.clear();
}

TEST_F(ScreensTest, ModifyAsksBeforeTakingAnotherProductsName) {
  addProduct("10000001", "1000", "衬衫");
  addProduct("10000002", "1000", "夹克");
  scripts["TF_Spxxgl_Modi"] = [this](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Modi&>(w);
    d.edtName->setText("衬衫");
    // Without the reminder the name is not asked about.
    d.chkNameReminder->setChecked(true);
    messages->answer(msg::Answer::No);
    d.btnOKClick();
    EXPECT_EQ(messages->last(), "商品名称已经存在，确认修改吗？");
    EXPECT_EQ(db().scalar("select g_name from qmx_goods where g_sn='10000002'").toString(), "夹克");
    messages->answer(msg::Answer::Yes);
    d.btnOKClick();
    EXPECT_EQ(db().scalar("select g_name from qmx_goods where g_sn='10000002'").toString(), "衬衫");
  };
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  // If the cursor were on another row, the wrong product would be edited, so the test stops here.
  ASSERT_TRUE(s.focusCode("10000002"));
  s.btnModiClick();
  EXPECT_TRUE(shown.contains("TF_Spxxgl_Modi"));
}

TEST_F(ScreensTest, PhotosSavePicViewerAndCaptureWithoutCamera) {
  const QString dir = folder->file("in");
  QDir().mkpath(dir);
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(dir + "/a.PNG", "PNG"));
  ASSERT_TRUE(img.save(dir + "/b.jpeg", "JPG"));
  // The file type is told without regard to case, and the picture is stored under the given jpg
  // name.
  EXPECT_TRUE(photos::savePic(dir + "/a.PNG", "10000001.jpg"));
  EXPECT_EQ(QImage(paths::inProgram("picture/10000001.jpg"), "JPG").width(), 8);
  // No working file may be left beside the photo.
  EXPECT_FALSE(QFile::exists(paths::inProgram("picture/qmx.bmp")));
  // The ending jpeg is turned down with false and nothing is written, while a target name with a
  // path in it throws.
  EXPECT_FALSE(photos::savePic(dir + "/b.jpeg", "10000002.jpg"));
  EXPECT_FALSE(QFile::exists(paths::inProgram("picture/10000002.jpg")));
  EXPECT_ANY_THROW(photos::savePic(dir + "/a.PNG", "../x.jpg"));

  auto& viewer = forms::get<TF_Spxxgl_Pic2>();
  // The viewer takes the file name with its ending from here; the capture form further down gets
  // the bare product code.
  state::handOverText = "10000009.jpg";
  viewer.FormActivate();
  EXPECT_EQ(messages->last(), "图片不存在！");
  state::handOverText = "10000001.jpg";
  // Emptied so that the check below sees only messages of the second call.
  messages->clear();
  viewer.FormActivate();
  EXPECT_TRUE(messages->texts().isEmpty());

  // Found photo handed back; without a camera nothing is taken.
  auto& pic = forms::get<TF_Spxxgl_Pic>();
  state::handOverText = "10000001";
  state::photoFilePath.clear();
  pic.FormActivate();
  EXPECT_EQ(state::photoFilePath, paths::inProgram("picture/10000001.jpg"));
  // An empty image stands for a camera that delivers nothing: the operator is told and nothing
  // counts as captured.
  pic.frameCaptured(QImage());
  EXPECT_EQ(messages->last(), "不能拍照，请检查摄像头！");
  EXPECT_FALSE(pic.captured());
  QImage frame(4, 4, QImage::Format_RGB32);
  frame.fill(Qt::blue);
  // The code is changed before saving, so the frame goes to a file of its own and leaves the photo
  // of 10000001 alone.
  state::handOverText = "10000003";
  pic.frameCaptured(frame);
  pic.btnSaveClick();
  EXPECT_EQ(state::photoFilePath, paths::inProgram("picture/10000003.jpg"));
  EXPECT_TRUE(QFile::exists(state::photoFilePath));
  state::handOverText.clear();
}

TEST_F(ScreensTest, ModifyRecodesWithPhotoAndKeepsCodeOfProductInBusiness) {
  addProduct("10000001", "1000");
  addProduct("10000002", "1000");
  // One business row is enough to lock the code field of this product in the second half.
  db().exec("insert into qmx_jhsp (j_sn, g_sn) values ('JH1','10000002')");
  QDir().mkpath(paths::inProgram("picture"));
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::green);
  ASSERT_TRUE(img.save(paths::inProgram("picture/10000001.jpg"), "JPG"));
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();

  // The new code takes the photo along, and the list has to find the product again under it once
  // the dialog has closed.
  scripts["TF_Spxxgl_Modi"] = [](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Modi&>(w);
    EXPECT_TRUE(d.edtCode->isEnabled());
    d.edtCode->setText("10000007");
    d.edtJj->setValue(33);
    d.btnOKClick();
  };
  s.focusCode("10000001");
  s.btnModiClick();
  EXPECT_EQ(s.currentText("g_sn"), "10000007");
  EXPECT_DOUBLE_EQ(db().scalar("select g_pjjj from qmx_goods where g_sn='10000007'").toDouble(), 33.0);
  EXPECT_TRUE(QFile::exists(paths::inProgram("picture/10000007.jpg")));
  EXPECT_FALSE(QFile::exists(paths::inProgram("picture/10000001.jpg")));

  // Replaces the first script, which would otherwise recode this product too.
  scripts["TF_Spxxgl_Modi"] = [](QWidget& w) { EXPECT_FALSE(static_cast<TF_Spxxgl_Modi&>(w).edtCode->isEnabled()); };
  s.focusCode("10000002");
  s.btnModiClick();
  EXPECT_TRUE(shown.count("TF_Spxxgl_Modi") == 2);
  EXPECT_EQ(s.grid->footerText("g_sn"), "商品合计:");
  // The footer counts the rows shown, without the placeholder.
  EXPECT_EQ(s.grid->footerText("g_name"), "2");
}

TEST_F(ScreensTest, ProductSheetPrintsTheShownRows) {
  addProduct("10000001", "1000", "衬衫");
  addProduct("10000002", "1000", "夹克");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  s.edtSearch->setText("夹");
  s.hcjSx();
  // The table holds the rows left by the search and not all loaded ones, and the fixed date keeps
  // the sheet the same on every run.
  const report::Report r =
      report::makeListReport("商品基本信息", TF_Spxxgl::reportColumns(), s.shownTable(), QDate(2026, 3, 15));
  QTemporaryDir dir;
  const QString pdf = dir.filePath("goods.pdf");
  r.exportPdf(pdf);
  const QString page = pdftools::text(pdf, 1);
  EXPECT_TRUE(page.contains("商品基本信息"));
  // Text taken from a PDF has varying gaps, so any white space between the captions is accepted;
  // their order is what counts.
  EXPECT_TRUE(QRegularExpression("商品编号\\s+商品名称\\s+商品类别\\s+单位\\s+颜色组").match(page).hasMatch())
      << page.toStdString();
  EXPECT_TRUE(page.contains("夹克"));
  EXPECT_FALSE(page.contains("衬衫"));
}

TEST_F(ScreensTest, PriceTagsOfAllShownAndOfTheProductUnderTheCursor) {
  addProduct("10000001", "1000", "衬衫");
  addProduct("10000002", "1000", "夹克");
  db().exec("update qmx_company set c_jc = '好衣坊'");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  QTemporaryDir dir;
  QString text;
  int runs = 0;
  // Exports to a numbered file instead of opening a preview. text keeps the last report, so runs
  // has to be checked as well to know that a new one was made.
  s.showReport = [&](report::Report& r) {
    const QString pdf = dir.filePath(QString("tags%1.pdf").arg(++runs));
    r.exportPdf(pdf);
    text = pdftools::text(pdf);
  };
  s.FormActivate();
  s.priceTagsClick(false);
  ASSERT_EQ(runs, 1);
  // One tag for each product shown, each with the short company name set above.
  EXPECT_EQ(text.count("标价签"), 2);
  EXPECT_EQ(text.count("好衣坊"), 2);
  EXPECT_TRUE(text.contains("品名：衬衫")) << text.toStdString();
  EXPECT_TRUE(text.contains("品名：夹克"));

  ASSERT_TRUE(s.focusCode("10000002"));
  // True limits the tags to the row under the cursor, although both products are still shown.
  s.priceTagsClick(true);
  ASSERT_EQ(runs, 2);
  EXPECT_EQ(text.count("标价签"), 1);
  EXPECT_TRUE(text.contains("品名：夹克"));
  EXPECT_FALSE(text.contains("衬衫"));

  // An empty list prints nothing.
  s.edtSearch->setText("不存在");
  s.hcjSx();
  s.priceTagsClick(false);
  s.priceTagsClick(true);
  // Neither call made a report, so the count is still that of the two earlier ones.
  EXPECT_EQ(runs, 2);
}

// A real click on the caption, press and release, as the operator does it.
void clickCaption(QHeaderView* h, int logical) {
  // The middle of the section is used because a press near its edge would start resizing the
  // column. The position already takes scrolling into account.
  const QPoint p(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(h->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(h->viewport(), &release);
}

TEST_F(ScreensTest, CaptionClicksSortThroughTheQuery) {
  addProduct("10000001", "1000", "B");
  addProduct("10000002", "1000", "C");
  addProduct("10000003", "1000", "A");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.resize(1000, 700);
  // The header needs a laid-out window for its positions, so the form is really shown here; the
  // list is loaded by that without a call of FormActivate.
  s.show();
  QHeaderView* h = s.grid->header();
  const int name = s.grid->model()->columnIndex("g_name");
  ASSERT_GE(name, 0);
  EXPECT_EQ(shownCodes(s), QStringList({"10000001", "10000002", "10000003"}));
  clickCaption(h, name);
  EXPECT_EQ(s.sortField(), "g_name");
  // By name the order is A, B, C, which are the codes ending in 3, 1 and 2.
  EXPECT_EQ(shownCodes(s), QStringList({"10000003", "10000001", "10000002"}));
  EXPECT_EQ(h->sortIndicatorSection(), name);
  EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
  clickCaption(h, name);
  EXPECT_EQ(shownCodes(s), QStringList({"10000002", "10000001", "10000003"}));
  EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
  // The live search keeps the query's order.
  s.edtSearch->setText("1000000");
  // 1000000 occurs in all three codes, so the search drops no row and only the order is tested.
  s.hcjSx();
  EXPECT_EQ(shownCodes(s), QStringList({"10000002", "10000001", "10000003"}));
  // The third click drops the sort: the default order by code, every row.
  s.edtSearch->clear();
  s.hcjSx();
  clickCaption(h, name);
  EXPECT_TRUE(s.sortField().isEmpty());
  EXPECT_EQ(shownCodes(s), QStringList({"10000001", "10000002", "10000003"}));
  s.hide();
}

TEST_F(ScreensTest, PicturePreviewFollowsTheFormSizeAndHidesOnClick) {
  addProduct("10000001", "1000", "衬衫");
  addProduct("10000002", "1000", "夹克");
  ASSERT_TRUE(QDir().mkpath(paths::inProgram("picture")));
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(paths::inProgram("picture/10000001.jpg")));
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.resize(1000, 600);
  s.show();
  s.chkShowPicture->setChecked(true);
  // Moving the cursor is not a click, so the signal is sent by hand after it.
  auto clickRow = [&](const QString& code) {
    ASSERT_TRUE(s.focusCode(code));
    emit s.grid->view()->clicked(s.grid->view()->currentIndex());
  };
  clickRow("10000001");
  EXPECT_TRUE(s.imgPreview->isVisible());
  // A form 600 high uses this fixed place. The rule for the larger form would give 1000 - 603 =
  // 397 and 600 - 290 = 310.
  EXPECT_EQ(s.imgPreview->pos(), QPoint(382, 309));
  s.resize(1000, 800);
  QApplication::processEvents();
  // At this size the box keeps its distance from the right and bottom edges, which puts it at
  // (397, 510).
  EXPECT_EQ(s.imgPreview->pos(), QPoint(1000 - 603, 800 - 290));
  s.resize(900, 600);
  QApplication::processEvents();
  EXPECT_EQ(s.imgPreview->pos(), QPoint(382, 309));

  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // Releasing the left button on the picture is what hides it.
  QApplication::sendEvent(s.imgPreview, &release);
  EXPECT_FALSE(s.imgPreview->isVisible());
  clickRow("10000002");  // no photo: the box stays hidden
  EXPECT_FALSE(s.imgPreview->isVisible());
  s.hide();
}

TEST_F(ScreensTest, TreeAddSearchAndDeleteThroughTheScreen) {
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  ASSERT_TRUE(s.selectClass(2));
  s.addClassClick();
  // The new class is selected at once, so the rename below applies to it.
  EXPECT_EQ(s.selectedClassKey(), 3);
  EXPECT_EQ(db::valueText(db().scalar("select gc_sn from qmx_goodsclass where gc_key=3")), "1000100");
  s.renameClass("童装");
  s.edtClassSearch->setText("TZ");
  // Qt sends textEdited only for typing and not for setText, so it is sent by hand. TZ is the
  // short code made from 童装.
  emit s.edtClassSearch->textEdited("TZ");
  EXPECT_EQ(s.selectedClassKey(), 3);
  // A built-in class is refused without a question, so no answer is prepared until the next
  // deletion.
  ASSERT_TRUE(s.selectClass(2));
  s.deleteClassClick();
  EXPECT_EQ(messages->last(), "该类别是系统内置类别，不能删除！");
  ASSERT_TRUE(s.selectClass(3));
  messages->answer(msg::Answer::Yes);
  s.deleteClassClick();
  EXPECT_EQ(messages->last(), "您确定要删除当前类别吗?");
  EXPECT_EQ(db().scalar("select count(*) from qmx_goodsclass").toInt(), 2);
}

}  // namespace

TEST_F(ScreensTest, BarcodeButtonOpensTheSkuScreen) {
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  QPushButton* barcode = nullptr;
  // The button is looked up by its caption among all buttons of the form; the pointer stays null
  // if none carries it.
  for (QPushButton* b : s.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("条码")) barcode = b;
  ASSERT_NE(barcode, nullptr);
  ASSERT_TRUE(barcode->isEnabled());
  barcode->click();
  // Comparing the whole list also shows that no other dialog was opened on the way.
  EXPECT_EQ(shown, QStringList({"TF_Tmgl"}));
}
