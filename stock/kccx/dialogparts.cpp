#include "stock/kccx/dialogparts.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kccx {

void addConfirmExitRow(QBoxLayout* into, QObject* owner, const std::function<void()>& confirm,
                       const std::function<void()>& exit) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* close = new QPushButton(QStringLiteral("退出(Esc)"));
  for (QPushButton* b : {ok, close}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  into->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, owner, confirm);
  QObject::connect(close, &QPushButton::clicked, owner, exit);
}

QDateEdit* dateField() {
  auto* d = new QDateEdit;
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  d->setCalendarPopup(true);
  return d;
}

QDate firstDayOfLastMonth() {
  const QDate last = QDate::currentDate().addMonths(-1);
  return QDate(last.year(), last.month(), 1);
}

void addNotes(QBoxLayout* into, const QString& text) {
  auto* box = new QGroupBox(QStringLiteral("说明"));
  auto* notes = new QLabel(text);
  notes->setWordWrap(true);
  (new QVBoxLayout(box))->addWidget(notes);
  into->addWidget(box);
}

}  // namespace kccx
