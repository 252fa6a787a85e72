#pragma once
#include "members/memberdialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
namespace grid {
class NumberEdit;
}
namespace members {
class QueryGrid;
}

// "会员转账": stored value from the member `memberSn` to a picked member.
class TF_Hygl_Zz2 : public MemberDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Zz2(QWidget* parent = nullptr);
  void save() override;
  void showPicker();
  void filterPicker();
  void takePicked();  // the focused picker row becomes the receiver
  // Enter in the card field takes the picker's focused row.
  bool enterKey(QWidget* field) override;

  QRadioButton* rbAll;
  QRadioButton* rbPart;
  grid::NumberEdit* edtAmount;
  QLineEdit* edtCard;
  QLabel* lblTo;
  QWidget* pickerPanel;
  members::QueryGrid* gridPicker;

 protected:
  void clearFields() override;

 private:
  QString pickedSn_;
};
