#pragma once
#include <functional>

#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "备份/恢复数据库": the backup settings with a backup by hand, and the
// restore of a backup file.
class TF_Backup : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Backup(QWidget* parent = nullptr);

  // The main window's backup timer: started anew with the hours, stopped
  // with 0. The main window installs it; without one nothing happens.
  static void setBackupTimerControl(std::function<void(int hours)> control);
  static void controlBackupTimer(int hours);

  QTabWidget* pages;
  QLineEdit* edtPath;
  QPushButton* btnPath;
  QCheckBox* chkAuto;
  QSpinBox* spnHours;
  QComboBox* cmbDays;
  QCheckBox* chkExit;
  QProgressBar* barBackup;
  QLineEdit* edtFile;
  QPushButton* btnFile;
  QProgressBar* barRestore;
  QFrame* panelNote;
  QPushButton* btnOK;
  QPushButton* btnExit;

  void FormActivate();
  void btnOKClick();
  void backupClick();
  void restoreClick();
  void pageChanged(int index);
  // Where the restore page's file dialog opens: the chosen file's folder,
  // else the backup folder, else the program folder (where the closing and
  // the initialisation put theirs).
  QString restoreFolder() const;

  void confirmKey() override { btnOKClick(); }
  void closeKey() override;

 protected:
  void showEvent(QShowEvent* e) override;
};

// Pieces the two backup dialogs share.
namespace backupui {
// The "说明：" panel about the automatic interval, hidden, with its
// "关闭(Esc)" button.
QFrame* notePanel(QWidget* parent);
// The folder dialog "选择备份目录"; the current folder when cancelled.
QString chooseFolder(QWidget* parent, const QString& current);
// The right-aligned "确定(F5)" / "退出(Esc)" row; 退出 closes the dialog.
QHBoxLayout* okExitRow(QDialog* dialog, QPushButton*& ok, QPushButton*& exit);
// Esc closes an open note panel first, and only then the dialog.
void closeNoteOrDialog(QFrame* note, QDialog* dialog);
}  // namespace backupui
