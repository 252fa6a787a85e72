#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/documents/documents.h"
#include "posting/audit/dispatch.h"

// The audit and cancel of one document for callers without a window
// (garmcheck, benches, tests): the document store's bracket
// (posting/store/documentstore.h) with the kind's registered checks, so a kind
// posts the same whoever calls.
namespace posting {

// Audits the pending document of the number. A receipt or sale settled by
// the amount paid has its lines balanced to that amount first; a kind's
// refusals (a shortage) come as UserError before anything is written. `ownerName` names the
// operator who entered the document being audited, when two operators
// saved documents under one number: that document keeps the number.
// Throws UserError when there is no pending document of the number or its
// posting refuses it; std::logic_error when the kind has no posting.
void auditDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                   const PostingContext& ctx, const QString& ownerName = {});

// Takes the audited document of the number back to pending through the
// cancel frame (posting/audit/cancelaudit.h) without its question and without the
// operator's rights: the kind's undo of its posting, the header's audit
// mark cleared and the kind's log line. UserError for a refusal and when
// the number has no audited document.
void cancelDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                    const PostingContext& ctx);

}  // namespace posting
