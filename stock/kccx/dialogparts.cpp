#include "stock/kccx/dialogparts.h"

#include <QDateTime>

#include "coreui/documents/docprint.h"
#include "platform/grid/gridview.h"
#include "posting/store/printdata.h"
#include "core/state/dates.h"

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
  const QDate last = dates::currentDate().addMonths(-1);
  return QDate(last.year(), last.month(), 1);
}

void addNotes(QBoxLayout* into, const QString& text) {
  auto* box = new QGroupBox(QStringLiteral("说明"));
  auto* notes = new QLabel(text);
  notes->setWordWrap(true);
  (new QVBoxLayout(box))->addWidget(notes);
  into->addWidget(box);
}

report::Report gridReport(const grid::GridView& g, const QString& title, const QStringList& sums,
                          const std::vector<std::pair<QString, QString>>& variables) {
  QList<report::ListColumn> columns;
  for (const QString& field : g.visibleColumns()) {
    const QString fmt = g.model()->format(field);
    columns << report::ListColumn(g.model()->caption(g.model()->columnIndex(field)), field, 1,
                                  fmt.isEmpty() ? report::HAlign::Left : report::HAlign::Right, fmt);
  }
  db::ResultSet rows;
  rows.columns = g.model()->columnNames();
  for (int r : g.rowsInViewOrder()) {
    QVariantList row;
    for (int c = 0; c < rows.columns.size(); ++c) row << g.model()->value(r, c);
    rows.rows.push_back(std::move(row));
  }
  QStringList shownSums;
  for (const QString& s : sums)
    if (g.isColumnVisible(s)) shownSums << s;
  report::Report r = docprint::listReport(title, columns, shownSums, std::move(rows), dates::currentDateTime());
  for (const auto& [name, text] : variables) r.setVariable(name, posting::quoted(text));
  return r;
}

}  // namespace kccx
