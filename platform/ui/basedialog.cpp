#include "platform/ui/basedialog.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/guard.h"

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
}

bool BaseDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || (w != this && !isAncestorOf(w)) || !isVisible()) return false;
  // Widgets inside another window (a popup list of a combo) keep their keys.
  if (w->window() != this) return false;
  return handleKey(static_cast<QKeyEvent*>(event));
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
