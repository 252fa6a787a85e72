#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// What each salesperson sold: the sales and customer-return documents,
// the totals per goods and the ledger lines. The salesperson is a name
// (the ledger names salespeople so); empty: everybody.
namespace reports {

// The "查询" dialog's filters; they stay until it is confirmed again.
struct SalespersonFilter {
  QString warehouseName;  // empty: every warehouse
  enum Kind { AllKinds = 0, Sales = 1, Returns = 2, Payments = 3 } kind = AllKinds;
  QString customerSn;     // empty: every customer
};

// One row per audited sale or return of the period, newest first.
db::Statement salespersonDocuments(const db::Database& db, const stats::Filters& f, const QString& salesperson,
                                   const SalespersonFilter& r);
// The goods-ledger lines of one document, in their order.
db::Statement salespersonDocumentLines(const QString& number);
// Per goods: quantity, amounts and profit of the period.
db::Statement salespersonGoods(const db::Database& db, const stats::Filters& f, const QString& salesperson);
// One goods' ledger lines of the period, by number.
db::Statement salespersonGoodsLines(const db::Database& db, const stats::Filters& f, const QString& salesperson,
                                    const QString& goodsSn);
// The ledger lines of the period with the dialog's filters and the key.
db::Statement salespersonLines(const db::Database& db, const stats::Filters& f, const QString& salesperson,
                               const SalespersonFilter& r);

}  // namespace reports
