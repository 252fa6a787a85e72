#pragma once
#include <QString>
#include <QVariant>
#include <vector>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"
#include "posting/ledgers/ledgersettings.h"

// The colour-and-size stock routines. `sizeTable` is the colour-and-size
// table of a document kind (documents::sizeTables()); any other name is
// refused with std::invalid_argument. Each routine that writes runs in the
// caller's transaction, or in one of its own when called outside one.
namespace posting {

// Adds (subtracts) every colour-and-size row of the document to its cell in
// the warehouse, creating missing cells, then brings g_kc and kc_sl into
// line with the cells.
void tempStockAdd(db::Database& db, const QString& sizeTable, const QString& docNo, const QString& warehouseSn);
void tempStockSub(db::Database& db, const QString& sizeTable, const QString& docNo, const QString& warehouseSn);
// g_kc of each goods of the document := the sum of its cells everywhere;
// kc_sl of its existing stock row in the warehouse := the warehouse's sum.
void syncStockFromTempStock(db::Database& db, const QString& sizeTable, const QString& docNo,
                            const QString& warehouseSn);

// The same with each row in its own warehouse (split and bundle rows).
void tempStockAddPerLine(db::Database& db, const QString& sizeTable, const QString& docNo);
void tempStockSubPerLine(db::Database& db, const QString& sizeTable, const QString& docNo);
void syncStockPerLine(db::Database& db, const QString& sizeTable, const QString& docNo);

// A stocktake's counts: every cell of a counted goods in the warehouse
// becomes 0, then each counted cell its count; the cancel puts back the
// counted cells' t_oldsl. Returns those cells as they were before, in id
// order, each with the lines (tid) of the rows that counted it.
struct StockCell {
  qint64 id;
  QVariant goods, size, colour, qty;
  std::vector<qint64> countedOn;
};
std::vector<StockCell> applyStocktake(db::Database& db, const QString& sizeTable, const QString& docNo,
                                      const QString& warehouseSn);
void restoreStocktakeQty(db::Database& db, const QString& sizeTable, const QString& docNo,
                         const QString& warehouseSn);

// Copies the document's cells into the colour-and-size ledger, each with
// the values of the goods-ledger row of its line.
void copyLedgerDetail(db::Database& db, const QString& sizeTable, const QString& docNo);

// The cells the document would take below zero, one line each, and the
// closing sentence with the verb; empty when nothing would. A cell without
// a stock row counts as 0.
QString negativeStockReport(db::Database& db, const QString& sizeTable, const QString& warehouseSn,
                            const QString& docNo, const QString& verb,
                            const LedgerSettings& settings = LedgerSettings::current());
// The audit's refusal of a kind whose cells leave the pending header's
// warehouse (its sending one): the shortage report with the kind's verb as
// UserError.
PostingFn shortageCheck(const QString& prefix);

}  // namespace posting
