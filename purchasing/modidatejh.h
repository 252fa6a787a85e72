#pragma once
#include <QString>

#include "platform/ui/basedialog.h"

class CodeCombo;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "修改开单日期": the date of a pending purchase receipt (dateDialogKind
// "cgjh") or return ("cgth") with its number, warehouse, supplier, handler
// and invoice, and for a receipt its freight and packing; the move is one
// write of the document store's date change.
class TF_ModiDateJh : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_ModiDateJh(QWidget* parent = nullptr);

  // The pending header the next showing works on.
  void setHeader(qint64 headerId) { headerId_ = headerId; }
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

 private:
  bool isReturn() const;
  QString shownDate() const;

  qint64 headerId_ = 0;
  QString oldNo_, oldDate_, savedNo_;
  bool loading_ = false;
  QList<QWidget*> feeWidgets_, invoiceWidgets_;
};
