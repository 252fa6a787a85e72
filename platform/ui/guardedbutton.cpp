/*
 * Builds a form button whose click handler runs inside guard(), with the owner as the form kept
 * open.
 */
#include "platform/ui/guardedbutton.h"

#include <QBoxLayout>
#include <QPushButton>

#include "platform/ui/guard.h"

namespace ui {

QPushButton* guardedButton(QWidget* owner, QBoxLayout* row, const QString& caption, std::function<void()> run) {
  auto* b = new QPushButton(caption, owner);
  b->setAutoDefault(false);
  row->addWidget(b);
  // The owner is the connection's context, so its destruction ends the connection.
  QObject::connect(b, &QPushButton::clicked, owner, [owner, run = std::move(run)] { guard(owner, run); });
  return b;
}

}  // namespace ui
