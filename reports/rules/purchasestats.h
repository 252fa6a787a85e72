#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// The statements of the goods and buyer purchase statistics: purchases are
// the ledger rows of kinds cj and ct summed together (returns are stored
// negative). Ledger rows are alias l, their goods g, their supplier s.
namespace reports {

// The search dialog's filters; they count for the one run after it.
struct PurchaseRowFilter {
  QString supplierSn;    // picked from the list; empty: see supplierText
  QString supplierText;  // part of the supplier's code, short code or name
  QString handler;       // u_name, empty: everybody
  QString warehouseSn;   // empty: every warehouse
  enum Kind { AllKinds = 0, ReceiptsOnly = 1, ReturnsOnly = 2, Payments = 3 } kind = AllKinds;
};

// The goods purchase statistics: the ledger lines, one row per goods, one
// per goods class (a class with its sub-classes; no key, no dialog) and the
// lowest receipt price per goods and supplier.
db::Statement purchaseLines(const db::Database& db, const stats::Filters& f, const PurchaseRowFilter& r);
db::Statement purchaseGoods(const db::Database& db, const stats::Filters& f, const PurchaseRowFilter& r);
db::Statement purchaseClasses(const db::Database& db, const stats::Filters& f);
db::Statement purchasePrices(const db::Database& db, const stats::Filters& f, const PurchaseRowFilter& r);

// The buyer purchase statistics. `buyer` is the screen's combo (u_name,
// empty: all); the dialog's buyer, supplier, kind and warehouse come in r.
db::Statement buyerDocuments(const db::Database& db, const stats::Filters& f, const QString& buyer,
                             const PurchaseRowFilter& r);
// The lines of one listed receipt (CJ) or return (CT), by the kind's tables.
db::Statement buyerDocumentLines(const db::Database& db, const QString& docNo);
db::Statement buyerLines(const db::Database& db, const stats::Filters& f, const QString& buyer,
                         const PurchaseRowFilter& r);
db::Statement buyerGoods(const db::Database& db, const stats::Filters& f, const QString& buyer,
                         const PurchaseRowFilter& r);

}  // namespace reports
