#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "core/db/database.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/stockin_followup.h"
#include "posting/kinds/stockin_posting.h"

// The lines of a stock-in as its line editor and picker write them: each
// names one purchase line by id2 and holds the colour x size cells taken in
// of it. Every write is one IMMEDIATE transaction. The stock-out's lines
// are the same over sales lines: pass its kind (posting/kinds/stockout_posting.h).
namespace posting {

// The purchase line a stock-in line receives, with what it ordered.
struct PurchaseLine {
  qint64 id2 = 0;
  QString receiptNo;
  QString goodsSn;
  double ordered = 0;   // jh_sl
  double received = 0;  // jh_rksl
};
// The audited receipt's line of that id2; nullopt when there is none.
std::optional<PurchaseLine> purchaseLineOf(db::Database& db, qint64 id2, const followup::Kind& k = stockInKind());

// What the purchase line ordered per colour x size.
std::vector<CellQty> orderedCells(db::Database& db, qint64 id2, const followup::Kind& k = stockInKind());
// Ordered less what every stock-in (pending or audited) holds of the same
// purchase line; cells left at 0 or below are left out.
std::vector<CellQty> openCells(db::Database& db, qint64 id2, const followup::Kind& k = stockInKind());

// The cells of a stock-in line and of a picker's scratch line, in id order.
std::vector<CellQty> cellsOfStockInLine(db::Database& db, qint64 lineId, const followup::Kind& k = stockInKind());
std::vector<CellQty> cellsOfStockInScratch(db::Database& db, qint64 scratchId);

// A stock-in line as the editor hands it over; the quantity is the sum of
// the cells.
struct StockInLine {
  QString deliveryDate;  // t_jhrq
  std::vector<CellQty> cells;
  double quantity() const;
};

// The operator's scratch line of the picker for the purchase line (the id2
// kept in the integer id3, the receipt in t_zp and t_ph); returns its id.
qint64 addStockInScratch(db::Database& db, const QString& operatorName, const PurchaseLine& p,
                         const StockInLine& line);
void updateStockInScratch(db::Database& db, qint64 scratchId, const StockInLine& line);

// Rewrites a stock-in line and replaces its cells. A line of a document
// already audited is refused; `takeOver` makes it the operator's (a pending
// document's line), and a pending header's total follows.
void updateStockInLine(db::Database& db, qint64 lineId, const QString& operatorName, const StockInLine& line,
                       bool takeOver, const followup::Kind& k = stockInKind());

// The open purchase lines (ordered above received and cancelled) of the
// audited receipts of the warehouse and supplier, goods active and not the
// placeholder, of one goods class when `classSn` is given; by receipt
// number and goods code. Columns id2, j_sn, g_sn, g_name, dw_name, gg_name,
// jh_sl, jh_rksl, g_jm, g_sptm, color_name.
db::ResultSet openPurchaseLines(db::Database& db, const QString& warehouseSn, const QString& supplierSn,
                                const QString& classSn = {}, const followup::Kind& k = stockInKind());

// True when the operator's scratch list or the document (its working or
// pending lines under the number) already holds the purchase line.
bool stockInHolds(db::Database& db, const QString& operatorName, qint64 id2, const QString& docNo,
                  const followup::Kind& k = stockInKind());

// The scratch lines of the operator with goods name and unit, by id.
db::ResultSet stockInScratchLines(db::Database& db, const QString& operatorName);
void deleteStockInScratch(db::Database& db, qint64 scratchId);

// Moves the operator's scratch lines with their cells into the document:
// the entry's working number (a fresh one of `date` when another
// operator's rows hold it), or with `headerId` a pending document, whose
// total follows. Lines of a purchase line the document holds already are
// left out. Returns the number the lines went under.
QString moveStockInScratch(db::Database& db, const QString& operatorName, const QString& docNo, const QString& date,
                           qint64 headerId = 0, const followup::Kind& k = stockInKind());

// Replaces the operator's working lines of the number with every open line
// of the receipt, each with the cells still open of its own purchase line
// (what any stock-in holds of it taken off); lines with nothing open are
// left out. Returns the number (a fresh one of `date` when another
// operator's rows hold it).
QString receiveWholeOrder(db::Database& db, const QString& operatorName, const QString& receiptNo,
                          const QString& docNo, const QString& date, const followup::Kind& k = stockInKind());

}  // namespace posting
