#pragma once
#include <QString>

#include "coreui/documents/partnerpanel.h"
#include "core/documents/documents.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// A chosen date later than today asks whether to go on; true goes on.
bool futureDateConfirmed(const QString& date);

// "修改开单日期" of a pending document with a partner: its number,
// warehouse, partner, handler and invoice, and for a document that is no
// return its freight and packing; the move is one write of the document
// date change (posting/store/docdate.h). Either side's window is this dialog
// given its side.
class DocumentDateDialog : public BaseDialog {
  Q_OBJECT
 public:
  // Who the dialog's partner is: captions, table and the staff listed.
  struct Side {
    QString partnerLabel;
    QString warehouseLabel;
    // The side's partner table and its column prefix.
    PartnerPanel::Side partners;
    QString staffFlag;
    // The stored handler stays selected when it is no longer listed.
    bool handlerFallsBack = false;
    // A shortage report of the save closes the dialog (else it stays open).
    bool shortageCloses = false;
  };
  DocumentDateDialog(const Side& side, QWidget* parent);

  // The kind of the documents the next showing works on, by prefix.
  void setKind(const QString& prefix) { prefix_ = prefix; }

  // The pending header the next showing works on.
  void setHeader(qint64 headerId) { headerId_ = headerId; }
  // The number the opener's entry tab shows: the move never takes it.
  void setEntryNo(const QString& no) { entryNo_ = no; }
  void FormActivate() override;
  void changeDate();
  void save();
  // The number the document carries after a save; empty before.
  const QString& savedDocNo() const { return savedNo_; }

  void confirmKey() override { save(); }

  QLabel* number;
  QDateEdit* date;
  CodeCombo *warehouse, *partner, *handler;
  QLineEdit *freight, *packing, *invoiceNo, *invoiceAmount;
  QCheckBox* wePay;

 protected:
  const documents::TDocKind& kind() const;
  qint64 headerId() const { return headerId_; }
  const QString& entryNo() const { return entryNo_; }

 private:
  void build();
  bool isReturn() const;
  // A column of the side's partner table: prefix + "_" + suffix.
  QString partnerColumn(const char* suffix) const;
  // Freight, packing and who pays: shown for what is no return.
  bool feesShown() const;
  QString shownDate() const;

  Side side_;
  QString prefix_;
  qint64 headerId_ = 0;
  QString entryNo_;
  QString oldNo_, oldDate_, savedNo_;
  bool loading_ = false;
  QList<QWidget*> feeWidgets_, invoiceWidgets_;
};
