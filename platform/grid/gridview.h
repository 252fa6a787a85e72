#pragma once
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "platform/grid/resultmodel.h"

class QHeaderView;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace grid {

enum class Summary { None, Sum, Count, Average, Min, Max };

// A caption over a run of neighbouring columns (banded views).
struct Band {
  QString caption;
  QStringList columns;
};

class SectionStrip;

// The list grid: a table over a ResultModel, sortable by a click on a
// caption, with an optional band row, a footer of column summaries and the
// record count below. Columns are addressed by name; their order, widths
// and visibility are kept by name and applied again when new rows arrive.
class GridView : public QWidget {
  Q_OBJECT
 public:
  explicit GridView(QWidget* parent = nullptr);

  // The grid starts with a model of its own; another one is not owned.
  void setModel(ResultModel* model);
  ResultModel* model() const { return model_; }
  QTableView* view() const { return view_; }
  QHeaderView* header() const;

  void setCaption(const QString& column, const QString& caption) { model_->setCaption(column, caption); }
  void setColumnFormat(const QString& column, const QString& pattern) { model_->setFormat(column, pattern); }

  void setColumnVisible(const QString& column, bool visible);
  bool isColumnVisible(const QString& column) const;
  // Only these columns show, in this order; so do columns that arrive later
  // (a reload with more columns): those stay hidden.
  void showColumns(const QStringList& columns);
  void setColumnWidth(const QString& column, int width);
  int columnWidth(const QString& column) const;
  // Names of the shown columns in their on-screen order.
  QStringList visibleColumns() const;
  // Names of all columns in on-screen order, hidden ones included.
  QStringList columnOrder() const;
  void setColumnOrder(const QStringList& columns);

  // Off: the operator drags widths freely; on: columns share the width.
  void setAutoWidth(bool on);
  bool autoWidth() const { return autoWidth_; }

  void setBands(const QList<Band>& bands);
  const QList<Band>& bands() const { return bands_; }

  // Footer summaries over all loaded rows, worked out once after the rows
  // change (reset, edit, rows filtered in place) and kept for the repaints.
  void setFooterVisible(bool on);
  bool footerVisible() const;
  void setSummary(const QString& column, Summary kind, const QString& pattern = {});
  void setSummaryFormat(const QString& column, const QString& pattern);
  QString summaryFormat(const QString& column) const;
  Summary summaryKind(const QString& column) const;
  QVariant summaryValue(const QString& column) const;
  QString footerText(const QString& column) const;
  // A fixed footer text in place of the column's summary (empty: the
  // summary again), drawn in the colour when one is given.
  void setFooterText(const QString& column, const QString& text, const QColor& color = {});
  QColor footerColor(const QString& column) const;

  int recordCount() const { return model_->rowCount(); }
  QString recordCountText() const;
  // The text before the count ("记录数：" unless a list names its own).
  void setCountCaption(const QString& caption);

  // Quick search over the loaded rows: the next row after the current one
  // (wrapping) whose shown text contains the text; false when none does.
  bool locate(const QString& text);
  // Current row as a model row, -1 when none.
  int currentRow() const;
  void setCurrentRow(int modelRow);
  // Model rows in the on-screen (sorted) order.
  QList<int> rowsInViewOrder() const;

 signals:
  void layoutChangedByUser();

 private:
  void modelReset();
  void applyColumns();
  void updateFooter();
  void captureOrder();
  QVariant computeSummary(Summary kind, int column) const;

  struct SummaryRule {
    Summary kind = Summary::None;
    QString format;
  };

  ResultModel* own_;
  ResultModel* model_;
  QSortFilterProxyModel* proxy_;
  QTableView* view_;
  SectionStrip* bandStrip_;
  SectionStrip* footerStrip_;
  QLabel* countLabel_;
  QStringList order_;                 // wanted on-screen order, lower-cased names
  QHash<QString, bool> hidden_;       // by lower-cased name
  QHash<QString, int> widths_;        // by lower-cased name
  QHash<QString, SummaryRule> summaries_;
  mutable QHash<QString, QVariant> summaryCache_;  // by lower-cased name
  QHash<QString, std::pair<QString, QColor>> footerTexts_;  // by lower-cased name
  QList<Band> bands_;
  bool autoWidth_ = false;
  bool onlyListed_ = false;  // columns not named to showColumns stay hidden
  bool applying_ = false;
  QString countCaption_ = QStringLiteral("记录数：");
};

}  // namespace grid
