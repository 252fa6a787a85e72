#include "reports/salesperson/ywyxstj_cx.h"

#include <QComboBox>
#include <QLabel>

TF_Ywyxstj_Cx::TF_Ywyxstj_Cx(QWidget* parent) : TF_Spxstj_Cx(parent) {
  setObjectName(QStringLiteral("TF_Ywyxstj_Cx"));
  setWindowTitle(QStringLiteral("查询"));
  comDj->addItem(QStringLiteral("付款单"));
  comUser->hide();
  for (QLabel* l : findChildren<QLabel*>())
    if (l->text() == QStringLiteral("业务员：")) l->hide();
}

reports::SalespersonFilter TF_Ywyxstj_Cx::salespersonFilter() const {
  const reports::SaleRowFilter f = chosen();
  reports::SalespersonFilter out;
  out.warehouseName = f.warehouseName;
  out.customerSn = f.customerSn;
  out.kind = reports::SalespersonFilter::Kind(comDj->currentIndex());
  return out;
}
