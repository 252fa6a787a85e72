#pragma once
#include "core/matrix/colorsizematrix.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class MatrixModel;
namespace members {
class QueryGrid;
}

// "兑换赠品": a member (or a walk-in customer, for gifts of 0 points)
// exchanges points for gifts of one warehouse.
class TF_Dhzp : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Dhzp(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  void closeKey() override { close(); }
  void searchKey() override;  // F2: the gift field
  // Enter looks the member up in its field and adds the gift in the gift field.
  bool enterKey(QWidget* field) override;

  bool lookupMember(const QString& typed);
  void walkInToggled(bool on);
  void loadGifts();
  void giftChosen();  // the cells of the focused gift
  // A click on the stock matrix picks that colour and size.
  bool cellClicked(int gridRow, int gridCol);
  bool addGiftClick();
  bool quantityClick(double quantity);
  // "数量(F4)": the panel with the current line's old and new quantity.
  void quantityPanelClick();
  bool quantityOkClick();
  void deleteLineClick();
  bool btnOKClick();
  int lineCount() const;
  const QString& docNo() const { return docNo_; }

  QLabel* lblDjh;
  QCheckBox* chkWalkIn;
  QLineEdit* edtMember;
  QLabel* lblMember;
  QComboBox* cbWarehouse;
  QLineEdit* edtGift;
  members::QueryGrid* gridGifts;
  QComboBox* cbCell;
  QTableView* gridCells;  // the gift's stock by colour and size
  MatrixModel* cellModel;
  members::QueryGrid* gridLines;
  QWidget* pnlQuantity;
  QLabel* lblQtyGift;
  QLabel* lblQtyOld;
  QSpinBox* edtQtyNew;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void newExchange();
  void loadLines();
  matrix::ColorSizeMatrix cells_;
  QString memberSn_;
  QString docNo_;
};
