/*
 * Builds and runs the SELECTs behind the stock-in lists. The filtered lists start a db::Statement
 * with a fixed SELECT, let the helpers in the unnamed namespace append their conditions together
 * with the bound values, and put the sort order on last. The helpers count on fixed aliases, d for
 * the stock-in, s for the supplier and g for the goods, so a SELECT has to join those tables
 * before it uses a helper. Placeholders and values pair up by position, which is why text and
 * values are added in the same step.
 */
#include "posting/stockin_queries.h"

#include "core/db/statement.h"
#include "posting/documentstore.h"

namespace posting {

namespace {

// For a day D this gives "D 23:59:59", so with <= a document stamped at 15:20 on the last day is
// still in the range; the bare day would end the range at its start.
QString endOfDay(const QString& date) { return date + QStringLiteral(" 23:59:59"); }

// The alias goes into the SQL text itself, so it must be a literal of the calling code; the
// operator code is bound as a value.
void bound(db::Statement& s, const StockInQuery& q, const char* warehouseAlias) {
  if (!q.boundOperatorSn.isEmpty())
    s.add(QStringLiteral(" and %1.ck_asn like ? escape '\\'").arg(QLatin1String(warehouseAlias)),
          {likeContains(q.boundOperatorSn)});
}

// The supplier or number key of the stock-in lists.
void stockInKey(db::Statement& s, const StockInQuery& q) {
  if (q.key.isEmpty()) return;
  const QString k = likeContains(q.key);
  // One pattern is tried on four columns. The parentheses keep the ORs together, otherwise a hit
  // on the supplier would bypass the date and status conditions before them.
  s.add(" and (upper(d.gl_djh) like upper(?) escape '\\' or upper(s.ghs_name) like upper(?) escape '\\' or "
        "upper(s.ghs_jm) like upper(?) escape '\\' or s.ghs_sn like ? escape '\\')",
        {k, k, k, k});
}

// Needs g in scope at the place where it is appended, which decides where stockInSummary may call
// it.
void goodsKey(db::Statement& s, const StockInQuery& q) {
  if (q.goodsKey.isEmpty()) return;
  const QString k = likeContains(q.goodsKey);
  s.add(" and (upper(g.g_sn) like upper(?) escape '\\' or upper(g.g_name) like upper(?) escape '\\' or "
        "upper(g.g_jm) like upper(?) escape '\\')",
        {k, k, k});
}

// The audited stock-ins the filters keep, as "d" with supplier "s" and
// warehouse "c".
void stockInFilters(db::Statement& s, const StockInQuery& q) {
  // The start is compared as the bare day, so it begins at midnight, while the end is stretched by
  // endOfDay.
  s.add(" and d.rk_status=1 and d.rk_rq>=? and d.rk_rq<=?", {q.from, endOfDay(q.to)});
  if (!q.warehouseSn.isEmpty() && q.warehouseSn != QLatin1String("-1")) s.add(" and d.ck_sn=?", {q.warehouseSn});
  bound(s, q, "c");
  stockInKey(s, q);
}

}  // namespace

// Does not use stockInFilters, because a receipt has its own date, status and number columns under
// the alias a. A null j_crk counts as 0, so such a receipt is listed as awaiting.
db::ResultSet awaitingReceipts(db::Database& db, const StockInQuery& q) {
  db::Statement s{"select a.*, c.ck_name, u.u_name, s.ghs_name from qmx_jhd a "
                  "left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user u on u.u_sn=a.u_sn "
                  "left join qmx_ghsxx s on s.ghs_sn=a.ghs_sn "
                  "where a.j_status=1 and coalesce(a.j_crk,0)=0 and a.j_jhrq>=? and a.j_jhrq<=?",
                  {q.from, endOfDay(q.to)}};
  bound(s, q, "c");
  if (!q.key.isEmpty()) {
    const QString k = likeContains(q.key);
    s.add(" and (upper(a.j_sn) like upper(?) escape '\\' or upper(a.j_note) like upper(?) escape '\\' or "
          "upper(s.ghs_name) like upper(?) escape '\\' or upper(s.ghs_jm) like upper(?) escape '\\' or "
          "s.ghs_sn like ? escape '\\')",
          {k, k, k, k, k});
  }
  s.add(" order by a.id desc");
  return db.query(s);
}

// A line is open while jh_sl exceeds jh_rksl plus jh_qxsl: with 10, 6 and 3 it is listed, with 10,
// 6 and 4 it is closed. Nulls count as 0, and a line whose goods row is gone drops out through the
// inner join.
db::ResultSet openLinesOf(db::Database& db, const QString& receiptNo) {
  return db.query("select a.*, g.g_name, g.dw_name, g.gg_name, g.color_name from qmx_jhsp a "
                  "join qmx_goods g on g.g_sn=a.g_sn where a.j_sn=? and "
                  "coalesce(a.jh_sl,0)>coalesce(a.jh_rksl,0)+coalesce(a.jh_qxsl,0) order by a.id",
                  {receiptNo});
}

db::ResultSet stockInDocuments(db::Database& db, const StockInQuery& q) {
  db::Statement s{"select d.*, c.ck_name, u.u_name, s.ghs_name from qmx_rkd d "
                  "left join qmx_ckxx c on c.ck_sn=d.ck_sn left join qmx_user u on u.u_sn=d.u_sn "
                  "left join qmx_ghsxx s on s.ghs_sn=d.ghs_sn where 1=1",
                  {}};
  stockInFilters(s, q);
  s.add(" order by d.id desc");
  return db.query(s);
}

// Asks for no status, so it works for a pending document too. jh_sl is null when no purchase line
// shares the line's id2.
db::ResultSet stockInLines(db::Database& db, const QString& docNo) {
  return db.query("select p.*, g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_sccs, j.jh_sl from qmx_rksp p "
                  "left join qmx_goods g on g.g_sn=p.g_sn left join qmx_jhsp j on j.id2=p.id2 "
                  "where p.gl_djh=? order by p.id",
                  {docNo});
}

// With a purchase line of 10 taken in as 4 and then 6, the inner query gives one row with rk_sl 10
// and jh_sl 10; summing the joined rows directly would report 20 ordered.
db::ResultSet stockInSummary(db::Database& db, const StockInQuery& q) {
  // Per purchase line first, so a line taken in twice counts its order once.
  db::Statement s{"select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_kc, g.g_bz, "
                  "sum(x.jh_sl) as jh_sl, sum(x.rk_sl) as rk_sl from "
                  "(select p.id2, p.g_sn, sum(p.rk_sl) as rk_sl, max(j.jh_sl) as jh_sl from qmx_rksp p "
                  "join qmx_rkd d on d.gl_djh=p.gl_djh left join qmx_jhsp j on j.id2=p.id2 "
                  "left join qmx_ckxx c on c.ck_sn=d.ck_sn left join qmx_ghsxx s on s.ghs_sn=d.ghs_sn "
                  "where p.g_sn<>'00000000'",
                  {}};
  stockInFilters(s, q);
  // Closes the subquery opened in the first text. The filters on d, s and c must therefore stand
  // before this line and goodsKey after it, since g exists only in the outer query.
  s.add(" group by p.id2, p.g_sn) x join qmx_goods g on g.g_sn=x.g_sn where 1=1");
  goodsKey(s, q);
  s.add(" group by g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_kc, g.g_bz order by g.g_sn");
  return db.query(s);
}

db::ResultSet stockInDetail(db::Database& db, const StockInQuery& q, const QString& goodsSn) {
  db::Statement s{"select p.*, d.rk_rq, d.rk_checker, d.rk_chkrq, d.rk_note, d.ck_sn, g.g_name, g.dw_name, "
                  "g.gg_name, g.color_name, j.jh_sl, s.ghs_name, c.ck_name from qmx_rksp p "
                  "join qmx_rkd d on d.gl_djh=p.gl_djh join qmx_goods g on g.g_sn=p.g_sn "
                  "left join qmx_jhsp j on j.id2=p.id2 left join qmx_ckxx c on c.ck_sn=d.ck_sn "
                  "left join qmx_ghsxx s on s.ghs_sn=d.ghs_sn where 1=1",
                  {}};
  stockInFilters(s, q);
  goodsKey(s, q);
  // An exact match on the goods code, applied on top of the contains-search of goodsKey when both
  // are given.
  if (!goodsSn.isEmpty()) s.add(" and p.g_sn=?", {goodsSn});
  s.add(" order by p.id");
  return db.query(s);
}

}  // namespace posting
