#include "platform/ui/basedialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

#include "platform/ui/guard.h"

namespace {

// An editor open in a cell of a grid: a widget inside a view's viewport.
bool isCellEditor(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    const auto* view = qobject_cast<const QAbstractItemView*>(p->parentWidget());
    if (view && p == view->viewport()) return p != w;
  }
  return false;
}

}  // namespace

BaseDialog::BaseDialog(QWidget* parent) : QDialog(parent) { qApp->installEventFilter(this); }

bool BaseDialog::activate() {
  return ui::guard(this, [this] {
    beforeActivate();
    FormActivate();
  });
}

void BaseDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  activate();
  fitToContent();
  placeOnOpener();
}

void BaseDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Moves while shown are the operator's; only one made while hidden, by
  // the opener, places the next showing.
  setAttribute(Qt::WA_Moved, false);
}

void BaseDialog::placeOnOpener() {
  // A form shown as a page of another window is placed by its layout.
  if (!isWindow()) return;
  if (testAttribute(Qt::WA_Moved) || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    setAttribute(Qt::WA_Moved, false);
    return;
  }
  QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
  for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
    if (!opener && w && w != this && w->isVisible()) opener = w;
  QScreen* s = opener ? opener->screen() : screen();
  const QRect area = s->availableGeometry();
  // Client rectangles, not frames: a frame is known only after the first
  // showing, and placing by it moved the dialog between openings.
  QRect r(QPoint(0, 0), size());
  r.moveCenter(opener ? opener->geometry().center() : area.center());
  r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width())));
  r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height())));
  setGeometry(r);
  // Placed by us, not by an opener: the next showing is placed again.
  setAttribute(Qt::WA_Moved, false);
}

bool BaseDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || (w != this && !isAncestorOf(w)) || !isVisible()) return false;
  // Widgets inside another window (a popup list of a combo) keep their keys.
  if (w->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Esc in a cell editor ends that edit only, as in any grid: the editor
  // takes it first; one it leaves reaches keyPressEvent and closes.
  if (key->key() == Qt::Key_Escape && isCellEditor(w)) return false;
  return handleKey(key);
}

void BaseDialog::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QDialog::keyPressEvent(event);
}

bool BaseDialog::handleKey(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (event->key()) {
    case Qt::Key_F5: ui::guard(this, [this] { confirmKey(); }); return true;
    case Qt::Key_Escape: ui::guard(this, [this] { closeKey(); }); return true;
    case Qt::Key_F2: ui::guard(this, [this] { searchKey(); }); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      QWidget* field = focusWidget();
      if (qobject_cast<QAbstractButton*>(field) || qobject_cast<QPlainTextEdit*>(field) ||
          qobject_cast<QTextEdit*>(field))
        return false;
      bool taken = true;  // a failed scan stays in its field
      ui::guard(this, [&] { taken = enterKey(field); });
      if (!taken) focusNextChild();
      return true;
    }
    default: return false;
  }
}

QPushButton* addSaveExitButtons(QDialog* dialog, QBoxLayout* into) {
  auto* bar = new QHBoxLayout;
  auto* save = new QPushButton(QStringLiteral("保存(F5)"));
  auto* quit = new QPushButton(QStringLiteral("退出(Esc)"));
  bar->addStretch();
  bar->addWidget(save);
  bar->addWidget(quit);
  into->addLayout(bar);
  QObject::connect(quit, &QPushButton::clicked, dialog, &QDialog::reject);
  return save;
}
