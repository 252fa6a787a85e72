/*
 * Builds the statements for audited stocktakes without running them. stocktakeQuery adds a select
 * that already holds its where clause, then the warehouse conditions common to all views, then the
 * order. Those common conditions name the aliases a for the header and c for the warehouse, so
 * each select has to provide both. Values are bound by position and must be added in the order of
 * their question marks.
 */
#include "stock/rules/stocktake_queries.h"

#include "core/db/dialect.h"
#include "posting/store/documentstore.h"

namespace stock {

db::Statement stocktakeQuery(QueryMode m, const QueryFilter& f) {
  db::Statement s;
  // Lets the last day count in full: a document stamped 14:20 that day sorts after the bare date
  // and would otherwise be left out.
  const QString to = f.to + QStringLiteral(" 23:59:59");
  switch (m) {
    case QueryMode::Summary:
    case QueryMode::Documents:
      // The left joins keep a document whose warehouse or handler code has no matching row.
      s.add(QStringLiteral("select a.*, a.pd_sl-a.kc_sl as cysl, c.ck_name, u.u_name from qmx_kcpd a "
                           "left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user u on u.u_sn=a.u_sn "
                           "where a.pd_status=1 and a.pd_rq>=? and a.pd_rq<=?"),
            {f.from, to});
      if (!f.key.isEmpty()) s.add(QStringLiteral(" and a.gl_djh like ? escape '\\'"), {posting::likeContains(f.key)});
      break;
    case QueryMode::Details:
      s.add(QStringLiteral("select b.*, b.pd_sl-b.kc_sl as cysl, a.pd_rq, a.pd_checker, a.pd_chkrq, c.ck_name, "
                           "g.g_name, g.dw_name, g.gg_name from qmx_kcpdsp b join qmx_kcpd a on a.gl_djh=b.gl_djh "
                           "join qmx_goods g on g.g_sn=b.g_sn left join qmx_ckxx c on c.ck_sn=a.ck_sn "
                           "where a.pd_status=1 and a.pd_rq>=? and a.pd_rq<=?"),
            {f.from, to});
      if (!f.key.isEmpty()) {
        // In this view the key searches goods, not document numbers. One pattern is bound three
        // times, for code, short code and name, and the brackets keep the ORs from loosening the
        // period and status conditions.
        const QString k = posting::likeContains(f.key);
        s.add(QStringLiteral(" and (g.g_sn like ? escape '\\' or upper(g.g_jm) like upper(?) escape '\\' "
                             "or g.g_name like ? escape '\\')"),
              {k, k, k});
      }
      break;
    case QueryMode::Cells:
      // Each cell finds its line through tid, where writeLineCells puts the line id; the line
      // supplies the cost pd_dj.
      s.add(QStringLiteral("select m.*, a.pd_rq, c.ck_name, g.g_name, co.color_name, cz.cm_name, b.pd_dj "
                           "from qmx_kcpdspmx m join qmx_kcpd a on a.gl_djh=m.gl_djh "
                           "join qmx_kcpdsp b on b.id=m.tid join qmx_goods g on g.g_sn=m.g_sn "
                           "left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_color co on co.color_sn=m.color_sn "
                           "left join qmx_cm cz on cz.cm_sn=m.cm_sn "
                           "where a.pd_status=1 and m.tid>0 and a.pd_rq>=? and a.pd_rq<=?"),
            {f.from, to});
      // Here key narrows by document number and goodsKey by goods, and both may apply together.
      if (!f.key.isEmpty()) s.add(QStringLiteral(" and a.gl_djh like ? escape '\\'"), {posting::likeContains(f.key)});
      if (!f.goodsKey.isEmpty())
        s.add(QStringLiteral(" and (g.g_sn like ? escape '\\' or g.g_name like ? escape '\\')"),
              {posting::likeContains(f.goodsKey), posting::likeContains(f.goodsKey)});
      break;
  }
  if (!f.outSn.isEmpty()) s.add(QStringLiteral(" and a.ck_sn=?"), {f.outSn});
  if (!f.boundOperatorSn.isEmpty())
    s.add(" and " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")), {db::sql::listItemPattern(f.boundOperatorSn)});
  // A second switch is needed because the order must come after the conditions added above.
  switch (m) {
    case QueryMode::Summary:
    case QueryMode::Documents: s.add(QStringLiteral(" order by a.gl_djh desc")); break;
    case QueryMode::Details: s.add(QStringLiteral(" order by b.gl_djh desc, b.id")); break;
    case QueryMode::Cells: s.add(QStringLiteral(" order by m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.id")); break;
  }
  return s;
}

// Has no status or operator condition, so it returns all lines under the number that have a goods
// row, unlike countLines, which shows one operator's.
db::Statement stocktakeLines(const QString& docNo) {
  return {QStringLiteral("select b.*, b.pd_sl-b.kc_sl as cysl, g.g_name, g.dw_name, g.gg_name, "
                         "g.color_name from qmx_kcpdsp b join qmx_goods g on g.g_sn=b.g_sn "
                         "where b.gl_djh=? order by b.id desc"),
          {docNo}};
}

}  // namespace stock
