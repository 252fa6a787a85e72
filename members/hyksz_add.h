#pragma once
#include "coreui/lists/editdialog.h"

class QCheckBox;
class QLabel;
class QSpinBox;

// "特殊商品积分" for a product not yet special; TF_Hyksz_Modi changes the
// points of a special one. The box applies them to the product's class;
// on the add dialog only while the products list is filtered by a class.
class TF_Hyksz_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Hyksz_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QString goodsSn;
  bool classFiltered = false;
  QLabel* lblGoods;
  QSpinBox* edtPoints;
  QCheckBox* chkClass;

 protected:
  TF_Hyksz_Add(const QString& objectName, QWidget* parent);
  virtual bool modifying() const { return false; }
};

class TF_Hyksz_Modi : public TF_Hyksz_Add {
  Q_OBJECT
 public:
  explicit TF_Hyksz_Modi(QWidget* parent = nullptr) : TF_Hyksz_Add("TF_Hyksz_Modi", parent) {}

 protected:
  bool modifying() const override { return true; }
};
