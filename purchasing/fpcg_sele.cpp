/*
 * Supplies the one set of keys and captions that the three supplier invoice dialogs share.
 */
#include "purchasing/fpcg_sele.h"

InvoiceDialogSide supplierInvoiceDialogs() {
  return {"ghs",          "qmx_ghsxx",     "ghs",        QStringLiteral("进货发票设置 "), QStringLiteral("增加进货发票"),
          QStringLiteral("修改进货发票"), QStringLiteral("采购发票设置"), QStringLiteral("供货商名称："),
          QStringLiteral("采购日期："),   QStringLiteral("所有供货商")};
}
