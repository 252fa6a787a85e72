#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace grid {

// Role that hands out the stored value (sorting and export use it).
constexpr int RawRole = Qt::UserRole + 1;

// The column format of a flag: a tick where the flag is set (not 0), nothing
// where it is 0 or empty.
inline const QString kTickFormat = QStringLiteral("[tick]");
inline const QString kTick = QStringLiteral("✓");
bool isTicked(const QVariant& flag);

// A whole result for a grid: column names and rows of typed cells. Column
// captions, display patterns and editor kinds are kept by column name, so
// they survive a reload with new rows.
class ResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum class Editor { Text, Currency };

  explicit ResultModel(QObject* parent = nullptr);

  void setTable(const QStringList& columns, std::vector<QVariantList> rows);
  void clear();
  // Rows changed in place, each told to the views as itself, so a view keeps
  // its current row and repaints no more than the rows that changed. A row
  // equal to the one kept is not told.
  void setRow(int row, QVariantList values);
  void appendRows(std::vector<QVariantList> rows);
  // New rows that may mostly be the old ones: while the kept rows' `key`
  // values lead the new rows in the same order (rows changed, rows added at
  // the end), only the changed and the added rows are told; otherwise, or
  // under other columns, the table is set anew.
  void updateRows(const QStringList& columns, std::vector<QVariantList> rows, const QString& key);

  const QStringList& columnNames() const { return columns_; }
  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent
  QString columnName(int column) const { return columns_.value(column); }

  // A model that keeps its rows elsewhere hands them out here.
  virtual QVariant value(int row, int column) const;
  QVariant value(int row, const QString& column) const { return value(row, columnIndex(column)); }
  QString displayText(int row, int column) const;

  // Settings by column name; usable before the columns arrive.
  void setCaption(const QString& column, const QString& caption);
  QString caption(int column) const;
  void setFormat(const QString& column, const QString& pattern);
  QString format(const QString& column) const;
  void setEditor(const QString& column, Editor editor);
  Editor editor(const QString& column) const;
  // Text colour of a column's cells (invalid: the view's own).
  void setColor(const QString& column, const QColor& color);
  QColor color(const QString& column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct ColumnStyle {
    QString caption;
    QString format;
    Editor editor = Editor::Text;
    QColor color;
  };
  const ColumnStyle* style(const QString& column) const;
  ColumnStyle& styleFor(const QString& column);
  void columnChanged(const QString& column);
  void indexStyles();

  QStringList columns_;
  std::vector<QVariantList> rows_;
  QHash<QString, ColumnStyle> styles_;  // by lower-cased name
  // The styles in column order: a cell's read looks no name up.
  std::vector<ColumnStyle> byColumn_;
};

}  // namespace grid
