#pragma once
#include <QColor>

#include "core/matrix/colorsizematrix.h"
#include "coreui/matrixmodel.h"
#include "platform/ui/basedialog.h"

class QLabel;
class QTableView;

// "详细数据": the quantities of one document line by colour (rows) and
// size (columns), with row, column and grand totals. Read-only.
class TF_Detail : public BaseDialog {
  Q_OBJECT
 public:
  TF_Detail();

  // Rebuilds everything from the hand-over values detailTable, curGoodsSn
  // and formParam (the line id), each time the form shows.
  void FormActivate() override;

  // Each refuses a table that is not a colour-and-size table of lines.
  void setGoodsSL(const QString& tablename, const QString& rid);
  void setGoodsSLValue(const QString& tablename, const QString& rid);

  using CellStyle = MatrixModel::CellStyle;
  // How a cell outside the headings is painted.
  CellStyle StringGridInDrawCell(int col, int row, bool current) const;

  // Cell text by (column, row), as the matrix is addressed.
  QString cell(int col, int row) const;
  int columnCount() const;
  int rowCount() const;
  const matrix::ColorSizeMatrix& quantities() const { return matrix_; }

  QLabel *gsn, *gname, *gsccs, *ggname, *dwname, *gkc;
  QTableView* StringGridIn;

 private:
  matrix::ColorSizeMatrix matrix_;
  MatrixModel* model_;
};

// The opener's side: nothing happens without a line id; otherwise the
// hand-over values are set, the detail shows modally and the values are
// emptied again.
void showLineDetail(const QString& detailTable, const QString& goodsSn, const QString& lineId);
