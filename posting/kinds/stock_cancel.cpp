/*
 * Undoes the postings of audited stock documents, chosen by document prefix. The stocktake has its
 * own path: the stock figures recorded at the count are written back, the document's ledger rows
 * are deleted and the goods replayed. The other cancels describe themselves in an UndoPlan and
 * leave the work to undoPosting, the split adding a step for average costs. Each cancel runs in
 * one transaction, so a refusal or failure halfway leaves nothing half undone. The registrations
 * and the window routines at the end must use the same prefixes.
 */
#include "posting/kinds/stock_cancel.h"

#include <map>
#include <set>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "platform/base/usererror.h"
#include "posting/audit/cancelaudit.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/tempstock.h"

namespace posting {

namespace {

// The prefix must be a known one, because the lookup result is dereferenced directly.
const documents::TDocKind& kind(const char* prefix) { return *documents::kindByPrefix(QString::fromLatin1(prefix)); }

void undoStockDocument(db::Database& db, const char* prefix, const QString& docNo, const UndoPlan& plan,
                       const PostingContext& ctx) {
  db::inTransaction(db, [&] { undoPosting(db, kind(prefix), docNo, plan, ctx.settings); });
}

// The stocktake's header as its audit left it.
constexpr auto kStocktake = "SELECT pd_rq, ck_sn FROM qmx_kcpd WHERE gl_djh=? AND pd_status=1 ORDER BY id LIMIT 1";
// A later row of a counted goods in the warehouse, whatever its date: the
// count would otherwise wipe out what moved after it on its own day.
constexpr auto kLaterBusiness =
    "SELECT l.gl_djh FROM qmx_goodslist l WHERE l.ck_sn=? AND l.id>? AND l.gl_djh<>? AND EXISTS "
    "(SELECT 1 FROM qmx_kcpdsp s WHERE s.gl_djh=? AND s.g_sn=l.g_sn) ORDER BY l.id LIMIT 1";
// Each ledger row with the stock its line recorded at the count.
constexpr auto kCountedRows =
    "SELECT l.id, l.g_sn, l.ck_sn, l.gl_sl, l.gl_kdrq, s.kc_sl, s.kc_zsl FROM qmx_goodslist l "
    "JOIN qmx_kcpdsp s ON s.gl_djh=l.gl_djh AND coalesce(s.id2,0)=coalesce(l.id2,0) AND s.g_sn=l.g_sn "
    "WHERE l.gl_djh=? ORDER BY l.id";

// Takes its parameters in the order goods, warehouse, colour, size; of duplicate cells the one
// with the lowest id counts.
constexpr auto kCell = "SELECT id FROM qmx_tkc WHERE g_sn=? AND ck_sn=? AND color_sn=? AND cm_sn=? ORDER BY id LIMIT 1";
constexpr auto kNewCell = "INSERT INTO qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) VALUES (?,?,?,?,?)";

}  // namespace

void cancelStocktakePosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const auto h = db.query(kStocktake, {docNo});
    if (h.empty()) return;
    const QString date = h.text(0, "pd_rq").left(10), warehouse = h.text(0, "ck_sn");
    // Ids, not dates, decide what is later: if the document's last ledger row is 50, row 51 of
    // another document blocks the cancel when it moves a counted goods in this warehouse, even if
    // it is dated earlier.
    const qint64 lastId = db.scalar("SELECT coalesce(max(id),0) FROM qmx_goodslist WHERE gl_djh=?", {docNo}).toLongLong();
    const auto later = db.query(kLaterBusiness, {warehouse, lastId, docNo, docNo});
    if (!later.empty())
      throw UserError(QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点商品已发生业务，") +
                      QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + later.text(0, "gl_djh") +
                      QStringLiteral("】，") + QStringLiteral("\r\n\r\n") + QStringLiteral("该盘点单 ") + docNo +
                      QStringLiteral(" 不能撤销！"));

    // Stock goes back to what the count found, not by the difference.
    std::map<std::pair<QString, QString>, QString> earliest;
    for (const auto& r : db.query(kCountedRows, {docNo}).rows) {
      const QString goods = db::valueText(r[1]), wh = db::valueText(r[2]);
      // The warehouse row is set to an absolute figure, with null read as 0, so running it for a
      // second ledger row of the same goods does not add up.
      db.exec("UPDATE qmx_kcsp SET kc_sl=?, kc_zsl=? WHERE g_sn=? AND ck_sn=?",
              {r[5].isNull() ? 0.0 : r[5].toDouble(), r[6].isNull() ? 0.0 : r[6].toDouble(), goods, wh});
      // g_kc is a running total, so it goes back by the ledger quantity instead: with recorded
      // stock 10 and gl_sl 2, kc_sl becomes 10 and g_kc drops by 2.
      db.exec("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)-? WHERE g_sn=?", {r[3].isNull() ? 0.0 : r[3].toDouble(), goods});
      auto [it, fresh] = earliest.emplace(std::make_pair(goods, wh), db::valueText(r[4]));
      // The dates are compared as text, which gives the right order as long as they are written
      // year first at a fixed width.
      if (!fresh && db::valueText(r[4]) < it->second) it->second = db::valueText(r[4]);
    }
    const QString& cells = kind("PD").sizes.table;
    // The count emptied the cells nobody counted; their rows (tid < 0) keep
    // what they held, which goes back before the counted cells do.
    for (const auto& r : db.query(QStringLiteral("SELECT g_sn, color_sn, cm_sn, coalesce(t_oldsl,0) FROM %1 "
                                                 "WHERE gl_djh=? AND coalesce(tid,0)<0 ORDER BY id")
                                      .arg(db::checkedName(cells)),
                                  {docNo})
                             .rows) {
      const db::Params key{r[0], warehouse, r[1], r[2]};
      const auto cell = db.query(kCell, key);
      // The cell row may not exist, so it is created with the old quantity where an update would
      // change nothing.
      if (cell.empty())
        db.exec(kNewCell, {r[0], warehouse, r[1], r[2], r[3]});
      else
        db.exec("UPDATE qmx_tkc SET t_sl=? WHERE id=?", {r[3], cell.rows[0][0]});
    }
    restoreStocktakeQty(db, cells, docNo, warehouse);
    // These rows can go only now, since the loop above reads the old quantities from them.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE gl_djh=? AND coalesce(tid,0)<0").arg(db::checkedName(cells)), {docNo});

    db.exec("DELETE FROM qmx_yyfy WHERE gl_djh=?", {docNo});
    db.exec("DELETE FROM qmx_goodslistmx WHERE gl_djh=?", {docNo});
    db.exec("DELETE FROM qmx_goodslist WHERE gl_djh=?", {docNo});
    // The dates were collected before the ledger rows holding them were deleted; each goods and
    // warehouse pair is replayed once, from its earliest date.
    for (const auto& [gw, from] : earliest) replayAfterUndo(db, gw.first, gw.second, from, ctx.settings);
    if (!date.isEmpty()) refreshMonthRows(db, warehouse, date);
  });
}

void cancelSplitPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // The goods the split consumed keep their average cost; the goods it made
  // get theirs again from what is left.
  UndoPlan plan;
  plan.setsGoodsAverage = false;
  // The header's cell row holds a minus quantity, so subtracting works for it too: a split of 3
  // pieces has -3 there, and taking that away gives 3 back.
  plan.cells = UndoPlan::Cells::SubPerLine;
  db::inTransaction(db, [&] {
    std::vector<GoodsPrice> made;
    std::set<QString> seen;
    // Positive rows are the goods the split made. Newest rows come first and seen keeps the first
    // of each goods, so with rows 7 at 10 and 9 at 12 the price kept is 12. This has to be read
    // before the undo touches the posting.
    for (const auto& r : db.query("SELECT g_sn, gl_dj FROM qmx_goodslist WHERE gl_djh=? AND gl_sl>0 AND g_sn<>? "
                                  "ORDER BY id DESC",
                                  {docNo, documents::kPlaceholderGoods})
                             .rows)
      if (seen.insert(db::valueText(r[0])).second) made.push_back({db::valueText(r[0]), r[1].toDouble()});
    undoPosting(db, kind("CF"), docNo, plan, ctx.settings);
    setGoodsAverages(db, made, ctx.settings);
  });
}

void cancelBundlePosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  UndoPlan plan;
  // The reverse of the split: adding returns the lines' goods, and the header's minus row takes
  // the bundled goods out again.
  plan.cells = UndoPlan::Cells::AddPerLine;
  undoStockDocument(db, "KB", docNo, plan, ctx);
}

void cancelLossPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  UndoPlan plan;
  plan.setsGoodsAverage = false;
  undoStockDocument(db, "BS", docNo, plan, ctx);
}

void cancelOverflowPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  UndoPlan plan;
  plan.setsGoodsAverage = false;
  undoStockDocument(db, "BY", docNo, plan, ctx);
}

void registerStockCancels(PostingRegistry& registry) {
  registry.registerCancel(QStringLiteral("PD"), cancelStocktakePosting);
  registry.registerCancel(QStringLiteral("CF"), cancelSplitPosting);
  registry.registerCancel(QStringLiteral("KB"), cancelBundlePosting);
  registry.registerCancel(QStringLiteral("BS"), cancelLossPosting);
  registry.registerCancel(QStringLiteral("BY"), cancelOverflowPosting);
}

void cancelAuditStocktake(const QString& docNo) { cancelAuditAs(QStringLiteral("PD"), docNo); }
void cancelAuditSplit(const QString& docNo) { cancelAuditAs(QStringLiteral("CF"), docNo); }
void cancelAuditBundle(const QString& docNo) { cancelAuditAs(QStringLiteral("KB"), docNo); }
void cancelAuditLoss(const QString& docNo) { cancelAuditAs(QStringLiteral("BS"), docNo); }
void cancelAuditOverflow(const QString& docNo) { cancelAuditAs(QStringLiteral("BY"), docNo); }

}  // namespace posting
