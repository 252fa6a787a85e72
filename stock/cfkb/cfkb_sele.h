#pragma once
#include <QString>

#include "core/matrix/colorsizematrix.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class MatrixModel;

// One line of a split (a goods made, into its own warehouse) or a bundle (a
// component, out of its own warehouse): goods, warehouse, price proposed
// from the goods' cost there, and its colour x size quantities. A
// component's cells are held to the warehouse's stock of each cell.
class TF_Cfkb_Sele : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Cfkb_Sele(QWidget* parent = nullptr);

  // `prefix` "CF" or "KB"; `headerGoods` is left out (the document's own).
  void prepare(const QString& prefix, const QString& docNo, const QString& date, const QString& headerGoods);
  // Takes the goods typed into tsp: its grid and its proposed price.
  void takeGoods();
  void btnOKClick();
  void confirmKey() override { btnOKClick(); }

  QLineEdit *tsp, *tdj;
  QComboBox* comCk;
  QLabel *gname, *lsl;
  matrix::ColorSizeMatrix grid;
  MatrixModel* model;
  QTableView* cxGrid;
  bool added = false;
  QString docNo;  // the number the line went under

 private:
  QString prefix_, date_, headerGoods_;
};
