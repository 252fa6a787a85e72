#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The partner ledger qmx_ysyfk: per partner and kind ("kh" customer, "ghs"
// supplier) one row per movement of what is owed, each carrying the running
// balance after it, in (k_rq text, id) order. Receipts ("SK") and payments
// ("FK") reach it from their registrations in qmx_ysyfk_dj when audited.
namespace posting {

// k_ljje of the partner's latest row of the kind dated on or before the
// date and, unless rowId is empty or "0", with a smaller id; "0" when none.
QString partnerBalanceBefore(db::Database& db, const QString& partnerSn, const QString& kind, const QString& rowId,
                             const QString& date);
// The partner's latest running balance rounded to the total decimals; "0"
// without rows.
QString partnerBalance(db::Database& db, const QString& partnerSn, const QString& kind,
                       const QString& totalDecimals);
// Rewrites k_ljje of the partner's rows of the kind from the date on and
// stores the final balance in kh_lwje / ghs_lwje. Runs in the caller's
// transaction or its own.
void recalcPartnerBalances(db::Database& db, const QString& partnerSn, const QString& kind,
                           const QString& fromDate);

// What a posting puts into a new partner-ledger row.
struct PartnerRow {
  QString docNo{};      // gl_djh
  QString date{};       // k_rq
  QString partnerSn{};  // k_ghskh
  QString kind{};       // k_type
  QString docKind{};    // k_djlx
  QString docText{};    // k_djtxt
  QString account{};    // k_fkfs
  double due = 0;     // k_yfje
  double paid = 0;    // k_sfje
  double discount = 0;  // k_yhje
  double opening = 0;   // k_qcje
  int flag = 1;         // k_flag
  QString relatedNo{};    // gl_djh2
  QString note{};
  QString handlerSn{};  // u_sn
  QString operatorName{};
};
// Inserts the row with its provisional balance and recalculates the
// partner from the row's date; returns the row's id.
qint64 writePartnerRow(db::Database& db, const PartnerRow& row);

// Post an unaudited receipt (SK) or payment (FK) registration with its
// written-off remainder, in one write transaction. An audited, missing or
// incomplete registration (no handler or partner row) is refused with a
// UserError before anything is written.
void auditCustomerReceipt(db::Database& db, const QString& docNo, const PostingContext& ctx);
void auditSupplierPayment(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerPartnerPostings(PostingRegistry& registry);

}  // namespace posting
