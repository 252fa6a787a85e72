#include "posting/cancelaudit.h"

#include <optional>
#include <stdexcept>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "posting/loan_posting.h"
#include "posting/purchase_posting.h"

namespace posting {

namespace {

// What a kind's cancel says; the documents that carry it out (stock-ins,
// stock-outs) come from the registry.
struct CancelRule {
  const char* prefix;
  const char* refusal;      // without the right
  const char* logSentence;  // followed by the number
  const char* resets;       // header columns the cancel clears besides the audit mark
  // Why the document may not be cancelled now (documents that depend on
  // it); empty when it may. Null: nothing of the kind's own.
  QString (*dependents)(db::Database&, const QString& docNo) = nullptr;
  // Any holder of the right may cancel whoever audited it.
  bool anyAuditor = false;
};
const CancelRule kRules[] = {
    {"CJ", "您没有取消审核采购进货单的权限！", "取消审核采购进货单", "j_hkje=0"},
    {"CT", "您没有取消审核采购退货单的权限！", "取消审核采购退货单", "th_hkje=0"},
    {"XS", "您没有取消审核商品销售单的权限！", "取消审核商品销售单", "ls_hkje=0, ls_dhbz=0"},
    {"XT", "您没有取消审核顾客退货单的权限！", "取消审核商品退货单", "th_hkje=0, th_qk=0"},
    {"JH", "您没有取消审核客户借货单的权限！", "取消审核客户借货单", "", loanCancelRefusal, true},
    {"HH", "您没有取消审核客户还货单的权限！", "取消审核客户还货单", "", loanReturnCancelRefusal, true},
};

const CancelRule* ruleFor(const QString& prefix) {
  for (const CancelRule& r : kRules)
    if (prefix == QLatin1String(r.prefix)) return &r;
  return nullptr;
}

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
  const CancelRule* rule = ruleFor(k.prefix);
  const documents::CancelRight& right = k.cancelRight;
  const bool needsRight = o.checkRights && !right.module.isEmpty();
  if (needsRight && !hasRight(db, right.module, right.position))
    throw UserError(rule ? QString::fromUtf8(rule->refusal)
                         : QStringLiteral("您没有取消审核") + k.docName + QStringLiteral("的权限！"));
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

  if (rule && rule->dependents)
    if (const QString refusal = rule->dependents(db, docNo); !refusal.isEmpty()) throw UserError(refusal);

  const auto h = db.query(sql("SELECT id, %4 FROM %1 WHERE %2=? AND %3=1 ORDER BY id LIMIT 1", k).arg(checkerColumn(k)),
                          {docNo});
  if (h.empty()) return std::nullopt;
  const Audited a{h.rows[0][0], db::valueText(h.rows[0][1])};

  // Another operator's audit stays unless the auditor's own role could
  // have cancelled it too.
  if (needsRight && !(rule && rule->anyAuditor) && state::curRoleSn != state::kAdminRole && a.checker != ctx.operatorName &&
      !hasRightOf(db, right.module, right.position, a.checker))
    throw UserError(QStringLiteral("单据：") + docNo + QStringLiteral("，的审核人：") + a.checker +
                    QStringLiteral("\r\n\r\n不允许其他人取消审核！"));

  const QString period = checkPeriodNo(docNo);
  if (period != QLatin1String("ok")) throw UserError(period);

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

}  // namespace

QString cancelQuestion(const QString& docNo) {
  return QStringLiteral("您的操作将取消当前选中的已审核单据：") + docNo + QStringLiteral("，确认吗？");
}

QString cancelLogSentence(const QString& prefix) {
  if (const CancelRule* r = ruleFor(prefix)) return QString::fromUtf8(r->logSentence);
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  return k ? QStringLiteral("取消审核") + k->docName : QString();
}

bool cancelAudit(db::Database& db, const documents::TDocKind& kind, const QString& docNo, const PostingContext& ctx,
                 const CancelOptions& options) {
  const PostingFn undo = cancelFor(kind.prefix);
  if (!undo) throw std::logic_error("no cancel posting for " + kind.prefix.toStdString());
  if (!check(db, kind, docNo, ctx, options)) return false;
  if (!options.batch && options.confirm && !options.confirm(cancelQuestion(docNo))) return false;

  db::ScopedTransaction tx(db);
  const auto audited = check(db, kind, docNo, ctx, options);
  if (!audited) return false;
  undo(db, docNo, ctx);
  // Stray pending copies of the number go; the audited header is still 1.
  db.exec(sql("DELETE FROM %1 WHERE %2=? AND coalesce(%3,0)=0", kind), {docNo});
  db::updateRow(db, kind.header.table, pendingMark(kind), "id", audited->id);
  if (const CancelRule* r = ruleFor(kind.prefix); r && *r->resets)
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id=?")
                .arg(db::checkedName(kind.header.table), QString::fromLatin1(r->resets)),
            {audited->id});
  writeLogAs(db, ctx.operatorName, cancelLogSentence(kind.prefix) + docNo);
  tx.commit();
  return true;
}

namespace {

void cancelAs(const char* prefix, const QString& docNo) {
  const documents::TDocKind* kind = documents::kindByPrefix(QString::fromLatin1(prefix));
  try {
    CancelOptions o;
    o.batch = state::detailTable == QLatin1String("kcpd");
    o.confirm = [](const QString& question) { return msg::ask(question); };
    if (cancelAudit(dm().db(), *kind, docNo, PostingContext::current(), o)) state::cancelResult = QStringLiteral("ok");
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
}

}  // namespace

void cancelAuditPurchase(const QString& docNo) { cancelAs("CJ", docNo); }
void cancelAuditPurchaseReturn(const QString& docNo) { cancelAs("CT", docNo); }
void cancelAuditSales(const QString& docNo) { cancelAs("XS", docNo); }
void cancelAuditCustomerReturn(const QString& docNo) { cancelAs("XT", docNo); }
void cancelAuditLoan(const QString& docNo) { cancelAs("JH", docNo); }
void cancelAuditLoanReturn(const QString& docNo) { cancelAs("HH", docNo); }

void cancelAuditByNumber(const QString& docNo) {
  const CancelRule* rule = ruleFor(docNo.left(2));
  if (!rule) throw std::invalid_argument("no cancel-audit for " + docNo.toStdString());
  cancelAs(rule->prefix, docNo);
}

}  // namespace posting
