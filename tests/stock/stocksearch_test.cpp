// The advanced-search dialogs of the stock queries: their lists, captions
// and what OK and Esc hand back.
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/codecombo.h"
#include "stock/bsby_cx.h"
#include "stock/cfkb_cx.h"
#include "stock/kcdb_cx.h"
#include "tests/stock/transfer_fixture.h"

namespace {

// Opens the search dialogs without a window around them and checks what they show and what they
// return. They take their input from global state when FormActivate runs: the setting csCgyh, the
// current role and the current operator. The answer comes back through state::formParam or the
// dialog's own getters. As those globals outlive a test, TearDown resets them.
class StockSearch : public TransferTest {
 protected:
  void TearDown() override {
    settings::resetDefaults();
    state::curOperatorSn.clear();
    state::curRoleSn.clear();
    state::formParam.clear();
    TransferTest::TearDown();
  }
};

TEST_F(StockSearch, WarehousesFollowTheOperatorsBinding) {
  struct Case {
    const char* what;
    const char* csCgyh;
    const char* role;
    QStringList warehouses;
  };
  const Case cases[] = {
      {"not bound", "0", "200001", {"所有仓库", "主仓库", "二号仓库"}},
      {"bound", "1", "200001", {"二号仓库"}},
      {"the administrator is never bound", "1", "100001", {"所有仓库", "主仓库", "二号仓库"}},
  };
  // Binds operator 300001 to the second warehouse. With csCgyh at 1 an ordinary role then sees
  // that warehouse alone, without the entry for all warehouses.
  db().exec("UPDATE qmx_ckxx SET ck_asn='300001,' WHERE ck_sn=?", {kB});
  db().exec("INSERT INTO qmx_role (r_sn, r_name) VALUES ('200001', '仓管')");
  TF_Kcdb_Cx dialog;
  for (const Case& c : cases) {
    settings::csCgyh = c.csCgyh;
    state::curRoleSn = c.role;
    state::curOperatorSn = "300001";
    // The same dialog is activated for each case, so activation must rebuild the lists; entries
    // left from the previous case would show up in the comparison.
    dialog.FormActivate();
    for (CodeCombo* combo : {dialog.comCk, dialog.comCk2}) {
      QStringList shown;
      for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
      EXPECT_EQ(shown, c.warehouses) << c.what;
      EXPECT_EQ(combo->currentIndex(), 0) << c.what;
    }
    EXPECT_EQ(dialog.comUser->itemText(0), "所有经办人") << c.what;
    EXPECT_EQ(dialog.comUser->code(), "-1") << c.what;
  }
}

TEST_F(StockSearch, OnlyTheTransferAndLossDialogsMarkAConfirmation) {
  TF_Kcdb_Cx transfer;
  TF_Bsby_Cx loss;
  TF_Cfkb_Cx split;
  // The split dialog stands last on purpose: formParam is cleared before each dialog, so its value
  // after the loop is what the split's OK left.
  for (StockSearchDialog* d : std::initializer_list<StockSearchDialog*>{&transfer, &loss, &split}) {
    state::formParam.clear();
    d->FormActivate();
    d->btnExitClick();
    EXPECT_TRUE(state::formParam.isEmpty()) << d->windowTitle().toStdString();
    d->btnOkClick();
  }
  EXPECT_EQ(state::formParam, "");  // the split's OK only closes
  transfer.btnOkClick();
  EXPECT_EQ(state::formParam, "1");
}

TEST_F(StockSearch, TheLossDialogReadsByItsKindAndKeepsItsTick) {
  TF_Bsby_Cx d;
  struct Case {
    int kind;
    const char *caption, *warehouse, *tick;
  };
  const Case cases[] = {{0, "库存报损查询", "报损仓库：", "只查询盘点报损商品"},
                        {1, "库存报溢查询", "报溢仓库：", "只查询盘点报溢商品"}};
  for (const Case& c : cases) {
    d.setKind(c.kind);
    d.FormActivate();
    EXPECT_EQ(d.windowTitle(), c.caption);
    EXPECT_EQ(d.ckname->text(), c.warehouse);
    EXPECT_EQ(d.chkPd->text(), c.tick);
    d.chkPd->setChecked(true);
  }
  // Activated again without setKind, the dialog must keep the tick set in the loop and report it
  // as 1.
  d.FormActivate();
  EXPECT_EQ(d.stocktakeOnly(), "1");
}

}  // namespace
