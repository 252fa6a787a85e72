#pragma once
#include "coreui/lists/editdialog.h"

class QLabel;
class QLineEdit;
class QProgressBar;

// "帐套数据备份到文件": a checked backup of the focused set.
class TF_Ztgl_BackUp : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Ztgl_BackUp(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  // The browse button's choice.
  virtual void choosePath();

  QLabel* lblName;
  QLabel* lblNote;
  QLineEdit* edtPath;
  QProgressBar* pbProgress;
  QString doneText;  // the last success message, for tests

 protected:
  TF_Ztgl_BackUp(const QString& objectName, const QString& title, QWidget* parent);
  int id_ = -1;
};
