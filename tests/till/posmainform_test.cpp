/*
 * These tests drive a real TF_PosMainForm on the TillTest fixture and check what the cashier would
 * see and what reaches the database. Rights, login, settings and goods are put in place first,
 * then the form is built and FormActivate runs the start-up that reads them. After that, key
 * presses, mouse clicks or direct calls act on the window. Message boxes are recorded in messages,
 * where answers are queued before the action that asks. Leaving the program shows as
 * appexit::terminating(), so a test can go on checking afterwards.
 */
#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "core/state/settings.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "shell/session/appexit.h"
#include "tests/till/tillfixture.h"
#include "till/main/poskey.h"
#include "till/main/posmainform.h"

namespace {

// The order of legendKeys matters, as KeySetupChangesAKeyByPressingIt relies on it too: index 7 is
// the label that starts as F8.
QStringList legendTexts(const TF_PosMainForm& w) {
  QStringList out;
  for (const QLabel* l : w.legendKeys) out << l->text();
  return out;
}

}  // namespace

TEST_F(TillTest, WindowShowsTheEmptySaleAfterStartUp) {
  TF_PosMainForm w;
  w.FormActivate();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_TRUE(w.gldjh->text().startsWith("XS"));
  EXPECT_EQ(w.pos_Status->text(), "待销售状态");
  EXPECT_EQ(w.pos_Name->text(), "li");
  EXPECT_EQ(w.hjje->text(), "0");
  EXPECT_EQ(w.comCk->currentText(), "门店仓");
  EXPECT_TRUE(w.comCk->isEnabled());
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments. The first label names two keys, F5 and =.
  EXPECT_EQ(legendTexts(w), (QStringList{"F5  =", "F7", "F4", "Delete", "Page Down", "F2", "F6", "F8", "F9", "F11",
                                         "F10", "F12"}));
  EXPECT_FALSE(w.cxGrid2->isColumnVisible("ls_dzl"));
  EXPECT_TRUE(w.cxGrid2->isColumnVisible("ls_zje"));
  // isVisibleTo tells whether the panel would appear once the window is shown, so the check does
  // not depend on the window being on screen.
  EXPECT_FALSE(w.RzPanel_Spsl->isVisibleTo(&w));
  EXPECT_FALSE(w.Image_Pic->isVisibleTo(&w));
  // All fifteen menu items.
  const auto actions = w.PopupMenu_Set->actions();
  // An ASSERT, because front(), back() and the fixed indexes below need the full list.
  ASSERT_EQ(actions.size(), 15);
  EXPECT_EQ(actions.front()->text(), "商品列表字体设置(&L)");
  EXPECT_EQ(actions.back()->text(), "退出(&Z)");
  EXPECT_TRUE(actions[2]->isEnabled());
  EXPECT_EQ(actions[12]->text(), "顾客退货(&X)");
  EXPECT_TRUE(actions[12]->isEnabled());
}

TEST_F(TillTest, WindowWithoutTheTillRightEndsTheProgram) {
  // 27 flags, all set but the 17th (index 16), so the refusal can come from that one right alone.
  setRights(QString(16, '1') + "0" + QString(10, '1'));
  TF_PosMainForm w;
  w.FormActivate();
  EXPECT_EQ(messages->texts(), QStringList{"您没有使用POS系统的权限，系统将退出！"});
  EXPECT_TRUE(appexit::terminating());
}

// Esc with lines: Cancel keeps the sale; No deletes this cashier's lines
// only and then asks whether to leave.
TEST_F(TillTest, EscapeAsksBeforeDroppingTheSale) {
  TF_PosMainForm w;
  w.FormActivate();
  const QString n = w.gldjh->text();
  addWorkingLine(n, "li");
  addWorkingLine(n, "wang");
  w.openGridViewData(n);
  // Both cashiers have a line under this number, yet the grid shows only the one of the logged-in
  // li.
  ASSERT_EQ(w.cxGrid2->recordCount(), 1);

  messages->answer(msg::Answer::Cancel);
  QTest::keyClick(w.tbh, Qt::Key_Escape);
  EXPECT_EQ(messages->texts(), QStringList{"所选商品还未保存，是否保存？"});
  // workingRows gives 2 for a single sale line, so 2 means that nothing was deleted.
  EXPECT_EQ(workingRows(n, "li"), 2);
  EXPECT_FALSE(appexit::terminating());

  messages->clear();
  // The answers are used in the order queued: the first No drops the lines, the second declines to
  // leave.
  messages->answer(msg::Answer::No);
  messages->answer(msg::Answer::No);
  QTest::keyClick(w.tbh, Qt::Key_Escape);
  EXPECT_EQ(messages->texts(), (QStringList{"所选商品还未保存，是否保存？", "是否要退出POS系统？"}));
  EXPECT_EQ(workingRows(n, "li"), 0);
  EXPECT_EQ(workingRows(n, "wang"), 2);
  EXPECT_EQ(w.cxGrid2->recordCount(), 0);
  EXPECT_FALSE(appexit::terminating());

  // With the lines gone, Esc skips the question about saving and asks only about leaving.
  messages->clear();
  messages->answer(msg::Answer::Yes);
  QTest::keyClick(w.tbh, Qt::Key_Escape);
  EXPECT_EQ(messages->texts(), QStringList{"是否要退出POS系统？"});
  EXPECT_TRUE(appexit::terminating());
  // One entry in all: neither the cancelled nor the declined attempt above wrote to the log.
  EXPECT_EQ(count("select count(*) from qmx_log where log_note='退出POS系统'"), 1);
}

// Keys reach the window before the scan box: F1 toggles the legend, a
// function key empties the box, typed text is filtered and upper-cased.
TEST_F(TillTest, WindowSeesKeysBeforeTheScanBox) {
  TF_PosMainForm w;
  w.FormActivate();
  QTest::keyClicks(w.tbh, "ab'c=1");
  EXPECT_EQ(w.tbh->text(), "ABC1");
  QTest::keyClick(w.tbh, Qt::Key_F2);  // 选择会员: the box is emptied
  EXPECT_EQ(w.tbh->text(), "");
  EXPECT_FALSE(w.RzPanel_Bottom->isHidden());
  QTest::keyClick(w.tbh, Qt::Key_F1);
  EXPECT_TRUE(w.RzPanel_Bottom->isHidden());
  QTest::keyClick(w.tbh, Qt::Key_F1);
  EXPECT_FALSE(w.RzPanel_Bottom->isHidden());
  // A shift change raises no message on an empty sale; the same call is refused below once the
  // sale has a line.
  w.btnHuanbanClick();
  EXPECT_TRUE(messages->texts().isEmpty());
  addWorkingLine(w.gldjh->text(), "li");
  w.openGridViewData(w.gldjh->text());
  w.btnHuanbanClick();
  EXPECT_EQ(messages->texts(), QStringList{"系统处于销售状态，不能换班！"});
}

TEST_F(TillTest, KeySetupChangesAKeyByPressingIt) {
  TF_PosMainForm w;
  w.FormActivate();
  TF_PosKey& k = forms::get<TF_PosKey>();
  k.FormActivate();
  EXPECT_EQ(k.tfk->text(), "=");
  EXPECT_EQ(k.tgd->text(), "F8");
  // The key boxes stay locked until btnStartClick.
  EXPECT_FALSE(k.tgd->isEnabled());
  k.btnStartClick();
  ASSERT_TRUE(k.tgd->isEnabled());
  QTest::keyClick(k.tgd, Qt::Key_F5);
  EXPECT_EQ(messages->last(), "该键已设置为 “付款结账” 的快捷键，\r\n\r\n请选择其它键！");
  // The check covers the keys of other functions, whichever box has the focus: F1 is refused here
  // in tsc, as F5 was in tgd.
  QTest::keyClick(k.tsc, Qt::Key_F1);
  EXPECT_EQ(messages->last(), "该键已设置为 “帮助” 的快捷键，\r\n\r\n请选择其它键！");
  messages->clear();
  // Letters, digits, Enter and arrows are ignored without a message, and the box keeps F8.
  for (Qt::Key key : {Qt::Key_A, Qt::Key_7, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down}) QTest::keyClick(k.tgd, key);
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(k.tgd->text(), "F8");
  QTest::keyClick(k.tgd, Qt::Key_F3);
  EXPECT_EQ(k.tgd->text(), "F3");
  // The table already holds the new key before btnSaveClick; 114 is the value stored for F3.
  EXPECT_EQ(count("select count(*) from qmx_gnb where gn_name='挂单' and gn_jz=114"), 1);
  bool saved = false;
  // The main window does not follow the change by itself here: its legend is redrawn by this
  // callback, which btnSaveClick runs.
  k.onSave = [&] {
    saved = true;
    w.setLegend();
  };
  k.btnSaveClick();
  EXPECT_TRUE(saved);
  EXPECT_EQ(w.legendKeys[7]->text(), "F3");
}

// Without a warehouse of the operator the sale is not ready and every
// search is refused with the same notice.
TEST_F(TillTest, WindowWithoutAWarehouseRefusesSearches) {
  db().exec("update qmx_xtcs set cs_cgyh=1");
  loginAs("li", "10", "100002");  // "10" is part of "101," but no whole item
  TF_PosMainForm w;
  w.FormActivate();
  EXPECT_EQ(messages->texts(), QStringList{"请添加仓库信息！"});
  EXPECT_EQ(w.comCk->count(), 0);
  // The comma is the full-width one; what stands before it is the search key, here G1.
  w.tbh->setText(QStringLiteral("G1，X"));
  QTest::keyClick(w.tbh, Qt::Key_Return);
  // One notice from start-up and one from the search.
  EXPECT_EQ(messages->texts(), (QStringList{"请添加仓库信息！", "请添加仓库信息！"}));
  messages->clear();
  w.tbh->setText(QStringLiteral("  ，x"));
  QTest::keyClick(w.tbh, Qt::Key_Return);  // nothing left before the comma
  EXPECT_TRUE(messages->texts().isEmpty());
}

// The row indicator numbers the rows as shown, also after a sort; the
// header of the current column is red; a click on the grid or the entry
// strip hides the line edit panel, a click elsewhere does not.
TEST_F(TillTest, SaleGridNumbersRowsAndMarksTheCurrentColumn) {
  db().exec("insert into qmx_goods (g_sn,g_name) values ('G2','裤子')");
  TF_PosMainForm w;
  w.FormActivate();
  const QString n = w.gldjh->text();
  addWorkingLine(n, "li", "G1");
  addWorkingLine(n, "li", "G2");
  w.openGridViewData(n);
  ASSERT_EQ(w.cxGrid2->recordCount(), 2);
  QTableView* v = w.cxGrid2->view();
  // Read through the view's own model, so row 0 is the top row as displayed, whatever the order of
  // loading.
  const QAbstractItemModel* shown = v->model();
  EXPECT_FALSE(v->verticalHeader()->isHidden());
  const int gsn = w.cxGrid2->model()->columnIndex("g_sn");
  const int qty = w.cxGrid2->model()->columnIndex("ls_sl");
  v->sortByColumn(gsn, Qt::DescendingOrder);
  ASSERT_EQ(shown->index(0, gsn).data().toString(), "G2");
  // The lines were added as G1, G2 and now stand as G2, G1, but the numbers still run 1, 2.
  EXPECT_EQ(shown->headerData(0, Qt::Vertical).toInt(), 1);
  EXPECT_EQ(shown->headerData(1, Qt::Vertical).toInt(), 2);

  const auto red = [&](int column) {
    return shown->headerData(column, Qt::Horizontal, Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
  };
  v->setCurrentIndex(shown->index(1, qty));
  EXPECT_TRUE(red(qty));
  EXPECT_FALSE(red(gsn));
  // Moving back shows that the mark also leaves the old column.
  v->setCurrentIndex(shown->index(0, gsn));
  EXPECT_TRUE(red(gsn));
  EXPECT_FALSE(red(qty));

  w.posYxsp("1");
  ASSERT_FALSE(w.RzPanel_Spsl->isHidden());
  QTest::mouseClick(w.RzPanel_Bottom, Qt::LeftButton);
  EXPECT_FALSE(w.RzPanel_Spsl->isHidden());
  // A table view gets its mouse events through the viewport, so the click must go there.
  QTest::mouseClick(v->viewport(), Qt::LeftButton);
  EXPECT_TRUE(w.RzPanel_Spsl->isHidden());
  w.posYxsp("1");
  ASSERT_FALSE(w.RzPanel_Spsl->isHidden());
  QTest::mouseClick(w.hjje, Qt::LeftButton);
  EXPECT_TRUE(w.RzPanel_Spsl->isHidden());
}

// A drawer kicked through the receipt printer on a machine without the
// spooler's command is told once at start-up; otherwise nothing is told.
TEST_F(TillTest, StartUpTellsOfADrawerWithoutItsSpooler) {
  const QString spooler = folder->file("spooler");
  {
    // The inner block closes the file, so the script is completely written before it is made
    // executable and run.
    QFile f(spooler);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ncat >/dev/null\n");
  }
  QFile::setPermissions(spooler, QFile::permissions(spooler) | QFileDevice::ExeOwner);
  const QString told = QStringLiteral("本机没有打印命令 lp，不能通过小票打印机打开钱箱！\r\n\r\n"
                                      "请安装打印服务，或在系统设置里更改钱箱接口！");
  // Only drawer setting 1 depends on the command: with 2 or 0 its absence goes unmentioned.
  const struct {
    int qxjk;
    bool spoolerThere;
    bool tells;
  } cases[] = {{1, false, true}, {1, true, false}, {2, false, false}, {0, false, false}};
  for (const auto& c : cases) {
    messages->clear();
    setPoscs(c.qxjk, 0, {});
    TF_PosMainForm w;
    // Must precede FormActivate, which does the check.
    w.session().devices().setRawPrinterCommand(c.spoolerThere ? spooler : folder->file("no-spooler"), {});
    w.FormActivate();
    EXPECT_EQ(messages->texts(), c.tells ? QStringList{told} : QStringList{}) << c.qxjk << c.spoolerThere;
    // The notice does not stop the start-up; the till can sell in all four cases.
    EXPECT_TRUE(w.session().ready());
  }
}

// The goods list shows the promotion flag as a check box, not its value.
TEST_F(TillTest, GoodsListShowsThePromotionFlagAsACheckBox) {
  // Two goods share one name, so the search has two hits and opens the list instead of adding a
  // line directly.
  for (auto [sn, tjsp] : {std::pair{"G2", 1}, {"G3", 0}}) {
    db().exec("insert into qmx_goods (g_sn,g_name,g_jy,g_sj,g_dzll,g_tjsp) values (?,'裤子',0,80,1,?)", {sn, tjsp});
    // Without stock in the till's warehouse 102 the search would not find them.
    db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl) values (?,'102',10)", {sn});
  }
  TF_PosMainForm w;
  w.FormActivate();
  w.tbh->setText(QStringLiteral("裤子"));
  QTest::keyClick(w.tbh, Qt::Key_Return);
  EXPECT_TRUE(messages->texts().isEmpty());
  ASSERT_FALSE(w.RzPanel_Goods->isHidden());
  ASSERT_EQ(w.cxGrid1->recordCount(), 2);
  const grid::ResultModel* m = w.cxGrid1->model();
  const int flag = m->columnIndex("g_tjsp");
  ASSERT_GE(flag, 0);
  EXPECT_TRUE(w.cxGrid1->isColumnVisible("g_tjsp"));
  for (int row = 0; row < 2; ++row) {
    const QModelIndex i = m->index(row, flag);
    // The expected state follows the goods number, so the test does not depend on the order of the
    // hits.
    const bool promotion = m->value(row, "g_sn").toString() == "G2";
    EXPECT_EQ(i.data(Qt::CheckStateRole).value<Qt::CheckState>(), promotion ? Qt::Checked : Qt::Unchecked);
    // An empty display text keeps the raw 1 or 0 from appearing beside the box.
    EXPECT_EQ(i.data(Qt::DisplayRole).toString(), "");
  }
}

// The legend hidden with F1 stays hidden while lines change; a new sale
// shows it again.
TEST_F(TillTest, HiddenLegendStaysHiddenUntilTheNextSale) {
  TF_PosMainForm w;
  w.FormActivate();
  const QString n = w.gldjh->text();
  addWorkingLine(n, "li");
  addWorkingLine(n, "li");
  w.openGridViewData(n);
  QTest::keyClick(w.tbh, Qt::Key_F1);
  ASSERT_TRUE(w.RzPanel_Bottom->isHidden());
  w.cxGrid2->setCurrentRow(0);
  QTest::keyClick(w.tbh, Qt::Key_Delete);  // 删除当前
  EXPECT_EQ(w.cxGrid2->recordCount(), 1);
  EXPECT_TRUE(w.RzPanel_Bottom->isHidden());
  // Starts the next sale. With no member chosen the page shown is RzPanel_Bottom2.
  w.setInitValue("");
  EXPECT_FALSE(w.RzPanel_Bottom->isHidden());
  EXPECT_EQ(w.bottomPages->currentWidget(), w.RzPanel_Bottom2);
}
