// The split and bundle window through its widgets: a split entered with
// the line dialog and saved for audit at once, then found on its query tab
// and cancelled; a bundle left pending and audited from its pending tab.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "core/state/settings.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/combobox.h"
#include "stock/cfkb/cfkb.h"
#include "stock/cfkb/cfkb_sele.h"
#include "stock/cfkb_cx.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "sales/modidate.h"
#include "core/state/state.h"
#include "tests/cfkb/cfkb_fixture.h"

namespace {

class CfkbForm : public CfkbTest {
 protected:
  void SetUp() override {
    CfkbTest::SetUp();
    state::curRoleSn = state::kAdminRole;
    settings::canSeeCost = true;
    settings::csKc = "0";
    db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
    db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('G1', ?)", {kM});
    stocked("S", 5, 10, {{kRed, kM, 5}});
    stocked("C1", 4, 10, {{kRed, kM, 4}});
    shirt("X");
    shirt("K");
    db().exec("UPDATE qmx_goods SET colorz_sn='C1', cmz_sn='G1'");
  }
  void TearDown() override {
    settings::csShdj.clear();
    CfkbTest::TearDown();
  }
  static void choose(QComboBox* c, const QString& code) {
    for (int i = 0; i < c->count(); ++i)
      if (comboCode(c, i) == code) c->setCurrentIndex(i);
  }
  // One line through the line dialog, as 新增商品 opens it.
  void pickLine(TF_Cfkb::Entry& e, const QString& goods, const QString& wh, double qty, const QString& price = {}) {
    TF_Cfkb_Sele d;
    d.prepare(e.prefix, e.gldjh->text(), e.date->date().toString("yyyy-MM-dd"), e.goodsSn);
    choose(d.comCk, wh);
    d.tsp->setText(goods);
    d.takeGoods();
    if (!price.isEmpty()) d.tdj->setText(price);
    ASSERT_TRUE(d.model->setData(d.model->index(1, 1), QString::number(qty), Qt::EditRole));
    d.btnOKClick();
    ASSERT_TRUE(d.added) << messages->last().toStdString();
    e.gldjh->setText(d.docNo);
  }
  void header(TF_Cfkb::Entry& e, const QString& goods, const QString& wh, const QString& qty, TF_Cfkb& form) {
    choose(e.comCk, wh);
    e.tsp->setText(goods);
    form.takeGoods(e);
    e.tsl->setText(qty);
    form.quantityChanged(e);
  }
};

TEST_F(CfkbForm, ASplitAcrossTwoWarehousesIsSavedAuditedFoundAndCancelled) {
  settings::csShdj = "1";
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb::Entry& e = form.split;
  header(e, "S", kA, "3", form);
  EXPECT_EQ(e.kcSl->text(), "5");  // the stock of the chosen colour and size
  EXPECT_EQ(e.zje->text(), "30");
  pickLine(e, "X", kB, 2, "12");
  form.openLines(e);
  e.tsl->setText("6");
  messages->answer(msg::Answer::Yes);
  form.btnOkClick(e);
  EXPECT_EQ(messages->last(), "拆分数量不允许大于库存数量！");
  e.tsl->setText("3");
  form.quantityChanged(e);
  messages->answer(msg::Answer::Yes);
  form.btnOkClick(e);
  EXPECT_TRUE(messages->last().startsWith("单据保存后将直接审核")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfd WHERE cf_status=1"), 1);
  EXPECT_DOUBLE_EQ(cell("X", kB, kM), 2);
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy"), -6);
  testsupport::expectLedgersAgree(db());

  form.tabs->setCurrentIndex(4);
  ASSERT_EQ(form.splits.headers->recordCount(), 1);
  form.cancelAudit(form.splits);
  EXPECT_EQ(form.splits.headers->recordCount(), 0);
  form.tabs->setCurrentIndex(2);
  EXPECT_EQ(form.pendingSplits.headers->recordCount(), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(CfkbForm, ABundleLeftPendingIsAuditedFromItsPendingTab) {
  settings::csShdj = "0";
  TF_Cfkb form;
  form.FormActivate();
  form.tabs->setCurrentIndex(1);
  TF_Cfkb::Entry& e = form.bundle;
  header(e, "K", kB, "2", form);
  pickLine(e, "C1", kA, 2);
  form.openLines(e);
  EXPECT_EQ(e.zje->text(), "20");
  EXPECT_EQ(e.kcCbj->text(), "10");
  messages->answer(msg::Answer::Yes);
  form.btnOkClick(e);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kbd WHERE kb_status=0 AND kb_cbj=10"), 1);
  form.tabs->setCurrentIndex(3);
  ASSERT_EQ(form.pendingBundles.headers->recordCount(), 1);
  messages->answer(msg::Answer::Yes);
  form.auditSelected(form.pendingBundles);
  EXPECT_EQ(form.pendingBundles.headers->recordCount(), 0);
  EXPECT_DOUBLE_EQ(cell("K", kB, kM), 2);
  EXPECT_DOUBLE_EQ(cell("C1", kA, kM), 2);
  testsupport::expectLedgersAgree(db());
}

TEST_F(CfkbForm, TheAdvancedSearchFiltersBothQueryTabsAndOutlivesTheWindow) {
  lines("CF", "CF26030510001", {{"X", 1, 10, kB}});
  auto in = CfkbTest::header("CF", "CF26030510001", "S", 1, 10);
  in.auditAtOnce = true;
  ASSERT_TRUE(stock::saveCfkb(db(), in, ctx).audited);
  QString warehouse = kB;
  windowing::setModalRunner([&](QWidget& w) {
    if (auto* cx = qobject_cast<TF_Cfkb_Cx*>(&w)) choose(cx->comCk, warehouse);
  });
  {
    TF_Cfkb form;
    form.FormActivate();
    form.tabs->setCurrentIndex(4);
    form.splits.from->setDate(QDate(2026, 3, 1));
    form.splits.to->setDate(QDate(2026, 3, 31));
    form.search(form.splits);
    ASSERT_EQ(form.splits.headers->recordCount(), 1);
    form.advancedSearch(form.bundles);  // chosen on the other tab, left with Esc
    form.search(form.splits);
    EXPECT_EQ(form.splits.headers->recordCount(), 0);
  }
  TF_Cfkb again;
  again.FormActivate();
  again.splits.from->setDate(QDate(2026, 3, 1));
  again.splits.to->setDate(QDate(2026, 3, 31));
  again.search(again.splits);
  EXPECT_EQ(again.splits.headers->recordCount(), 0);
  warehouse = "-1";  // 所有仓库
  again.advancedSearch(again.splits);
  EXPECT_EQ(again.splits.headers->recordCount(), 1);
  windowing::setModalRunner(nullptr);
}

TEST_F(CfkbForm, ThePendingDateChangeMovesTheDocumentToTheNumberOfItsNewDate) {
  lines("CF", "CF26030510001", {{"X", 1, 10, kB}});
  stock::saveCfkb(db(), CfkbTest::header("CF", "CF26030510001", "S", 1, 10), ctx);
  windowing::setModalRunner([](QWidget& w) {
    if (auto* d = qobject_cast<TF_ModiDate*>(&w)) {
      d->dateCg->setDate(QDate(2026, 3, 8));
      d->btnSaveClick();
    }
  });
  TF_Cfkb form;
  form.FormActivate();
  form.tabs->setCurrentIndex(2);
  form.changeDate(form.pendingSplits);
  windowing::setModalRunner(nullptr);
  EXPECT_EQ(text("SELECT gl_djh FROM qmx_cfd"), "CF26030810001");
  EXPECT_EQ(text("SELECT cf_cfrq FROM qmx_cfd"), "2026-03-08");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE gl_djh='CF26030810001'"), 2);
}

TEST_F(CfkbForm, TheLineDialogHoldsAComponentToItsCellStock) {
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb_Sele d;
  d.prepare("KB", form.bundle.gldjh->text(), "2026-03-05", "K");
  choose(d.comCk, kA);
  d.tsp->setText("C1");
  d.takeGoods();
  d.model->setData(d.model->index(1, 1), "5", Qt::EditRole);
  d.btnOKClick();
  EXPECT_FALSE(d.added);
  EXPECT_EQ(messages->last(), "捆绑数量不允许大于库存数量！");
}

}  // namespace
