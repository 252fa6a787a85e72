#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"

// SKU barcodes: one row of qmx_tm per colour x size of a product, its code
// the product barcode joined with the colour's and the size's fragments.
namespace barcodes {

// g_tmtype values.
inline const QString kColorThenSize = QStringLiteral("1");  // "商品条码+颜色+尺码"
inline const QString kSizeThenColor = QStringLiteral("2");  // "商品条码+尺码+颜色"

// The SKU code by the format; an unknown format gives an empty code.
QString composeSku(const QString& format, const QString& productBarcode, const QString& colorTm,
                   const QString& cmTm);

// One SKU row to be written.
struct Sku {
  QString colorSn;
  QString colorName;
  QString cmSn;
  QString cmName;
  QString colorTm;
  QString cmTm;
  QString tm;
};

// A SKU code that is already taken, by another product's SKU or by another
// SKU of the same product.
struct Collision {
  QString tm;
  QString gSn, colorName, cmName;            // the SKU being written
  QString otherGSn, otherColor, otherCm;     // the SKU that holds the code
  QString text() const;                       // names both SKUs
};

// The SKUs of the groups in colour-major order (colour id, then size id).
std::vector<Sku> skusOf(const db::Database& db, const QString& cmzSn, const QString& colorzSn,
                        const QString& format, const QString& productBarcode);

// Codes of `skus` that collide with each other or with SKU rows of other
// products (the product's own stored rows are replaced, so they do not count).
std::vector<Collision> findCollisions(const db::Database& db, const QString& goodsSn,
                                      const std::vector<Sku>& skus);

// Replaces the product's SKU rows by rows built from the groups' fragments,
// tm_sl and tm_dy 1. An empty product barcode leaves its rows as they are.
// A code that collides throws UserError naming both SKUs and writes nothing;
// the rows are replaced in one transaction (a savepoint inside the caller's).
void rebuildGoodsBarcodes(db::Database& db, const QString& goodsSn, const QString& cmzSn,
                          const QString& colorzSn, const QString& format, const QString& productBarcode);

// Writes `skus` as the product's rows in place of its current ones, after
// the same collision check (throws UserError). Used by the per-product
// override, where the fragments are typed.
void replaceSkuRows(db::Database& db, const QString& goodsSn, const QString& productBarcode,
                    const std::vector<Sku>& skus);

// Rebuild of many products ("条码生成"): each product by its stored groups,
// format and barcode; a product whose codes collide keeps its rows and is
// reported, and the run goes on.
struct RebuildResult {
  int rebuilt = 0;
  std::vector<Collision> collisions;
};
RebuildResult rebuildMany(db::Database& db, const QStringList& goodsSns);

}  // namespace barcodes
