/*
 * Slides a small notice up from below the work area, holds it, then slides it back down and hides
 * it. Showing the window starts Timer1 for the rise and rest, which hands over to Timer2 for the
 * descent. Both timers share Step, so they must not run together.
 */
#include "coreui/tips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/forms.h"

TF_Tips::TF_Tips() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("系统提示"));
  setFixedSize(194, 76);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(0, 0, 194, 76);
  label = new QLabel(panel);
  label->move(16, 16);
  label->setWordWrap(true);
  label->setFixedWidth(194 - 24);
  Timer1 = new QTimer(this);
  Timer2 = new QTimer(this);
  Timer1->setInterval(1);
  Timer2->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, &TF_Tips::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TF_Tips::Timer2Timer);
  workArea = [this] {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  };
}

// First row below the area: y 0 and height 768 give 768, where QRect::bottom() would give 767.
int TF_Tips::bottom() const {
  const QRect wa = workArea();
  return wa.y() + wa.height();
}

int TF_Tips::restingLeft() const {
  const QRect wa = workArea();
  return wa.x() + wa.width() - width() - 1;
}

void TF_Tips::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

// Timer2 stops first, so a restart during the descent cannot end in its hide().
void TF_Tips::FormActivate() {
  Timer2->stop();
  Timer1->start();
  move(restingLeft(), bottom());
  raise();
  label->setText(tipMsg);
  label->adjustSize();
  Step = 1;
  speed = 2;
}

void TF_Tips::Timer1Timer() {
  switch (Step) {
    case 1:
      move(restingLeft(), y() - speed);
      if (y() <= bottom() - 100) {
        ShowBeginTime = clock();
        Step = 2;
      }
      break;
    case 2:
      // secsTo drops fractions: 2.9 seconds count as 2, so the rest ends at 3.
      if (ShowBeginTime.secsTo(clock()) > 2) Step = 3;
      break;
    default:
      Timer1->stop();
      Timer2->start();
      Step = 1;
      break;
  }
}

void TF_Tips::Timer2Timer() {
  switch (Step) {
    case 1:
      move(restingLeft(), y() + speed);
      if (y() >= bottom()) Step = 2;
      break;
    case 2: Step = 3; break;
    default:
      Timer2->stop();
      hide();
      break;
  }
}

void showTip(const QString& text) {
  TF_Tips& tips = forms::get<TF_Tips>();
  tips.tipMsg = text;
  // show() on a visible window sends no show event, so the restart is called directly.
  if (tips.isVisible())
    tips.FormActivate();
  else
    tips.show();
}
