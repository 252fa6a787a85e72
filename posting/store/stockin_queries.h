#pragma once
#include <QString>

#include "core/db/database.h"

namespace posting::followup {
struct Kind;
}

// What the stock-in and stock-out windows list besides their entry and
// pending documents: the sources (receipts, sales) still awaiting goods
// with their open lines, and the audited documents by document, by goods
// and line by line. Columns keep the kinds' own names; a summary sums the
// document's and the source's line quantities under those lines' names.
namespace posting {

struct StockInQuery {
  QString from;  // "yyyy-MM-dd"
  QString to;    // taken to the end of that day
  QString warehouseSn{};  // empty or "-1": every warehouse
  QString key{};          // number, partner name, short code or code (and note for sources)
  QString goodsKey{};     // goods code, name or short code
  // Non-empty: only warehouses bound to this operator code (ck_asn).
  QString boundOperatorSn{};
};

const followup::Kind& stockInKind();

// Audited sources still awaiting goods (not closed) dated in the range,
// newest first, with warehouse, handler and partner names.
db::ResultSet awaitingReceipts(db::Database& db, const StockInQuery& q, const followup::Kind& k = stockInKind());
// The source's lines still open, in line order, with the goods' columns.
db::ResultSet openLinesOf(db::Database& db, const QString& sourceNo, const followup::Kind& k = stockInKind());

// Audited documents in the range, newest first.
db::Statement stockInDocumentsQuery(const StockInQuery& q, const followup::Kind& k = stockInKind());
db::ResultSet stockInDocuments(db::Database& db, const StockInQuery& q, const followup::Kind& k = stockInKind());
// A document's lines with goods columns and their source line's quantity,
// in line order.
db::Statement stockInLinesQuery(const QString& docNo, const followup::Kind& k = stockInKind());
db::ResultSet stockInLines(db::Database& db, const QString& docNo, const followup::Kind& k = stockInKind());
// One row per goods moved: the source quantity (per source line once) and
// the quantity moved, with the goods' stock, by goods code.
db::Statement stockInSummaryQuery(const StockInQuery& q, const followup::Kind& k = stockInKind());
db::ResultSet stockInSummary(db::Database& db, const StockInQuery& q, const followup::Kind& k = stockInKind());
// Every audited line in the range, of one goods when `goodsSn` is given,
// in line order.
db::Statement stockInDetailQuery(const StockInQuery& q, const QString& goodsSn = {},
                                 const followup::Kind& k = stockInKind());
db::ResultSet stockInDetail(db::Database& db, const StockInQuery& q, const QString& goodsSn = {},
                            const followup::Kind& k = stockInKind());

}  // namespace posting
