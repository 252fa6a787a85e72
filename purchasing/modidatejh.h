#pragma once
#include "coreui/documents/documentdate.h"

// "修改开单日期" of a pending purchase receipt (dateDialogKind "cgjh") or
// return ("cgth"): the date dialog on the supplier side. A shortage the
// save reports closes it.
class TF_ModiDateJh : public DocumentDateDialog {
  Q_OBJECT
 public:
  explicit TF_ModiDateJh(QWidget* parent = nullptr);

  // Reads the kind handed over before showing.
  void FormActivate() override;
  void dateJhChange() { changeDate(); }
  void btnOKClick() { save(); }

  QLabel*& lsn = number;
  QDateEdit*& dateJh = date;
  CodeCombo*& cbCk = warehouse;
  CodeCombo*& cbGhs = partner;
  CodeCombo*& cbUser = handler;
  QLineEdit*& tyf = freight;
  QLineEdit*& tbzf = packing;
  QLineEdit*& tfpno = invoiceNo;
  QLineEdit*& tfpje = invoiceAmount;
  QCheckBox*& chkWf = wePay;
};
