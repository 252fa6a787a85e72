#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"
#include "core/documents/documents.h"
#include "posting/audit/dispatch.h"

// The posting of an audited sale (XS) into the cash journal, the customer's
// receivable, the invoice ledger, the expense journal, the goods ledger
// with its colour-and-size detail, stock, cost and month rows. The back
// office and the till audit through the store's audit bracket.
namespace posting {

// The audited header of a sale or customer return, joined to its handler,
// customer and warehouse, as its posting reads it once.
struct SalesHeader {
  const documents::TDocKind& kind;
  QString docNo;
  PostingContext ctx;
  db::ResultSet row;

  QString text(const char* column) const { return row.text(0, QString::fromLatin1(column)); }
  double number(const char* column) const { return row.number(0, QString::fromLatin1(column)); }
  // The document date as stored: with its time where the sale has one.
  QString date() const { return row.text(0, kind.header.date); }
  QString customer() const { return row.text(0, kind.header.partner); }
  QString warehouse() const { return row.text(0, kind.header.warehouse); }
  QString handlerSn() const { return row.text(0, kind.header.handler); }
};

// Refuses with a UserError, before anything is written, a document that is
// not audited, a number that two audited headers share, one already in the
// goods ledger, and a header whose handler, customer or warehouse row is
// missing.
SalesHeader readSalesHeader(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                            const PostingContext& ctx);

// The rows every sale and return writes beside its goods: the receipt (or
// refund) row of the cash journal under `cashKind`, the receivable row
// owed `due`, and the invoice row when the invoice ledger is in use.
struct SalesMoney {
  QString cashKind;  // xj_dlx
  double due = 0;    // k_yfje, fp_yfje
  double paid = 0;   // xj_je, k_sfje, fp_sfje
  double invoiced = 0;
  QString invoiceNo;
  QString account;
  QString note;
};
void postSalesMoney(db::Database& db, const SalesHeader& h, const SalesMoney& money);

// The stock of one goods-ledger row of a sale or return: book stock and the
// sold quantity by the row's quantity, current stock and g_kc by `issued`,
// a missing stock row created at the row's cost, g_xspl + 1, then the
// replay from the row.
void moveSoldStock(db::Database& db, const SalesHeader& h, qint64 ledgerId, const QString& goods, double qty,
                   double issued, double cost);

// One goods-ledger row of the document with its quantity, the quantity
// issued with it and its cost.
struct SoldRow {
  qint64 ledgerId = 0;
  QString goods{};
  double qty = 0;
  double issued = 0;
  double cost = 0;
};
// moveSoldStock for each row in order, leaving every row as that does. Rows
// of distinct goods are moved together in a few statements; a document that
// names a goods twice goes row by row, each building on the one before.
void moveSoldStocks(db::Database& db, const SalesHeader& h, const std::vector<SoldRow>& rows);

// Posts the audited sale. Runs in the caller's transaction (the audit
// frame's) or in one of its own.
void auditSales(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerSalesPostings(PostingRegistry& registry);

}  // namespace posting
