/*
 * Connects purchase returns to the shared audit code: the functions pass the header on to
 * auditCheckedDocument, and the dialog gets its captions, supplier panel and prefix from
 * returns().
 */
#include "purchasing/cgth_check.h"

// Shorthand for the supplier side, with the prefix fixed to CT; the other overload takes it from
// the caller.
bool auditCheckedReturn(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx) {
  return auditCheckedDocument(db, QStringLiteral("CT"), headerId, v, ctx);
}

bool auditCheckedReturn(db::Database& db, const QString& prefix, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx) {
  return auditCheckedDocument(db, prefix, headerId, v, ctx);
}

DocumentCheckDialog::Side TF_Cgth_Check::returns() {
  Side s;
  s.prefix = QStringLiteral("CT");
  s.partners = PartnerPanel::suppliers();
  s.partnerCaption = QStringLiteral("供  货  商：");
  s.payableCaption = QStringLiteral("应收金额：");
  s.paidCaption = QStringLiteral("实收金额：");
  s.accountCaption = QStringLiteral("收款账户：");
  s.settleText = QStringLiteral("余款记入应付帐款");
  s.captionsHideWithAmounts = false;
  return s;
}

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent) : DocumentCheckDialog(returns(), parent) {}
