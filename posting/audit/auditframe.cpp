/*
 * Audits or cancels one document through DocumentStore, with the options fixed for callers that
 * have no window.
 */
#include "posting/audit/auditframe.h"

#include <stdexcept>

#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"

namespace posting {

void auditDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                   const PostingContext& ctx, const QString& ownerName) {
  DocumentStore(db, kind).audit({.docNo = docNo, .ownerName = ownerName, .strict = true}, ctx);
}

void cancelDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                    const PostingContext& ctx) {
  // A kind without a cancel posting is a caller's mistake, so it is kept apart from the UserError
  // refusals.
  if (!cancelFor(kind.prefix)) throw std::logic_error("no cancel posting for " + kind.prefix.toStdString());
  CancelOptions o;
  // Leaves out the question, so a false result below cannot come from an answer of No.
  o.batch = true;
  o.checkRights = false;
  if (!DocumentStore(db, kind).cancel(docNo, ctx, o))
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("尚未审核，不能取消审核！"));
}

}  // namespace posting
