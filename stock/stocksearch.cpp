/*
 * Builds a search dialog around a warehouse list and a handler list and ends it as accepted or
 * rejected. The constructor only lays out empty combos; FormActivate fills them, so their codes
 * mean something only after an activation. Rows added through fields() appear above the buttons,
 * because form_ enters the layout first.
 */
#include "stock/stocksearch.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "coreui/combofill.h"
#include "platform/ui/codecombo.h"
#include "stock/warehouses.h"

StockSearchDialog::StockSearchDialog(const QString& caption, const QString& warehouseLabel, QWidget* parent)
    : BaseDialog(parent) {
  setWindowTitle(caption);
  auto* lay = new QVBoxLayout(this);
  form_ = new QFormLayout;
  ckname = new QLabel(warehouseLabel);
  comCk = new CodeCombo;
  comUser = new CodeCombo;
  form_->addRow(ckname, comCk);
  form_->addRow(QStringLiteral("经 办 人："), comUser);
  lay->addLayout(form_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  lay->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &StockSearchDialog::btnOkClick);
  connect(exit, &QPushButton::clicked, this, &StockSearchDialog::btnExitClick);
}

void StockSearchDialog::FormActivate() {
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
  fillUserCombo(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
  // Only the handler list needs this: fillStockWarehouses already selects its own first item.
  if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

void StockSearchDialog::btnOkClick() { accept(); }

void StockSearchDialog::btnExitClick() { reject(); }
