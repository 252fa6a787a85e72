#pragma once
#include "purchasing/modidatejh.h"

// "修改开单日期" of a pending sale (XS) or customer return (XT): the
// purchase date dialog on the customer side. The kind is read from the
// number; a sale's shortage in the chosen warehouse refuses the save and
// keeps the dialog open.
class TF_ModiDateXs : public TF_ModiDateJh {
  Q_OBJECT
 public:
  explicit TF_ModiDateXs(QWidget* parent = nullptr);

  // The pending header and its number, the entry tab's number beside it.
  void setDocument(const QString& docNo, qint64 headerId, const QString& entryNo);
  void dateCgChange() { dateJhChange(); }
  void btnSaveClick() { btnOKClick(); }

  QLabel*& gldjh = lsn;
  QDateEdit*& dateCg = dateJh;
  CodeCombo*& comKh = cbGhs;
  CodeCombo*& comCk2 = cbCk;
  CodeCombo*& comUser = cbUser;
  QCheckBox*& chkYf = chkWf;

 protected:
  const documents::TDocKind& kind() const override;
  bool feesShown() const override;
  bool shortageCloses() const override { return false; }

 private:
  QString prefix_ = QStringLiteral("XS");
};
