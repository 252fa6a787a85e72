/*
 * Decides whether a transfer may be saved, prices its lines and builds the statements of its
 * queries. checkTransferSave judges only the values handed to it, while checkLinesHoldCells reads
 * the stored lines and cells. The period queries share addFilters, which opens the WHERE clause,
 * so conditions added later start with AND. It relies on the aliases a for the header, o for the
 * sending and i for the receiving warehouse, which every select using it must join.
 */
#include "stock/rules/transfer_rules.h"

#include "core/db/dialect.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"

namespace stock {

// With quantity 3, price 10 and sale price 15, basis "1" gives 45; any other basis, an empty one
// included, gives 30. totalDecimals has no effect unless roundTotal is set.
double transferAmount(double qty, double price, double salePrice, const QString& basis, bool roundTotal,
                      int totalDecimals) {
  const double amount = qty * (basis == QLatin1String("1") ? salePrice : price);
  return roundTotal ? roundTo(amount, totalDecimals) : amount;
}

// Stops at the first failed check, so the user sees one message at a time.
void checkTransferSave(const TransferSave& s) {
  if (s.lines == 0) throw UserError(QStringLiteral("没有调拨商品，不能保存！"));
  if (s.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  if (s.fromSn.isEmpty()) throw UserError(QStringLiteral("请选择调出仓库！"));
  if (s.toSn.isEmpty()) throw UserError(QStringLiteral("请选择调入仓库！"));
  // Compares the names, not the codes, so the caller must fill both: two names left empty are
  // equal and are refused.
  if (s.fromName == s.toName) throw UserError(QStringLiteral("调出仓库与调入仓库不能相同！"));
}

namespace {

// The left join keeps a line whose goods row is missing, so it is still checked. The sum is null
// for a line without cells.
constexpr auto kLineCells = R"(SELECT p.g_sn, g.g_name, p.db_sl,
  (SELECT sum(m.t_sl) FROM qmx_dbspmx m WHERE m.tid=p.id AND m.gl_djh=p.gl_djh) AS cells
FROM qmx_dbsp p LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE p.gl_djh=? AND p.a_name=? ORDER BY p.id)";

// Size is bound before colour here. Only rows above 0 count, so a cell with a zero or negative
// stock row is not in stock.
constexpr auto kCellStock = "SELECT count(*) FROM qmx_tkc WHERE g_sn=? AND cm_sn=? AND color_sn=? AND ck_sn=? AND t_sl>0";

// Warehouse names and the handler beside each header.
constexpr auto kHeaderJoins = R"( FROM qmx_kcdbd a LEFT JOIN qmx_ckxx o ON o.ck_sn=a.ck_out
  LEFT JOIN qmx_ckxx i ON i.ck_sn=a.ck_in LEFT JOIN qmx_user u ON u.u_sn=a.u_sn)";

// Appends to a select whose joins are complete. The flags switch off the period and the advanced
// search; the audited status, the bound operator and the key apply regardless of them.
void addFilters(db::Statement& s, const QueryFilter& f, bool period, bool advanced) {
  s.add(" WHERE a.db_status=1");
  if (period) s.add(" AND a.db_dbrq>=? AND a.db_dbrq<=?", {f.from, f.to + QStringLiteral(" 23:59:59")});
  if (advanced) {
    if (!f.outSn.isEmpty()) s.add(" AND a.ck_out=?", {f.outSn});
    if (!f.inSn.isEmpty()) s.add(" AND a.ck_in=?", {f.inSn});
    if (!f.handlerSn.isEmpty()) s.add(" AND a.u_sn=?", {f.handlerSn});
  }
  // A bound operator sees a transfer when either end is one of their warehouses, so the pattern is
  // bound twice, once for each list.
  if (!f.boundOperatorSn.isEmpty()) {
    const QString k = db::sql::listItemPattern(f.boundOperatorSn);
    s.add(" AND (" + db::sql::listHoldsItem(QStringLiteral("o.ck_asn")) + " OR " +
              db::sql::listHoldsItem(QStringLiteral("i.ck_asn")) + ")",
          {k, k});
  }
  if (!f.key.isEmpty()) {
    const QString k = posting::likeContains(f.key);
    // Upper case on both sides makes the search ignore case, and the brackets hold the ORs
    // together against the conditions before them.
    s.add(" AND (upper(a.gl_djh) LIKE upper(?) ESCAPE '\\' OR upper(a.ck_out) LIKE upper(?) ESCAPE '\\' "
          "OR upper(o.ck_name) LIKE upper(?) ESCAPE '\\')",
          {k, k, k});
  }
}

}  // namespace

// Passes when the operator has no lines under the number; an empty transfer is caught by
// checkTransferSave.
void checkLinesHoldCells(db::Database& db, const QString& docNo, const QString& operatorName) {
  const auto r = db.query(kLineCells, {docNo, operatorName});
  for (int i = 0; i < r.size(); ++i) {
    const double qty = r.number(i, "db_sl");
    // Rounding the gap to 6 decimals absorbs floating point noise: 5 against cells of 5.0000001
    // passes, 5 against 4 is refused. Writing the test as not above 0 refuses a NaN quantity as
    // well.
    if (!(qty > 0) || roundTo(qty - r.number(i, "cells"), 6) != 0)
      throw UserError(QStringLiteral("商品“") + r.text(i, "g_name") +
                      QStringLiteral("”的颜色尺码数量与调拨数量不符，请修改后再保存！"));
  }
}

bool cellInStock(db::Database& db, const QString& goodsSn, const QString& sizeSn, const QString& colorSn,
                 const QString& warehouseSn) {
  return db.scalar(kCellStock, {goodsSn, sizeSn, colorSn, warehouseSn}).toInt() > 0;
}

db::Statement transferQuery(QueryMode mode, const QueryFilter& f) {
  db::Statement s;
  switch (mode) {
    case QueryMode::Documents:
      s.add("SELECT a.*, o.ck_name AS dcck, i.ck_name AS drck, u.u_name");
      s.add(kHeaderJoins);
      addFilters(s, f, true, true);
      s.add(" ORDER BY a.gl_djh DESC");
      break;
    case QueryMode::Summary:
      // One row per goods, summed over all matching documents. Both warehouses are joined only
      // because addFilters names them, and each plain column selected is repeated in the GROUP BY.
      s.add("SELECT p.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, sum(p.db_sl) AS sl, "
            "sum(p.db_zje) AS zje FROM qmx_dbsp p JOIN qmx_kcdbd a ON a.gl_djh=p.gl_djh "
            "LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn LEFT JOIN qmx_ckxx o ON o.ck_sn=a.ck_out "
            "LEFT JOIN qmx_ckxx i ON i.ck_sn=a.ck_in");
      addFilters(s, f, true, true);
      s.add(" GROUP BY p.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz ORDER BY p.g_sn");
      break;
    case QueryMode::Details:
      s.add("SELECT p.*, a.db_dbrq, a.ck_out, a.ck_in, a.db_checker, a.db_chkrq, a.db_note, o.ck_name AS dcck, "
            "i.ck_name AS drck, u.u_name, g.g_name, g.dw_name, g.gg_name FROM qmx_dbsp p "
            "JOIN qmx_kcdbd a ON a.gl_djh=p.gl_djh LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn "
            "LEFT JOIN qmx_ckxx o ON o.ck_sn=a.ck_out LEFT JOIN qmx_ckxx i ON i.ck_sn=a.ck_in "
            "LEFT JOIN qmx_user u ON u.u_sn=a.u_sn");
      addFilters(s, f, true, true);
      s.add(" ORDER BY a.gl_djh DESC, p.id");
      break;
    case QueryMode::Cells: {
      // Any date, no advanced search; bound by the sending warehouse only.
      QueryFilter c = f;
      // Cleared in the copy so that addFilters does not add its test on either end. The test on
      // the sending warehouse below reads the operator from the untouched f.
      c.boundOperatorSn.clear();
      s.add("SELECT m.*, a.db_dbrq, g.g_name, g.gg_name, p.db_dj, g.dw_name, z.cm_name, k.color_name, "
            "m.t_sl*p.db_dj AS zje, g.g_sccs, o.ck_name, i.ck_name AS ck_name2 FROM qmx_dbspmx m "
            "JOIN qmx_dbsp p ON p.id=m.tid JOIN qmx_kcdbd a ON a.gl_djh=m.gl_djh "
            "LEFT JOIN qmx_goods g ON g.g_sn=m.g_sn LEFT JOIN qmx_cm z ON z.cm_sn=m.cm_sn "
            "LEFT JOIN qmx_color k ON k.color_sn=m.color_sn LEFT JOIN qmx_ckxx o ON o.ck_sn=a.ck_out "
            "LEFT JOIN qmx_ckxx i ON i.ck_sn=a.ck_in");
      // The key still applies here, so a document number or sending warehouse narrows the cells
      // along with goodsKey.
      addFilters(s, c, false, false);
      if (!f.boundOperatorSn.isEmpty())
        s.add(" AND " + db::sql::listHoldsItem(QStringLiteral("o.ck_asn")), {db::sql::listItemPattern(f.boundOperatorSn)});
      if (!f.goodsKey.isEmpty()) {
        const QString k = posting::likeContains(f.goodsKey);
        s.add(" AND (upper(m.g_sn) LIKE upper(?) ESCAPE '\\' OR upper(g.g_name) LIKE upper(?) ESCAPE '\\' "
              "OR upper(g.g_jm) LIKE upper(?) ESCAPE '\\')",
              {k, k, k});
      }
      s.add(" ORDER BY m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.t_sl, m.id");
      break;
    }
  }
  return s;
}

// Does not test the status itself; it lists whatever lines stand under the number given.
db::Statement transferLines(const QString& docNo) {
  return {"SELECT p.*, g.g_name, g.dw_name, g.gg_name, g.color_name FROM qmx_dbsp p "
          "LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE p.gl_djh=? ORDER BY p.id",
          {docNo}};
}

db::Statement transfersOfGoods(const QString& goodsSn, const QueryFilter& f) {
  db::Statement s{"SELECT p.db_sl, p.db_dj, p.db_zje, p.db_sj, a.*, o.ck_name AS dcck, i.ck_name AS drck, u.u_name "
                  "FROM qmx_dbsp p JOIN qmx_kcdbd a ON a.gl_djh=p.gl_djh LEFT JOIN qmx_ckxx o ON o.ck_sn=a.ck_out "
                  "LEFT JOIN qmx_ckxx i ON i.ck_sn=a.ck_in LEFT JOIN qmx_user u ON u.u_sn=a.u_sn",
                  {}};
  // The filters come before the goods condition, so their values are bound first and goodsSn last,
  // matching the order of the question marks.
  addFilters(s, f, true, true);
  s.add(" AND p.g_sn=? ORDER BY a.id DESC", {goodsSn});
  return s;
}

}  // namespace stock
