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
#include "reports/sales/filterdialog.h"

namespace {
const QString kAllWarehouses = QStringLiteral("所有仓库");
const QString kAllStaff = QStringLiteral("所有员工");
}  // namespace

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Spxstj_Cx"));
  setWindowTitle(QStringLiteral("过滤"));
  comCk = new QComboBox;
  comDj = new QComboBox;
  comDj->addItems({QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单")});
  comUser = new QComboBox;
  QPushButton* ok = layOutFilterDialog(
      *this, {{QStringLiteral("仓库："), comCk}, {QStringLiteral("单据类型："), comDj}, {QStringLiteral("业务员："), comUser}});
  connect(ok, &QPushButton::clicked, this, [this] { confirmKey(); });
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
