#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// The product list's batch operations. Each batch is one transaction; a
// row refused by its checks gets a result line and the others go on.
namespace goodsbatch {

struct Row {
  QString code, name;
};
struct DeleteResult {
  QStringList lines;  // one per refused row, in selection order
  int deleted = 0;
};
// Deletes each product that passes the single delete's checks.
DeleteResult deleteGoods(db::Database& db, const QList<Row>& rows);

// g_zdkc := value for each product; returns the number of rows. A value
// beyond the column is refused (UserError) and nothing is written.
int setStockFloor(db::Database& db, const QList<int>& ids, double value);

// "批发价级别：" and "批发价=" lists, by index.
QStringList targetLabels();
QStringList baseLabels();
// target := base × ratio for the products of exactly the class classCode,
// or for every product when allGoods.
void setPriceLevel(db::Database& db, int target, int base, double ratio, bool allGoods, const QString& classCode);

// The short code as it is stored: trimmed, upper-cased, sanitized.
QString shortCodeOf(const QString& typed);
void setShortCode(db::Database& db, int id, const QString& typed);

}  // namespace goodsbatch
