#pragma once
#include "platform/ui/basedialog.h"

class QLabel;

// "合同查看": the contract whose code is in detailTable, read-only; a click
// on the attachment's name shows the file.
class TF_Htgl_Chakan : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Htgl_Chakan(QWidget* parent = nullptr);

  void FormActivate() override;
  void ht_fjnameClick();
  void confirmKey() override {}

  QLabel* lghsname;
  QLabel* luser;
  QLabel* lrq;
  QLabel* lname;
  QLabel* ht_fjname;
  QLabel* lnote;

 private:
  QString contractSn_;
};
