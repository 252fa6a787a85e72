#pragma once
#include <QDateTime>
#include <QRect>
#include <QWidget>
#include <functional>
#include "core/state/dates.h"

class QLabel;
class QTimer;

// The notice that slides up at the bottom-right corner of the work area,
// rests about three seconds and slides away again. It takes no answer.
class TF_Tips : public QWidget {
  Q_OBJECT
 public:
  TF_Tips();

  QString tipMsg;
  int Step = 1;
  int speed = 2;
  QDateTime ShowBeginTime;

  QTimer* Timer1;  // rise and rest
  QTimer* Timer2;  // slide down
  QLabel* label;

  // Restarts the notice from below the work area with tipMsg.
  void FormActivate();
  void Timer1Timer();
  void Timer2Timer();

  // The desktop area the notice moves in, and the clock; tests set both.
  std::function<QRect()> workArea;
  std::function<QDateTime()> clock = [] { return dates::currentDateTime(); };

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  int bottom() const;
  int restingLeft() const;
};

// Shows text in the one notice, without waiting.
void showTip(const QString& text);
