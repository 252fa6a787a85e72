/*
 * Edits the average cost of one goods item, either in a single warehouse or everywhere. The opener
 * passes the row with setRow(), FormActivate() copies it into the fields, and btnOKClick() picks
 * the write by the row's warehouse code. The entered value is checked before the database is
 * touched.
 */
#include "stock/kccx/kccx_jj.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "stock/kccx/dialogparts.h"
#include "core/state/settings.h"
#include "masterdata/prices/rules/avgcostedit.h"
#include "platform/base/messages.h"
#include "platform/base/numberformat.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"

TF_Kccx_Jj::TF_Kccx_Jj(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kccx_Jj");
  setWindowTitle(QStringLiteral("修改当前库存均价"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (QLabel** l : {&gsn, &gname, &gkc, &gbz}) *l = new QLabel;
  QFont big = gkc->font();
  big.setPointSize(12);
  big.setBold(true);
  gkc->setFont(big);
  txjj = new grid::NumberEdit;
  txjj->setDecimalPlaces(2);
  txjj->setMaxLength(9);
  form->addRow(QStringLiteral("商品编号："), gsn);
  form->addRow(QStringLiteral("商品名称："), gname);
  form->addRow(QStringLiteral("所在仓库："), gkc);
  form->addRow(QStringLiteral("当前均价："), gbz);
  form->addRow(QStringLiteral("新均价："), txjj);
  root->addLayout(form);
  auto* note = new QLabel(QStringLiteral("商品均价由系统自动累计，用于计算销售毛利，不建议手工修改。"));
  note->setWordWrap(true);
  root->addWidget(note);
  kccx::addConfirmExitRow(root, this, [this] { btnOKClick(); }, [this] { btnCancelClick(); });
}

void TF_Kccx_Jj::FormActivate() {
  gsn->setText(row_.goodsSn);
  gname->setText(row_.goodsName);
  gkc->setText(row_.warehouseName);
  gbz->setText(num::plainNumber(row_.cost));
  // Starts from the present cost, selected in full below so that typing replaces it.
  txjj->setValue(row_.cost);
  txjj->setFocus();
  txjj->selectAll();
}

void TF_Kccx_Jj::btnOKClick() {
  const double cost = txjj->value();
  // Zero is accepted: 0 passes, while -0.01 is refused and the dialog stays open for another
  // entry.
  if (cost < 0) {
    msg::notify(QStringLiteral("商品均价不能为负数！"));
    return;
  }
  // accept() is the last step inside the guard, so a write that throws leaves the dialog open.
  ui::guard(this, [&] {
    auto& db = dm().db();
    if (row_.warehouseSn == QLatin1String("-1")) {
      avgcostedit::correctCostEverywhere(db, row_.goodsSn, cost);
    } else {
      // Should a goods item have several stock rows in the warehouse, the one with the lowest id
      // is corrected; with no row the id is null and correctCost() is skipped.
      const QVariant id = db.scalar("SELECT id FROM qmx_kcsp WHERE g_sn=? AND ck_sn=? ORDER BY id LIMIT 1",
                                    {row_.goodsSn, row_.warehouseSn});
      if (!id.isNull()) avgcostedit::correctCost(db, id.toLongLong(), cost, settings::amountDecimals);
    }
    accept();
  });
}
