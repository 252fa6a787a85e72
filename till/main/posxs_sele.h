#pragma once
#include <memory>

#include "core/matrix/colorsizematrix.h"
#include "platform/ui/basedialog.h"

class MatrixModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

// "选择尺码和颜色": which colour and size of a goods the till sells, from
// its stock in the sale's warehouse. The caller sets state::curGoodsSn and
// state::dialogParam (the warehouse) before showing it; the dialog empties
// them once read. After it closes pickedSize is empty when nothing was
// picked; the picked cell's stock also goes to state::handOverText.
class TF_Posxs_Sele : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Sele(QWidget* parent = nullptr);
  ~TF_Posxs_Sele() override;

  QLabel *gsn, *gname, *cm, *colorname;
  QCheckBox* chkHide;
  QPushButton *btnOK, *btnCancel;
  QTableView* grid;
  MatrixModel* model() const { return model_; }

  QString pickedSize, pickedColor, pickedStock;

  void FormActivate() override;
  // The grid's current cell moved (model row and column).
  void cellChanged(int row, int col);
  // Picks the cell; false when it was refused or is a total.
  bool pick(int row, int col);
  void chkHideClick();
  void confirmKey() override;
  bool enterKey(QWidget* field) override;

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  matrix::ColorSizeMatrix matrix_;
  MatrixModel* model_;
};
