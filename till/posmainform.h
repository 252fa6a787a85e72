#pragma once
#include <QMainWindow>

class QLabel;

// The till window of garmtill, its one main window.
class TF_PosMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TF_PosMainForm(QWidget* parent = nullptr);

  QLabel* RzStatusPane_Soft;

  void FormShow();
  // The start-up work after the login; runs once.
  void FormActivate();

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool shown_ = false;
  bool loggedIn_ = false;
  bool started_ = false;
};
