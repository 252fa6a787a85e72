#include "coreui/documents/sided/returnform.h"

#include <QLineEdit>

#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "coreui/documents/documentform.h"
#include "platform/ui/codecombo.h"
#include "posting/linearith.h"

db::Row returnHeaderFields(const DocumentForm& form, double payable, double paid) {
  const documents::Header& h = form.store().kind().header;
  const double invoiced = posting::typedNumber(form.invoiceAmountBox()->text()).value_or(0);
  return {{h.payable, -payable},
          {h.paid, -paid},
          {h.settle, 1},
          {h.paidBack, 0},
          {h.account, form.accountBox()->currentText()},
          {h.invoiceNumber, form.invoiceNoBox()->text().trimmed()},
          {h.invoiceAmount, -invoiced},
          // Both returns keep the owing mark cleared.
          {QStringLiteral("th_qk"), 0}};
}

void addPendingLog(posting::SaveInput& in, const QString& what, int rows) {
  in.after.push_back([what, rows](db::Database& db, const QString& docNo) {
    writeLog(db, QStringLiteral("增加未审核") + what + docNo + QStringLiteral("，共") + QString::number(rows) +
                     QStringLiteral("种商品"));
  });
}
