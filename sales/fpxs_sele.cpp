/*
 * Builds the positional list of keys and captions that the three sales invoice dialogs share.
 */
#include "sales/fpxs_sele.h"

InvoiceDialogSide customerInvoiceDialogs() {
  return {"kh",           "qmx_khxx",      "kh",         QStringLiteral("销售发票设置"), QStringLiteral("增加销售发票"),
          QStringLiteral("修改销售发票"), QStringLiteral("销售发票设置"), QStringLiteral("客户名称："),
          QStringLiteral("销售日期："),   QStringLiteral("所有客户")};
}
