#pragma once
#include <QString>

#include "core/documents/documents.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// A chosen date later than today asks whether to go on; true goes on.
bool futureDateConfirmed(const QString& date);

// "修改开单日期": the date of a pending purchase receipt (dateDialogKind
// "cgjh") or return ("cgth") with its number, warehouse, supplier, handler
// and invoice, and for a receipt its freight and packing; the move is one
// write of the document date change (posting/docdate.h). The sales date
// dialog is the same dialog on the customer side.
class TF_ModiDateJh : public BaseDialog {
  Q_OBJECT
 public:
  // Who the dialog's partner is: captions, table and the staff listed.
  struct Side {
    QString partnerLabel = QStringLiteral("供货商名称：");
    QString warehouseLabel = QStringLiteral("进货仓库：");
    QString partnerTable = QStringLiteral("qmx_ghsxx");
    QString partnerSn = QStringLiteral("ghs_sn");
    QString partnerName = QStringLiteral("ghs_name");
    QString partnerForbid = QStringLiteral("ghs_forbid");
    QString staffFlag = QStringLiteral("u_cg");
    // The stored handler stays selected when it is no longer listed.
    bool handlerFallsBack = true;
  };
  explicit TF_ModiDateJh(QWidget* parent = nullptr);

  // The pending header the next showing works on.
  void setHeader(qint64 headerId) { headerId_ = headerId; }
  // The number the opener's entry tab shows: the move never takes it.
  void setEntryNo(const QString& no) { entryNo_ = no; }
  void FormActivate() override;
  void dateJhChange();
  void btnOKClick();
  // The number the document carries after a save; empty before.
  const QString& savedDocNo() const { return savedNo_; }

  void confirmKey() override { btnOKClick(); }

  QLabel* lsn;
  QDateEdit* dateJh;
  CodeCombo *cbCk, *cbGhs, *cbUser;
  QLineEdit *tyf, *tbzf, *tfpno, *tfpje;
  QCheckBox* chkWf;

 protected:
  TF_ModiDateJh(const Side& side, QWidget* parent);

  virtual const documents::TDocKind& kind() const;
  // Whether freight, packing and who pays show.
  virtual bool feesShown() const;
  // A shortage report of the save: shown; true closes the dialog.
  virtual bool shortageCloses() const { return true; }
  qint64 headerId() const { return headerId_; }
  const QString& entryNo() const { return entryNo_; }

 private:
  void build();
  bool isReturn() const;
  QString shownDate() const;

  Side side_;
  qint64 headerId_ = 0;
  QString entryNo_;
  QString oldNo_, oldDate_, savedNo_;
  bool loading_ = false;
  QList<QWidget*> feeWidgets_, invoiceWidgets_;
};
