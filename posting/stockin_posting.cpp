/*
 * Binds the shared follow-up routines to stock-in documents. Apart from the registration, the
 * public functions pass their arguments on to the followup namespace together with one Kind
 * record, which supplies the columns, wording and right for stock-in. The registry reaches
 * auditing and cancelling through the document prefix. What is particular to stock-in therefore
 * changes in the record, while the posting steps themselves are in followup.
 */
#include "posting/stockin_posting.h"

#include "posting/stockin_followup.h"

namespace posting {

namespace {

// Built on the first call and shared by reference afterwards. Designated initialisers have to
// follow the order in which Kind declares its members. jh_rksl and jh_qxsl are the columns that
// the open-line queries compare with jh_sl.
const followup::Kind& stockIn() {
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
                                .rightModule = QStringLiteral("cggl"),
                                .cancelRight = 10};
  return k;
}

}  // namespace

void auditStockIn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  followup::audit(db, stockIn(), docNo, ctx);
}

void cancelStockInPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  followup::cancel(db, stockIn(), docNo, ctx);
}

// RK is also the record's prefix and the one that new stock-in numbers are requested with, so
// these places have to agree.
void registerStockInPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("RK"), auditStockIn);
  registry.registerCancel(QStringLiteral("RK"), cancelStockInPosting);
}

// saveStockIn calls this inside its own transaction and turns a UserError from it into a refusal
// text.
bool checkDj(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return followup::checkDj(db, stockIn(), docNo, ctx);
}

bool unCheck(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return followup::unCheck(db, stockIn(), docNo, ctx);
}

QString stockInReturnOf(db::Database& db, const QString& docNo) { return followup::returnOf(db, stockIn(), docNo); }

QString stockInCancelRefusal(db::Database& db, const QString& docNo, const QString& operatorName, bool isAdmin) {
  return followup::cancelRefusal(db, stockIn(), docNo, operatorName, isAdmin);
}

int unCheckAll(db::Database& db, const QStringList& docNos, const PostingContext& ctx, bool isAdmin) {
  return followup::unCheckAll(db, stockIn(), docNos, ctx, isAdmin);
}

}  // namespace posting
