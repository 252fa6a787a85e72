#pragma once
#include <QDialog>
#include <QPixmap>
#include <functional>

class QLabel;
class QTimer;

// The splash screen: first window of both programs, shown modally. It
// never touches the database itself; the start-up makes the main window and
// the data module while it waits.
class TF_Loading : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Loading(QWidget* parent = nullptr);

  QLabel* lMsg;
  QTimer* Timer1;

  int step() const { return step_; }
  // Work run once the splash has reached the screen, while it waits out
  // its steps.
  void setAfterFirstPaint(std::function<void()> work) { afterFirstPaint_ = std::move(work); }
  void FormActivate();
  void Timer1Timer();

  // Windows-only steps of the original; nothing to do here, never fail.
  static void setRegDEP() {}
  static void copyJetLibrary() {}

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // The background with its texts, drawn once before the first showing so
  // that the first paint waits for no font.
  QPixmap renderArtwork() const;
  QPixmap artwork_;
  std::function<void()> afterFirstPaint_;
  int step_ = 0;
  bool activated_ = false;
};
