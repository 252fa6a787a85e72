#pragma once
#include "coreui/documents/lines/productpicker.h"

// The return picker's product list (without class or order): every
// product not disabled with its total stock, or, soldOnly, what the
// customer bought in audited sales from the warehouse, with its stock there.
db::Statement xsthGoodsList(const QString& warehouseSn, const QString& customerSn, bool soldOnly);

// The product picker of a customer return: every product with its total stock, or, by setting, only what the
// customer bought from the return's warehouse with that warehouse's
// stock; any product may be picked, whatever its stock.
class TF_Xsth_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Xsth_Add(QWidget* parent = nullptr);

  // The customer whose sales limit the list.
  void setCustomer(const QString& customerSn) { customerSn_ = customerSn; }
  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  GoodsList listStatement(bool byClass) const override;
  void showPrices() override;

 private:
  QString customerSn_;
};
