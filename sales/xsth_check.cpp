#include "sales/xsth_check.h"

#include <QLabel>

#include "sales/xsth.h"

namespace {

TF_Cgth_Check::Side customerSide() {
  TF_Cgth_Check::Side s;
  s.prefix = QStringLiteral("XT");
  s.partnerTable = QStringLiteral("qmx_khxx");
  s.partnerColumn = QStringLiteral("kh");
  s.settleText = QStringLiteral("余款记入应收帐款");
  s.salePrices = true;
  return s;
}

}  // namespace

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent) : TF_Cgth_Check(customerSide(), parent) {
  yfjeCaption->setText(QStringLiteral("应付金额："));
  sfjeCaption->setText(QStringLiteral("实付金额："));
  zhCaption->setText(QStringLiteral("付款账户："));
  partnerCaption->setText(QStringLiteral("客户名称："));
}
