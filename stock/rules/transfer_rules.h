#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// What the transfer window decides without a window: its save checks, the
// amount of a line by the shop's transfer price basis, the scan's stock
// rule and the statements of its query tab.
namespace stock {

// A line's amount: quantity x the transfer price, or x the goods' sale
// price when the basis (csDbdj) is "1"; rounded to the total decimals when
// totals are rounded (csZjews).
double transferAmount(double qty, double price, double salePrice, const QString& basis, bool roundTotal,
                      int totalDecimals);

// The save's checks in their order, each a UserError with its message.
struct TransferSave {
  int lines = 0;
  QString handlerSn, fromSn, toSn;
  QString fromName, toName;  // as the lists show them
};
void checkTransferSave(const TransferSave& s);

// Every line of the operator under the number holds its quantity, above
// 0, in its colour x size cells; UserError naming the first that does not.
void checkLinesHoldCells(db::Database& db, const QString& docNo, const QString& operatorName);

// A scanned cell with negative stock refused (csKc off): true when the
// warehouse holds some of that colour and size.
bool cellInStock(db::Database& db, const QString& goodsSn, const QString& sizeSn, const QString& colorSn,
                 const QString& warehouseSn);

// The query tab of audited transfers.
enum class QueryMode { Documents, Summary, Details, Cells };
struct QueryFilter {
  QString from, to;   // "yyyy-MM-dd"; the end takes its whole day
  QString key;        // number, sending warehouse code or name
  QString goodsKey;   // colour x size view: goods code, name or short code
  QString outSn, inSn, handlerSn;  // the advanced search; empty: any
  QString boundOperatorSn;         // non-empty: only warehouses bound to this operator
};
db::Statement transferQuery(QueryMode mode, const QueryFilter& f);
// The lower grids: the lines of one audited document, and the audited
// documents of the period holding one goods.
db::Statement transferLines(const QString& docNo);
db::Statement transfersOfGoods(const QString& goodsSn, const QueryFilter& f);

}  // namespace stock
