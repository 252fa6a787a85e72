#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The screen lock: blocks the program until the logged-in operator types
// the password again. There is no other way out.
class TF_Xtsd : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Xtsd(QWidget* parent = nullptr);

  QLabel* lAdmin;
  QLineEdit* tpwd;
  QPushButton* btnOK;

  void FormActivate();
  void btnOKClick();

  void reject() override {}  // Esc does not unlock

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool unlocking_ = false;
};
