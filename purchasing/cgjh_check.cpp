/*
 * Binds the shared audit routine and its dialog to purchase receipts; both use the prefix CJ and
 * must keep the same one.
 */
#include "purchasing/cgjh_check.h"

bool auditCheckedReceipt(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                         const posting::PostingContext& ctx) {
  return auditCheckedDocument(db, QStringLiteral("CJ"), headerId, v, ctx);
}

// Static because the constructor needs the result before the base dialog exists.
DocumentCheckDialog::Side TF_Cgjh_Check::receipts() {
  Side s;
  s.prefix = QStringLiteral("CJ");
  s.partners = PartnerPanel::suppliers();
  s.partnerCaption = QStringLiteral("供  货  商：");
  s.payableCaption = QStringLiteral("应付金额：");
  s.paidCaption = QStringLiteral("实付金额：");
  s.accountCaption = QStringLiteral("付款账户：");
  s.settleModes = QStringLiteral("cg");
  s.staysOnRefusal = true;
  return s;
}

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent) : DocumentCheckDialog(receipts(), parent) {}
