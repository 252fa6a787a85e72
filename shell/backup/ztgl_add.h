#pragma once
#include "coreui/lists/editdialog.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

// "建立新帐套": a new account set, built whole or not at all.
class TF_Ztgl_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Ztgl_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  QLineEdit* edtNote;
  QRadioButton* rbDefault;
  QRadioButton* rbForbid;

 protected:
  TF_Ztgl_Add(const QString& objectName, const QString& title, QWidget* parent);
  void clearMarks();

 private:
  QButtonGroup* marks_;
};
