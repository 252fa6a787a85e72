/*
 * Fits the shared audit dialog and the shared audit of a checked document to sales, by giving them
 * the XS prefix and the customer-side captions.
 */
#include "sales/spxs_check.h"

#include "sales/spxs.h"

bool auditCheckedSale(db::Database& db, qint64 headerId, const CheckValues& v, const posting::PostingContext& ctx) {
  return auditCheckedDocument(db, QStringLiteral("XS"), headerId, v, ctx);
}

DocumentCheckDialog::Side TF_Spxs_Check::sales() {
  Side s;
  s.prefix = QStringLiteral("XS");
  s.partners = PartnerPanel::customers();
  s.partnerCaption = QStringLiteral("客户名称：");
  s.payableCaption = QStringLiteral("应收金额：");
  s.paidCaption = QStringLiteral("实收金额：");
  s.accountCaption = QStringLiteral("收款账户：");
  s.settleModes = QStringLiteral("xs");
  s.salePrices = true;
  // The dialog gets the same function the entry form uses, so both ask about the prepayment by one
  // rule.
  s.beforeAudit = prepaymentAllows;
  return s;
}

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent) : DocumentCheckDialog(sales(), parent) {}
