#pragma once
#include <QString>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class QLineEdit;
namespace grid {
class GridView;
}

// "查找商品：" the goods list beside a split's or bundle's header goods:
// filtered as typed by name, short code or code, sorted by a caption click;
// 确定(F5) or a double click takes the current goods.
class TF_Cfkb_Goods : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Cfkb_Goods(QWidget* parent = nullptr);

  void prepare(const db::ResultSet& goods);
  void goodsFilter(const QString& key);
  void btnOkClick();
  void confirmKey() override { btnOkClick(); }

  // The goods taken; empty when none was.
  QString chosen;

  QLineEdit* tGoods;
  grid::GridView* grid;

 private:
  db::ResultSet all_;
};
