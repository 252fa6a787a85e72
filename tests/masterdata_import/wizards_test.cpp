/*
 * Walks the product, customer and supplier import wizards through their own widgets and compares
 * what the windows show with what reaches the database. A test opens a workbook, steps through the
 * panels and presses the import button; between the steps the field mapping lies in qmx_importchk
 * and the staged rows in qmx_importdata. File picking, modal display and link opening are replaced
 * by lambdas, so no test waits for a user. The forms, the modal runner and the shell opener
 * outlive a single test, so the fixture resets them at the end of each.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "masterdata/import/importgrids.h"
#include "masterdata/import/openers.h"
#include "masterdata/import/partnerimport.h"
#include "masterdata/import/spxxgl_import.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "tests/masterdata_import/workbooks.h"
#include "tests/support/fixture.h"

namespace {

class ImportWizardsTest : public testsupport::ProgramFolderTest {
 protected:
  // The forms are destroyed before the base fixture takes its own state down. The two hooks hold
  // lambdas that refer to locals of the finished test, so a hook left set would be called with
  // dangling references.
  void TearDown() override {
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    windowing::setShellOpener(nullptr);
    ProgramFolderTest::TearDown();
  }
  // Each call writes the same tmp/wizard.xlsx, so a test that needs two workbooks at once has to
  // name its own files.
  QString workbook(const QStringList& columns, const std::vector<QVariantList>& rows) {
    return writeImportWorkbook(folder->file("tmp/wizard.xlsx"), columns, rows);
  }
  static QStringList statuses(const importing::PreviewGrid* g) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->statusAt(r);
    return out;
  }
};

// The product wizard as the user walks it: instructions, the first leaf
// class, the workbook's fields, manual numbering, the rows and the import.
TEST_F(ImportWizardsTest, ProductWizardWalksItsFourPanels) {
  // 衬衫 becomes the child of 上衣 because its gc_pid 3 is the gc_key of 上衣. The imported product must
  // later carry the child's gc_sn 100101 and gc_cid 31.
  db().exec("insert into qmx_goodsclass (gc_sn, gc_name, gc_key, gc_pid, gc_cid) values ('1001','上衣',3,1,3)");
  db().exec("insert into qmx_goodsclass (gc_sn, gc_name, gc_key, gc_pid, gc_cid) values ('100101','衬衫',4,3,31)");
  // One outcome per row: S01 can be imported, 00000000 is a number already taken, and S03 has no
  // unit. The seventh column matches no product field.
  const QString path = workbook({"商品编号", "商品名称", "单位", "预设售价", "颜色组", "尺码组", "无关列"},
                                {{"S01", "牛津纺衬衫", "件", 128, "不关心颜色", "男装尺码", "x"},
                                 {"00000000", "重复的编号", "件", 1, "", "", ""},
                                 {"S03", "缺单位", "", 1, "", "", ""}});
  // Counted before the import, so that exactly one new size group can be shown afterwards.
  const qlonglong sizeGroups = db().scalar("select count(*) from qmx_cmz").toLongLong();

  TF_Spxxgl_Import& w = forms::get<TF_Spxxgl_Import>();
  w.FormActivate();
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel1);
  w.btnStartClick();
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel2);
  EXPECT_EQ(w.leibie->text(), "默认类别");  // the first leaf in tree order
  const auto items = w.DBTreeView->findItems("上衣", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(items.size(), 1);
  w.DBTreeViewClick(items[0]);  // has a child: not a target
  EXPECT_FALSE(w.btnNext2->isEnabled());
  // Reaching a leaf with the keys chooses it as a click does.
  w.DBTreeView->setCurrentItem(items[0]->child(0));
  EXPECT_TRUE(w.btnNext2->isEnabled());
  // Moves off the leaf, so that the click below starts from another current item.
  w.DBTreeView->setCurrentItem(items[0]);
  w.DBTreeViewClick(items[0]->child(0));
  EXPECT_TRUE(w.btnNext2->isEnabled());
  EXPECT_EQ(w.leibie->text(), "衬衫");
  w.btnNext2Click();
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel3);
  EXPECT_FALSE(w.btnNext3->isEnabled());

  // Stands in for the file dialog of this one window.
  w.pickFile = [&](QWidget*) { return path; };
  w.btnOpen->click();
  EXPECT_TRUE(w.btnNext3->isEnabled());
  EXPECT_EQ(w.lblFields->text(), "请选择要导入的字段（共7个字段）");
  ASSERT_EQ(w.cxGridView->rowCount(), 7);
  EXPECT_EQ(w.cxGridView->fieldOf(0), "g_sn");
  // Row 6 is 无关列: a caption without a field is listed but starts unticked.
  EXPECT_FALSE(w.cxGridView->tickedAt(6));
  // Unticking clears the field in the stored mapping.
  w.cxGridView->setTicked(3, false);
  EXPECT_EQ(db().scalar("select i_fieldid from qmx_importchk where i_excelfield='预设售价'").toString(), "");
  w.cxGridView->setTicked(3, true);
  // The field is named outright after ticking again, since the imported price 128 is later looked
  // for in g_sj.
  w.cxGridView->setField(3, "g_sj");
  EXPECT_EQ(db().scalar("select i_fieldid from qmx_importchk where i_excelfield='预设售价'").toString(), "g_sj");

  // With automatic numbering off the numbers in the sheet count, which is why 00000000 can be
  // refused as a duplicate.
  w.chkAutoBH->setChecked(false);
  w.btnNext3->click();
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel4);
  EXPECT_EQ(w.lblRows->text(), "选择要导入的 商品资料（共3条记录）");
  w.chkAll->click();  // untick all
  EXPECT_FALSE(w.btnImport->isEnabled());
  w.chkAll->click();
  EXPECT_TRUE(w.btnImport->isEnabled());
  w.btnImport->click();

  // Statuses stand in sheet order. A failed row neither stops the row after it nor undoes S01.
  EXPECT_EQ(statuses(w.cxGrid4View),
            (QStringList{"导入成功，新建尺码组“男装尺码”", "导入失败,商品编号已经存在!", "导入失败,单位不能为空!"}));
  EXPECT_EQ(messages->last(), "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入1条\r\n\r\n失败2条\r\n\r\n取消导入0条");
  EXPECT_EQ(db().scalar("select count(*) from qmx_cmz").toLongLong(), sizeGroups + 1);
  const auto g = db().query("select gc_cid, gc_sn, g_sj, colorz_sn from qmx_goods where g_sn='S01'");
  ASSERT_EQ(g.size(), 1);
  EXPECT_EQ(g.text(0, "gc_sn"), "100101");
  EXPECT_EQ(g.text(0, "gc_cid"), "31");
  EXPECT_DOUBLE_EQ(g.number(0, "g_sj"), 128);
  // 不关心颜色 was matched to the existing group 100001, so S01's status speaks of a new size group
  // only.
  EXPECT_EQ(g.text(0, "colorz_sn"), "100001");
  // One imported row is enough, although two failed.
  EXPECT_TRUE(w.importedAny());
}

// The file has the right extension but plain text inside, so the failure comes from reading it,
// not from finding it.
TEST_F(ImportWizardsTest, ADamagedWorkbookIsToldAndTheFieldStepStays) {
  const QString path = folder->file("tmp/broken.xlsx");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a workbook at all");
  f.close();
  TF_Khgl_Import& w = forms::get<TF_Khgl_Import>();
  w.FormActivate();
  w.pickFile = [&](QWidget*) { return path; };
  w.btnOpen->click();
  EXPECT_EQ(messages->last(), "您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
  EXPECT_EQ(w.stack->currentWidget(), w.RzPanel3);
  EXPECT_FALSE(w.btnNext3->isEnabled());
}

// Two workstations logged in as one operator: each window keeps its own
// mapping and staged rows, and closing one leaves the other's alone.
TEST_F(ImportWizardsTest, TwoWindowsOfOneOperatorKeepTheirOwnRows) {
  state::curOperatorName = "管理员";
  // The second workbook has its columns in another order and one more of them, so a mapping taken
  // from the wrong window would put a contact where the name belongs.
  const QString first = writeImportWorkbook(folder->file("tmp/a.xlsx"), {"客户名称"}, {{"甲"}, {"乙"}, {"丙"}});
  const QString second = writeImportWorkbook(folder->file("tmp/b.xlsx"), {"联系人", "客户名称"}, {{"张", "丁"}});
  // Built on the stack because forms::get hands out one shared instance, and this test needs two
  // windows alive together.
  TF_Khgl_Import a;
  TF_Khgl_Import b;
  a.FormActivate();
  a.openWorkbook(first);
  a.btnNext3Click();
  b.FormActivate();
  b.openWorkbook(second);
  b.btnNext3Click();
  EXPECT_EQ(a.cxGrid4View->rowCount(), 3);
  EXPECT_EQ(b.cxGrid4View->rowCount(), 1);

  // Imported in the reverse order of staging: the later window's import must not use up or recount
  // the three rows of the first.
  b.btnImport->click();
  a.btnImport->click();
  EXPECT_EQ(messages->last(), "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入3条\r\n\r\n失败0条\r\n\r\n取消导入0条");
  EXPECT_EQ(db().scalar("select count(*) from qmx_khxx where kh_name in ('甲','乙','丙','丁')").toLongLong(), 4);
  EXPECT_EQ(db().scalar("select kh_lxr from qmx_khxx where kh_name='丁'").toString(), "张");

  // Closing removes the window's own records: of 3 + 1 staged rows 3 remain, and the only mapping
  // left is that of the first window's single column.
  b.reject();
  EXPECT_EQ(db().scalar("select count(*) from qmx_importdata").toLongLong(), 3);
  EXPECT_EQ(db().scalar("select count(*) from qmx_importchk").toLongLong(), 1);
  a.reject();
  EXPECT_EQ(db().scalar("select count(*) from qmx_importdata").toLongLong(), 0);
}

// The opener shows the one instance modally and says whether rows came in.
TEST_F(ImportWizardsTest, CustomerOpenerReportsAnImport) {
  const QString path = workbook({"客户名称", "期初应收"}, {{"新客户", 20}});
  // The runner takes the place of the modal loop: the opener passes its window in, the lambda acts
  // as the user, and the opener then works out its answer.
  windowing::setModalRunner([&](QWidget& widget) {
    auto& w = dynamic_cast<TF_Khgl_Import&>(widget);
    w.FormActivate();
    w.openWorkbook(path);
    w.btnNext3Click();
    EXPECT_EQ(w.lblRows->text(), "选择要导入的 客户资料（共1条记录）");
    w.btnImport->click();
  });
  EXPECT_TRUE(importing::showCustomerImport());
  // The opening receivable of 20 must give one ledger row, found through the code that the new
  // customer received.
  EXPECT_EQ(db().scalar("select count(*) from qmx_ysyfk where k_type='kh' and k_ghskh="
                        "(select kh_sn from qmx_khxx where kh_name='新客户')")
                .toLongLong(),
            1);
  // A second showing that imports nothing says so.
  windowing::setModalRunner([](QWidget& widget) { dynamic_cast<TF_Khgl_Import&>(widget).FormActivate(); });
  EXPECT_FALSE(importing::showCustomerImport());
}

TEST_F(ImportWizardsTest, TemplateLinksOpenTheShippedTemplates) {
  QStringList opened;
  windowing::setShellOpener([&](const QString& target) { opened << target; });
  TF_Ghsgl_Import& w = forms::get<TF_Ghsgl_Import>();
  auto* link = w.findChild<QLabel*>("urlExcel");
  ASSERT_NE(link, nullptr);
  // The signal is sent by hand in place of a mouse click. The path opened comes from the wizard,
  // not from the link text "template".
  emit link->linkActivated("template");
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith("/模板文件/供货商模板.xlsx")) << opened[0].toStdString();
  // The build lays the templates into the program folder.
  EXPECT_TRUE(QFile::exists(testsupport::appDir() + "/模板文件/供货商模板.xlsx"));
}

}  // namespace
