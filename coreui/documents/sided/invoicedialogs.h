#pragma once
#include <QString>

#include "platform/ui/basedialog.h"
#include "posting/ledgers/invoiceledger.h"

class CodeCombo;
class QDateEdit;
class QLabel;
class QLineEdit;
namespace grid {
class NumberEdit;
}

// What the invoice dialogs of one side say and write (the supplier side of
// the purchase invoices, the customer side of the sales invoices).
struct InvoiceDialogSide {
  QString side;           // "ghs" / "kh"
  QString partnerTable;   // qmx_ghsxx / qmx_khxx
  QString partnerPrefix;  // "ghs" / "kh"
  QString entryTitle;     // "进货发票设置 "
  QString addCaption, modifyCaption;
  QString registerTitle;  // "采购发票设置"
  QString partnerLabel;   // "供货商名称："
  QString docDateLabel;   // "采购日期："
  QString allPartners;    // "所有供货商"
};

// One ledger row as the dialogs take it from the lists.
struct InvoiceLedgerRow {
  qint64 id = 0;
  QString docNo, date, partnerSn, partnerName, handlerName, note, invoiceNo;
  double toInvoice = 0, invoiced = 0;
};

// The fields both invoice dialogs show: partner, amount to invoice, number,
// (the document's date,) invoice date, amount, handler, invoice number and
// note, with "确定(F5)" running btnOKClick.
class InvoiceDialog : public BaseDialog {
  Q_OBJECT
 public:
  void confirmKey() override { btnOKClick(); }
  virtual void btnOKClick() = 0;
  bool saved() const { return saved_; }

  QLineEdit* edtPartner;
  QLineEdit* edtBalance;
  QLineEdit* edtNumber;
  QLineEdit* edtDocDate = nullptr;
  QDateEdit* tdate;
  grid::NumberEdit* edtAmount;
  CodeCombo* comUser;
  QLineEdit* edtNote;
  QLineEdit* edtInvoiceNo;

 protected:
  InvoiceDialog(InvoiceDialogSide side, const QString& title, bool withDocDate, QWidget* parent);
  // The values typed, as the ledger writes take them.
  posting::InvoiceEntry typed(const QString& partnerSn, const QString& partnerName) const;
  InvoiceDialogSide side_;
  bool saved_ = false;
};

// The invoice entry dialog: a new entry for the current partner (editMode
// "add") or a pending entry changed (editMode "modi", the row handed in).
class InvoiceEntryDialog : public InvoiceDialog {
  Q_OBJECT
 public:
  InvoiceEntryDialog(InvoiceDialogSide side, QWidget* parent);
  void FormActivate() override;
  void btnOKClick() override;

  // The row "modi" changes; the partner "add" uses.
  InvoiceLedgerRow row;
  QString partnerSn;

 private:
  void dateChanged();
  bool adding_ = true;
};

// The invoice registered against one document's ledger row.
class InvoiceRegisterDialog : public InvoiceDialog {
  Q_OBJECT
 public:
  InvoiceRegisterDialog(InvoiceDialogSide side, QWidget* parent);
  void FormActivate() override;
  void btnOKClick() override;

  InvoiceLedgerRow row;
};

// "重新计算发票数据": the running balances of one partner or of all, from
// the ledger tab's start date. editMode "1" tells the opener it ran.
class InvoiceRecalcDialog : public BaseDialog {
  Q_OBJECT
 public:
  InvoiceRecalcDialog(InvoiceDialogSide side, QWidget* parent);
  void FormActivate() override {}
  void confirmKey() override { btnOKClick(); }

  // Set by the opener: the start date and the chosen partner (empty: all).
  void prepare(const QString& fromDate, const QString& partnerSn, const QString& partnerName);
  void btnOKClick();

  QLineEdit* edtDate;
  QLineEdit* edtPartner;

 private:
  InvoiceDialogSide side_;
  QString partnerSn_;
};
