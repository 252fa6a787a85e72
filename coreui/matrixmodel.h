#pragma once
#include <QAbstractTableModel>
#include <QColor>

#include "core/matrix/colorsizematrix.h"

// A colour-and-size matrix for a grid: row 0 holds the size names, column 0
// the colour names, the last row and column the totals, cell (0, 0) reads
// "颜色/尺码". Addressed (row, column) like any model; the forms speak of
// (column, row) as their grids do.
class MatrixModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Detail: the read-only detail; Stock: the stock grid of an editor;
  // Input: the editor's quantity grid (data cells editable).
  enum class Look { Detail, Stock, Input };

  explicit MatrixModel(matrix::ColorSizeMatrix& m, Look look = Look::Detail, QObject* parent = nullptr);

  matrix::ColorSizeMatrix& matrix() { return m_; }
  // Call after changing the matrix's layout or quantities directly.
  void reload();

  // Text of a grid cell, headings and totals included; totals are the
  // shortest decimal text ("0" for zero).
  QString cellText(int gridRow, int gridCol) const;
  bool isDataCell(int gridRow, int gridCol) const;

  struct CellStyle {
    QColor background;  // invalid: the grid's own
    QColor text;        // invalid: the grid's own
    bool bold = false;
  };
  // How a cell outside the headings is painted; `current` for the grid's
  // current cell.
  CellStyle styleOf(int gridRow, int gridCol, bool current) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Input look: typed text goes through the quantity input rule.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void totalChanged(double total);

 private:
  matrix::ColorSizeMatrix& m_;
  Look look_;
};
