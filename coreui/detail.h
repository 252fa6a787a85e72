#pragma once
#include <QColor>
#include <QFont>

#include "platform/ui/basedialog.h"

class QLabel;
class QTableWidget;

// "详细数据": the quantities of one document line by colour (rows) and
// size (columns), with row, column and grand totals. Read-only.
class TF_Detail : public BaseDialog {
  Q_OBJECT
 public:
  TF_Detail();

  // Rebuilds everything from the hand-over values detailTable, curGoodsSn
  // and formParam (the line id), each time the form shows.
  void FormActivate();

  void setGoodsSL(const QString& tablename, const QString& rid, QTableWidget* myGrid);
  void setGoodsSLValue(const QString& tablename, const QString& rid, QTableWidget* myGrid);
  void setGridSum(int iCol, int iRow, QTableWidget* myGrid);

  struct CellStyle {
    QColor background;  // invalid: the grid's own
    QColor text;
    bool bold = false;
  };
  // How a cell outside the headings is painted.
  CellStyle StringGridInDrawCell(int col, int row, bool current) const;

  // Cell text by (column, row), as the matrix is addressed.
  QString cell(int col, int row) const;

  QLabel *gsn, *gname, *gsccs, *ggname, *dwname, *gkc;
  QTableWidget* StringGridIn;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void setCell(QTableWidget* g, int col, int row, const QString& text);
};

// The opener's side: nothing happens without a line id; otherwise the
// hand-over values are set, the detail shows modally and the values are
// emptied again.
void showLineDetail(const QString& detailTable, const QString& goodsSn, const QString& lineId);
