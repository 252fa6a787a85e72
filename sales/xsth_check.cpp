/*
 * Sets up the shared audit dialog for paying a customer back: customers as partners, sale prices,
 * paying-out captions, and captions that stay visible when the amounts are hidden.
 */
#include "sales/xsth_check.h"

DocumentCheckDialog::Side TF_Xsth_Check::returns() {
  Side s;
  s.prefix = QStringLiteral("XT");
  s.partners = PartnerPanel::customers();
  s.partnerCaption = QStringLiteral("客户名称：");
  s.payableCaption = QStringLiteral("应付金额：");
  s.paidCaption = QStringLiteral("实付金额：");
  s.accountCaption = QStringLiteral("付款账户：");
  s.settleText = QStringLiteral("余款记入应收帐款");
  s.salePrices = true;
  s.captionsHideWithAmounts = false;
  return s;
}

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent) : DocumentCheckDialog(returns(), parent) {}
