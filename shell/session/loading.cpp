#include "shell/session/loading.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <utility>

#include "core/state/maker.h"
#include "shell/session/splashlook.h"

TF_Loading::TF_Loading(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(splashlook::size());
  setModal(true);
  lMsg = new QLabel(this);
  splashlook::styleMessage(lMsg);
  Timer1 = new QTimer(this);
  // Three steps of one second each: a coarse timer would let them drift
  // by up to 5 % each.
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TF_Loading::Timer1Timer);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
  maker::setMakerInfo();
  artwork_ = renderArtwork();
  lMsg->fontMetrics().horizontalAdvance(splashlook::longestMessage());
}

void TF_Loading::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

void TF_Loading::FormActivate() {
  // Dates are always written through the fixed formats of core/state/dates.h,
  // so there is no process format to change.
  maker::setMakerInfo();
  setWindowTitle(maker::makerShortName + QStringLiteral("Garmora管理系统"));
  Timer1->start();
  lMsg->setText(QStringLiteral("正在装载系统......"));
  setRegDEP();
  step_ = 1;
  copyJetLibrary();
}

void TF_Loading::Timer1Timer() {
  switch (step_) {
    case 1:
      lMsg->setText(QStringLiteral("正在设置环境参数......"));
      step_ = 2;
      break;
    case 2:
      lMsg->setText(QStringLiteral("系统即将启动......"));
      step_ = 3;
      break;
    default:
      Timer1->stop();
      accept();
  }
}

void TF_Loading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, artwork_);
  p.end();
  // Queued: the painted splash reaches the screen first.
  if (afterFirstPaint_) QTimer::singleShot(0, this, std::exchange(afterFirstPaint_, {}));
}

QPixmap TF_Loading::renderArtwork() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return splashlook::artwork(maker::makerShortName + QStringLiteral("Garmora管理系统"), screen ? screen->devicePixelRatio() : 1.0);
}
