/*
 * Builds date editors, singly or as a labelled pair appended to a caller's layout.
 */
#include "platform/ui/datebox.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>

namespace ui {

QDateEdit* dateBox(QWidget* parent) {
  auto* d = new QDateEdit(parent);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  d->setCalendarPopup(true);
  return d;
}

void addDateRange(QBoxLayout* bar, QWidget* parent, QDateEdit*& from, QDateEdit*& to, const QString& caption) {
  bar->addWidget(new QLabel(caption, parent));
  // Overwrites the caller's pointers, so both boxes can be read or connected after the return.
  from = dateBox(parent);
  to = dateBox(parent);
  bar->addWidget(from);
  bar->addWidget(new QLabel(QStringLiteral("至"), parent));
  bar->addWidget(to);
}

}  // namespace ui
