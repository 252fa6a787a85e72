/*
 * Builds the SQL of two groups of purchase reports. The goods reports read ledger rows through
 * inner joins to goods, warehouse and supplier, and take their conditions from common() and,
 * except for the class report, rowConditions(). The buyer reports read either the document
 * headers, through buyerKind(), or the ledger, through buyerLedger(), which needs no supplier or
 * warehouse record. The pattern is the same throughout: a SELECT with its WHERE already open, then
 * conditions with their values, and last the grouping and order. That sequence matters, as values
 * are bound by position.
 */
#include "reports/rules/purchasestats.h"

#include "core/documents/documents.h"

namespace reports {

using stats::Filters;

namespace {

const QStringList kLedgerKey = {QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name"),
                                QStringLiteral("l.gg_name")};

// Rows whose goods, warehouse and supplier are on file.
#define PURCHASE_FROM                                                                         \
  " FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn JOIN qmx_ckxx k ON k.ck_sn=l.ck_sn" \
  " JOIN qmx_ghsxx s ON s.ghs_sn=l.ghs_sn"
// The WHERE is part of the constant, so whatever is appended next must begin with AND, or with
// GROUP BY or ORDER BY once the conditions are done.
constexpr auto kPurchaseRows = PURCHASE_FROM " WHERE l.gl_flag IN ('cj','ct')";
// A class no longer on file drops out.
constexpr auto kPurchaseClassRows =
    PURCHASE_FROM " JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn WHERE l.gl_flag IN ('cj','ct')";
#undef PURCHASE_FROM

QString sums(const db::Database& db) {
  return "sum(l.gl_sl) AS sl, " + stats::sumOnce(db, QStringLiteral("l.gl_zje")) + " AS zje, " +
         stats::sumOnce(db, QStringLiteral("l.gl_je")) + " AS je, " +
         stats::sumOnce(db, QStringLiteral("l.gl_taxje")) + " AS taxje";
}

// Period (the whole end day), class and the warehouse binding.
void common(db::Statement& s, const db::Database& db, const Filters& f) {
  // Needs both aliases l and g in the FROM: the class is read from the goods record, the date and
  // warehouse from the ledger row.
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::matchClass(s, db, QStringLiteral("g.gc_sn"), f.classPrefix);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
}

// The key and the dialog's one-shot filters.
void rowConditions(db::Statement& s, const db::Database& db, const Filters& f, const PurchaseRowFilter& r,
                   bool kinds) {
  stats::matchKey(s, db, f.key, kLedgerKey);
  // A supplier picked from the list wins: the typed text is looked at only when no code was
  // picked, and then it is matched against the supplier record, not the ledger.
  if (!r.supplierSn.isEmpty())
    s.add(QStringLiteral(" AND l.ghs_sn=?"), {r.supplierSn});
  else
    stats::matchKey(s, db, r.supplierText,
                    {QStringLiteral("s.ghs_sn"), QStringLiteral("s.ghs_jm"), QStringLiteral("s.ghs_name")});
  if (!r.handler.isEmpty()) s.add(QStringLiteral(" AND l.u_name=?"), {r.handler});
  // purchasePrices passes kinds as false because its rows are already limited to cj; a ReturnsOnly
  // choice would otherwise contradict that and empty the list. AllKinds and Payments add no
  // condition, so receipts and returns both stay.
  if (kinds && r.kind == PurchaseRowFilter::ReceiptsOnly) s.add(QStringLiteral(" AND l.gl_flag='cj'"));
  if (kinds && r.kind == PurchaseRowFilter::ReturnsOnly) s.add(QStringLiteral(" AND l.gl_flag='ct'"));
  if (!r.warehouseSn.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {r.warehouseSn});
}

constexpr auto kLineColumns =
    "SELECT l.gl_flag, l.gl_djh, l.gl_kdrq, l.ghs_sn, l.ghs_name, l.g_sn, coalesce(l.g_name, g.g_name) AS g_name, "
    "l.dw_name, l.gg_name, l.color_name, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, "
    "l.ck_sn, l.ck_name, l.u_name, l.a_name";

// For statements grouped by l.g_sn alone. Each text column goes through max() since ledger rows of
// one goods may differ in it; the values are picked column by column and can come from different
// rows. The goods record's name stands in only where the ledger's is NULL, not where it is an
// empty text.
QString goodsColumns(const db::Database& db) {
  return "SELECT l.g_sn, max(coalesce(l.g_name, g.g_name)) AS gname, max(l.dw_name) AS dwname, "
         "max(l.gg_name) AS ggname, max(l.color_name) AS colorname, max(l.ghs_name) AS ghsname, " +
         sums(db);
}

}  // namespace

db::Statement purchaseLines(const db::Database& db, const Filters& f, const PurchaseRowFilter& r) {
  // The explicit QString is needed because both constants are plain char pointers, which cannot be
  // added to each other.
  db::Statement s{QString::fromLatin1(kLineColumns) + kPurchaseRows, {}};
  common(s, db, f);
  rowConditions(s, db, f, r, true);
  // Within one date the row with the higher id comes first.
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.id DESC"));
  return s;
}

db::Statement purchaseGoods(const db::Database& db, const Filters& f, const PurchaseRowFilter& r) {
  db::Statement s{goodsColumns(db) + kPurchaseRows, {}};
  common(s, db, f);
  rowConditions(s, db, f, r, true);
  s.add(QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn"));
  return s;
}

db::Statement purchaseClasses(const db::Database& db, const Filters& f) {
  // Each goods counts under its own class, not rolled up into its parents.
  db::Statement s{"SELECT g.gc_sn, max(c.gc_name) AS gcname, " + sums(db) + kPurchaseClassRows, {}};
  // No rowConditions() here, so f.key has no effect on the classes.
  common(s, db, f);
  s.add(QStringLiteral(" GROUP BY g.gc_sn ORDER BY g.gc_sn"));
  return s;
}

db::Statement purchasePrices(const db::Database& db, const Filters& f, const PurchaseRowFilter& r) {
  // The placeholder goods is bound first because its mark stands in the opening text, ahead of
  // those the conditions add. A NULL g_jy counts as 0 and keeps the goods in. Receipts of one
  // goods from one supplier at 5, 4.5 and 6 give a single row with dj 4.5.
  db::Statement s{QStringLiteral("SELECT l.g_sn, l.ghs_sn, max(coalesce(l.g_name, g.g_name)) AS gname, "
                                 "max(l.dw_name) AS dwname, max(l.gg_name) AS ggname, max(l.color_name) AS colorname, "
                                 "max(l.ghs_name) AS ghsname, min(l.gl_dj) AS dj") +
                      kPurchaseRows + " AND l.gl_flag='cj' AND coalesce(g.g_jy,0)=0 AND l.g_sn<>?",
                  {documents::kPlaceholderGoods}};
  common(s, db, f);
  rowConditions(s, db, f, r, false);
  // Ordering by dj inside a goods puts its cheapest supplier first; the supplier code settles
  // equal prices.
  s.add(QStringLiteral(" GROUP BY l.g_sn, l.ghs_sn ORDER BY l.g_sn, dj, l.ghs_sn"));
  return s;
}

namespace {

// One kind's audited documents with supplier, buyer and warehouse on file.
void buyerKind(db::Statement& s, const db::Database&, const documents::TDocKind& k, const QString& kindText,
               const Filters& f, const QString& buyer, const PurchaseRowFilter& r) {
  const documents::Header& h = k.header;
  // Table and column names come from the document kind and are set into the text; only filter
  // values are bound. The fixed aliases give both kinds the same columns, which the UNION in
  // buyerDocuments relies on. The first arg call fills %1 to %9, the second the remaining %10 and
  // %11. kindText lands between quotes, so it must not contain one.
  s.add(QStringLiteral("SELECT h.%1 AS djh, h.%2 AS rq, h.%3 AS yfje, h.%4 AS sfje, '%5' AS zflx, h.%6 AS dnote, "
                       "h.%7 AS ghs_sn, h.%8 AS ck_sn, h.%9 AS u_sn, h.a_name, s.ghs_name, s.ghs_jm, u.u_name, "
                       "w.ck_name FROM %10 h JOIN qmx_ghsxx s ON s.ghs_sn=h.%7 JOIN qmx_user u ON u.u_sn=h.%9 "
                       "JOIN qmx_ckxx w ON w.ck_sn=h.%8 WHERE h.%11=1")
            .arg(h.number, h.date, h.payable, h.paid, kindText, h.note, h.partner, h.warehouse, h.handler)
            .arg(h.table, h.status));
  stats::matchDates(s, "h." + h.date, f);
  // The screen's buyer and the dialog's handler test the same column and both apply: two different
  // names leave no rows.
  if (!buyer.isEmpty()) s.add(QStringLiteral(" AND u.u_name=?"), {buyer});
  if (!r.supplierSn.isEmpty()) s.add(" AND h." + h.partner + "=?", {r.supplierSn});
  if (!r.handler.isEmpty()) s.add(QStringLiteral(" AND u.u_name=?"), {r.handler});
  if (!r.warehouseSn.isEmpty()) s.add(" AND h." + h.warehouse + "=?", {r.warehouseSn});
  stats::bindWarehouses(s, "h." + h.warehouse);
}

void buyerLedger(db::Statement& s, const db::Database&, const Filters& f, const QString& buyer,
                 const PurchaseRowFilter& r) {
  // Ledger counterpart of buyerKind's conditions: the buyer is compared with the name stored in
  // the row, without a look at qmx_user.
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  if (!buyer.isEmpty()) s.add(QStringLiteral(" AND l.u_name=?"), {buyer});
  if (!r.supplierSn.isEmpty()) s.add(QStringLiteral(" AND l.ghs_sn=?"), {r.supplierSn});
  if (!r.handler.isEmpty()) s.add(QStringLiteral(" AND l.u_name=?"), {r.handler});
  if (r.kind == PurchaseRowFilter::ReceiptsOnly) s.add(QStringLiteral(" AND l.gl_flag='cj'"));
  if (r.kind == PurchaseRowFilter::ReturnsOnly) s.add(QStringLiteral(" AND l.gl_flag='ct'"));
  if (!r.warehouseSn.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {r.warehouseSn});
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
}

// The LEFT JOIN keeps lines whose goods is no longer on file. Rows with a NULL or empty document
// number are left out.
constexpr auto kBuyerRows =
    " FROM qmx_goodslist l LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE l.gl_flag IN ('cj','ct')"
    " AND coalesce(l.gl_djh,'')<>''";

}  // namespace

db::Statement buyerDocuments(const db::Database& db, const Filters& f, const QString& buyer,
                             const PurchaseRowFilter& r) {
  // The outer SELECT lets one ORDER BY serve for one kind as well as for two.
  db::Statement s{QStringLiteral("SELECT * FROM ("), {}};
  bool first = true;
  for (const auto& [prefix, text] : {std::pair{"CJ", "采购进货"}, std::pair{"CT", "采购退货"}}) {
    // "进货单" and "退货单" keep their own kind; "付款单" filters nothing.
    if (r.kind == PurchaseRowFilter::ReceiptsOnly && QLatin1String(prefix) != QLatin1String("CJ")) continue;
    // The two skips exclude each other, so at least one kind is written and the brackets are never
    // empty.
    if (r.kind == PurchaseRowFilter::ReturnsOnly && QLatin1String(prefix) != QLatin1String("CT")) continue;
    // The kind text in zflx differs between the halves, so UNION cannot merge a receipt with a
    // return.
    if (!first) s.add(QStringLiteral(" UNION "));
    first = false;
    // The kind's text is Chinese and has to be read as UTF-8; the prefix is plain ASCII.
    buyerKind(s, db, *documents::kindByPrefix(QString::fromLatin1(prefix)), QString::fromUtf8(text), f, buyer, r);
  }
  s.add(QStringLiteral(") d ORDER BY d.rq DESC, d.djh DESC"));
  return s;
}

db::Statement buyerDocumentLines(const db::Database& db, const QString& docNo) {
  Q_UNUSED(db);
  // The prefix is compared in upper case, so "cj..." is accepted too, while the number itself is
  // bound as given. Any other prefix yields an empty statement, which the caller has to expect.
  const QString prefix = docNo.left(2).toUpper();
  if (prefix != QLatin1String("CJ") && prefix != QLatin1String("CT")) return {};
  const documents::Lines& l = documents::kindByPrefix(prefix)->lines;
  // Eight names fill %1 to %8, then the table and the number column fill %9 and %10.
  return {QStringLiteral("SELECT d.id, d.tid, d.%1 AS g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, "
                         "d.%2 AS sl, d.%3 AS dj, d.%4 AS zje, d.%5 AS tax, d.%6 AS je, d.%7 AS taxdj, d.%8 AS taxje "
                         "FROM %9 d LEFT JOIN qmx_goods g ON g.g_sn=d.%1 WHERE d.%10=? ORDER BY d.id")
              .arg(l.goods, l.quantity, l.price, l.total, l.tax, l.amount, l.taxedPrice, l.taxAmount)
              .arg(l.table, l.number),
          {docNo}};
}

db::Statement buyerLines(const db::Database& db, const Filters& f, const QString& buyer, const PurchaseRowFilter& r) {
  db::Statement s{QString::fromLatin1(kLineColumns) + kBuyerRows, {}};
  buyerLedger(s, db, f, buyer, r);
  // Oldest first, the reverse of purchaseLines.
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq, l.id"));
  return s;
}

db::Statement buyerGoods(const db::Database& db, const Filters& f, const QString& buyer, const PurchaseRowFilter& r) {
  db::Statement s{goodsColumns(db) + kBuyerRows, {}};
  buyerLedger(s, db, f, buyer, r);
  s.add(QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn"));
  return s;
}

}  // namespace reports
