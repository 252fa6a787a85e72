#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;

// "仓库查找": the texts of the warehouse list's advanced search; they stay
// between showings.
class TF_Ckgl_Search : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Ckgl_Search(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  QLineEdit* edtFzr;
  QLineEdit* edtTele;
  QLineEdit* edtAddress;
  // The trimmed texts handed to the list.
  QString name, fzr, tele, address;
};
