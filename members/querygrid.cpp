/*
 * Runs a query into a captioned grid and remembers SQL, parameters and result, so that reload can
 * repeat the query and a print can use the rows.
 */
#include "members/querygrid.h"

#include "platform/grid/resultmodel.h"
#include "platform/grid/captionedgrid.h"

namespace members {

QueryGrid::QueryGrid(grid::Captions columns, QWidget* parent) : GridView(parent), columns_(std::move(columns)) {
  setModel(new grid::ResultModel(this));
}

void QueryGrid::load(db::Database& db, const QString& sql, const db::Params& params) {
  sql_ = sql;
  params_ = params;
  result_ = db.query(sql, params);
  const db::ResultSet& r = result_;
  model()->setTable(r.columns, r.rows);
  grid::showCaptionedColumns(*this, columns_);
  setFooterVisible(true);
  // A reload also ends here, so the previous selection gives way to the first row.
  if (r.size() > 0) setCurrentRow(0);
}

QVariant QueryGrid::currentValue(const QString& field) const {
  const int row = currentRow();
  // Without a current row the value is an invalid QVariant.
  return row < 0 ? QVariant() : model()->value(row, field);
}

QString QueryGrid::currentText(const QString& field) const { return db::valueText(currentValue(field)); }

bool QueryGrid::focusValue(const QString& field, const QVariant& value) {
  // Values are compared as text, and the first matching row wins.
  for (int i = 0; i < model()->rowCount(); ++i)
    if (db::valueText(model()->value(i, field)) == db::valueText(value)) {
      setCurrentRow(i);
      return true;
    }
  return false;
}

}  // namespace members
