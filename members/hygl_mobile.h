#pragma once
#include <functional>

#include "coreui/lists/editdialog.h"

class QRadioButton;
class QSpinBox;

// "导出手机号": card numbers, names and mobiles of a group of members into
// a text file, UTF-8 (the system's own encoding here).
class TF_Hygl_Mobile : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Mobile(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QRadioButton* rbAll;
  QRadioButton* rbPoints;
  QRadioButton* rbNoPoints;
  QRadioButton* rbBirthday;
  QSpinBox* edtPoints;
  // Where the file goes; empty when cancelled. A file dialog unless replaced.
  std::function<QString()> askPath;
};
