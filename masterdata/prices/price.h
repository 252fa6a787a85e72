#pragma once
#include <QString>

#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
namespace grid {
class NumberEdit;
}

// "商品售价选择": one of the product's six sale prices goes into the
// opener's price edit. The opener names its product and its price edit
// before showing it; Esc leaves that edit as it was.
class TF_Price : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Price(QWidget* parent = nullptr);

  // The opener's product code and name (its gsn and gname labels) and its
  // price edit (tgsj).
  void setOpener(const QString& goodsSn, const QString& goodsName, QLineEdit* priceEdit);
  void FormActivate() override;
  // Level 0 is the preset sale price, 1 to 5 the wholesale levels.
  void choose(int level);

  QLabel* lblCode = nullptr;
  QLabel* lblName = nullptr;
  grid::NumberEdit* prices[6] = {};

  void confirmKey() override {}

 private:
  QString goodsSn_, goodsName_;
  QLineEdit* target_ = nullptr;
};
