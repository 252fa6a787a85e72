/*
 * Binds the shared followup posting to the purchase side: one Kind record holds the columns, texts
 * and right of the stock-in, and the functions below pass it on together with their own arguments.
 * The audit and cancel bodies also enter the posting registry under RK, so a dispatch by prefix
 * reaches the same code as a direct call. Nothing is kept here but that one constant record.
 */
#include "posting/kinds/stockin_posting.h"

#include "posting/kinds/stockin_followup.h"

namespace posting {

const followup::Kind& stockInKind() {
  // Built on the first call and handed out by reference, so a caller may keep the reference.
  // Neither scanStockRefusal nor cancelGuard is set: arriving goods need no stock to be scanned,
  // and the cancel has no refusal beyond the shared ones.
  static const followup::Kind k{.prefix = QStringLiteral("RK"),
                                .sourcePrefix = QStringLiteral("CJ"),
                                .done = QStringLiteral("jh_rksl"),
                                .writtenOff = QStringLiteral("jh_qxsl"),
                                .closed = QStringLiteral("j_crk"),
                                .remainderLines = QStringLiteral("qmx_thsp"),
                                .direction = 1,
                                .createsStockRow = true,
                                .sourceName = QStringLiteral("采购进货单"),
                                .orderWord = QStringLiteral("采购"),
                                .verb = QStringLiteral("入库"),
                                .docWord = QStringLiteral("入库单"),
                                .returnName = QStringLiteral("退货单"),
                                .logName = QStringLiteral("商品入库单"),
                                .scanDone = QStringLiteral("收货已完成"),
                                .rightModule = QStringLiteral("cggl"),
                                .cancelRight = 10};
  return k;
}

void auditStockIn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  followup::audit(db, stockInKind(), docNo, ctx);
}

void cancelStockInPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  followup::cancel(db, stockInKind(), docNo, ctx);
}

void registerStockInPostings(PostingRegistry& registry) {
  // The registered functions take no Kind, which is why the two wrappers above exist to supply it.
  registry.registerAudit(QStringLiteral("RK"), auditStockIn);
  registry.registerCancel(QStringLiteral("RK"), cancelStockInPosting);
}

bool checkDj(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return followup::checkDj(db, stockInKind(), docNo, ctx);
}

bool unCheck(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return followup::unCheck(db, stockInKind(), docNo, ctx);
}

QString stockInReturnOf(db::Database& db, const QString& docNo) { return followup::returnOf(db, stockInKind(), docNo); }

QString stockInCancelRefusal(db::Database& db, const QString& docNo, const QString& operatorName, bool isAdmin) {
  return followup::cancelRefusal(db, stockInKind(), docNo, operatorName, isAdmin);
}

int unCheckAll(db::Database& db, const QStringList& docNos, const PostingContext& ctx, bool isAdmin) {
  return followup::unCheckAll(db, stockInKind(), docNos, ctx, isAdmin);
}

}  // namespace posting
