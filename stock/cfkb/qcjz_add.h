#pragma once
#include <QString>

#include "core/matrix/colorsizematrix.h"
#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QTableView;
class MatrixModel;

// The opening entry of one goods in one warehouse: its colour x size grid
// (every cell of its groups) and a cost price. btnFlag "1" enters it anew,
// "2" changes it.
class TF_Qcjz_Add : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Qcjz_Add(QWidget* parent = nullptr);

  // Lays the grid out for the goods (filled from its stock in mode "2") and
  // the labels; the cost starts at the goods' purchase price.
  void prepare(const QString& goodsSn, const QString& warehouseSn, const QString& btnFlag);
  // Writes the entry; a refusal is shown and the dialog stays open.
  void saveValue();
  void confirmKey() override { saveValue(); }

  QString btnFlag;
  matrix::ColorSizeMatrix grid;
  MatrixModel* model;
  QTableView* cxGrid;
  QLabel *lgsn, *lgname, *ldw, *lck;
  QLineEdit *tcbj, *tsl;
  bool saved = false;

 private:
  QString goodsSn_, warehouseSn_;
};
