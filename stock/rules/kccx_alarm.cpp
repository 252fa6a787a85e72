/*
 * Builds SQL text together with its bound values and hands it back as a statement for the caller
 * to run; only the floor update executes anything here. The movement list takes its table and
 * column names from the document kinds and joins one select per kind with UNION ALL. The floor
 * that is stored per goods is what the alarm list later compares with each colour-and-size row.
 * Throughout, the warehouse code "-1" means no warehouse condition.
 */
#include "stock/rules/kccx_alarm.h"

#include "core/db/dialect.h"
#include "core/documents/documents.h"

namespace kccx {

db::Statement stockAlarm(const db::Database& db, const QString& warehouseSn, const QString& key) {
  db::Statement s;
  // The floor is held against each colour-and-size row, not the goods' total, and the comparison
  // is strict: with a floor of 5 a row of 4 is listed and one of 5 is not.
  s.add("SELECT t.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sccs, m.cm_name, t.t_sl, g.g_zdkc, g.g_scjj, "
        "c.color_name, g.g_jj, t.ck_sn, t.color_sn, t.cm_sn FROM qmx_tkc t JOIN qmx_goods g ON g.g_sn=t.g_sn "
        "JOIN qmx_cm m ON m.cm_sn=t.cm_sn JOIN qmx_color c ON c.color_sn=t.color_sn "
        "WHERE g.g_zdkc IS NOT NULL AND t.t_sl<g.g_zdkc "
        "AND EXISTS (SELECT 1 FROM qmx_cmz2 z WHERE z.cmz_sn=g.cmz_sn AND z.cm_sn=t.cm_sn) "
        "AND EXISTS (SELECT 1 FROM qmx_colorz2 z WHERE z.colorz_sn=g.colorz_sn AND z.color_sn=t.color_sn)");
  if (warehouseSn != QLatin1String("-1")) s.add(" AND t.ck_sn=?", {warehouseSn});
  if (!key.isEmpty()) {
    const QString p = db::sql::likeContaining(key);
    s.add(" AND (" + db::sql::likeNoCase(db, "g.g_sn", "?") + " OR " + db::sql::likeNoCase(db, "g.g_name", "?") +
              " OR " + db::sql::likeNoCase(db, "g.g_jm", "?") + ")",
          {p, p, p});
  }
  s.add(" ORDER BY t.t_sl, t.g_sn, t.ck_sn, t.color_sn, t.cm_sn");
  return s;
}

db::Statement goodsMovements(const QString& goodsSn, const QString& warehouseSn, const QString& from,
                             const QString& to) {
  // `in` decides which column gets the line quantity: true fills rksl and puts 0 in cksl, false
  // the reverse. The order of this table also fixes xh, from 1 for CJ to 4 for XT.
  const struct {
    const char* prefix;
    const char* text;
    bool in;
  } kinds[] = {{"CJ", "进货入库", true}, {"CT", "退货出库", false}, {"XS", "销售出库", false}, {"XT", "退货入库", true}};
  db::Statement s;
  s.add("SELECT * FROM (");
  int order = 0;
  for (const auto& k : kinds) {
    const documents::TDocKind* kind = documents::kindByPrefix(k.prefix);
    const documents::Header& h = kind->header;
    const documents::Lines& l = kind->lines;
    const bool supplier = kind->side == documents::Side::Supplier;
    const QString partner = supplier ? "(SELECT p.ghs_name FROM qmx_ghsxx p WHERE p.ghs_sn=h.%1 LIMIT 1)"
                                     : "(SELECT p.kh_name FROM qmx_khxx p WHERE p.kh_sn=h.%1 LIMIT 1)";
    const QString qty = "l." + db::checkedName(l.quantity);
    if (order++) s.add(" UNION ALL ");
    // Names cannot be bound, so they enter the text through checkedName while the values stay
    // parameters. The markers are filled in three steps, %1 to %9, then %10, then %11 to %14, so a
    // new marker must keep that numbering. The end time added to `to` keeps documents stamped
    // during the last day.
    s.add(QStringLiteral("SELECT h.%1 AS rq, h.%2 AS djh, CAST(? AS VARCHAR(16)) AS dnote, %3 AS ghskh, %4 AS rksl, "
                         "%5 AS cksl, h.%6 AS ck_sn, w.ck_name, (SELECT u.u_name FROM qmx_user u WHERE u.u_sn=h.%7 "
                         "LIMIT 1) AS u_name, h.%8 AS a_name, l.%9 AS g_sn, %10 AS xh FROM %11 h JOIN %12 l ON "
                         "l.%13=h.%2 LEFT JOIN qmx_ckxx w ON w.ck_sn=h.%6 WHERE h.%14=1 AND l.%9=? AND h.%1>=? AND "
                         "h.%1<=?")
              .arg(db::checkedName(h.date), db::checkedName(h.number), partner.arg(db::checkedName(h.partner)),
                   k.in ? qty : "0", k.in ? "0" : qty, db::checkedName(h.warehouse), db::checkedName(h.handler),
                   db::checkedName(h.operatorName), db::checkedName(l.goods))
              .arg(order)
              .arg(db::checkedName(h.table), db::checkedName(l.table), db::checkedName(l.number),
                   db::checkedName(h.status)),
          {QString::fromUtf8(k.text), goodsSn, from, to + " 23:59:59"});
    // Added to each branch before the next UNION ALL, so the bound values stay in the order of
    // their placeholders.
    if (warehouseSn != QLatin1String("-1")) s.add(" AND h." + db::checkedName(h.warehouse) + "=?", {warehouseSn});
  }
  s.add(") m ORDER BY m.xh, m.rq, m.djh");
  return s;
}

void setStockFloor(db::Database& db, const QString& goodsSn, int floor) {
  // Only a null floor switches the alarm off; a floor of 0 still lists rows with negative stock.
  db::inTransaction(db, [&] { db.exec("UPDATE qmx_goods SET g_zdkc=? WHERE g_sn=?", {floor, goodsSn}); });
}

db::Statement monthlyStockCost(const db::Database& db, const QString& fromMonth, const QString& toMonth,
                               const QString& warehouseSn, const QString& caption) {
  const bool one = warehouseSn != QLatin1String("-1");
  // Each entry reads "source=alias": "gl_sl=cgsl" becomes a sum of l.gl_sl over the given kinds,
  // named cgsl. Without a matching row the sum is null, not 0.
  const auto sums = [](const char* kinds, const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns) {
      const QString column = c.section('=', 0, 0), alias = c.section('=', 1, 1);
      parts << QStringLiteral("sum(CASE WHEN l.gl_flag IN %1 THEN l.%2 END) AS %3").arg(kinds, column, alias);
    }
    return parts.join(", ");
  };
  db::Statement s;
  // Stock and ledger are each summed per month before they are joined; joining the raw rows would
  // multiply the sums.
  s.add("SELECT s.js_rq, CAST(? AS VARCHAR(64)) AS ckname, s.sl, " + db::sql::roundTo(db, "s.zje", 2) +
            " AS zje, g.cgsl, g.cgje, g.cgje3, g.cgtaxje3, g.xssl, g.xsje, g.xsje3, g.xstaxje3, g.xslr, g.xscb "
            "FROM (SELECT j.js_rq, sum(j.js_sl) AS sl, sum(j.js_zje) AS zje FROM qmx_kcjs j "
            "JOIN qmx_ckxx w ON w.ck_sn=j.ck_sn WHERE j.js_rq>=? AND j.js_rq<=?",
        {caption, fromMonth, toMonth});
  if (one) s.add(" AND j.ck_sn=?", {warehouseSn});
  // The left join keeps months without ledger rows. As "~" sorts after "-" in character code
  // order, the upper bound takes in every day of `toMonth`.
  s.add(" GROUP BY j.js_rq) s LEFT JOIN (SELECT substr(l.gl_kdrq,1,7) AS m, " +
        sums("('cj','ct')", {"gl_sl=cgsl", "gl_zje=cgje", "gl_je=cgje3", "gl_taxje=cgtaxje3"}) + ", " +
        sums("('xs','xt')", {"gl_sl=xssl", "gl_zje=xsje", "gl_je=xsje3", "gl_taxje=xstaxje3", "gl_lr=xslr",
                              "gl_zcb=xscb"}) +
        " FROM qmx_goodslist l JOIN qmx_ckxx w ON w.ck_sn=l.ck_sn WHERE l.gl_flag IN ('cj','ct','xs','xt') "
        "AND l.gl_kdrq>=? AND l.gl_kdrq<?",
        {fromMonth, toMonth + "~"});
  if (one) s.add(" AND l.ck_sn=?", {warehouseSn});
  s.add(" GROUP BY substr(l.gl_kdrq,1,7)) g ON g.m=s.js_rq ORDER BY s.js_rq DESC");
  return s;
}

}  // namespace kccx
