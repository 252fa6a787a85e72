// The transfer window through its real widgets: a transfer entered with the
// picker and the colour x size dialog, saved and audited at once, then
// cancelled from its query tab; scans; the dialog's checks.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/audit/cancelaudit.h"
#include "posting/store/documentstore.h"
#include "coreui/documents/modidate.h"
#include "stock/kcdb/kcdb.h"
#include "stock/kcdb/kcdb_add.h"
#include "stock/kcdb_query.h"
#include "stock/kcdb/kcdb_sele.h"
#include "tests/stock/stock_window_fixture.h"
#include "tests/stock/transfer_fixture.h"

namespace {

class Kcdb : public StockWindowTest<TF_Kcdb, TransferTest> {
 protected:
  void stockShop() override {
    settings::csKc = "0";
    settings::csDbdj = "0";
    db().exec("UPDATE qmx_goods SET g_sptm='P01', g_sj=25");
    db().exec("INSERT INTO qmx_tm (g_sn, cm_sn, color_sn, tm_tm) VALUES ('P', ?, ?, 'P01'), ('P', ?, ?, 'P-RL')",
              {kM, kRed, kL, kRed});
  }
  // The dialog's input grid: the cell of a colour row and a size column.
  static void type(TF_Kcdb_Sele& e, int row, int col, const QString& text) {
    e.inputModel()->setData(e.inputModel()->index(row + 1, col + 1), text, Qt::EditRole);
  }
};

TEST_F(Kcdb, APickedTransferSavedAuditedAndCancelledFromTheQueryTab) {
  settings::csShdj = "1";
  form->warehouseInBox()->setCode(kB);
  // The picker adds P once through the dialog: red M 2, red L 1.
  scripts["TF_Kcdb_Add"] = [](QWidget& w) {
    auto& picker = static_cast<TF_Kcdb_Add&>(w);
    picker.runEditor = [](LineEditor& editor) {
      auto& e = static_cast<TF_Kcdb_Sele&>(editor);
      EXPECT_EQ(e.tgpjjj->text(), "10");  // the sending warehouse's cost
      type(e, 0, 1, "2");                 // sizes in id order: L, M
      type(e, 0, 0, "1");
      e.btnOKClick();
      return e.result() == QDialog::Accepted;
    };
    picker.btnSeleClick();
    picker.btnOKClick();
  };
  form->btnAddOldClick();
  EXPECT_FALSE(form->warehouseBox()->isEnabled()) << "the sending warehouse is locked by picked lines";
  ASSERT_EQ(form->rowCount(), 2);
  const QString no = form->docNo();
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后将直接审核")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh=? AND db_status=1", {no}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 2);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 3);
  EXPECT_DOUBLE_EQ(cell("P", kB, kL), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note LIKE '增加%库存调拨单%'"), 1);
  EXPECT_TRUE(form->warehouseBox()->isEnabled());

  // The query tab lists it and cancels it back to pending.
  form->tabs()->setCurrentWidget(form->queryTab());
  TransferQueryTab& q = *form->queryTab();
  ASSERT_EQ(q.upper->recordCount(), 1);
  EXPECT_EQ(q.lower->recordCount(), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  q.btn_UnChkClick();
  EXPECT_EQ(messages->texts(), QStringList{posting::cancelQuestion(no)});
  EXPECT_EQ(q.upper->recordCount(), 0);
  EXPECT_DOUBLE_EQ(stock("P", kA), 8);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 5);
  EXPECT_DOUBLE_EQ(stock("P", kB), 0);
  form->tabs()->setCurrentIndex(1);
  EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Kcdb, ScansFollowTheStockAndRepeatSettings) {
  struct Case {
    const char* what;
    const char* csKc;
    const char* csPossk;
    QStringList codes;
    QString message;
    int lines;
    double qty;
  };
  const Case cases[] = {
      {"an unknown code", "0", "0", {"NONE"}, "没有找到与该条码匹配的商品，请检查！", 0, 0},
      {"a scan of a cell in stock", "0", "0", {"P01"}, "", 1, 1},
      {"the own barcode twice adds up", "0", "1", {"P01", "P01"}, "", 1, 2},
      {"without the setting two lines", "0", "0", {"P01", "P01"}, "", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings::csKc = c.csKc;
    settings::csPossk = c.csPossk;
    messages->clear();
    for (const QString& code : c.codes) form->tSptmKeyDown(code);
    EXPECT_EQ(messages->last(), c.message);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_dbsp WHERE gl_djh=?", {form->docNo()}), c.lines);
    EXPECT_DOUBLE_EQ(number("SELECT coalesce(sum(db_sl),0) FROM qmx_dbsp WHERE gl_djh=?", {form->docNo()}), c.qty);
    EXPECT_DOUBLE_EQ(number("SELECT coalesce(sum(t_sl),0) FROM qmx_dbspmx WHERE gl_djh=?", {form->docNo()}), c.qty);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_dbsp WHERE gl_djh=? AND db_dj=10 AND tid=id", {form->docNo()}), c.lines);
    db().exec("DELETE FROM qmx_dbsp");
    db().exec("DELETE FROM qmx_dbspmx");
  }
  // A colour and size without stock in the sending warehouse.
  db().exec("UPDATE qmx_tkc SET t_sl=0 WHERE cm_sn=?", {kL});
  form->tSptmKeyDown("P-RL");
  EXPECT_EQ(messages->last(), "库存数量出现负数，不能出库！");
  settings::csKc = "1";
  form->tSptmKeyDown("P-RL");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbsp"), 1);
}

TEST_F(Kcdb, TheSameWarehouseTwiceIsRefusedWithNothingWritten) {
  form->tSptmKeyDown("P01");
  form->warehouseInBox()->setCode(kA);
  form->btnOKClick();
  EXPECT_EQ(messages->last(), "调出仓库与调入仓库不能相同！");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd"), 0);
}

// The dialog's checks against the sending warehouse's stock (red M 5, red L 3).
TEST_F(Kcdb, TheDialogHoldsEachCellToItsStock) {
  form->tSptmKeyDown("P01");
  auto& e = forms::get<TF_Kcdb_Sele>();
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, QString>> cells;
    QString message;
  };
  db().exec("UPDATE qmx_tkc SET t_sl=0 WHERE cm_sn=?", {kL});
  const Case cases[] = {
      {"equal to the stock passes", {{0, 1, "5"}}, ""},
      {"above the stock", {{0, 1, "6"}}, "调拨数量不能大于库存数量，重新输入！"},
      {"a cell without stock", {{0, 0, "1"}}, "库存为0不能调拨，重新输入！"},
      {"an emptied grid", {{0, 1, ""}}, "调拨数量必须大于0，重新输入！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    state::HandOver h{{state::editMode, QStringLiteral("kcdb")}, {state::curGoodsSn, QStringLiteral("P")}};
    const qint64 line = db().scalar("SELECT id FROM qmx_dbsp").toLongLong();
    e.setOpener({form->docNo(), form->entryDate(), kA, line, 0, 0});
    e.FormActivate();
    type(e, 0, 1, "");
    for (const auto& [r, col, t] : c.cells) type(e, r, col, t);
    e.btnOKClick();
    EXPECT_EQ(messages->last(), c.message);
  }
  EXPECT_DOUBLE_EQ(number("SELECT db_sl FROM qmx_dbsp"), 5);
  EXPECT_DOUBLE_EQ(number("SELECT db_zje FROM qmx_dbsp"), 50);

  // Hiding what has no stock clears the typed cells; showing brings every
  // size back (L, without stock now, is the first size column).
  type(e, 0, 1, "2");
  e.chkHide->setChecked(true);
  e.chkHideClick();
  EXPECT_TRUE(e.StringGridIn->isColumnHidden(1));
  EXPECT_FALSE(e.StringGridIn->isColumnHidden(2));
  EXPECT_EQ(e.tsl->text(), "0");
  e.chkHide->setChecked(false);
  e.chkHideClick();
  EXPECT_FALSE(e.StringGridIn->isColumnHidden(1));
}

// A pending transfer moved to yesterday takes that day's number with its
// lines and cells; an audited one stays where it is.
TEST_F(Kcdb, APendingTransferMovedToAnotherDayTakesThatDaysNumberWithItsRows) {
  settings::canChangeDocDate = true;
  const QString no = "DB2603050001";
  transfer(no, {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}});
  scripts["TF_ModiDate"] = [](QWidget& w) {
    auto& d = static_cast<TF_ModiDate&>(w);
    d.dateCg->setDate(QDate(2026, 3, 4));
    d.btnSaveClick();
  };
  form->tabs()->setCurrentIndex(1);
  PendingTab& tab = *form->pendingTab();
  ASSERT_EQ(tab.headerGrid()->recordCount(), 1);
  tab.btn_DateClick();
  const QString moved = text("SELECT gl_djh FROM qmx_kcdbd");
  EXPECT_TRUE(moved.startsWith("DB260304")) << moved.toStdString();
  EXPECT_EQ(text("SELECT db_dbrq FROM qmx_kcdbd"), "2026-03-04");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbsp WHERE gl_djh=?", {moved}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbspmx WHERE gl_djh=?", {moved}), 2);

  checkDj(moved);
  tab.btnSearch2Click();
  EXPECT_EQ(tab.headerGrid()->recordCount(), 0);
  const qint64 id = db().scalar("SELECT id FROM qmx_kcdbd").toLongLong();
  EXPECT_EQ(testsupport::userErrorText([&] {
              posting::DocumentStore::forPrefix(db(), "DB").changePendingDate(id, "2026-03-01");
            }),
            "该单据已审核，不能修改或删除！");
  testsupport::expectLedgersAgree(db());
}

// A product of one colour and one size added without a typed cell: its one
// cell takes the piece, so the line never goes without cells.
TEST_F(Kcdb, AOneCellProductFillsItsCellItself) {
  stocked("Q", 4, 6, {{"100001", "100001", 4}});  // 统一 / 均码, the default groups
  db().exec("UPDATE qmx_goods SET cmz_sn='100001', colorz_sn='100001' WHERE g_sn='Q'");
  auto& e = forms::get<TF_Kcdb_Sele>();
  state::HandOver h{{state::editMode, QStringLiteral("kcdb_add")}, {state::curGoodsSn, QStringLiteral("Q")}};
  e.setOpener({form->docNo(), form->entryDate(), kA, 0, 0, 0});
  e.FormActivate();
  EXPECT_EQ(e.tsl->text(), "1");
  e.btnOKClick();
  EXPECT_EQ(messages->last(), "");
  EXPECT_EQ(number("SELECT sum(t_sl) FROM qmx_tempspxfmx WHERE cm_sn='100001' AND color_sn='100001'"), 1);
  EXPECT_EQ(number("SELECT ts_sl FROM qmx_tempspxf"), 1);
}

TEST_F(Kcdb, TheBusinessAnalysisOpensThePendingTab) {
  state::openerTag = "yyfx";
  form->FormActivate();
  EXPECT_EQ(form->tabs()->currentIndex(), 1);
  EXPECT_TRUE(state::openerTag.isEmpty());
}

}  // namespace
