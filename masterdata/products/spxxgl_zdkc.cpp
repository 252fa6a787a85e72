/*
 * Asks for one stock floor and writes it to the products selected in the product list. Each time
 * the dialog is shown, FormActivate resets the value and counts the selection again. Confirming
 * passes the ids to goodsbatch::setStockFloor, runs the list's selectGoods and closes the dialog.
 * The opener has to set list before showing it.
 */
#include "masterdata/products/spxxgl_zdkc.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/products/rules/goodsbatch.h"
#include "masterdata/products/spxxgl.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

TF_Spxxgl_Zdkc::TF_Spxxgl_Zdkc(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("批量设置库存下限"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edtZdkc = new QDoubleSpinBox;
  edtZdkc->setDecimals(2);
  edtZdkc->setRange(-99999.99, 999999.99);  // at most 9 characters
  form->addRow(QStringLiteral("库存下限："), edtZdkc);
  root->addLayout(form);
  lblCount = new QLabel;
  root->addWidget(lblCount);
  root->addWidget(new QLabel(QStringLiteral("请确认无误后点击“确认”按钮。")));
  auto* bar = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确认(F5)"));
  auto* quit = new QPushButton(QStringLiteral("退出(Esc)"));
  bar->addStretch();
  bar->addWidget(ok);
  bar->addWidget(quit);
  root->addLayout(bar);
  ui::connectGuarded(ok, &QPushButton::clicked, this, &TF_Spxxgl_Zdkc::btnOkClick);
  connect(quit, &QPushButton::clicked, this, [this] { closeKey(); });
}

void TF_Spxxgl_Zdkc::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Spxxgl_Zdkc::FormActivate() {
  edtZdkc->setValue(0);
  lblCount->setText(QStringLiteral("选择商品个数：") + QString::number(list ? list->selectedIds().size() : 0));
}

// Leaving without a change also empties state::curGoodsSn; the accept path does not touch it.
void TF_Spxxgl_Zdkc::closeKey() {
  state::curGoodsSn.clear();
  reject();
}

void TF_Spxxgl_Zdkc::btnOkClick() {
  // Without a list nothing is asked. A refusal returns with the dialog still open and the typed
  // value kept.
  if (!list || !msg::ask(QStringLiteral("您确定要修改选中商品的最低库存吗！"))) return;
  // The ids are read from the list at this moment, not from the count FormActivate showed.
  const int n = goodsbatch::setStockFloor(dm().db(), list->selectedIds(), edtZdkc->value());
  list->selectGoods();
  msg::notify(QStringLiteral("成功修改：") + QString::number(n) + QStringLiteral("  个商品信息。"));
  accept();
}
