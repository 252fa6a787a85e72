/*
 * Sets up the shared partner filter dialog for suppliers and turns its choices into a
 * PurchaseRowFilter. The buyer variant differs only in its object name and an extra document kind.
 */
#include "reports/purchase/spcgtj_cx.h"

#include <QComboBox>

namespace {

// The base class needs its configuration before any member of the subclass exists, so a free
// function builds it.
PartnerFilterDialog::Config config(const QString& objectName, bool withPayments) {
  using F = PartnerFilterDialog::Field;
  QStringList kinds{QStringLiteral("所有单据"), QStringLiteral("进货单"), QStringLiteral("退货单")};
  // Appended last, the payment entry takes index 3 and leaves 0, 1 and 2 unchanged.
  if (withPayments) kinds << QStringLiteral("付款单");
  return {.objectName = objectName,
          .title = QStringLiteral("查找"),
          .fields = {F::Warehouse, F::Staff, F::Kind, F::Partner},
          .kinds = kinds,
          .staffFlag = QStringLiteral("u_cg"),
          .allStaff = QStringLiteral("所有业务员"),
          .customers = false,
          .partnerCaption = QStringLiteral("供货商：")};
}

}  // namespace

TF_Spcgtj_Cx::TF_Spcgtj_Cx(QWidget* parent) : TF_Spcgtj_Cx(QStringLiteral("TF_Spcgtj_Cx"), false, parent) {}

TF_Spcgtj_Cx::TF_Spcgtj_Cx(const QString& objectName, bool withPayments, QWidget* parent)
    : PartnerFilterDialog(config(objectName, withPayments), parent) {}

reports::PurchaseRowFilter TF_Spcgtj_Cx::chosen() const {
  reports::PurchaseRowFilter f;
  f.supplierSn = partnerSn();
  // Typed text counts only without a picked supplier, so the filter never holds both.
  if (f.supplierSn.isEmpty()) f.supplierText = partnerText();
  f.handler = staffName();
  // The index is cast straight to Kind, so the list's order must follow the enum: choosing "退货单"
  // gives 2.
  f.kind = reports::PurchaseRowFilter::Kind(comDj->currentIndex());
  f.warehouseSn = warehouseSn();
  return f;
}

TF_Ywycgtj_Cx::TF_Ywycgtj_Cx(QWidget* parent) : TF_Spcgtj_Cx(QStringLiteral("TF_Ywycgtj_Cx"), true, parent) {}
