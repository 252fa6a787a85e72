/*
 * Sets up the shared partner filter dialog for sales documents, and chosen() turns its controls
 * into the SaleRowFilter that the statistics screen stores.
 */
#include "reports/sales/spxstj_cx.h"

#include <QComboBox>

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent)
    : TF_Spxstj_Cx({.objectName = QStringLiteral("TF_Spxstj_Cx"),
                    .title = QStringLiteral("过滤"),
                    .fields = {Field::Warehouse, Field::Kind, Field::Staff, Field::Partner},
                    .kinds = {QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单")},
                    .staffFlag = QStringLiteral("u_xs"),
                    .allStaff = QStringLiteral("所有员工"),
                    .customers = true,
                    .partnerCaption = QStringLiteral("客户：")},
                   parent) {}

TF_Spxstj_Cx::TF_Spxstj_Cx(const Config& config, QWidget* parent) : PartnerFilterDialog(config, parent) {}

reports::SaleRowFilter TF_Spxstj_Cx::chosen() const {
  reports::SaleRowFilter f;
  f.warehouseName = warehouseName();
  f.salesperson = staffName();
  // The list index is cast straight to Kind, so the order of kinds in the constructor must match
  // the enumerators; index 2, for instance, is "退货单".
  f.kind = reports::SaleRowFilter::Kind(comDj->currentIndex());
  f.customerSn = partnerSn();
  return f;
}
