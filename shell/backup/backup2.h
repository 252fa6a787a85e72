/*
 * Declares the dialog that saves the backup settings and runs one backup, with its widgets as
 * public members.
 */
#pragma once
#include "platform/ui/basedialog.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "备份当前数据库": the quick backup of the first-use guide.
class TF_Backup2 : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Backup2(QWidget* parent = nullptr);

  QLineEdit* edtPath;
  QPushButton* btnPath;
  QCheckBox* chkExit;
  QProgressBar* barBackup;
  QFrame* panelNote;
  QPushButton* btnOK;
  QPushButton* btnExit;

  void FormActivate() override;
  void btnOKClick();

  // The confirm key takes the same path as the OK button, folder check included.
  void confirmKey() override { btnOKClick(); }
  void closeKey() override;
};
