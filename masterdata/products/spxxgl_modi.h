#pragma once
#include "core/db/database.h"
#include "masterdata/products/goodsform.h"

class QCheckBox;

// "修改商品": the list's focused product.
class TF_Spxxgl_Modi : public GoodsForm {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  // The product to change, from the list's rows.
  void loadRow(const db::ResultSet& rows, int row);

  QCheckBox* chkSameCommission;
  void takePhoto() override;
  void clearPhoto() override;

 protected:
  void save() override;

 private:
  db::ResultSet row_;
  goods::Original old_;
};
