#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "core/db/database.h"
#include "platform/grid/gridview.h"
#include "platform/grid/captionedgrid.h"

// A read-only grid over one query, for the lists inside the member
// windows: the shown columns and their captions (the grid counts its rows).
namespace members {

class QueryGrid : public grid::GridView {
  Q_OBJECT
 public:
  using Caption = std::pair<QString, QString>;  // field, caption
  QueryGrid(grid::Captions columns, QWidget* parent = nullptr);
  void load(db::Database& db, const QString& sql, const db::Params& params = {});
  void reload(db::Database& db) { load(db, sql_, params_); }
  bool hasRows() const { return recordCount() > 0; }
  // The rows of the last load, for a print.
  const db::ResultSet& shownTable() const { return result_; }
  QVariant currentValue(const QString& field) const;
  QString currentText(const QString& field) const;
  // Focuses the row whose field holds the value; false when none.
  bool focusValue(const QString& field, const QVariant& value);

 private:
  grid::Captions columns_;
  QString sql_;
  db::Params params_;
  db::ResultSet result_;
};

}  // namespace members
