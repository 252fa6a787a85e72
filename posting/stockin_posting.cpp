#include "posting/stockin_posting.h"

#include <functional>
#include <vector>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "platform/base/usererror.h"
#include "posting/auditframe.h"
#include "posting/ledgerwriter.h"
#include "posting/tempstock.h"

namespace posting {

namespace {

const documents::TDocKind& stockInKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("RK"));
  return k;
}

// The audited stock-in as its posting reads it once.
struct StockIn {
  QString docNo;
  PostingContext ctx;
  QString warehouse;
  QString date;
};

constexpr auto kAuditedHeader =
    "SELECT id, ck_sn, rk_rq, rk_checker FROM qmx_rkd WHERE gl_djh=? AND rk_status=1 ORDER BY id";

StockIn readStockIn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  const auto h = db.query(kAuditedHeader, {docNo});
  if (h.empty()) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或尚未审核，不能记账！"));
  return {docNo, ctx, h.text(0, "ck_sn"), h.text(0, "rk_rq").left(10)};
}

// Quantities are compared with a margin below any quantity format, so that
// sums of fractions do not refuse what adds up exactly.
constexpr double kMargin = 1e-7;

// The first line whose purchase line is gone, not audited, or would end
// above its ordered quantity.
constexpr auto kOverLine = R"(SELECT s.j_sn, s.g_sn FROM qmx_rksp s
WHERE s.gl_djh=? AND s.g_sn<>? AND NOT EXISTS (SELECT 1 FROM qmx_jhsp p
  JOIN qmx_jhd h ON h.j_sn=p.j_sn AND h.j_status=1
  WHERE p.id2=s.id2 AND p.id2<>0 AND p.g_sn=s.g_sn AND p.j_sn=s.j_sn
    AND p.jh_sl+?>=coalesce(p.jh_rksl,0)+coalesce(p.jh_qxsl,0)+coalesce(s.rk_sl,0))
ORDER BY s.id LIMIT 1)";

// The first colour x size cell that would end above the cell ordered on
// its purchase line, counting what audited stock-ins took in before.
constexpr auto kOverCell = R"(SELECT s.j_sn, s.g_sn FROM qmx_rkspmx m
JOIN qmx_rksp s ON s.id=m.tid AND s.gl_djh=m.gl_djh
JOIN qmx_jhsp p ON p.id2=s.id2 AND p.id2<>0 AND p.g_sn=s.g_sn AND p.j_sn=s.j_sn
WHERE m.gl_djh=? AND s.g_sn<>?
GROUP BY s.id, s.j_sn, s.g_sn, p.id, p.id2, p.g_sn, m.color_sn, m.cm_sn
HAVING sum(m.t_sl) > ? + coalesce((SELECT sum(o.t_sl) FROM qmx_jhspmx o
    WHERE o.tid=p.id AND o.color_sn=m.color_sn AND o.cm_sn=m.cm_sn),0)
  - coalesce((SELECT sum(r.t_sl) FROM qmx_rkspmx r JOIN qmx_rksp rs ON rs.id=r.tid
    JOIN qmx_rkd rh ON rh.gl_djh=rs.gl_djh AND rh.rk_status=1
    WHERE rs.id2=p.id2 AND rs.g_sn=p.g_sn AND rs.gl_djh<>? AND r.color_sn=m.color_sn AND r.cm_sn=m.cm_sn),0)
ORDER BY s.id LIMIT 1)";

QString overReceiptText(const QString& receiptNo, const QString& goods) {
  return QStringLiteral("采购进货单【") + receiptNo + QStringLiteral("】的商品【") + goods +
         QStringLiteral("】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，\r\n\r\n不能重复入库，请检查！");
}

void overReceiptStep(db::Database& db, const StockIn& s) {
  auto over = db.query(kOverLine, {s.docNo, documents::kPlaceholderGoods, kMargin});
  if (over.empty()) over = db.query(kOverCell, {s.docNo, documents::kPlaceholderGoods, kMargin, s.docNo});
  if (!over.empty()) throw UserError(overReceiptText(over.text(0, "j_sn"), over.text(0, "g_sn")));
}

constexpr auto kLines = R"(SELECT s.g_sn, s.rk_sl, s.j_sn, s.id2, p.jh_dj FROM qmx_rksp s
JOIN qmx_jhsp p ON p.id2=s.id2 AND p.id2<>0 AND p.g_sn=s.g_sn AND p.j_sn=s.j_sn
WHERE s.gl_djh=? AND s.g_sn<>? ORDER BY s.id)";
constexpr auto kCurrentStock = "UPDATE qmx_kcsp SET kc_sl=coalesce(kc_sl,0)+? WHERE g_sn=? AND ck_sn=?";
// A goods received into a warehouse it has no stock row in gets one, as the
// receipt's posting makes it, so that g_kc stays the sum of kc_sl.
constexpr auto kNewStock =
    "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_xssl, kc_zsl) VALUES (?, ?, ?, ?, 0, 0)";
constexpr auto kGoodsTotal = "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?";
constexpr auto kReceived = "UPDATE qmx_jhsp SET jh_rksl=coalesce(jh_rksl,0)+? WHERE id2=? AND j_sn=? AND g_sn=?";
constexpr auto kUnreceived =
    "UPDATE qmx_jhsp SET jh_rksl=CASE WHEN coalesce(jh_rksl,0)-?<0 THEN 0 ELSE coalesce(jh_rksl,0)-? END "
    "WHERE id2=? AND j_sn=? AND g_sn=?";

void receiveStep(db::Database& db, const StockIn& s) {
  const auto lines = db.query(kLines, {s.docNo, documents::kPlaceholderGoods});
  for (const auto& l : lines.rows) {
    const double qty = l[1].toDouble();
    if (db.exec(kCurrentStock, {qty, l[0], s.warehouse}) == 0) db.exec(kNewStock, {l[0], s.warehouse, qty, l[4]});
    db.exec(kGoodsTotal, {qty, l[0]});
    db.exec(kReceived, {qty, l[3], l[2], l[0]});
  }
  writeLogAs(db, s.ctx.operatorName,
             QStringLiteral("审核入库单") + s.docNo + QStringLiteral("，共") + QString::number(lines.size()) +
                 QStringLiteral("种商品"));
}

void unreceiveStep(db::Database& db, const StockIn& s) {
  for (const auto& l : db.query(kLines, {s.docNo, documents::kPlaceholderGoods}).rows) {
    const double qty = l[1].toDouble();
    db.exec(kGoodsTotal, {-qty, l[0]});
    db.exec(kCurrentStock, {-qty, l[0], s.warehouse});
    db.exec(kUnreceived, {qty, qty, l[3], l[2], l[0]});
  }
}

void cellsInStep(db::Database& db, const StockIn& s) {
  tempStockAdd(db, stockInKind().sizes.table, s.docNo, s.warehouse);
}
void cellsOutStep(db::Database& db, const StockIn& s) {
  tempStockSub(db, stockInKind().sizes.table, s.docNo, s.warehouse);
}

constexpr auto kReceipts = "SELECT DISTINCT j_sn FROM qmx_rksp WHERE gl_djh=? AND g_sn<>? ORDER BY j_sn";
constexpr auto kCloseReceipt =
    "UPDATE qmx_jhd SET j_crk=1 WHERE j_sn=? AND j_status=1 AND NOT EXISTS (SELECT 1 FROM qmx_jhsp p "
    "WHERE p.j_sn=qmx_jhd.j_sn AND p.g_sn<>? AND p.jh_sl>coalesce(p.jh_rksl,0)+coalesce(p.jh_qxsl,0)+?)";
constexpr auto kReopenReceipt = "UPDATE qmx_jhd SET j_crk=0 WHERE j_sn=?";

void closeStep(db::Database& db, const StockIn& s) {
  for (const auto& r : db.query(kReceipts, {s.docNo, documents::kPlaceholderGoods}).rows)
    db.exec(kCloseReceipt, {r[0], documents::kPlaceholderGoods, kMargin});
}
void reopenStep(db::Database& db, const StockIn& s) {
  for (const auto& r : db.query(kReceipts, {s.docNo, documents::kPlaceholderGoods}).rows)
    db.exec(kReopenReceipt, {r[0]});
}

void monthStep(db::Database& db, const StockIn& s) { refreshMonthRows(db, s.warehouse, s.date); }

// A purchase return holding one of the purchase lines (the remainder that
// will not arrive) must be cancelled first.
QString returnRefusal(db::Database& db, const QString& docNo) {
  const QString returnNo = stockInReturnOf(db, docNo);
  if (returnNo.isEmpty()) return {};
  return QStringLiteral("入库单：") + docNo + QStringLiteral("，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：") +
         returnNo + QStringLiteral("，\r\n\r\n然后才能取消审核该入库单！");
}

void returnStep(db::Database& db, const StockIn& s) {
  const QString refusal = returnRefusal(db, s.docNo);
  if (!refusal.isEmpty()) throw UserError(refusal);
}

using Step = std::function<void(db::Database&, const StockIn&)>;
const std::vector<Step> kAuditSteps = {overReceiptStep, receiveStep, cellsInStep, closeStep, monthStep};
const std::vector<Step> kCancelSteps = {returnStep, unreceiveStep, reopenStep, cellsOutStep, monthStep};

void run(db::Database& db, const QString& docNo, const PostingContext& ctx, const std::vector<Step>& steps) {
  db::inTransaction(db, [&] {
    const StockIn s = readStockIn(db, docNo, ctx);
    for (const Step& step : steps) step(db, s);
  });
}

constexpr auto kReturnOf = R"(SELECT t.gl_djh FROM qmx_rksp s JOIN qmx_thsp t ON t.id2=s.id2
WHERE s.gl_djh=? AND s.g_sn<>? AND s.id2<>0 ORDER BY s.id, t.id LIMIT 1)";
constexpr auto kDropPending = "DELETE FROM qmx_rkd WHERE gl_djh=? AND coalesce(rk_status,0)=0";
constexpr auto kUnmark = "UPDATE qmx_rkd SET rk_status=0, rk_checker='', rk_chkrq='' WHERE id=?";

}  // namespace

void auditStockIn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  run(db, docNo, ctx, kAuditSteps);
}

void cancelStockInPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  run(db, docNo, ctx, kCancelSteps);
}

void registerStockInPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("RK"), auditStockIn);
  registry.registerCancel(QStringLiteral("RK"), cancelStockInPosting);
}

bool checkDj(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::ScopedTransaction tx(db);
  if (!db.query(kAuditedHeader, {docNo}).empty()) {
    db.exec(kDropPending, {docNo});
    tx.commit();
    return false;
  }
  auditDocument(db, stockInKind(), docNo, ctx);
  tx.commit();
  return true;
}

bool unCheck(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::ScopedTransaction tx(db);
  const auto h = db.query(kAuditedHeader, {docNo});
  if (h.empty()) return false;
  db.exec(kDropPending, {docNo});
  cancelStockInPosting(db, docNo, ctx);
  db.exec(kUnmark, {h.value(0, "id")});
  writeLogAs(db, ctx.operatorName, QStringLiteral("取消审核商品入库单：") + docNo);
  tx.commit();
  return true;
}

QString stockInReturnOf(db::Database& db, const QString& docNo) {
  return db.scalar(kReturnOf, {docNo, documents::kPlaceholderGoods}).toString();
}

QString stockInCancelRefusal(db::Database& db, const QString& docNo, const QString& operatorName, bool isAdmin) {
  const auto h = db.query(kAuditedHeader, {docNo});
  const QString auditor = h.empty() ? QString() : h.text(0, "rk_checker");
  if (!isAdmin && !h.empty() && auditor != operatorName && !hasRightOf(db, QStringLiteral("cggl"), 10, auditor))
    return QStringLiteral("单据：") + docNo + QStringLiteral("，的审核人：") + auditor +
           QStringLiteral("\r\n\r\n不允许其他人取消审核！");
  return returnRefusal(db, docNo);
}

int unCheckAll(db::Database& db, const QStringList& docNos, const PostingContext& ctx, bool isAdmin) {
  int cancelled = 0;
  for (const QString& docNo : docNos)
    if (stockInCancelRefusal(db, docNo, ctx.operatorName, isAdmin).isEmpty() && unCheck(db, docNo, ctx)) ++cancelled;
  return cancelled;
}

}  // namespace posting
