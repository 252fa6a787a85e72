#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "coreui/documents/partnerpanel.h"
#include "platform/ui/basedialog.h"
#include "posting/audit/dispatch.h"

class CodeCombo;
class QComboBox;
class QLabel;
class QLineEdit;
namespace documents {
struct TDocKind;
}

// What the audit dialog lets the operator change at the moment of the audit.
struct CheckValues {
  double paid = 0;
  int settle = 1;  // 0 settled by the amount paid, 1 the rest owed
  QString account;
  QString note;
};

// Audits the pending header of the kind with the dialog's values, in the
// store's one transaction: number repair, header changes, stray copies, the
// kind's checks (a shortage refuses with UserError), the posting. A document
// settled by the amount paid is balanced to it first; a return (amounts
// stored negated) takes the amount paid back negated and keeps its due
// amount. Anything failing leaves it pending and the ledgers as they were.
// False when nothing was audited (no lines, or audited meanwhile).
bool auditCheckedDocument(db::Database& db, const QString& prefix, qint64 headerId, const CheckValues& v,
                          const posting::PostingContext& ctx);

// "单据审核确认": the selected pending document of one side, audited with the
// paid amount, settlement, account and note as the operator leaves them.
// Either side's window and either kind (a document or its return) is this
// dialog given its side.
class DocumentCheckDialog : public BaseDialog {
  Q_OBJECT
 public:
  struct Side {
    QString prefix;                // the kind audited
    PartnerPanel::Side partners;   // whose name is shown
    QString partnerCaption;        // "供  货  商："
    QString payableCaption;        // "应付金额："
    QString paidCaption;           // "实付金额："
    QString accountCaption;        // "付款账户："
    // The settlement modes offered (fillSettleModeCombo's side); empty: the
    // one fixed text, the rest owed.
    QString settleModes;
    QString settleText;
    // The amounts are shown to those who may see sale prices, else cost.
    bool salePrices = false;
    // The captions of the amounts hide with them.
    bool captionsHideWithAmounts = true;
    // A refused audit keeps the dialog open for a correction.
    bool staysOnRefusal = false;
    // A question asked before the audit's transaction opens, with the
    // partner, the stored settlement and what is left owed; false closes
    // without auditing.
    std::function<bool(db::Database&, const QString& partnerSn, double owed)> beforeAudit;
  };
  DocumentCheckDialog(Side side, QWidget* parent);

  // The header the next showing works on.
  void setHeader(qint64 headerId) { headerId_ = headerId; }
  void FormActivate() override;
  void btnOKClick();
  void btnCancelClick() { reject(); }
  // The values the operator left, as the audit takes them.
  CheckValues saveCheckedValueTab2() const;

  void confirmKey() override { btnOKClick(); }
  void closeKey() override { btnCancelClick(); }

  QLabel *lsn, *lrq, *luser, *lyfje, *lghs, *lck, *lop, *lsn2;
  QLabel *partnerCaption, *yfjeCaption, *sfjeCaption, *zhCaption, *sourceNoCaption;
  QLineEdit *tsfje, *tnote;
  CodeCombo* cbJsfs;
  QComboBox* cbZh;

 private:
  const documents::TDocKind& kind() const;
  bool isReturn() const;

  Side side_;
  qint64 headerId_ = 0;
};
