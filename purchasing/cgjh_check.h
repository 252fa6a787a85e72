#pragma once
#include "coreui/documents/sided/documentcheck.h"

using CgjhCheckValues = CheckValues;

// Audits the pending purchase receipt header with the dialog's values
// (auditCheckedDocument of the receipt).
bool auditCheckedReceipt(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                         const posting::PostingContext& ctx);

// "单据审核确认" of a pending purchase receipt; a refusal keeps it open.
class TF_Cgjh_Check : public DocumentCheckDialog {
  Q_OBJECT
 public:
  explicit TF_Cgjh_Check(QWidget* parent = nullptr);
  static Side receipts();
};
