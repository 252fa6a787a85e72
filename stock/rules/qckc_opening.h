#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "core/matrix/colorsizematrix.h"
#include "posting/ledgers/ledgersettings.h"

// The opening stock of a goods in a warehouse, without a window: its
// colour x size grid, the entry and its change, and the bulk deletion.
// Each entry, change and deleted goods is one write transaction.
namespace stock {

// The goods' colour group (rows) and size group (columns) by code.
void openingGrid(db::Database& db, const QString& goodsSn, matrix::ColorSizeMatrix& m);
// The same filled from its colour-and-size stock in the warehouse.
void openingGridOf(db::Database& db, const QString& goodsSn, const QString& warehouseSn, matrix::ColorSizeMatrix& m);

// Business of the goods in the warehouse that forbids a change: a ledger
// row with a number.
bool openingHasBusiness(db::Database& db, const QString& goodsSn, const QString& warehouseSn);

struct OpeningEntry {
  QString goodsSn, warehouseSn;
  const matrix::ColorSizeMatrix* grid = nullptr;  // every cell is stored, empty ones as 0
  double cost = 0;
  bool change = false;  // a change of the existing entry, else a new one
  QString today;        // "yyyy-MM-dd"
  QString operatorName, defaultUserName;
};
// Writes the entry: the stock row, the goods' totals and prices, the
// current month's row, the "qc" ledger row "期初建账" dated 1 January five
// years back, every cell and the colour-and-size ledger. Refused with
// "当前仓库中已存在该商品，不能重复建账！" for a second entry and
// "该商品发生过业务，不能修改建账信息！" for a change after business.
void saveOpening(db::Database& db, const OpeningEntry& e, const posting::LedgerSettings& settings);

struct OpeningDeletion {
  int deleted = 0;
  QStringList refused;  // one line per goods with business, naming its document
};
// Deletes the entries of the goods in the warehouse, each in its own
// transaction; goods with business are reported and kept.
OpeningDeletion deleteOpenings(db::Database& db, const QStringList& goods, const QString& warehouseSn,
                               const QString& today, const QString& operatorName);
// "成功删除：" + n + "  个商品信息。"
QString openingDeletionSummary(const OpeningDeletion& d);

}  // namespace stock
