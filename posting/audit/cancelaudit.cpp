#include "posting/audit/cancelaudit.h"

#include <optional>
#include <stdexcept>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/kinds/purchase_posting.h"

namespace posting {

namespace {

struct Audited {
  QVariant id;
  QString checker;
};

QString sql(const char* text, const documents::TDocKind& k) {
  const documents::Header& h = k.header;
  return QString::fromLatin1(text).arg(db::checkedName(h.table), db::checkedName(h.number), db::checkedName(h.status));
}

QString checkerColumn(const documents::TDocKind& k) {
  return k.header.checker.isEmpty() ? QStringLiteral("''") : db::checkedName(k.header.checker);
}

// The refusals, in their order, as UserError; the audited header, or none
// when the number has no audited document. Read again inside the write
// transaction, so what was checked is what is cancelled.
std::optional<Audited> check(db::Database& db, const documents::TDocKind& k, const QString& docNo,
                             const PostingContext& ctx, const CancelOptions& o) {
  const documents::CancelRight& right = k.cancelRight;
  const bool needsRight = o.checkRights && !right.module.isEmpty();
  if (needsRight && !hasRight(db, right.module, right.position)) throw UserError(k.cancelRefusal());
  if (const documents::TDocKind* follower = documents::followerOf(k.prefix)) {
    const QString dependent = QStringLiteral("SELECT 1 FROM %1 WHERE %2=? LIMIT 1")
                                  .arg(db::checkedName(follower->lines.table),
                                       db::checkedName(follower->follows.lineColumn));
    if (!db.query(dependent, {docNo}).empty()) {
      const QString& verb = follower->follows.verb;
      throw UserError(QStringLiteral("该单据") + docNo + QStringLiteral("已有") + verb +
                      QStringLiteral("信息，不能取消审核！\r\n\r\n请在商品") + verb +
                      QStringLiteral("单中删除该单据的所有信息，\r\n\r\n然后再取消审核！"));
    }
  }

  for (const PostingFn& refuse : cancelChecksFor(k.prefix)) refuse(db, docNo, ctx);

  const auto h = db.query(sql("SELECT id, %4 FROM %1 WHERE %2=? AND %3=1 ORDER BY id LIMIT 1", k).arg(checkerColumn(k)),
                          {docNo});
  if (h.empty()) return std::nullopt;
  const Audited a{h.rows[0][0], db::valueText(h.rows[0][1])};

  // Another operator's audit stays unless the auditor's own role could
  // have cancelled it too.
  if (needsRight && !right.anyAuditor && state::curRoleSn != state::kAdminRole && a.checker != ctx.operatorName &&
      !hasRightOf(db, right.module, right.position, a.checker))
    throw UserError(QStringLiteral("单据：") + docNo + QStringLiteral("，的审核人：") + a.checker +
                    QStringLiteral("\r\n\r\n不允许其他人取消审核！"));

  if (right.periodHeld) {
    const QString period = checkPeriodNo(docNo);
    if (period != QLatin1String("ok")) throw UserError(period);
  }

  // A payment or receipt that settled the document would be left pointing
  // at nothing, its write-off behind it.
  if (k.writesCashJournal) {
    const auto paid = db.query(
        "SELECT gl_djh FROM qmx_ysyfk_dj WHERE gl_djh2=? AND coalesce(k_check,0)<>0 ORDER BY id LIMIT 1", {docNo});
    if (!paid.empty())
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已有审核过的收付款单据") +
                      paid.text(0, "gl_djh") + QStringLiteral("，请先取消审核该收付款单据，然后再取消审核！"));
  }
  return a;
}

db::Row pendingMark(const documents::TDocKind& k) {
  db::Row row{{k.header.status, 0}};
  if (!k.header.checker.isEmpty()) row.push_back({k.header.checker, QString()});
  if (!k.header.checkDate.isEmpty()) row.push_back({k.header.checkDate, QString()});
  return row;
}

// The receipts and payments made against the document go with its audit:
// the pending registrations (an audited one refused the cancel above) and
// any ledger row still naming the document as the one it settled.
void dropTiedSettlements(db::Database& db, const QString& docNo) {
  const auto partners =
      db.query("SELECT k_ghskh, k_type, min(k_rq) AS k_rq FROM qmx_ysyfk WHERE gl_djh2=? GROUP BY k_ghskh, k_type", {docNo});
  db.exec("DELETE FROM qmx_ysyfk WHERE gl_djh2=?", {docNo});
  for (int i = 0; i < partners.size(); ++i)
    recalcPartnerBalances(db, partners.text(i, "k_ghskh"), partners.text(i, "k_type"), partners.text(i, "k_rq"));
  db.exec("DELETE FROM qmx_ysyfk_dj WHERE (gl_djh=? OR gl_djh2=?) AND coalesce(k_check,0)=0", {docNo, docNo});
}

}  // namespace

bool cancelledUnderRight(const documents::TDocKind& kind) {
  return kind.cancellable && !kind.cancelRight.module.isEmpty();
}

QString cancelQuestion(const QString& docNo) {
  return QStringLiteral("您的操作将取消当前选中的已审核单据：") + docNo + QStringLiteral("，确认吗？");
}

QString cancelLogSentence(const QString& prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  return k ? k->cancelLogSentence() : QString();
}

bool cancelAudit(db::Database& db, const documents::TDocKind& kind, const QString& docNo, const PostingContext& ctx,
                 const CancelOptions& options) {
  const PostingFn undo = cancelFor(kind.prefix);
  if (!undo) throw std::logic_error("no cancel posting for " + kind.prefix.toStdString());
  if (!check(db, kind, docNo, ctx, options)) return false;
  const QString question =
      kind.texts.cancelQuestion.isEmpty() ? cancelQuestion(docNo) : kind.texts.cancelQuestion;
  if (!options.batch && options.confirm && !options.confirm(question)) return false;

  db::ScopedTransaction tx(db);
  const auto audited = check(db, kind, docNo, ctx, options);
  if (!audited) return false;
  undo(db, docNo, ctx);
  if (!kind.header.paidBack.isEmpty()) dropTiedSettlements(db, docNo);
  // Stray pending copies of the number go; the audited header is still 1.
  db.exec(sql("DELETE FROM %1 WHERE %2=? AND coalesce(%3,0)=0", kind), {docNo});
  db::updateRow(db, kind.header.table, pendingMark(kind), "id", audited->id);
  // What was paid back and the till's mark go with the audit.
  db::Row resets;
  for (const QString* column : {&kind.header.paidBack, &kind.header.tillMark})
    if (!column->isEmpty()) resets.push_back({*column, 0});
  if (!resets.empty()) db::updateRow(db, kind.header.table, resets, "id", audited->id);
  if (!kind.texts.undoWritesLog) writeLogAs(db, ctx.operatorName, cancelLogSentence(kind.prefix) + docNo);
  tx.commit();
  return true;
}

void cancelAuditAs(const QString& prefix, const QString& docNo) {
  const documents::TDocKind* kind = documents::kindByPrefix(prefix);
  if (!kind || !cancelledUnderRight(*kind)) throw std::invalid_argument("no cancel-audit for " + prefix.toStdString());
  try {
    CancelOptions o;
    o.batch = state::detailTable == QLatin1String("kcpd");
    o.confirm = [](const QString& question) { return msg::ask(question); };
    if (cancelAudit(dm().db(), *kind, docNo, PostingContext::current(), o)) state::cancelResult = QStringLiteral("ok");
  } catch (const UserError& e) {
    // A refusal is shown and the caller reads cancelResult; anything else
    // goes on to the caller's guarded handler (a batch stops there).
    msg::notify(e.text());
  }
}

void cancelAuditPurchase(const QString& docNo) { cancelAuditAs(QStringLiteral("CJ"), docNo); }
void cancelAuditPurchaseReturn(const QString& docNo) { cancelAuditAs(QStringLiteral("CT"), docNo); }
void cancelAuditSales(const QString& docNo) { cancelAuditAs(QStringLiteral("XS"), docNo); }
void cancelAuditCustomerReturn(const QString& docNo) { cancelAuditAs(QStringLiteral("XT"), docNo); }
void cancelAuditLoan(const QString& docNo) { cancelAuditAs(QStringLiteral("JH"), docNo); }
void cancelAuditLoanReturn(const QString& docNo) { cancelAuditAs(QStringLiteral("HH"), docNo); }
void cancelAuditTransfer(const QString& docNo) { cancelAuditAs(QStringLiteral("DB"), docNo); }

void cancelAuditByNumber(const QString& docNo) {
  const documents::TDocKind* kind = documents::kindByPrefix(docNo.left(2));
  if (!kind || !cancelledUnderRight(*kind)) throw std::invalid_argument("no cancel-audit for " + docNo.toStdString());
  cancelAuditAs(kind->prefix, docNo);
}

}  // namespace posting
