#pragma once
#include <QString>

#include "core/db/database.h"

// What the stock-in window lists besides its entry and pending documents:
// the receipts still awaiting goods with their open lines, and the audited
// stock-ins by document, by goods and line by line.
namespace posting {

struct StockInQuery {
  QString from;  // "yyyy-MM-dd"
  QString to;    // taken to the end of that day
  QString warehouseSn{};  // empty or "-1": every warehouse
  QString key{};          // number, supplier name, short code or code (and note for receipts)
  QString goodsKey{};     // goods code, name or short code
  // Non-empty: only warehouses bound to this operator code (ck_asn).
  QString boundOperatorSn{};
};

// Audited receipts still awaiting stock-in (j_crk 0) dated in the range,
// newest first, with warehouse, handler and supplier names.
db::ResultSet awaitingReceipts(db::Database& db, const StockInQuery& q);
// The receipt's lines still open, in line order, with the goods' columns.
db::ResultSet openLinesOf(db::Database& db, const QString& receiptNo);

// Audited stock-ins in the range, newest first.
db::ResultSet stockInDocuments(db::Database& db, const StockInQuery& q);
// A stock-in's lines with goods columns and what their purchase line
// ordered (jh_sl), in line order.
db::ResultSet stockInLines(db::Database& db, const QString& docNo);
// One row per goods taken in: ordered (per purchase line once) and taken
// in, with the goods' stock, by goods code.
db::ResultSet stockInSummary(db::Database& db, const StockInQuery& q);
// Every audited stock-in line in the range, of one goods when `goodsSn` is
// given, in line order.
db::ResultSet stockInDetail(db::Database& db, const StockInQuery& q, const QString& goodsSn = {});

}  // namespace posting
