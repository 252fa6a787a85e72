#include "stock/kcdb_cx.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/state.h"
#include "coreui/combofill.h"
#include "platform/ui/codecombo.h"
#include "stock/warehouses.h"

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("库存调拨高级查询"));
  auto* lay = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  comCk = new CodeCombo;
  comCk2 = new CodeCombo;
  comUser = new CodeCombo;
  form->addRow(QStringLiteral("调出仓库："), comCk);
  form->addRow(QStringLiteral("调入仓库："), comCk2);
  form->addRow(QStringLiteral("经 办 人："), comUser);
  lay->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  lay->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TF_Kcdb_Cx::btnOkClick);
  connect(exit, &QPushButton::clicked, this, &TF_Kcdb_Cx::btnExitClick);
}

void TF_Kcdb_Cx::FormActivate() {
  for (CodeCombo* c : {comCk, comCk2}) stock::fillStockWarehouses(c, QStringLiteral("所有仓库"));
  fillUserCombo(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
  if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

void TF_Kcdb_Cx::btnOkClick() {
  state::formParam = QStringLiteral("1");
  accept();
}

void TF_Kcdb_Cx::btnExitClick() { reject(); }
