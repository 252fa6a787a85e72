// The second floor: a bare Qt application that first shows the programs'
// own splash (the same picture, texts, fonts and widget kind, drawn by the
// same code), waits out its three steps as the programs do, and then shows
// the bare dialog, or with the argument "window" the till's bare window.
// Against it the programs' start-up counts without what the splash itself
// costs to build and paint.
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cstring>

#include "bench/startup/bare/floors.h"
#include "shell/session/splashlook.h"

namespace {

class Splash : public QDialog {
 public:
  Splash() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(splashlook::size());
    setModal(true);
    label_ = new QLabel(this);
    splashlook::styleMessage(label_);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { step(); });
    const QScreen* s = QGuiApplication::primaryScreen();
    if (s) move(s->geometry().center() - rect().center());
    artwork_ = splashlook::artwork(QStringLiteral("VelmaroGarmora管理系统"), s ? s->devicePixelRatio() : 1.0);
    label_->fontMetrics().horizontalAdvance(splashlook::longestMessage());
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (started_) return;
    started_ = true;
    setWindowTitle(QStringLiteral("VelmaroGarmora管理系统"));
    timer_.start();
    label_->setText(QStringLiteral("正在装载系统......"));
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, artwork_);
  }

 private:
  void step() {
    switch (++steps_) {
      case 1:
        label_->setText(QStringLiteral("正在设置环境参数......"));
        break;
      case 2:
        label_->setText(QStringLiteral("系统即将启动......"));
        break;
      default:
        timer_.stop();
        accept();
    }
  }

  QLabel* label_;
  QTimer timer_;
  QPixmap artwork_;
  int steps_ = 0;
  bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  {
    Splash splash;
    splash.exec();
    splash.repaint();
    splash.hide();
  }
  if (argc > 1 && std::strcmp(argv[1], "window") == 0) {
    QMainWindow window;
    floors::buildWindow(window);
    window.show();
    return app.exec();
  }
  QDialog dialog;
  floors::buildDialog(dialog);
  dialog.show();
  return app.exec();
}
