/*
 * Sets up the shared goods sales query dialog for the salesperson statistics and turns its choice
 * into a SalespersonFilter. Warehouse and customer come from chosen(), the document kind straight
 * from the combo.
 */
#include "reports/salesperson/ywyxstj_cx.h"

#include <QComboBox>

// The salesperson is the screen's own combo: the dialog has no staff field.
TF_Ywyxstj_Cx::TF_Ywyxstj_Cx(QWidget* parent)
    : TF_Spxstj_Cx({.objectName = QStringLiteral("TF_Ywyxstj_Cx"),
                    .title = QStringLiteral("查询"),
                    .fields = {Field::Warehouse, Field::Kind, Field::Partner},
                    .kinds = {QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单"),
                              QStringLiteral("付款单")},
                    .staffFlag = QStringLiteral("u_xs"),
                    .allStaff = QStringLiteral("所有员工"),
                    .customers = true,
                    .partnerCaption = QStringLiteral("客户：")},
                   parent) {}

reports::SalespersonFilter TF_Ywyxstj_Cx::salespersonFilter() const {
  const reports::SaleRowFilter f = chosen();
  reports::SalespersonFilter out;
  out.warehouseName = f.warehouseName;
  out.customerSn = f.customerSn;
  // The index is cast to the enum, so .kinds above and Kind must keep the same order: choosing 付款单
  // gives 3.
  out.kind = reports::SalespersonFilter::Kind(comDj->currentIndex());
  return out;
}
