#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;

// "员工查询": the texts of the employee list's advanced search.
class TF_User_Search : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_User_Search(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  QLineEdit* edtDuty;
  QLineEdit* edtTele;
  QLineEdit* edtAddress;
  // The trimmed texts handed to the list.
  QString name, duty, tele, address;
};
