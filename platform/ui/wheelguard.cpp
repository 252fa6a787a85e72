/*
 * Filters the whole application's events so that the wheel leaves unfocused number boxes alone.
 * Polish, which a widget gets before it is first shown, is where the focus policy is changed;
 * wheel events are then judged by focus.
 */
#include "platform/ui/wheelguard.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPointer>
#include <QSpinBox>

namespace ui {
namespace {

class WheelGuard : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish) return false;
    // Date boxes share the base class QAbstractSpinBox but match neither cast, so they keep their
    // wheel behaviour.
    QAbstractSpinBox* box = qobject_cast<QSpinBox*>(watched);
    if (!box) box = qobject_cast<QDoubleSpinBox*>(watched);
    if (!box) return false;
    if (event->type() == QEvent::Polish) {
      if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
      return false;
    }
    if (box->hasFocus()) return false;
    // Left unaccepted, the wheel goes on to the scroll area around the box.
    event->ignore();
    return true;
  }
};

}  // namespace

void installWheelGuard(QApplication& app) {
  static QPointer<WheelGuard> guard;
  // The guard dies with its application and the QPointer turns null, so a later application gets
  // its own.
  if (guard && guard->parent() == &app) return;
  guard = new WheelGuard(&app);
  app.installEventFilter(guard);
}

}  // namespace ui
