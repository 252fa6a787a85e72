/*
 * Holds the queries and updates for product search, SKU lists, print quantities, the label queue,
 * typed codes and price tags. The text searches share containsAny, which adds its parameters in
 * step with its placeholders. Print quantities sit in qmx_tm.tm_dy, whereas the queue qmx_txm has
 * one row per label and is filled from counts the caller passes. Typed codes are joined by
 * composeSku and stored through replaceSkuRows, so they meet the same collision check as generated
 * ones.
 */
#include "masterdata/barcodes/tmgldata.h"

#include "core/db/dialect.h"

namespace barcodes {

namespace {

// "(a LIKE ? OR b LIKE ? ...)" for fields holding the text, with its params.
QString containsAny(const db::Database& db, const QStringList& fields, const QString& text, db::Params& params) {
  // Each field adds one placeholder and one copy of the pattern, so three fields bind the text
  // three times. On entry params must hold just the values of the placeholders that come earlier
  // in the statement.
  QStringList parts;
  for (const QString& f : fields) {
    parts << db::sql::likeNoCase(db, f, "?");
    params << db::sql::likeContaining(text);
  }
  return "(" + parts.join(" or ") + ")";
}

}  // namespace

db::ResultSet searchGoods(const db::Database& db, const QString& text) {
  db::Params params;
  const QString where = containsAny(db, {"g_sn", "g_name", "g_jm"}, text, params);
  return db.query(
      "select id, g_sn, g_name, dw_name, color_name, cmz_name, g_sptm, g_tmtype, colorz_sn, cmz_sn from qmx_goods "
      "where g_jy = 0 and g_sn <> '00000000' and " + where + " order by g_sn",
      params);
}

db::ResultSet skuGrid(const db::Database& db, const QString& goodsSn) {
  // The fragments come from the colour and size tables, so they can differ from those joined into
  // tm_tm when the row was written. The inner joins drop a row whose product, colour or size is
  // gone.
  return db.query(
      "select t.id, t.g_sn, t.g_sptm, c.color_name, c.color_tm, m.cm_name, m.cm_tm, t.tm_tm "
      "from qmx_tm t join qmx_goods g on g.g_sn = t.g_sn join qmx_color c on c.color_sn = t.color_sn "
      "join qmx_cm m on m.cm_sn = t.cm_sn where t.g_sn = ? order by t.id",
      {goodsSn});
}

db::ResultSet stockedSkus(const db::Database& db, const QString& text, bool onlyInStock) {
  db::Params params;
  const QString where = containsAny(db, {"g.g_sn", "g.g_name", "g.g_jm"}, text, params);
  // Stock is summed per product, colour and size before the join, so several stock rows do not
  // repeat the SKU: quantities 3 and 2 give one row with kc_sl 5. Totals of 0 or less appear only
  // without onlyInStock.
  return db.query(
      "select t.id, t.g_sn, g.g_name, t.g_sptm, g.g_sj, c.color_name, c.color_tm, m.cm_name, m.cm_tm, t.tm_tm, "
      "t.tm_dy, k.kc_sl from qmx_tm t join qmx_goods g on g.g_sn = t.g_sn "
      "join qmx_color c on c.color_sn = t.color_sn join qmx_cm m on m.cm_sn = t.cm_sn "
      "join (select g_sn, color_sn, cm_sn, sum(t_sl) as kc_sl from qmx_tkc group by g_sn, color_sn, cm_sn) k "
      "on k.g_sn = t.g_sn and k.color_sn = t.color_sn and k.cm_sn = t.cm_sn where " + where +
          (onlyInStock ? QStringLiteral(" and k.kc_sl > 0") : QString()) + " order by t.g_sn, t.id",
      params);
}

void resetPrintQuantities(db::Database& db) { db.exec("update qmx_tm set tm_dy = 0"); }

void setPrintQuantity(db::Database& db, qint64 tmId, int quantity) {
  db.exec("update qmx_tm set tm_dy = ? where id = ?", {quantity, tmId});
}

int fillLabelQueue(db::Database& db, const std::vector<std::pair<QString, int>>& codes) {
  // Emptying and refilling share one transaction, so a failure midway does not commit a partial
  // queue. Codes A x 2, B x 0, C x 1 queue A, A, C and return 3; a negative quantity adds nothing
  // either.
  db::ScopedTransaction tx(db);
  db.exec("delete from qmx_txm");
  int count = 0;
  for (const auto& [code, quantity] : codes) {
    for (int i = 0; i < quantity; ++i) {
      db.exec("insert into qmx_txm (tm_code) values (?)", {code});
      ++count;
    }
  }
  tx.commit();
  return count;
}

db::ResultSet labelRows(const db::Database& db) {
  // Labels find their product by the code text, so a queued code without a SKU row yields no line.
  // e.id settles the order if several SKU rows carry the same code.
  return db.query(
      "select a.*, b.g_sn, b.g_name, b.gg_name, b.g_bz, b.g_sccs, c.cm_name, d.color_name, b.g_sj, b.g_lsj, "
      "c.cm_tm, d.color_tm from qmx_txm a, qmx_goods b, qmx_cm c, qmx_color d, qmx_tm e "
      "where a.tm_code = e.tm_tm and e.g_sn = b.g_sn and e.cm_sn = c.cm_sn and e.color_sn = d.color_sn "
      "order by a.id, e.id");
}

db::ResultSet findSku(const db::Database& db, const QString& code) {
  return db.query(
      "select t.g_sn, g.g_name, g.gg_name, g.dw_name, c.color_name, m.cm_name, c.color_tm, m.cm_tm "
      "from qmx_tm t join qmx_goods g on g.g_sn = t.g_sn join qmx_color c on c.color_sn = t.color_sn "
      "join qmx_cm m on m.cm_sn = t.cm_sn where t.tm_tm = ? order by t.id",
      {code});
}

// Reads qmx_tm and not the colour table, so a typed fragment is found again. Rows written by
// overrideSkus share one fragment per colour, so the first by id is enough.
QString storedColorFragment(const db::Database& db, const QString& goodsSn, const QString& colorSn) {
  return db::valueText(
      db.scalar("select color_tm from qmx_tm where g_sn = ? and color_sn = ? order by id", {goodsSn, colorSn}));
}

QString storedSizeFragment(const db::Database& db, const QString& goodsSn, const QString& cmSn) {
  return db::valueText(db.scalar("select cm_tm from qmx_tm where g_sn = ? and cm_sn = ? order by id", {goodsSn, cmSn}));
}

void overrideSkus(db::Database& db, const QString& goodsSn, const QString& format, const QString& productBarcode,
                  const std::vector<Fragment>& colors, const std::vector<Fragment>& sizes) {
  std::vector<Sku> skus;
  // With an empty barcode the list stays empty but replaceSkuRows still runs and deletes the rows,
  // unlike rebuildGoodsBarcodes, which returns early.
  if (!productBarcode.isEmpty()) {
    for (const Fragment& c : colors) {
      for (const Fragment& s : sizes) {
        Sku k;
        k.colorSn = c.sn;
        k.colorName = c.name;
        // Cut before the code is joined, so the stored fragment and the code agree: "0123456789"
        // enters both as "01234567".
        k.colorTm = c.tm.left(8);
        k.cmSn = s.sn;
        k.cmName = s.name;
        k.cmTm = s.tm.left(8);
        k.tm = composeSku(format, productBarcode, k.colorTm, k.cmTm);
        skus.push_back(k);
      }
    }
  }
  replaceSkuRows(db, goodsSn, productBarcode, skus);
}

}  // namespace barcodes

namespace barcodes {

db::ResultSet priceTagRows(const db::Database& db, const PriceTagFilter& f) {
  // The company name is bound first because its placeholder stands in the select list, ahead of
  // those in the where clause.
  db::Params params{db::valueText(db.scalar("select c_jc from qmx_company order by id"))};
  QString where = "g.g_sn <> '00000000'";
  // Only the first filled filter applies, in the order goodsSn, search, classSn.
  if (!f.goodsSn.isEmpty()) {
    where += " and g.g_sn = ?";
    params << f.goodsSn;
  } else if (!f.search.isEmpty()) {
    where += " and " + containsAny(db, {"g.g_name", "g.g_sn", "g.g_jm", "g.gg_name"}, f.search, params);
  } else if (!f.classSn.isEmpty()) {
    where += " and g.gc_sn = ?";
    params << f.classSn;
  }
  // A product asked for by goodsSn is returned even when it is disabled.
  if (!f.showDisabled && f.goodsSn.isEmpty()) where += " and g.g_jy = 0";
  // The left join keeps products whose class record does not exist.
  return db.query("select g.*, c.gc_name, cast(? as varchar(64)) as company from qmx_goods g "
                  "left join qmx_goodsclass c on c.gc_sn = g.gc_sn where " + where + " order by g.g_sn",
                  params);
}

}  // namespace barcodes
