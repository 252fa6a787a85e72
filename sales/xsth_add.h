#pragma once
#include "purchasing/cgjh_add.h"

// The product picker of a customer return: the receipt's picker listing
// every product with its total stock, or, by setting, only what the
// customer bought from the return's warehouse with that warehouse's
// stock; any product may be picked, whatever its stock.
class TF_Xsth_Add : public TF_Cgjh_Add {
  Q_OBJECT
 public:
  explicit TF_Xsth_Add(QWidget* parent = nullptr);

  // The customer whose sales limit the list.
  void setCustomer(const QString& customerSn) { customerSn_ = customerSn; }
  void prepare();
  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  QString documentPrefix() const override { return QStringLiteral("XT"); }
  QString modeStem() const override { return QStringLiteral("xsth"); }
  TF_Cgjh_Sele& lineEditor() override;
  GoodsList listStatement(bool byClass) const override;

 private:
  QString customerSn_;
};
