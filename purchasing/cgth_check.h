#pragma once
#include "purchasing/cgjh_check.h"

// Audits the pending return header with what the audit dialog leaves (the
// paid-back amount as shown, stored negated), in one transaction with the
// shortage check; false when nothing was audited (no lines, or audited
// meanwhile). A shortage is refused with UserError and leaves it pending.
bool auditCheckedReturn(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx);

// "单据审核确认" of a pending purchase return: the receipt's audit dialog
// showing the return's amounts as the supplier owes them back.
class TF_Cgth_Check : public TF_Cgjh_Check {
  Q_OBJECT
 public:
  explicit TF_Cgth_Check(QWidget* parent = nullptr);

  void setHeader(qint64 id) {
    headerId_ = id;
    TF_Cgjh_Check::setHeader(id);
  }
  void FormActivate() override;
  void btnOKClick() override;
  CgjhCheckValues saveCheckedValueTab2() const;

 private:
  qint64 headerId_ = 0;
};
