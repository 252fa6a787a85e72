#include "reports/sales/spxstj_cx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "coreui/combofill.h"
#include "coreui/stats/rules/conditions.h"

namespace {
const QString kAllWarehouses = QStringLiteral("所有仓库");
const QString kAllStaff = QStringLiteral("所有员工");
}  // namespace

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Spxstj_Cx"));
  setWindowTitle(QStringLiteral("过滤"));
  auto* root = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  comCk = new QComboBox;
  comDj = new QComboBox;
  comDj->addItems({QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单")});
  comUser = new QComboBox;
  g->addWidget(new QLabel(QStringLiteral("仓库：")), 0, 0);
  g->addWidget(comCk, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("单据类型：")), 1, 0);
  g->addWidget(comDj, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("业务员：")), 2, 0);
  g->addWidget(comUser, 2, 1);
  root->addLayout(g);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { confirmKey(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Spxstj_Cx::FormActivate() {
  confirmed_ = false;
  // The same warehouses as the screen's combo: a bound operator's own.
  comCk->clear();
  if (!stats::operatorBound()) comCk->addItem(kAllWarehouses);
  const db::ResultSet rows = dm().db().query(stats::warehouseChoices(dm().db()));
  for (int r = 0; r < rows.size(); ++r) comCk->addItem(rows.text(r, "ck_name"));
  comDj->setCurrentIndex(0);
  fillUserCombo(comUser, QStringLiteral("u_xs"), kAllStaff);
}

void TF_Spxstj_Cx::confirmKey() {
  confirmed_ = true;
  accept();
}

reports::SaleRowFilter TF_Spxstj_Cx::chosen() const {
  reports::SaleRowFilter f;
  if (comCk->currentText() != kAllWarehouses) f.warehouseName = comCk->currentText();
  if (comUser->currentIndex() > 0) f.salesperson = comUser->currentText();
  f.kind = reports::SaleRowFilter::Kind(comDj->currentIndex());
  return f;
}
