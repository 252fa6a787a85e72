#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "core/documents/documents.h"
#include "posting/audit/dispatch.h"

// Cancel-audit: an audited document back to pending, with everything its
// audit posted taken back by the kind's registered cancel. The checks come
// first (the kind's right, documents that depend on it, the auditor rule,
// the period, the shortage its cells would leave), then in one IMMEDIATE
// transaction the undo, the header's audit mark cleared and, last, the
// log sentence.
namespace posting {

struct CancelOptions {
  // A run of documents (the batch mark "kcpd"): no question per document.
  bool batch = false;
  // Asked with the question before anything is written unless `batch`;
  // false stops. Empty: yes.
  std::function<bool(const QString& question)> confirm{};
  // The logged-in operator's cancel right and the auditor rule; off for
  // callers that hold them already (the postings' own tests).
  bool checkRights = true;
};

// Cancels the audit of the document. False when nothing was done: no
// audited document of the number, or the question answered No. A refusal
// is a UserError with its message; it changes nothing.
bool cancelAudit(db::Database& db, const documents::TDocKind& kind, const QString& docNo, const PostingContext& ctx,
                 const CancelOptions& options = {});

// A kind the query windows cancel, each under a right of its own.
bool cancelledUnderRight(const documents::TDocKind& kind);

// The question before a single cancel.
QString cancelQuestion(const QString& docNo);
// The log sentence of the kind, before the number; empty for a kind
// without one.
QString cancelLogSentence(const QString& prefix);

// The routines the query windows call with an audited number, on the data
// module's connection as the logged-in operator: refusals and the question
// through the message service, the question left out while
// state::detailTable is "kcpd", and state::cancelResult "ok" when the
// document was cancelled (callers clear it first).
void cancelAuditPurchase(const QString& docNo);
void cancelAuditPurchaseReturn(const QString& docNo);
void cancelAuditSales(const QString& docNo);
void cancelAuditCustomerReturn(const QString& docNo);
// A loan back to pending; an HH document (a return or the return half of
// a sale) deleted, the loan lines it settled open again.
void cancelAuditLoan(const QString& docNo);
void cancelAuditLoanReturn(const QString& docNo);
void cancelAuditTransfer(const QString& docNo);
// The routine of the kind of that prefix (its own refusals and log).
void cancelAuditAs(const QString& prefix, const QString& docNo);
// The kind's routine by the number's first two letters.
void cancelAuditByNumber(const QString& docNo);

}  // namespace posting
