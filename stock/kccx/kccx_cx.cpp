/*
 * Builds the search dialog's controls once and puts them back to a neutral state at each
 * activation. The dialog runs no query itself: OK only accepts it, and the choices stay in its
 * public controls.
 */
#include "stock/kccx/kccx_cx.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "coreui/combofill.h"
#include "stock/kccx/dialogparts.h"
#include "platform/ui/codecombo.h"
#include "stock/rules/kccx_query.h"
#include "stock/warehouses.h"

TF_Kccx_Cx::TF_Kccx_Cx(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kccx_Cx");
  setWindowTitle(QStringLiteral("查找"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  comCk = new CodeCombo;
  tGhs = new CodeCombo;
  tGhs->setEditable(true);
  // Typed text can pick a supplier but is not added to the list as a new item.
  tGhs->setInsertPolicy(QComboBox::NoInsert);
  comKc = new QComboBox;
  comKc->addItem(QString());
  comKc->addItems(kccx::comparisons());
  tkc = new QSpinBox;
  tkc->setRange(-999999999, 999999999);
  form->addRow(QStringLiteral("仓库："), comCk);
  form->addRow(QStringLiteral("供货商："), tGhs);
  auto* level = new QHBoxLayout;
  level->addWidget(comKc);
  level->addWidget(tkc, 1);
  form->addRow(QStringLiteral("库存量："), level);
  root->addLayout(form);
  kccx::addConfirmExitRow(root, this, [this] { btnOkClick(); }, [this] { reject(); });
}

void TF_Kccx_Cx::FormActivate() {
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
  fillCodeComboWhere(tGhs, "qmx_ghsxx", "ghs_name", "ghs_sn", "id", {"where ghs_forbid=0", {}}, QString());
  // Must follow the fill, so that the blank item lands at index 0; the insert shifts the current
  // item, so index 0 is then selected explicitly.
  tGhs->insertItem(0, QString());
  tGhs->setCurrentIndex(0);
  comKc->setCurrentIndex(0);
  tkc->setValue(0);
  tGhs->setFocus();
}
