#pragma once
#include "coreui/documents/sided/documentcheck.h"
#include "purchasing/cgjh_check.h"

// Audits the pending purchase return header with what the audit dialog
// leaves (the paid-back amount as shown, stored negated); a shortage is
// refused with UserError and leaves it pending.
bool auditCheckedReturn(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx);
// The same for a return of either side: CT to the supplier, XT from the
// customer.
bool auditCheckedReturn(db::Database& db, const QString& prefix, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx);

// "单据审核确认" of a pending purchase return: the amounts as the supplier
// owes them back; the dialog closes in every case.
class TF_Cgth_Check : public DocumentCheckDialog {
  Q_OBJECT
 public:
  explicit TF_Cgth_Check(QWidget* parent = nullptr);
  static Side returns();
};
