/*
 * Moves a sale between the operator's working rows (qmx_lsxssp, qmx_lsxsspmx) and the held rows
 * whose header carries kHeldNote, and lists or deletes what is held. holdSale copies the working
 * rows to held ones and discards the working set; recallHeldSale goes the other way and removes
 * the held rows. Line ids change with each copy, so in both directions tid carries the old line id
 * until the size cells are linked, and is then set to the new id. The grid is reloaded only after
 * the commit.
 */
#include "till/rules/heldsales.h"

#include "core/db/dialect.h"
#include "core/db/statement.h"
#include "core/documents/tillkinds.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/table.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "till/rules/session.h"

namespace till {

namespace {

// The lookups and deletes take their tables from this kind, while the copying SQL in holdSale and
// recallHeldSale names its tables outright; the two must agree or the held rows would not be
// found.
const documents::TDocKind& held() { return documents::heldSaleKind(); }

// Table names from the registry of kinds.
QString headerTable() { return db::checkedName(held().header.table); }
QString lineTable() { return db::checkedName(held().lines.table); }
QString cellTable() { return db::checkedName(held().sizes.table); }

// Runs inside the caller's transaction. The header with the held note is checked first, because
// the deletes go by number alone and would otherwise hit a document of that number that is not
// held. The throw leaves the caller before its commit.
void deleteHeldRows(db::Database& db, const QString& number) {
  const bool isHeld = !db.query(QStringLiteral("select id from %1 where gl_djh=? and pos_note=? limit 1").arg(headerTable()),
                                {number, documents::kHeldNote})
                           .empty();
  if (!isHeld) throw UserError(QStringLiteral("该挂单已被解挂或删除，请刷新后重试！"));
  for (const QString& t : {cellTable(), lineTable(), headerTable()})
    db.exec(QStringLiteral("delete from %1 where gl_djh=?").arg(t), {number});
}

}  // namespace

bool holdSale(TillSession& session, const QDateTime& now) {
  if (!session.hasLines()) return false;
  db::Database& db = session.db();
  const QString op = state::curOperatorName;
  QString salesperson;
  // Matched by the shown name; if two entries share it the later one wins, and without a match
  // u_sn is stored empty.
  for (const auto& item : session.salespeople)
    if (item.text == session.salespersonName) salesperson = item.obj.comboS;
  {
    db::ScopedTransaction tx(db);
    const QString n = session.number;
    const db::Params key{n, op};
    // The session knows the member by hy_bh, but the header stores hy_sn, by which recallHeldSale
    // finds the member again.
    const QString memberSn =
        session.member.hy_bh.isEmpty()
            ? QString()
            : db::valueText(db.scalar(QStringLiteral("select hy_sn from qmx_hyxx where hy_bh=? order by id limit 1"),
                                      {session.member.hy_bh}));
    db.exec(QStringLiteral("insert into qmx_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, "
                           "pos_cbj, pos_zcb, pos_lsj, t_zp, tid) select gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, "
                           "ls_zhje, a_name, ls_cbj, ls_zcb, ls_lsj, coalesce(t_zp,''), id from qmx_lsxssp "
                           "where gl_djh=? and a_name=? order by id"),
            key);
    const QVariant total = db.scalar(
        QStringLiteral("select %1 from qmx_lsxssp where gl_djh=? and a_name=?")
            .arg(db::sql::roundTo(db, QStringLiteral("coalesce(sum(ls_zje),0)"), 2)),
        key);
    db::insertRow(db, QStringLiteral("qmx_posxsd"),
                  {{"gl_djh", n},
                   {"hy_sn", memberSn},
                   {"pos_xsrq", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   {"pos_yfje", total.toDouble()},
                   {"pos_sfje", 0},
                   {"pos_note", documents::kHeldNote},
                   {"a_name", op},
                   {"u_sn", salesperson},
                   {"ck_sn", session.warehouseSn}});
    db.exec(QStringLiteral("insert into qmx_posxsspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, t_kc, tid) "
                           "select m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.t_sl, m.a_name, m.t_kc, p.id "
                           "from qmx_lsxsspmx m join qmx_posxssp p on p.gl_djh=m.gl_djh and p.tid=m.tid "
                           "and p.a_name=m.a_name where m.gl_djh=? and m.a_name=? order by p.id, m.id"),
            key);
    // Only now may tid become the line's own id (40); set any earlier, the join above would no
    // longer pair cells with their lines.
    db.exec(QStringLiteral("update qmx_posxssp set tid=id where gl_djh=? and a_name=?"), key);
    // Comes after the copies and the total, which all read the working rows.
    posting::DocumentStore::forPrefix(db, QStringLiteral("XS")).discardWorking(n);
    tx.commit();
  }
  // Still the number just held; setInitValue({}) starts the next sale afterwards.
  session.openGridViewData(session.number);
  msg::notify(kHoldDone);
  session.setInitValue({});
  return true;
}

db::ResultSet heldSales(db::Database& db, const QDate& from, const QDate& to, const QString& key) {
  const QString k = sanitizeText(key.trimmed());
  // The day limits rely on text order: '2024-03-05' sorts before '2024-03-05 00:00:00', and the
  // added ' 23:59:59' takes in the whole last day. Sales without a member stay in through the left
  // join, and coalesce gives them '' so that an empty key matches; a null would fail both like
  // tests.
  return db.query(QStringLiteral("select a.gl_djh, a.pos_xsrq, coalesce(b.hy_bh,'') as hy_bh, "
                                 "coalesce(b.hy_name,'') as hy_name, a.pos_yfje, a.a_name, a.hy_sn from %1 a "
                                 "left join qmx_hyxx b on b.hy_sn=a.hy_sn where a.pos_note=? and a.pos_xsrq>=? "
                                 "and a.pos_xsrq<=? and (coalesce(b.hy_name,'') like ? escape '\\' "
                                 "or coalesce(b.hy_bh,'') like ? escape '\\') order by a.id")
                      .arg(headerTable()),
                  {documents::kHeldNote, from.toString(QStringLiteral("yyyy-MM-dd")),
                   to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"),
                   posting::likeContains(k), posting::likeContains(k)});
}

// Does not test the held note, so the caller has to pass the number of a held sale. zhdj is worked
// out here as price by factor, such as 200 * 0.8 = 160, with a null taken as 0.
db::ResultSet heldLines(db::Database& db, const QString& number) {
  return db.query(QStringLiteral("select a.g_sn, coalesce(g.g_name,'') || coalesce(a.t_zp,'') as g_name, a.pos_dj, "
                                 "a.pos_dzl, coalesce(a.pos_dj,0)*coalesce(a.pos_dzl,0) as zhdj, a.pos_sl, a.pos_zje, "
                                 "a.gl_djh from %1 a left join qmx_goods g on g.g_sn=a.g_sn where a.gl_djh=? order by a.id")
                      .arg(lineTable()),
                  {number});
}

void recallHeldSale(TillSession& session, const QString& number) {
  db::Database& db = session.db();
  // Looked up before setInitValue, so a held sale that is already gone leaves the session as it
  // was.
  const db::ResultSet h = db.query(
      QStringLiteral("select hy_sn from %1 where gl_djh=? and pos_note=? order by id limit 1").arg(headerTable()),
      {number, documents::kHeldNote});
  if (h.empty()) throw UserError(QStringLiteral("该挂单已被解挂或删除，请刷新后重试！"));
  const QString memberSn = h.text(0, "hy_sn");
  // On false nothing has been copied or deleted yet, and the held sale stays.
  if (!session.setInitValue(number)) return;
  const QString op = state::curOperatorName;
  {
    db::ScopedTransaction tx(db);
    // The recalling cashier's lines, so they show on this till.
    db.exec(QStringLiteral("insert into qmx_lsxssp (gl_djh, ls_dj, ls_sl, ls_zje, g_sn, a_name, ls_dzl, ls_zhje, t_zp, "
                           "tid, ls_je, ls_tax, ls_taxdj, ls_taxje, ls_lsj, ls_cksl, ls_cbj, ls_zcb, ls_dhdj) "
                           "select gl_djh, pos_dj, pos_sl, pos_zje, g_sn, ?, pos_dzl, pos_zje, t_zp, tid, pos_zje, 0, "
                           "pos_dj, 0, pos_lsj, pos_sl, pos_cbj, pos_zcb, coalesce(pos_dj,0)*coalesce(pos_dzl,0) "
                           "from qmx_posxssp where gl_djh=? order by id"),
            {op, number});
    // Held cells with tid 40 find that line and are stored with tid 91. The test on l.a_name keeps
    // to this cashier's lines. The values bind in the order number, cashier, cashier, number.
    db.exec(QStringLiteral("insert into qmx_lsxsspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, t_kc, tid) "
                           "select ?, m.g_sn, m.cm_sn, m.color_sn, m.t_sl, ?, m.t_kc, l.id from qmx_posxsspmx m "
                           "join qmx_lsxssp l on l.gl_djh=m.gl_djh and l.tid=m.tid and l.a_name=? "
                           "where m.gl_djh=? order by l.id, m.id"),
            {number, op, op, number});
    db.exec(QStringLiteral("update qmx_lsxssp set tid=id where gl_djh=? and a_name=?"), {number, op});
    // Checks the header again inside the transaction: if another till has taken or deleted the
    // sale since the first look, this throws and the copied lines are not committed.
    deleteHeldRows(db, number);
    tx.commit();
  }
  // Cleared first, so that a sale without a member, or with one no longer found, does not keep the
  // balance of an earlier one.
  state::handOverText.clear();
  if (!memberSn.isEmpty()) {
    const db::ResultSet m = db.query(
        QStringLiteral("select a.hy_sn, a.hy_bh, a.hy_name, a.hy_jf, a.hy_zhje, a.hl_sn, b.hl_name, b.hl_zk "
                       "from qmx_hyxx a left join qmx_hyfl b on b.hl_sn=a.hl_sn where a.hy_sn=? order by a.id limit 1"),
        {memberSn});
    if (!m.empty()) {
      session.member = {m.text(0, "hy_bh"), m.text(0, "hy_name"), m.text(0, "hl_name"), m.text(0, "hl_zk"),
                        m.text(0, "hy_jf"), DataTable::cellText(m.value(0, "hy_zhje")), m.text(0, "hy_sn"),
                        m.text(0, "hl_sn")};
      state::handOverText = session.member.hy_zhye;
    }
  }
  session.openGridViewData(number);
  session.updateBottomHjje();
}

void deleteHeldSale(db::Database& db, const QString& number) {
  db::ScopedTransaction tx(db);
  deleteHeldRows(db, number);
  tx.commit();
}

void purgeStaleHeldSales(db::Database& db, const QDate& today) {
  const QString flag = settings::csPoshooktoday.trimmed();
  // Only these values switch the purge off; an empty setting lets it run.
  if (flag == QLatin1String("0") || flag.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return;
  const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
  db::ScopedTransaction tx(db);
  const QString stale =
      QStringLiteral("select gl_djh from %1 where pos_note=? and pos_xsrq<?").arg(headerTable());
  // Cells and lines are chosen through their header, so the headers go last; without them the
  // subquery would find nothing. In text order '2024-03-05 00:00:00' is not below '2024-03-05', so
  // sales held today stay.
  for (const QString& t : {cellTable(), lineTable()})
    db.exec(QStringLiteral("delete from %1 where gl_djh in (%2)").arg(t, stale), {documents::kHeldNote, day});
  db.exec(QStringLiteral("delete from %1 where pos_note=? and pos_xsrq<?").arg(headerTable()),
          {documents::kHeldNote, day});
  tx.commit();
}

}  // namespace till
