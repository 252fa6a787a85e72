#pragma once
#include "coreui/documents/documentdate.h"

// "修改开单日期" of a pending sale (XS) or customer return (XT): the date
// dialog on the customer side. The kind is read from the number; a sale's
// shortage in the chosen warehouse refuses the save and keeps the dialog
// open.
class TF_ModiDateXs : public DocumentDateDialog {
  Q_OBJECT
 public:
  explicit TF_ModiDateXs(QWidget* parent = nullptr);

  // The pending header and its number, the entry tab's number beside it.
  void setDocument(const QString& docNo, qint64 headerId, const QString& entryNo);
  void dateCgChange() { changeDate(); }
  void btnSaveClick() { save(); }

  QLabel*& gldjh = number;
  QDateEdit*& dateCg = date;
  CodeCombo*& comKh = partner;
  CodeCombo*& comCk2 = warehouse;
  CodeCombo*& comUser = handler;
  QCheckBox*& chkYf = wePay;
  QLineEdit*& tyf = freight;
  QLineEdit*& tbzf = packing;
  QLineEdit*& tfpno = invoiceNo;
  QLineEdit*& tfpje = invoiceAmount;
};
