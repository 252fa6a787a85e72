#pragma once
#include "coreui/documents/sided/documentcheck.h"

// Audits the pending sale header with what the audit dialog leaves (the
// received amount, settlement, account, note), in one transaction with the
// shortage check; false when nothing was audited (no lines, or audited
// meanwhile). A shortage is refused with UserError and leaves it pending.
bool auditCheckedSale(db::Database& db, qint64 headerId, const CheckValues& v, const posting::PostingContext& ctx);

// "单据审核确认" of a pending sale, with the prepayment question first.
class TF_Spxs_Check : public DocumentCheckDialog {
  Q_OBJECT
 public:
  explicit TF_Spxs_Check(QWidget* parent = nullptr);
  static Side sales();
};
