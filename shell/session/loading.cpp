#include "shell/session/loading.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <utility>

#include "core/state/maker.h"

TF_Loading::TF_Loading(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(700, 324);
  setModal(true);
  lMsg = new QLabel(this);
  QFont f(QStringLiteral("微软雅黑"));
  f.setPixelSize(19);
  f.setBold(true);
  lMsg->setFont(f);
  // Pinned in the label's own sheet: the skin, applied while the splash
  // waits, would otherwise give the label the skin's font.
  lMsg->setStyleSheet(QStringLiteral(
      "color: black; background: transparent; font-family: \"微软雅黑\"; font-size: 19px; font-weight: bold;"));
  lMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lMsg->setGeometry(300, 270, 380, 32);
  Timer1 = new QTimer(this);
  // Three steps of one second each: a coarse timer would let them drift
  // by up to 5 % each.
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TF_Loading::Timer1Timer);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
  maker::setMakerInfo();
  artwork_ = renderArtwork();
  // Loads the message font's glyphs now rather than at the first paint.
  lMsg->fontMetrics().horizontalAdvance(QStringLiteral("正在装载系统设置环境参数即将启动......"));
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
  // Our own artwork: a soft gradient with the product name and a row of
  // stylised garment tags, drawn to fill the window.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
  QPixmap pixmap(size() * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0, QColor(232, 240, 250));
  g.setColorAt(1, QColor(180, 205, 235));
  p.fillRect(rect(), g);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    p.setBrush(QColor(60 + i * 25, 110 + i * 15, 180, 60));
    p.drawRoundedRect(QRectF(40 + i * 70, 190 - i * 8, 52, 70), 8, 8);
  }
  QFont title(QStringLiteral("Noto Sans CJK SC"));
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(30, 60, 110));
  p.drawText(QRect(40, 50, 620, 60), Qt::AlignLeft | Qt::AlignVCenter,
             maker::makerShortName + QStringLiteral("Garmora管理系统"));
  QFont sub(QStringLiteral("Noto Sans CJK SC"));
  sub.setPixelSize(18);
  p.setFont(sub);
  p.drawText(QRect(42, 110, 620, 30), Qt::AlignLeft, QStringLiteral("服装进销存 · 门店收银"));
  p.end();
  return pixmap;
}
