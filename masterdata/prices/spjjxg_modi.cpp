/*
 * Shows one stock row and takes a new average cost for it. The opener calls setRow before showing
 * the dialog; showEvent then runs FormActivate, which copies the row into the labels and the edit,
 * so a dialog shown again starts from the latest row. Confirming passes the row's id and the typed
 * value to avgcostedit::correctCost.
 */
#include "masterdata/prices/spjjxg_modi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "masterdata/prices/rules/avgcostedit.h"
#include "platform/base/numberformat.h"
#include "masterdata/prices/typedvalue.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"

TF_Spjjxg_Modi::TF_Spjjxg_Modi(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Spjjxg_Modi");
  setWindowTitle(QStringLiteral("修改当前库存均价"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  lblCode = new QLabel;
  lblName = new QLabel;
  lblWarehouse = new QLabel;
  lblCost = new QLabel;
  edtCost = new grid::NumberEdit;
  edtCost->setDecimalPlaces(3);
  acceptNumbersOnly(edtCost);
  form->addRow(QStringLiteral("商品编号："), lblCode);
  form->addRow(QStringLiteral("商品名称："), lblName);
  form->addRow(QStringLiteral("仓库名称："), lblWarehouse);
  form->addRow(QStringLiteral("当前均价："), lblCost);
  form->addRow(QStringLiteral("新均价："), edtCost);
  root->addLayout(form);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  for (QPushButton* b : {ok, exit}) {
    // Keeps Enter in the edit from pressing one of these buttons as the dialog's automatic
    // default.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  root->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Spjjxg_Modi::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  FormActivate();
}

void TF_Spjjxg_Modi::FormActivate() {
  lblCode->setText(row_.goodsSn);
  lblName->setText(row_.goodsName);
  lblWarehouse->setText(row_.warehouseName);
  lblCost->setText(num::plainNumber(row_.cost) + QStringLiteral("(元)"));
  // Five characters are enough to type a cost; a longer current cost is
  // still shown whole rather than cut.
  edtCost->setMaxLength(32767);
  // The wide limit set just before matters when the dialog is reused: a limit left from the last
  // row could cut this value.
  edtCost->setValue(row_.cost);
  // A text of 8 characters such as 1234.567 gives a limit of 8, one of 3 characters a limit of 5.
  edtCost->setMaxLength(std::max(5, int(edtCost->text().size())));
  edtCost->setFocus();
  edtCost->selectAll();
}

void TF_Spjjxg_Modi::btnOKClick() {
  ui::guard(this, [&] {
    avgcostedit::correctCost(dm().db(), row_.kcspId, typedValue(edtCost), settings::amountDecimals);
    // Reached only when the correction did not throw.
    accept();
  });
}
