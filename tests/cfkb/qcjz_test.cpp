// The opening stock window through its widgets: without warehouses it
// sends the operator to the warehouse list; the entry dialog lays out the
// goods' groups and writes what is typed into its grid.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QColor>
#include <QLineEdit>
#include <QTableView>

#include "coreui/matrixmodel.h"
#include "core/services/oplog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/combobox.h"
#include "stock/cfkb/qcjz.h"
#include "stock/cfkb/qcjz_add.h"
#include "tests/cfkb/cfkb_fixture.h"

namespace {

class QcjzForm : public CfkbTest {
 protected:
  void SetUp() override {
    CfkbTest::SetUp();
    db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
    for (const char* s : {kM, kL}) db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('G1', ?)", {s});
    shirt("N1");
    db().exec("UPDATE qmx_goods SET colorz_sn='C1', cmz_sn='G1', g_jj=8 WHERE g_sn='N1'");
  }
};

TEST_F(QcjzForm, WithoutWarehousesItSaysSoAndOpensTheWarehouseList) {
  db().exec("DELETE FROM qmx_ckxx");
  bool opened = false;
  TF_Qcjz::openWarehouses = [&] { opened = true; };
  TF_Qcjz form;
  form.FormActivate();
  EXPECT_EQ(messages->last(), "没有仓库信息，需要先添加仓库信息！");
  EXPECT_TRUE(opened);
  TF_Qcjz::openWarehouses = {};
}

TEST_F(QcjzForm, TheDialogWritesTheTypedGridAndTheListsShowTheEntry) {
  TF_Qcjz form;
  form.FormActivate();
  for (int i = 0; i < form.comCkxx->count(); ++i)
    if (comboCode(form.comCkxx, i) == kB) form.comCkxx->setCurrentIndex(i);
  ASSERT_EQ(form.warehouseSn(), kB);
  const int goodsBefore = form.gridRight->recordCount();
  TF_Qcjz_Add add;
  add.prepare("N1", kB, "1");
  // Heading row and column, then red x (L, M) in table order, then the totals.
  ASSERT_EQ(add.model->rowCount(), 3);
  ASSERT_EQ(add.model->columnCount(), 4);
  EXPECT_EQ(add.tcbj->text(), "8.00");
  ASSERT_TRUE(add.model->setData(add.model->index(1, 1), "3", Qt::EditRole));
  EXPECT_EQ(add.tsl->text(), "3");
  add.tcbj->setText("2.5");
  add.saveValue();
  EXPECT_TRUE(add.saved);
  EXPECT_DOUBLE_EQ(cell("N1", kB, kL), 3);
  EXPECT_DOUBLE_EQ(number("SELECT kc_cbj FROM qmx_kcsp WHERE g_sn='N1' AND ck_sn=?", {kB}), 2.5);
  form.seleGoods();
  EXPECT_EQ(form.gridRight->recordCount(), goodsBefore + 1);
  // A second entry is refused in the dialog, which stays open.
  TF_Qcjz_Add again;
  again.prepare("N1", kB, "1");
  again.saveValue();
  EXPECT_FALSE(again.saved);
  EXPECT_EQ(messages->last(), "当前仓库中已存在该商品，不能重复建账！");
  testsupport::expectLedgersAgree(db());
}


TEST_F(QcjzForm, EntriedAndBusyGoodsDrawInTheirColoursAndAChangeShowsZeroCellsApart) {
  TF_Qcjz_Add add;
  add.prepare("N1", kA, "1");
  add.model->setData(add.model->index(1, 1), "3", Qt::EditRole);
  add.saveValue();
  ASSERT_TRUE(add.saved);
  TF_Qcjz form;
  form.FormActivate();
  const auto colourOf = [](grid::GridView* g, const QString& goods) {
    for (int r = 0; r < g->model()->rowCount(); ++r)
      if (g->model()->value(r, "g_sn").toString() == goods)
        return g->model()->data(g->model()->index(r, 0), Qt::ForegroundRole).value<QColor>();
    return QColor();
  };
  EXPECT_EQ(colourOf(form.gridLeft, "N1"), QColor(Qt::red));  // has its stock row here
  EXPECT_FALSE(colourOf(form.gridRight, "N1").isValid());      // only its opening row
  EXPECT_EQ(colourOf(form.gridRight, "P"), QColor(0, 128, 0));  // received: business
  // A click on a caption orders the list by that column.
  form.gridRight->view()->sortByColumn(form.gridRight->model()->columnIndex("kc_sl"), Qt::DescendingOrder);
  EXPECT_EQ(form.gridRight->model()->value(form.gridRight->rowsInViewOrder().value(0), "g_sn").toString(), "P");

  TF_Qcjz_Add change;
  change.prepare("N1", kA, "2");
  const QModelIndex zero = change.model->index(1, 2), three = change.model->index(1, 1);
  EXPECT_EQ(change.model->data(zero, Qt::DisplayRole).toString(), "0");
  EXPECT_EQ(change.model->data(zero, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
  EXPECT_NE(change.model->data(three, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
}

}  // namespace
