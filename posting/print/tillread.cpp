/*
 * Reads a till document's header and member at once, but returns its lines only as a statement for
 * the caller to run. The member lookup depends on the header, whose hy_sn names the member.
 */
#include "posting/print/tillread.h"

namespace posting {

TillDocument readTillDocument(db::Database& db, const QString& docNo) {
  TillDocument d;
  // Outer joins: a missing customer or salesperson must not hide the sale.
  d.header = db.query(QStringLiteral("select h.*, k.kh_name, u.u_name from qmx_posxsd h "
                                     "left join qmx_khxx k on k.kh_sn=h.kh_sn "
                                     "left join qmx_user u on u.u_sn=h.u_sn "
                                     "where h.gl_djh=? order by h.id limit 1"),
                      {docNo});
  // Without a header there is no member code to look up, so both results stay empty.
  if (!d.found()) return d;
  const QString memberSn = d.headerText(QStringLiteral("hy_sn")).trimmed();
  if (!memberSn.isEmpty())
    d.member = db.query(QStringLiteral("select hy_bh, hy_name, hy_tele, hy_mobile, hy_zhje, hy_jf, hy_zjf "
                                       "from qmx_hyxx where hy_sn=? order by id limit 1"),
                        {memberSn});
  return d;
}

db::Statement tillLines(const QString& docNo, bool giftMark) {
  // In SQL, null joined to text gives null, so without the coalesce a line lacking a gift mark
  // would lose its goods name too.
  const QString name = giftMark ? QStringLiteral("coalesce(g.g_name,'') || coalesce(b.t_zp,'')")
                                : QStringLiteral("g.g_name");
  // The header's columns that a line does not have itself.
  const QString header = QStringLiteral(
      "h.hy_sn, h.pos_xsrq, h.kh_sn, h.ck_sn, h.pos_yfje, h.pos_sfje, h.pos_mlje, h.u_sn, h.pos_note, "
      "h.pos_zffs, h.pos_xj, h.pos_czk, h.pos_yhk, h.pos_djq, h.pos_yhje, h.pos_yhzkje, h.pos_wxje, "
      "h.pos_zfbje, h.pos_zftype, h.pos_transactionid, h.pos_rjid, h.pos_bcjf, h.pos_jfye, h.pos_zlje, "
      "h.pos_zjf");
  // zhdj is the price times the discount factor: 20 at 0.8 gives 16. The header is joined strictly
  // and the goods loosely, so a deleted goods does not remove its line.
  return {QStringLiteral("select b.*, b.pos_dj*b.pos_dzl as zhdj, %1 as g_name, g.g_sccs, g.dw_name, g.gg_name, "
                         "g.color_name, %2 from qmx_posxssp b join qmx_posxsd h on h.gl_djh=b.gl_djh "
                         "left join qmx_goods g on g.g_sn=b.g_sn where b.gl_djh=? order by b.id")
              .arg(name, header),
          {docNo}};
}

}  // namespace posting
