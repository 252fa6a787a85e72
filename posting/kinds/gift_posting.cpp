/*
 * Books gifts handed out in an exchange as stock leaving at the warehouse's cost, and their total
 * cost as one expense. Posting walks the document's lines and, for each, writes a ledger row and
 * lowers the colour-and-size cell, the goods total and the warehouse stock by the same quantity.
 * Revoking finds that row again through tid, which holds the exchange line's id, and raises the
 * same three. Both finish by rebuilding the expense from the ledger rows then present, so that
 * step has to come after the row changes.
 */
#include "posting/kinds/gift_posting.h"

#include "core/db/statement.h"
#include "core/services/lookups.h"
#include "platform/base/numberformat.h"
#include "posting/ledgers/ledgerwriter.h"

namespace posting {

namespace {

// The left join keeps a line whose goods has no stock row in the warehouse, with kc_id null, which
// the posting loop tests. The warehouse is bound before the document number.
constexpr auto kLines = R"(SELECT l.id, l.g_sn, l.dh_sl, l.color_sn, l.cm_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name,
  g.color_name, k.kc_cbj, k.id AS kc_id
FROM qmx_dhzp l JOIN qmx_goods g ON g.g_sn=l.g_sn
  LEFT JOIN qmx_kcsp k ON k.g_sn=l.g_sn AND k.ck_sn=?
WHERE l.gl_djh=? ORDER BY l.id)";

constexpr auto kCellMove =
    "UPDATE qmx_tkc SET t_sl=coalesce(t_sl,0)+? WHERE g_sn=? AND ck_sn=? AND color_sn=? AND cm_sn=?";
constexpr auto kCellNew = "INSERT INTO qmx_tkc (g_sn, cm_sn, color_sn, t_sl, ck_sn) VALUES (?,?,?,?,?)";

// A cell move of the gift's colour and size; a gift without cells has none.
void moveCell(db::Database& db, const QString& goods, const QString& warehouse, const QString& color,
              const QString& size, double qty) {
  if (color.isEmpty() && size.isEmpty()) return;
  // The insert runs only when no cell was updated. Taking 2 out of a cell that does not exist yet
  // leaves a new cell at -2.
  if (db.exec(kCellMove, {qty, goods, warehouse, color, size}) == 0)
    db.exec(kCellNew, {goods, size, color, qty, warehouse});
}

// Deleting first lets this run again after a revoke without doubling the expense. When no 'dh'
// rows are left the sums are 0 and the document ends with no expense row.
void writeExchangeExpense(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db.exec(QStringLiteral("DELETE FROM qmx_yyfy WHERE gl_djh=?"), {docNo});
  const db::ResultSet r = db.query(
      QStringLiteral("SELECT coalesce(sum(gl_sl),0) AS q, coalesce(sum(gl_zje),0) AS c FROM qmx_goodslist "
                     "WHERE gl_djh=? AND gl_flag='dh'"),
      {docNo});
  const double cost = r.number(0, "c");
  if (cost == 0) return;
  // The amount is the cost negated: rows of 30 and 10 give -40. The date is the context's, so a
  // revoke rewrites the expense under its own.
  writeExpenseRow(db, {.docNo = docNo,
                       .date = ctx.date,
                       .kind = QStringLiteral("费用"),
                       .amount = -cost,
                       .handlerSn = defaultUserSn(db),
                       .note = QStringLiteral("兑换赠品数量 ") + num::plainNumber(r.number(0, "q")) +
                               QStringLiteral(" 的成本费用"),
                       .operatorName = ctx.operatorName,
                       .section = QStringLiteral("费用"),
                       .department = QStringLiteral("100001"),
                       .account = QStringLiteral("现金")});
}

}  // namespace

void postGiftExchange(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::ScopedTransaction t(db);
  const db::ResultSet h = db.query(
      QStringLiteral("SELECT d.*, c.ck_name, m.hy_name FROM qmx_dhd d LEFT JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn "
                     "LEFT JOIN qmx_hyxx m ON m.hy_sn=d.hy_sn WHERE d.gl_djh=? ORDER BY d.id LIMIT 1"),
      {docNo});
  if (h.empty()) return;
  const QString warehouse = h.text(0, "ck_sn");
  const QString handler = defaultUserName(db);
  const db::ResultSet lines = db.query(QString::fromLatin1(kLines), {warehouse, docNo});
  for (int i = 0; i < lines.size(); ++i) {
    // A gift without a stock row in the warehouse has no cost to book.
    if (lines.value(i, "kc_id").isNull()) continue;
    const QString goods = lines.text(i, "g_sn");
    const double qty = lines.number(i, "dh_sl");
    const double cost = lines.number(i, "kc_cbj");
    // The ledger keeps the quantity positive and the stock calls below take it negated. 3 pieces
    // at cost 12.5 give amounts of 37.5 and gl_lr 0; the row's id is kept for moveStock.
    const qint64 ledgerId = db::insertRow(
        db, QStringLiteral("qmx_goodslist"),
        {{"gl_flag", QStringLiteral("dh")}, {"gl_djh", docNo}, {"gl_kdrq", ctx.date}, {"g_sn", goods},
         {"g_name", lines.text(i, "g_name")}, {"g_jm", lines.text(i, "g_jm")}, {"dw_name", lines.text(i, "dw_name")},
         {"gg_name", lines.text(i, "gg_name")}, {"color_name", lines.text(i, "color_name")}, {"gl_dj", cost},
         {"gl_sl", qty}, {"gl_zje", qty * cost}, {"gl_je", qty * cost}, {"gl_lr", 0.0}, {"gl_dzl", 1.0},
         {"u_name", handler}, {"a_name", h.text(0, "a_name")}, {"ck_sn", warehouse}, {"ck_name", h.text(0, "ck_name")},
         {"ghs_sn", h.text(0, "hy_sn")}, {"ghs_name", h.text(0, "hy_name")}, {"gl_sysl", qty}, {"gl_fdmc", QString()},
         {"gl_dqkc", 0.0}, {"gl_kc", 0.0}, {"gl_kczje", 0.0}, {"gl_sqsl", 0.0}, {"gl_sqje", 0.0}, {"gl_pjjj", cost},
         {"gl_checker", ctx.operatorName}, {"gl_chkrq", ctx.date}, {"gl_note", h.text(0, "dh_note")},
         {"gl_tax", 0.0}, {"gl_taxje", 0.0}, {"gl_lsj", 0.0}, {"gl_taxdj", cost}, {"tid", lines.value(i, "id")}});
    const QString color = lines.text(i, "color_sn");
    const QString size = lines.text(i, "cm_sn");
    if (!color.isEmpty() || !size.isEmpty())
      db::insertRow(db, QStringLiteral("qmx_goodslistmx"),
                    {{"gl_flag", QStringLiteral("dh")}, {"gl_djh", docNo}, {"gl_kdrq", ctx.date}, {"g_sn", goods},
                     {"gl_dj", cost}, {"gl_sl", qty}, {"cm_sn", size}, {"color_sn", color}, {"ck_sn", warehouse},
                     {"ghs_sn", h.text(0, "hy_sn")}, {"u_name", handler}, {"a_name", h.text(0, "a_name")},
                     {"tid", lines.value(i, "id")}});
    moveCell(db, goods, warehouse, color, size, -qty);
    db.exec(QStringLiteral("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)-? WHERE g_sn=?"), {qty, goods});
    moveStock(db, {ledgerId, goods, warehouse, -qty, -qty, cost}, ctx.settings);
  }
  writeExchangeExpense(db, docNo, ctx);
  refreshMonthRows(db, warehouse, ctx.date);
  t.commit();
}

void revokeGiftLine(db::Database& db, const QString& docNo, const QString& goodsSn, const QString& colorSn,
                    const QString& sizeSn, const PostingContext& ctx) {
  db::ScopedTransaction t(db);
  // Colour and size are matched on the exchange line, with null read as empty, so that line must
  // still exist when this runs. Of two identical lines one is taken back per call.
  const db::ResultSet row = db.query(
      QStringLiteral("SELECT id, ck_sn, gl_sl, gl_dj, gl_kdrq FROM qmx_goodslist WHERE gl_djh=? AND gl_flag='dh' "
                     "AND g_sn=? AND tid IN (SELECT id FROM qmx_dhzp WHERE gl_djh=? AND g_sn=? "
                     "AND coalesce(color_sn,'')=? AND coalesce(cm_sn,'')=?) ORDER BY id LIMIT 1"),
      {docNo, goodsSn, docNo, goodsSn, colorSn, sizeSn});
  // A line that posting skipped for want of a stock row has no ledger row, and so nothing to give
  // back.
  if (!row.empty()) {
    const QString warehouse = row.text(0, "ck_sn");
    const double qty = row.number(0, "gl_sl");
    const qint64 id = row.value(0, "id").toLongLong();
    moveCell(db, goodsSn, warehouse, colorSn, sizeSn, qty);
    db.exec(QStringLiteral("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?"), {qty, goodsSn});
    // The detail goes while the ledger row still exists, because the subquery reads tid from it.
    db.exec(QStringLiteral("DELETE FROM qmx_goodslistmx WHERE gl_djh=? AND gl_flag='dh' AND tid=(SELECT tid FROM "
                           "qmx_goodslist WHERE id=?)"),
            {docNo, id});
    // The row goes and the goods' history in the warehouse is replayed from where it stood.
    db.exec(QStringLiteral("UPDATE qmx_goodslist SET gl_sl=0, gl_zje=0, gl_je=0, gl_sysl=0 WHERE id=?"), {id});
    // The emptied row is deleted only after this call, which is given its id.
    moveStock(db, {id, goodsSn, warehouse, qty, qty, row.number(0, "gl_dj")}, ctx.settings);
    db.exec(QStringLiteral("DELETE FROM qmx_goodslist WHERE id=?"), {id});
    // The month of the original row is refreshed, which may not be the month of the revoke.
    refreshMonthRows(db, warehouse, row.text(0, "gl_kdrq"));
  }
  writeExchangeExpense(db, docNo, ctx);
  t.commit();
}

void registerGiftPostings(PostingRegistry& r) { r.registerAudit(QStringLiteral("DH"), postGiftExchange); }

}  // namespace posting
