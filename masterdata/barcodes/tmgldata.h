#pragma once
#include <QString>
#include <utility>
#include <vector>

#include "core/db/database.h"
#include "masterdata/barcodes/skubarcodes.h"

// What the barcode screen reads and writes, without windows. Texts come in
// trimmed and normalised; every one is bound, LIKE patterns escaped.
namespace barcodes {

// Enabled products but the placeholder whose code, name or initials
// contain the text, by code.
db::ResultSet searchGoods(const db::Database& db, const QString& text);
// The product's SKU rows by row id, with the current fragments of the
// colour and the size (columns g_sptm, color_name, color_tm, cm_name,
// cm_tm, tm_tm).
db::ResultSet skuGrid(const db::Database& db, const QString& goodsSn);
// SKUs that have a colour-size stock row, with the stock total kc_sl; only
// totals above 0 when onlyInStock. Column id is the qmx_tm row.
db::ResultSet stockedSkus(const db::Database& db, const QString& text, bool onlyInStock);

void resetPrintQuantities(db::Database& db);
void setPrintQuantity(db::Database& db, qint64 tmId, int quantity);

// Empties the label queue and fills it with `quantity` copies of each code,
// in order; codes with 0 add nothing. Returns the labels queued.
int fillLabelQueue(db::Database& db, const std::vector<std::pair<QString, int>>& codes);
// One row per label in queue order, with the product, colour and size.
db::ResultSet labelRows(const db::Database& db);

// The SKU rows whose code is `code` with product, colour and size (empty:
// no such SKU).
db::ResultSet findSku(const db::Database& db, const QString& code);

// The fragment the product's stored SKU rows use for each colour (size).
QString storedColorFragment(const db::Database& db, const QString& goodsSn, const QString& colorSn);
QString storedSizeFragment(const db::Database& db, const QString& goodsSn, const QString& cmSn);

// The typed override of one product's codes: colours and sizes in group
// order with their typed fragments (cut to 8 characters). An empty barcode
// leaves the product with no SKU row; a colliding code throws UserError and
// writes nothing.
struct Fragment {
  QString sn;
  QString name;
  QString tm;
};
void overrideSkus(db::Database& db, const QString& goodsSn, const QString& format, const QString& productBarcode,
                  const std::vector<Fragment>& colors, const std::vector<Fragment>& sizes);

}  // namespace barcodes

namespace barcodes {

// The price tags' rows: every column of qmx_goods, the class name gc_name
// and the company short name as `company`, placeholder left out, by code.
// A search text (name, code, initials or style) wins over the class, which
// matches that class alone (the root class, code "", adds nothing);
// disabled products only when showDisabled. goodsSn, when given, narrows
// the rows to that product (the product under the cursor).
struct PriceTagFilter {
  QString search;
  QString classSn;
  bool showDisabled = false;
  QString goodsSn;
};
db::ResultSet priceTagRows(const db::Database& db, const PriceTagFilter& filter);

}  // namespace barcodes
