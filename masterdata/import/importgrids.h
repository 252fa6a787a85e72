#pragma once
#include <QLabel>
#include <QTableWidget>

#include "masterdata/import/engine/importengine.h"

// The two grids every import wizard shows: the column mapping over
// qmx_importchk and the staged rows over qmx_importdata. Each change in
// them is written at once.
namespace importing {

// Columns: tick, icon, "Excel文件的字段", "数据库的字段" (a choice of the
// target's catalogue fields, editable on ticked rows only). Unticking a row
// clears its field; ticking it moves the focus to the field.
class MappingGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit MappingGrid(QWidget* parent = nullptr);
  // Reloads the catalogue of the target and the mapping rows.
  void load(db::Database& db, Target target, const QString& owner);
  void clearRows();
  // Row by row, as the user does it.
  void setTicked(int row, bool on);
  void setField(int row, const QString& fieldId);
  QString fieldOf(int row) const;
  bool tickedAt(int row) const;

 private:
  void tickChanged(QTableWidgetItem* item);
  void post(int row);
  db::Database* db_ = nullptr;
  QList<QPair<QString, QString>> catalogue_;  // i_fieldid, i_fieldname
  bool loading_ = false;
};

// Columns: tick (editable), icon by state, the row's text under `caption`,
// "导入状态".
class PreviewGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit PreviewGrid(const QString& caption, QWidget* parent = nullptr);
  void load(db::Database& db, const QString& owner);
  void clearRows();
  void setTicked(int row, bool on);
  QString statusAt(int row) const;

 private:
  void tickChanged(QTableWidgetItem* item);
  db::Database* db_ = nullptr;
  bool loading_ = false;
};

// The link "软件提供的Excel模板" that opens the target's shipped template
// with the desktop.
QLabel* templateLink(Target target, QWidget* parent);
QString templatePath(Target target);
// The bold caption of a wizard panel.
QLabel* heading(const QString& text, QWidget* parent = nullptr);

}  // namespace importing
