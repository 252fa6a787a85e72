#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "core/db/database.h"
#include "posting/store/documentstore.h"

// The lines of a stocktake as the count dialog, its picker and the save
// write them: each line keeps the book quantity and cost of the warehouse
// beside the count, each counted cell the stock of its colour and size.
namespace stock {

struct BookStock {
  double qty = 0;    // kc_sl
  double total = 0;  // kc_zsl
  double cost = 0;   // kc_cbj
};
BookStock bookStock(db::Database& db, const QString& goodsSn, const QString& warehouseSn);

// The difference's value, rounded when the shop rounds totals.
double countDifference(double cost, double counted, double book, std::optional<int> totalDecimals);

// The picker's scratch line of a counted goods: ts_dj the book stock shown,
// ts_sl the count, ts_taxdj the cost (ts_dzl 1 keeps
// it listed), ts_zje the difference's value, ts_je the
// book total; its counted cells. One transaction each.
qint64 addCountScratch(db::Database& db, const QString& goodsSn, const QString& warehouseSn, double bookShown,
                       double counted, const std::vector<posting::CellQty>& cells, const QString& operatorName,
                       std::optional<int> totalDecimals);
void updateCountScratch(db::Database& db, qint64 scratchId, double counted, const std::vector<posting::CellQty>& cells,
                        const QString& operatorName, std::optional<int> totalDecimals);

// A line of the document (entered or pending) takes a new count and its
// cells; `operatorName` set also takes the line over (a pending edit).
void updateCountLine(db::Database& db, qint64 lineId, double counted, const std::vector<posting::CellQty>& cells,
                     const QString& warehouseSn, const QString& operatorName, bool takeOver,
                     std::optional<int> totalDecimals);

// The operator's scratch lines into the document: the entered one (the
// number written under, fresh when another operator's lines hold it) or a
// pending one by number, whose header totals follow.
QString moveCountScratch(db::Database& db, const QString& docNo, const QString& date, const QString& warehouseSn,
                         const QString& operatorName);
void moveCountScratchToPending(db::Database& db, const QString& docNo, const QString& warehouseSn,
                               const QString& operatorName);

// The header's counted and book totals from its lines.
void updateCountTotals(db::Database& db, const QString& docNo);

// Every line and cell of a goods under the number, whoever entered them.
void deleteCountGoods(db::Database& db, const QString& docNo, const QString& goodsSn);

// The lines shown for the operator's entered count, one row a line with
// goods text and the difference (cysl).
db::ResultSet countLines(db::Database& db, const QString& docNo, const QString& operatorName);

struct CountTotals {
  double counted = 0, book = 0;
};
CountTotals countTotals(db::Database& db, const QString& docNo);

// The save of an entered count, one transaction: the guards checked again
// inside it, a fresh number when another operator's lines hold the shown
// one, the header with its totals. Returns the number saved under.
struct StocktakeSave {
  QString proposedNo, date, warehouseSn, handlerSn, note, operatorName;
};
QString saveStocktake(db::Database& db, const StocktakeSave& in);

}  // namespace stock
