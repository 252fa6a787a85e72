/*
 * Puts together the stock queries from shared condition helpers, each of which appends " AND ..."
 * with its bound values to a statement that already has a WHERE. The current-stock list sums the
 * stock rows per goods in an inner select and then filters, values and sorts the result, while its
 * footer aggregates the stock rows directly. The stock at a day takes two steps that must run in
 * order: the matching ledger row ids are written to the operator's scratch rows, then a statement
 * reads through them. The product browser is filtered in memory over a result already loaded.
 */
#include "stock/rules/kccx_query.h"

#include <map>

#include "core/db/dialect.h"
#include "core/documents/documents.h"

namespace kccx {

namespace {

// Shared by the list and its footer, so that a search text selects the same goods in both.
const QStringList kKeyColumns = {"g.g_sn", "g.g_jm", "g.g_name", "g.g_sccs", "g.gg_name", "g.g_sptm", "g.color_name"};

// Sort expressions by result column: the values sort by what they are made of.
const std::map<QString, QString>& sortable() {
  // The sort column reaches the SQL text only by lookup here, so an unknown name cannot get into
  // the statement. A result column without an entry, such as fzkc, leaves the list sorted by code.
  static const std::map<QString, QString> m = {
      {"g_sn", "x.g_sn"},       {"g_name", "x.g_name"},     {"gc_name", "x.gc_name"}, {"kcsl", "x.kcsl"},
      {"kczsl", "x.kczsl"},     {"xssl", "x.xssl"},         {"g_scjj", "x.g_scjj"},   {"cbjj", "x.cbjj"},
      {"g_sj", "x.g_sj"},       {"xszje", "x.g_sj*x.kcsl"}, {"kczje", "x.cbjj*x.kcsl"}, {"dw_name", "x.dw_name"},
      {"gg_name", "x.gg_name"}, {"color_name", "x.color_name"}, {"g_sccs", "x.g_sccs"}, {"g_jy", "x.g_jy"},
      {"g_bz", "x.g_bz"}};
  return m;
}

}  // namespace

bool allWarehouses(const QString& warehouseSn) { return warehouseSn == QLatin1String("-1"); }

// Three values give IN (?,?,?). The list must not be empty, as IN () is not standard SQL;
// addWarehouse checks that before calling.
void addIn(db::Statement& s, const QString& column, const QStringList& values) {
  s.add(" AND " + column + " IN (");
  for (int i = 0; i < values.size(); ++i) s.add(i ? ",?" : "?", {values[i]});
  s.add(")");
}

void addWarehouse(db::Statement& s, const QString& column, const QString& warehouseSn, const QStringList& bound) {
  if (!allWarehouses(warehouseSn))
    s.add(" AND " + column + "=?", {warehouseSn});
  else if (!bound.isEmpty())
    addIn(s, column, bound);
}

// The text in any of the columns, matched literally.
void addKey(db::Statement& s, const db::Database& db, const QString& key, const QStringList& columns) {
  if (key.isEmpty()) return;
  QStringList parts;
  db::Params params;
  // Each column adds one placeholder and one copy of the pattern, which keeps the two lists in
  // step.
  for (const QString& c : columns) {
    parts << db::sql::likeNoCase(db, c, "?");
    params << db::sql::likeContaining(key);
  }
  s.add(" AND (" + parts.join(" OR ") + ")", params);
}

void addClass(db::Statement& s, const QString& classCode) {
  // Subclass codes begin with their parent's code, so "01" finds "01" and "0102". The ESCAPE
  // clause belongs with likeLiteral: the two must agree on the escape character.
  if (!classCode.isEmpty()) s.add(" AND g.gc_sn LIKE ? ESCAPE '!'", {db::sql::likeLiteral(classCode) + "%"});
}

// Also the list of operators currentStock accepts: the operator is put into the SQL text itself,
// so nothing outside this list may pass.
QStringList comparisons() { return {"=", ">=", "<=", "<>", ">", "<"}; }

db::Statement currentStock(const db::Database& db, const StockFilter& f) {
  const db::Engine e = db.engine();
  // Across warehouses the cost is the average weighted by kc_zsl: 10 at 2 and 30 at 4 give 140/40
  // = 3.5. When the quantities add up to 0 there is nothing to divide by and the goods' g_pjjj
  // stands in. One warehouse uses its own kc_cbj.
  const QString cost = allWarehouses(f.warehouseSn)
                           ? "CASE WHEN s.kczsl<>0 THEN abs(" + db::sql::roundTo(e, "s.v/s.kczsl", f.amountDecimals) +
                                 ") ELSE g.g_pjjj END"
                           : db::sql::roundTo(e, "s.cbj", f.amountDecimals);
  db::Statement s;
  // The outer select exists so that kczje can be worked out from the cost already rounded: a cbjj
  // of 3.33 and a stock of 3 show 9.99. fzkc stays null when g_zhxs is 0 or null.
  s.add("SELECT x.*, " + db::sql::roundTo(e, "x.cbjj*x.kcsl", f.valueDecimals) +
        " AS kczje FROM (SELECT g.g_sn, g.g_name, c.gc_name, s.kcsl, s.kczsl, s.xssl, g.g_scjj, " + cost +
        " AS cbjj, g.g_sj, g.g_sj*s.kcsl AS xszje, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_jy, g.g_bz, "
        "CASE WHEN g.g_zhxs<>0 THEN " + db::sql::roundTo(e, "s.kcsl/g.g_zhxs", f.qtyDecimals) +
        " END AS fzkc, g.g_zdkc FROM qmx_goods g JOIN (SELECT k.g_sn, sum(k.kc_sl) AS kcsl, sum(k.kc_zsl) AS kczsl, "
        "sum(k.kc_xssl) AS xssl, sum(k.kc_zsl*k.kc_cbj) AS v, max(k.kc_cbj) AS cbj FROM qmx_kcsp k WHERE 1=1");
  // Goes inside the inner select, before its GROUP BY, so the sums cover just the chosen
  // warehouses, and goods without a stock row there drop out of the join.
  addWarehouse(s, "k.ck_sn", f.warehouseSn, f.boundWarehouses);
  s.add(" GROUP BY k.g_sn) s ON s.g_sn=g.g_sn LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn WHERE g.g_sn<>?",
        {documents::kPlaceholderGoods});
  addClass(s, f.classCode);
  addKey(s, db, f.key, kKeyColumns);
  // Tests the summed stock: 5 in one warehouse and -5 in another count as zero and hide the goods.
  if (f.hideZero) s.add(" AND s.kcsl<>0");
  if (!f.showDisabled) s.add(" AND coalesce(g.g_jy,0)=0");
  if (!f.supplierSn.isEmpty()) s.add(" AND g.ghs_sn=?", {f.supplierSn});
  if (comparisons().contains(f.comparison)) s.add(" AND s.kcsl" + f.comparison + "?", {f.threshold});
  s.add(") x ORDER BY ");
  const auto it = sortable().find(f.sortColumn);
  if (it != sortable().end()) s.add(it->second + (f.descending ? " DESC, " : ", "));
  // The code comes last as the tie-breaker, so rows with equal sort values keep a fixed order.
  s.add("x.g_sn");
  return s;
}

db::Statement currentStockFooter(const db::Database& db, const StockFilter& f) {
  db::Statement s;
  // An aggregate over no rows is null, so coalesce makes an empty selection show zeros.
  s.add("SELECT coalesce(sum(k.kc_sl),0), coalesce(sum(k.kc_xssl),0), coalesce(sum(k.kc_sl*g.g_sj),0), "
        "coalesce(sum(k.kc_sl*k.kc_cbj),0), coalesce(sum(k.kc_zsl),0) FROM qmx_kcsp k JOIN qmx_goods g ON "
        "g.g_sn=k.g_sn WHERE g.g_sn<>?",
        {documents::kPlaceholderGoods});
  addWarehouse(s, "k.ck_sn", f.warehouseSn, {});
  addClass(s, f.classCode);
  addKey(s, db, f.key, kKeyColumns);
  if (f.hideZero) s.add(" AND k.kc_sl<>0");
  if (!f.showDisabled) s.add(" AND coalesce(g.g_jy,0)=0");
  return s;
}

void markStockAtDay(db::Database& db, const QString& operatorName, const QString& warehouseSn, const QString& day) {
  db::inTransaction(db, [&] {
    // Rows left from the operator's previous run would otherwise bring their ledger rows into the
    // next result.
    db.exec("DELETE FROM qmx_qmxhz WHERE a_name=?", {operatorName});
    // For each stock row this picks the last ledger row up to the end of the day, the higher id
    // winning at equal times. A pair with no ledger row by then gets a null id2, which matches
    // nothing later.
    db.exec("INSERT INTO qmx_qmxhz (id2, a_name) SELECT (SELECT l.id FROM qmx_goodslist l WHERE l.g_sn=k.g_sn AND "
            "l.ck_sn=k.ck_sn AND l.gl_kdrq<=? ORDER BY l.gl_kdrq DESC, l.id DESC LIMIT 1), ? FROM qmx_kcsp k "
            "WHERE k.ck_sn=? AND k.g_sn<>?",
            {day + " 23:59:59", operatorName, warehouseSn, documents::kPlaceholderGoods});
  });
}

db::Statement stockAtDayRows(const db::Database& db, const QString& operatorName, const QString& classCode,
                             const QString& key) {
  db::Statement s;
  // kc_sl and kc_zsl are the present stock, while the gl_ columns are the balance held by the
  // chosen ledger row.
  s.add("SELECT DISTINCT g.g_sn, g.g_name, c.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_pjjj, k.kc_sl, "
        "k.kc_zsl, l.ck_name, l.gl_pjjj, l.gl_kc, l.gl_kczje FROM qmx_goodslist l "
        "JOIN qmx_goods g ON g.g_sn=l.g_sn JOIN qmx_kcsp k ON k.g_sn=l.g_sn AND k.ck_sn=l.ck_sn "
        "LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn WHERE l.id IN (SELECT h.id2 FROM qmx_qmxhz h WHERE "
        "h.a_name=?) AND coalesce(g.g_jy,0)=0",
        {operatorName});
  addClass(s, classCode);
  addKey(s, db, key, {"g.g_sn", "g.g_name", "g.g_jm", "g.gg_name", "g.color_name", "l.ck_name"});
  s.add(" ORDER BY g.g_sn");
  return s;
}

db::ResultSet stockAtDay(db::Database& db, const QString& operatorName, const QString& warehouseSn,
                         const QString& day, const QString& classCode, const QString& key) {
  markStockAtDay(db, operatorName, warehouseSn, day);
  return db.query(stockAtDayRows(db, operatorName, classCode, key));
}

db::Statement cellStock(const db::Database& db, const CellFilter& f) {
  db::Statement s;
  // Only the goods must exist; a cell whose warehouse, colour or size record is missing still
  // shows, with an empty name. WHERE 1=1 lets every condition below start with AND.
  s.add("SELECT t.g_sn, g.g_name, g.dw_name, t.t_sl, g.g_jj, c.color_name, m.cm_name, g.g_sccs, w.ck_name, g.g_bz, "
        "t.ck_sn, t.color_sn, t.cm_sn FROM qmx_tkc t JOIN qmx_goods g ON g.g_sn=t.g_sn "
        "LEFT JOIN qmx_ckxx w ON w.ck_sn=t.ck_sn LEFT JOIN qmx_color c ON c.color_sn=t.color_sn "
        "LEFT JOIN qmx_cm m ON m.cm_sn=t.cm_sn WHERE 1=1");
  addWarehouse(s, "t.ck_sn", f.warehouseSn, f.boundWarehouses);
  if (!f.colourSn.isEmpty()) s.add(" AND t.color_sn=?", {f.colourSn});
  if (!f.sizeSn.isEmpty()) s.add(" AND t.cm_sn=?", {f.sizeSn});
  addClass(s, f.classCode);
  addKey(s, db, f.key, {"g.g_sn", "g.g_jm", "g.g_name"});
  if (f.hideZero) s.add(" AND t.t_sl<>0");
  s.add(" ORDER BY t.g_sn, t.color_sn, t.cm_sn");
  return s;
}

db::Statement goodsBrowser(bool showDisabled) {
  db::Statement s;
  s.add("SELECT g.g_sn, g.g_name, c.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, g.g_sj, g.g_kc, g.g_jy, "
        "g.g_bz, g.g_jm, g.gc_sn FROM qmx_goods g LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn WHERE g.g_sn<>?",
        {documents::kPlaceholderGoods});
  // A null g_jy counts as not disabled.
  if (!showDisabled) s.add(" AND coalesce(g.g_jy,0)=0");
  s.add(" ORDER BY g.g_sn");
  return s;
}

// Returns row indexes into `goods`, ascending, so they hold only as long as that result is
// unchanged.
std::vector<int> browsedRows(const db::ResultSet& goods, const QString& classCode, const QString& text) {
  std::vector<int> out;
  for (int r = 0; r < goods.size(); ++r) {
    if (!classCode.isEmpty() && !goods.text(r, "gc_sn").startsWith(classCode)) continue;
    if (!text.isEmpty()) {
      bool found = false;
      for (const char* c : {"g_jm", "g_name", "g_sn", "gg_name"})
        found = found || goods.text(r, c).contains(text, Qt::CaseInsensitive);
      if (!found) continue;
    }
    out.push_back(r);
  }
  return out;
}

}  // namespace kccx
