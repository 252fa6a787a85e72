#pragma once
#include "coreui/lists/editdialog.h"

class QLabel;
namespace grid {
class NumberEdit;
}

// "期初金额": a new opening amount for one account.
class TF_Yhzh_Qcjz : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Yhzh_Qcjz(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  qint64 editId = 0;
  QLabel* yhzh;
  grid::NumberEdit* tfyje;
};
