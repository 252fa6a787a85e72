/*
 * Generates the colour and size codes of products, checks them for duplicates and swaps them into
 * qmx_tm. skusOf crosses two groups and has composeSku join each code, findCollisions tests the
 * list, and writeRows replaces the rows. The check always comes before the write and in the same
 * transaction, so a collision leaves the old rows standing. For a single product a collision ends
 * in an exception, while rebuildMany collects it and goes on.
 */
#include "masterdata/barcodes/skubarcodes.h"

#include <QHash>

#include "platform/base/usererror.h"

namespace barcodes {

// Product "1001", colour "02" and size "38" give "10010238" in format "1" and "10013802" in format
// "2". There is no separator, so different pairs can meet in one code: "1" + "23" and "12" + "3"
// both end in "123".
QString composeSku(const QString& format, const QString& productBarcode, const QString& colorTm,
                   const QString& cmTm) {
  if (format == kColorThenSize) return productBarcode + colorTm + cmTm;
  if (format == kSizeThenColor) return productBarcode + cmTm + colorTm;
  return {};
}

// The arguments go into one arg() call, which fills all places in a single pass; a "%1" inside a
// product code or name is therefore not expanded again.
QString Collision::text() const {
  return QStringLiteral("条码“%1”重复：商品%2（%3/%4）与商品%5（%6/%7）的条码相同！")
      .arg(tm, gSn, colorName, cmName, otherGSn, otherColor, otherCm);
}

std::vector<Sku> skusOf(const db::Database& db, const QString& cmzSn, const QString& colorzSn,
                        const QString& format, const QString& productBarcode) {
  const auto colors = db.query(
      "select c.color_sn, c.color_name, c.color_tm from qmx_color c, qmx_colorz2 z "
      "where z.color_sn = c.color_sn and z.colorz_sn = ? order by c.id",
      {colorzSn});
  const auto sizes = db.query(
      "select c.cm_sn, c.cm_name, c.cm_tm from qmx_cm c, qmx_cmz2 z "
      "where z.cm_sn = c.cm_sn and z.cmz_sn = ? order by c.id",
      {cmzSn});
  std::vector<Sku> skus;
  // If either group has no members the list is empty, and writing it then only deletes the
  // product's rows.
  for (int i = 0; i < colors.size(); ++i) {
    for (int j = 0; j < sizes.size(); ++j) {
      Sku s;
      s.colorSn = colors.text(i, "color_sn");
      s.colorName = colors.text(i, "color_name");
      s.colorTm = colors.text(i, "color_tm");
      s.cmSn = sizes.text(j, "cm_sn");
      s.cmName = sizes.text(j, "cm_name");
      s.cmTm = sizes.text(j, "cm_tm");
      s.tm = composeSku(format, productBarcode, s.colorTm, s.cmTm);
      skus.push_back(s);
    }
  }
  return skus;
}

std::vector<Collision> findCollisions(const db::Database& db, const QString& goodsSn,
                                      const std::vector<Sku>& skus) {
  std::vector<Collision> found;
  // Holds pointers into skus, which must stay unchanged while this map is in use.
  QHash<QString, const Sku*> own;
  QStringList codes;
  for (const Sku& s : skus) {
    // An unknown format leaves codes empty; they find nothing when scanned.
    if (s.tm.isEmpty()) continue;
    // The first SKU with a code keeps it; later ones are reported against it and not added to
    // codes, so each distinct code is looked up once in the database.
    if (const Sku* first = own.value(s.tm)) {
      found.push_back({s.tm, goodsSn, s.colorName, s.cmName, goodsSn, first->colorName, first->cmName});
      continue;
    }
    own.insert(s.tm, &s);
    codes << s.tm;
  }
  // Limits the placeholders per statement: 250 codes run as queries of 100, 100 and 50, each with
  // goodsSn bound in addition.
  constexpr int kChunk = 100;
  for (int at = 0; at < codes.size(); at += kChunk) {
    const QStringList part = codes.mid(at, kChunk);
    QStringList marks;
    // goodsSn goes in first because its placeholder stands before the IN list.
    db::Params params{goodsSn};
    for (const QString& c : part) {
      marks << QStringLiteral("?");
      params << c;
    }
    // The left joins keep a row whose colour or size record is gone, so its code still counts as
    // taken.
    const auto others = db.query(
        "select t.tm_tm, t.g_sn, c.color_name, m.cm_name from qmx_tm t "
        "left join qmx_color c on c.color_sn = t.color_sn left join qmx_cm m on m.cm_sn = t.cm_sn "
        "where t.g_sn <> ? and t.tm_tm in (" + marks.join(',') + ") order by t.id",
        params);
    for (int i = 0; i < others.size(); ++i) {
      // The hash compares exactly, so a row the database matched by a looser rule, such as
      // ignoring case, is passed over.
      const Sku* mine = own.value(others.text(i, "tm_tm"));
      if (!mine) continue;
      found.push_back({mine->tm, goodsSn, mine->colorName, mine->cmName, others.text(i, "g_sn"),
                       others.text(i, "color_name"), others.text(i, "cm_name")});
    }
  }
  return found;
}

namespace {

// Neither checks for collisions nor opens a transaction; both callers do that first.
void writeRows(db::Database& db, const QString& goodsSn, const QString& productBarcode,
               const std::vector<Sku>& skus) {
  db.exec("delete from qmx_tm where g_sn = ?", {goodsSn});
  for (const Sku& s : skus) {
    db.exec(
        "insert into qmx_tm (g_sn, tm_sl, tm_dy, cm_sn, color_sn, tm_tm, g_sptm, cm_tm, color_tm) "
        "values (?, 1, 1, ?, ?, ?, ?, ?, ?)",
        {goodsSn, s.cmSn, s.colorSn, s.tm, productBarcode, s.cmTm, s.colorTm});
  }
}

}  // namespace

void replaceSkuRows(db::Database& db, const QString& goodsSn, const QString& productBarcode,
                    const std::vector<Sku>& skus) {
  db::ScopedTransaction tx(db);
  const auto collisions = findCollisions(db, goodsSn, skus);
  // Nothing has been deleted yet at this point. Only the first collision reaches the message, even
  // if several were found.
  if (!collisions.empty()) throw UserError(collisions.front().text());
  writeRows(db, goodsSn, productBarcode, skus);
  tx.commit();
}

void rebuildGoodsBarcodes(db::Database& db, const QString& goodsSn, const QString& cmzSn,
                          const QString& colorzSn, const QString& format, const QString& productBarcode) {
  const QString barcode = productBarcode.trimmed();
  if (barcode.isEmpty()) return;
  // Spans the reading of the groups as well as the write; replaceSkuRows opens its own transaction
  // within this one.
  db::ScopedTransaction tx(db);
  replaceSkuRows(db, goodsSn, barcode, skusOf(db, cmzSn, colorzSn, format, barcode));
  tx.commit();
}

RebuildResult rebuildMany(db::Database& db, const QStringList& goodsSns) {
  RebuildResult result;
  for (const QString& sn : goodsSns) {
    const auto g = db.query("select g_sptm, cmz_sn, colorz_sn, g_tmtype from qmx_goods where g_sn = ?", {sn});
    // Unknown products, and below those with a blank barcode, are skipped without being counted or
    // reported.
    if (g.size() == 0) continue;
    const QString barcode = g.text(0, "g_sptm").trimmed();
    if (barcode.isEmpty()) continue;
    // One transaction per product, so a collision further on does not undo the products already
    // rebuilt, and later products are checked against the codes just written.
    db::ScopedTransaction tx(db);
    const auto skus = skusOf(db, g.text(0, "cmz_sn"), g.text(0, "colorz_sn"), g.text(0, "g_tmtype"), barcode);
    const auto collisions = findCollisions(db, sn, skus);
    if (!collisions.empty()) {
      result.collisions.insert(result.collisions.end(), collisions.begin(), collisions.end());
      continue;
    }
    writeRows(db, sn, barcode, skus);
    tx.commit();
    ++result.rebuilt;
  }
  return result;
}

}  // namespace barcodes
