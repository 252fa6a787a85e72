#include "members/querygrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/grid/resultmodel.h"
#include "platform/ui/guard.h"

namespace members {

QueryGrid::QueryGrid(QList<Caption> columns, QWidget* parent) : GridView(parent), columns_(std::move(columns)) {
  setModel(new grid::ResultModel(this));
}

void QueryGrid::load(db::Database& db, const QString& sql, const db::Params& params) {
  sql_ = sql;
  params_ = params;
  result_ = db.query(sql, params);
  const db::ResultSet& r = result_;
  model()->setTable(r.columns, r.rows);
  QStringList shown;
  for (const auto& [field, caption] : columns_) {
    setCaption(field, caption);
    shown << field;
  }
  showColumns(shown);
  setFooterVisible(true);
  if (r.size() > 0) setCurrentRow(0);
}

QVariant QueryGrid::currentValue(const QString& field) const {
  const int row = currentRow();
  return row < 0 ? QVariant() : model()->value(row, field);
}

QString QueryGrid::currentText(const QString& field) const { return db::valueText(currentValue(field)); }

bool QueryGrid::focusValue(const QString& field, const QVariant& value) {
  for (int i = 0; i < model()->rowCount(); ++i)
    if (db::valueText(model()->value(i, field)) == db::valueText(value)) {
      setCurrentRow(i);
      return true;
    }
  return false;
}

QPushButton* guardedButton(QWidget* owner, QHBoxLayout* row, const QString& caption, std::function<void()> run) {
  auto* b = new QPushButton(caption, owner);
  b->setAutoDefault(false);
  row->addWidget(b);
  QObject::connect(b, &QPushButton::clicked, owner, [owner, run = std::move(run)] { ui::guard(owner, run); });
  return b;
}

QDateEdit* dateBox(QWidget* parent) {
  auto* d = new QDateEdit(parent);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

}  // namespace members
