#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

// What the window benchmarks time: milliseconds since a timer started, and
// the paints a widget receives.
inline double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

class Painted : public QObject {
 public:
  explicit Painted(QWidget* w) { w->installEventFilter(this); }
  // Runs the event loop until the widget has painted once more than
  // `before`, for at most `limitMs`: a step that changed nothing on screen
  // paints nothing.
  void waitFor(int before, int limitMs) const {
    QElapsedTimer t;
    t.start();
    while (paints == before && t.elapsed() < limitMs) QCoreApplication::processEvents();
  }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};
