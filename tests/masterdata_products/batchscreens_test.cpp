/*
 * Runs the batch dialogs of the product list from its menus through to the database. The fixture
 * replaces modal execution by a runner that notes the dialog's class name, activates it and then
 * calls the script registered for that name. A test therefore focuses or selects rows and
 * registers its script first, then triggers the menu item by its label, and finally checks
 * messages, stored rows and the list.
 */
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/products/rules/goodsclass.h"
#include "masterdata/products/listdialogs.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"
#include "tests/support/fixture.h"

namespace {

// The list's menu items open the dialogs on the list; each dialog's script
// runs as the user would (activation, choices, its main button).
class BatchScreensTest : public testsupport::ProgramFolderTest {
 protected:
  // Hand-over state and settings are global, so what an earlier test left has to be reset before a
  // screen is opened.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::resetHandOver();
    settings::csHcj.clear();
    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      shown << name;
      QMetaObject::invokeMethod(&w, "FormActivate");
      if (scripts.contains(name)) scripts[name](w);
    });
  }
  // Forms are destroyed while the base fixture still stands. The runner holds a pointer to this
  // object, so it has to be taken out before the object goes.
  void TearDown() override {
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    ProgramFolderTest::TearDown();
  }
  // The last digit of the code ends the name, so 10000001 becomes 衬衫1. gc_cid is 2 whatever gcSn
  // is given.
  void addProduct(const QString& code, const QString& gcSn = "1000") {
    db().exec("insert into qmx_goods (g_sn, g_name, g_jm, gc_sn, gc_cid, g_kc, g_zhxs, g_jy, dw_name, g_sj) "
              "values (?,?,'CS',?,2,1,1,0,'件',100)",
              {code, "衬衫" + code.right(1), gcSn});
  }
  // The text must equal the menu label in full, with its mnemonic. FAIL and ASSERT return from
  // this helper only, so the test itself goes on after a failure.
  static void trigger(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) {
        ASSERT_TRUE(a->isEnabled()) << text.toStdString();
        a->trigger();
        return;
      }
    FAIL() << text.toStdString();
  }
  // setCurrentItem does not emit itemClicked, so the signal is sent by hand for handlers that
  // listen to the click. The name must occur once in the tree.
  static void clickClass(QTreeWidget* tree, const QString& name) {
    const auto items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    tree->setCurrentItem(items[0]);
    emit tree->itemClicked(items[0], 0);
  }
  QStringList shown;
  QHash<QString, std::function<void(QWidget&)>> scripts;
};

TEST_F(BatchScreensTest, BatchDeleteShowsTheRefusalsAndTheCount) {
  addProduct("10000001");
  addProduct("10000002");
  db().exec("insert into qmx_lsxssp (gl_djh, g_sn) values ('XS0001','10000001')");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  s.grid->view()->selectAll();
  QStringList lines;
  scripts["TF_Spxxgl_Dele"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Dele&>(w);
    // The answer is given before the click, because the question comes up inside btnDeleteClick.
    messages->answer(msg::Answer::Yes);
    d.btnDeleteClick();
    lines = d.memResult->toPlainText().split('\n', Qt::SkipEmptyParts);
  };
  trigger(s.gridMenu, "批量删除(&R)");
  EXPECT_EQ(shown, QStringList({"TF_Spxxgl_Dele"}));
  EXPECT_TRUE(lines.contains("商品编号：10000001 商品名称：衬衫1  已发生过业务，单据号：XS0001 不能删除！"));
  EXPECT_EQ(messages->last(), "成功删除：1  个商品信息。");
  EXPECT_FALSE(s.focusCode("10000002"));
}

TEST_F(BatchScreensTest, ClassMoveAndChangeClassThroughTheList) {
  const int top = goodsclass::addGoodsClass(db(), 1);  // 1001
  db().exec("update qmx_goodsclass set gc_name='男装' where gc_key=?", {top});
  addProduct("10000001");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();

  // The root chosen: refused; then the products go to 男装.
  scripts["TF_Spxxgl_Class"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Class&>(w);
    // The refused first click leaves the dialog usable, so the same script can choose a class and
    // save.
    d.btnSaveClick();
    EXPECT_EQ(messages->last(), "请选择商品类别！");
    clickClass(d.tree, "男装");
    d.btnSaveClick();
  };
  ASSERT_TRUE(s.focusCode("10000001"));
  trigger(s.gridMenu, "修改类别(&Q)");
  EXPECT_EQ(db::valueText(db().scalar("select gc_sn from qmx_goods where g_sn='10000001'")), "1001");

  // 男装 below 默认类别: it and its product get 1000100.
  ASSERT_TRUE(s.selectClass(top));
  scripts["TF_Spxxgl_Move"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Move&>(w);
    EXPECT_EQ(d.lblSource->text(), "男装");
    clickClass(d.tree, "男装");
    // The refusal is thrown as an error; guard shows its text as a message, and the script can go
    // on to a valid target.
    ui::guard(&d, [&] { d.btnMoveClick(); });  // as its button runs it
    EXPECT_EQ(messages->last(), "移动的类别不能与目标类别相同，请选择其他类别！");
    clickClass(d.tree, "默认类别");
    // Index 0 places the class below the target: the first child of 1000 gets 1000100.
    d.cbPlace->setCurrentIndex(0);
    d.btnMoveClick();
  };
  trigger(s.treeMenu, "类别移动(&Z)");
  EXPECT_EQ(messages->last(), "类别移动成功！");
  EXPECT_EQ(db::valueText(db().scalar("select gc_sn from qmx_goods where g_sn='10000001'")), "1000100");
}

TEST_F(BatchScreensTest, AMovedClassKeepsItsSubClassesInTheListsTree) {
  // 3 (甲) with child 4 (甲一), 5 (乙): after the move 甲 is 5 and 甲一 is 3.
  ASSERT_EQ(goodsclass::addGoodsClass(db(), 1), 3);
  ASSERT_EQ(goodsclass::addGoodsClass(db(), 3), 4);
  ASSERT_EQ(goodsclass::addGoodsClass(db(), 1), 5);
  db().exec("update qmx_goodsclass set gc_name=case gc_key when 3 then '甲' when 4 then '甲一' else '乙' end "
            "where gc_key in (3,4,5)");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  ASSERT_TRUE(s.selectClass(3));
  scripts["TF_Spxxgl_Move"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Move&>(w);
    clickClass(d.tree, "乙");
    // Index 1 places 甲 after 乙: 乙 goes down from key 5 to 4 and 甲一 from 4 to 3.
    d.cbPlace->setCurrentIndex(1);
    d.btnMoveClick();
  };
  trigger(s.treeMenu, "类别移动(&Z)");
  EXPECT_EQ(messages->last(), "类别移动成功！");
  // Key 3 now belongs to 甲一, whose parent entry has to follow 甲 to key 5; otherwise the tree could
  // not hang it below 甲.
  EXPECT_EQ(db().scalar("select gc_pid from qmx_goodsclass where gc_key=3").toInt(), 5);
  const auto child = s.tree->findItems("甲一", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(child.size(), 1);
  ASSERT_NE(child[0]->parent(), nullptr);
  EXPECT_EQ(child[0]->parent()->text(0), "甲");
}

TEST_F(BatchScreensTest, PriceLevelStockFloorAndShortCodeDialogs) {
  addProduct("10000001");
  // Its class code 1000100 differs from that of the focused product, so the price dialog must
  // leave it alone.
  addProduct("10000002", "1000100");
  TF_Spxxgl& s = forms::get<TF_Spxxgl>();
  s.FormActivate();
  ASSERT_TRUE(s.focusCode("10000001"));
  scripts["TF_Spxxgl_Pfj"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Pfj&>(w);
    EXPECT_EQ(d.lblClass->text(), "默认类别");
    EXPECT_EQ(d.lblHint->text(), "一级批发价=预设售价 X 0.xxxx 的格式");
    d.edtRatio->setValue(0.9);
    d.btnSaveClick();
  };
  trigger(s.gridMenu, "批量定义批发价(&W)");
  EXPECT_NEAR(db().scalar("select g_sj1 from qmx_goods where g_sn='10000001'").toDouble(), 90, 1e-6);
  EXPECT_NEAR(db().scalar("select coalesce(g_sj1,0) from qmx_goods where g_sn='10000002'").toDouble(), 0, 1e-9);

  s.grid->view()->selectAll();
  scripts["TF_Spxxgl_Zdkc"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Zdkc&>(w);
    d.edtZdkc->setValue(3);
    messages->answer(msg::Answer::Yes);
    d.btnOkClick();
  };
  trigger(s.gridMenu, "修改最低库存(&I)");
  EXPECT_EQ(messages->last(), "成功修改：" + QString::number(s.shownRows().size()) + "  个商品信息。");
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_zdkc=3").toInt(), int(s.shownRows().size()));

  ASSERT_TRUE(s.focusCode("10000002"));
  // With the selection cleared, the dialog has to take the focused row.
  s.grid->view()->clearSelection();
  scripts["TF_Spxxgl_JmModi"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_JmModi&>(w);
    EXPECT_EQ(d.lblName->text(), "衬衫2");
    d.edtJm->clear();
    QTest::keyClicks(d.edtJm, " x,y z ");  // the comma cannot be typed
    EXPECT_EQ(d.edtJm->text(), " xy z ");
    d.btnSaveClick();
  };
  trigger(s.gridMenu, "修改简码(&U)");
  // Saving trims the outer blanks, keeps the inner one and turns the letters to upper case.
  EXPECT_EQ(db::valueText(db().scalar("select g_jm from qmx_goods where g_sn='10000002'")), "XY Z");
  EXPECT_EQ(s.currentText("g_sn"), "10000002");
}

}  // namespace
