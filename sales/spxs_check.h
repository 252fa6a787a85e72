#pragma once
#include "purchasing/cgjh_check.h"

// Audits the pending sale header with what the audit dialog leaves (the
// received amount, settlement, account, note), in one transaction with the
// shortage check; false when nothing was audited (no lines, or audited
// meanwhile). A shortage is refused with UserError and leaves it pending.
bool auditCheckedSale(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                      const posting::PostingContext& ctx);

// "单据审核确认" of a pending sale: the receipt's audit dialog with the
// sale's captions, columns and the prepayment question.
class TF_Spxs_Check : public TF_Cgjh_Check {
  Q_OBJECT
 public:
  explicit TF_Spxs_Check(QWidget* parent = nullptr);

  void setHeader(qint64 id) {
    headerId_ = id;
    TF_Cgjh_Check::setHeader(id);
  }
  void FormActivate() override;
  void btnOKClick() override;

 private:
  qint64 headerId_ = 0;
};
