#pragma once
#include <QStringList>

#include "platform/ui/basedialog.h"

class QComboBox;
class QLineEdit;
namespace grid {
class GridView;
}

// "库存商品期初建帐": the goods on the left, those with a stock row in the
// chosen warehouse on the right; entries made and changed in TF_Qcjz_Add,
// removed in TF_Qcjz_Dele.
class TF_Qcjz : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Qcjz(QWidget* parent = nullptr);

  void FormActivate() override;
  void seleGoods();
  void seleLeft();
  void btnAddClick();
  void btnModiClick();
  void btnSearchClick();
  void btnRDispClick();
  void btnRAllClick();
  void btnDeleClick();
  // F2 makes an entry (the dialog's keys are its own); F5 is none of the form's.
  void searchKey() override { btnAddClick(); }
  void confirmKey() override {}
  void keyPressEvent(QKeyEvent* event) override;

  QString warehouseSn() const;
  // The codes of the selected rows of the right list.
  QStringList selectedGoods() const;

  QComboBox* comCkxx;
  QLineEdit *tKey, *tkey2;
  grid::GridView *gridLeft, *gridRight;

  // Opens the warehouse list when there is none; handed in by the main window.
  static inline std::function<void()> openWarehouses{};

 private:
  QString initFlag_ = QStringLiteral("0");
  QString classFilter_;
};
