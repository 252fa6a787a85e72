#pragma once
#include "posting/documentstore.h"
#include "purchasing/cgjh_check.h"

// Audits the pending return header with what the audit dialog leaves (the
// paid-back amount as shown, stored negated), in one transaction with the
// shortage check; false when nothing was audited (no lines, or audited
// meanwhile). A shortage is refused with UserError and leaves it pending.
bool auditCheckedReturn(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx);
// The same for a return of either side: CT to the supplier, XT from the
// customer, posted by the kind's registered audit.
bool auditCheckedReturn(db::Database& db, const QString& prefix, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx);

// "单据审核确认" of a pending purchase return: the receipt's audit dialog
// showing the return's amounts as the supplier owes them back. The
// customer return's dialog is the same on the customer side.
class TF_Cgth_Check : public TF_Cgjh_Check {
  Q_OBJECT
 public:
  // Which return: its kind, partner table and the right to see its prices.
  struct Side {
    QString prefix = QStringLiteral("CT");
    QString partnerTable = QStringLiteral("qmx_ghsxx");
    QString partnerColumn = QStringLiteral("ghs");  // ghs_sn, ghs_name
    QString settleText = QStringLiteral("余款记入应付帐款");
    bool salePrices = false;  // canSeeSalePrice, else canSeeCost
  };
  explicit TF_Cgth_Check(QWidget* parent = nullptr);
  TF_Cgth_Check(const Side& side, QWidget* parent);

  void setHeader(qint64 id) {
    headerId_ = id;
    TF_Cgjh_Check::setHeader(id);
  }
  void FormActivate() override;
  void btnOKClick() override;
  CgjhCheckValues saveCheckedValueTab2() const;

 private:
  Side side_;
  qint64 headerId_ = 0;
};
