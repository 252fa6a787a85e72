#pragma once
#include <QString>

#include "coreui/documents/partnerpanel.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/forms.h"
#include "sales/bjd_quotes.h"

class CodeCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
namespace grid {
class GridView;
class NumberEdit;
}  // namespace grid

// "报价商品信息": the price of one goods (curGoodsSn) for a quotation. The
// entry dialog adds a selected line to the picker; the change dialog
// rewrites the price of what editMode names ("bjgl_add" a selected line,
// "bjgl" a customer quotation, "bjgl2" a supplier quotation) by its id.
class QuotePriceDialog : public BaseDialog {
  Q_OBJECT
 public:
  QuotePriceDialog(bool changes, QWidget* parent);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  void btnOKClick();

  // Set by the opener before each showing.
  QString priceLabel;
  qint64 rowId = 0;
  bool saved() const { return saved_; }

  QLabel* lblCode;
  QLabel* lblName;
  QLabel* lblCost;
  QLabel* lblPrice;
  QLabel* lblQuote;
  grid::NumberEdit* edtPrice;

 private:
  bool changes_;
  bool saved_ = false;
};

class TF_Bjgl_Sele : public QuotePriceDialog {
  Q_OBJECT
 public:
  explicit TF_Bjgl_Sele(QWidget* parent = nullptr) : QuotePriceDialog(false, parent) {}
};
class TF_Bjgl_Modi : public QuotePriceDialog {
  Q_OBJECT
 public:
  explicit TF_Bjgl_Modi(QWidget* parent = nullptr) : QuotePriceDialog(true, parent) {}
};

// "添加报价商品": goods searched and added one by one with a quoted price,
// the partner taken from its panel, then every selected line becomes one
// quotation. One picker, configured for customers or suppliers.
class QuotePicker : public BaseDialog {
  Q_OBJECT
 public:
  QuotePicker(bool forCustomers, QWidget* parent);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  void closeKey() override;

  void loadGoods();
  void btnAddClick();   // 加入所选商品
  void btnModiClick();  // 修改(F9)
  void btnDeleClick();  // 删除(Del)
  void btnOKClick();    // 确定(F5)
  void takePartner(const QString& sn, const QString& name);

  QLineEdit* tkey;
  QTabWidget* goodsTabs;     // "商品清单" every goods, "商品列表" by class
  grid::GridView* goodsGrid;
  QTreeWidget* classTree;
  grid::GridView* classGrid;
  // The goods list of the tab shown.
  grid::GridView* shownGoods() const;
  QLineEdit* edtPartner;
  PartnerPanel* panel;
  CodeCombo* comUser = nullptr;
  QLineEdit* edtNote;
  grid::GridView* selectedGrid;

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadSelected();
  void placePanel();
  bool customers_;
  quotes::Side side_;
  QString* partner_;
  bool closing_ = false;
};

class TF_Bjgl_Add : public QuotePicker {
  Q_OBJECT
 public:
  explicit TF_Bjgl_Add(QWidget* parent = nullptr) : QuotePicker(true, parent) {}
};
class TF_Bjgl_Add2 : public QuotePicker {
  Q_OBJECT
 public:
  explicit TF_Bjgl_Add2(QWidget* parent = nullptr) : QuotePicker(false, parent) {}
};
