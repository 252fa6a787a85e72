#pragma once
#include <QString>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"
#include "posting/dispatch.h"

class CodeCombo;
class QComboBox;
class QLabel;
class QLineEdit;

// What the audit dialog lets the operator change at the moment of the audit.
struct CgjhCheckValues {
  double paid = 0;
  int settle = 1;  // 0 按实付款结算, 1 余款记入应付帐
  QString account;
  QString note;
};

// Audits the pending purchase receipt header with the dialog's values, in
// one IMMEDIATE transaction: number repair, header changes, stray copies,
// balancing of a receipt settled by the amount paid, posting. Anything
// failing leaves the receipt pending and the ledgers as they were. False
// when nothing was audited (no lines, or audited meanwhile).
bool auditCheckedReceipt(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                         const posting::PostingContext& ctx);

// "单据审核确认": the selected pending receipt, audited with the paid amount,
// settlement, account and note as the operator leaves them.
class TF_Cgjh_Check : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Cgjh_Check(QWidget* parent = nullptr);

  // The header the next showing works on.
  void setHeader(qint64 headerId) { headerId_ = headerId; }
  void FormActivate() override;
  virtual void btnOKClick();
  void btnCancelClick() { reject(); }
  // The values the operator left, as the audit takes them.
  CgjhCheckValues saveCheckedValueTab2() const;

  void confirmKey() override { btnOKClick(); }
  void closeKey() override { btnCancelClick(); }

  QLabel *lsn, *lrq, *luser, *lyfje, *lghs, *lck, *lop, *lsn2;
  QLabel *partnerCaption, *yfjeCaption, *sfjeCaption, *zhCaption, *sourceNoCaption;
  QLineEdit *tsfje, *tnote;
  CodeCombo* cbJsfs;
  QComboBox* cbZh;

 private:
  qint64 headerId_ = 0;
};
