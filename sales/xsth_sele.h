#pragma once
#include "sales/spxs_sele.h"

class QPushButton;

// The line editor of a customer return: the sales line editor that shows
// the warehouse's stock without holding the quantities to it, priced for
// the customer, without a total field, the line kept at the warehouse's
// cost of the document's date when confirmed. Modes "xsth_add",
// "xsth_modi", "xsth", "xsth_modish".
class TF_Xsth_Sele : public TF_Spxs_Sele {
  Q_OBJECT
 public:
  explicit TF_Xsth_Sele(QWidget* parent = nullptr);

  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;
  // "商品售价选择" into the return price.
  void btnSpsjClick();

  QLineEdit* tlsj;
  QPushButton* btnSpsj;
  // How the price dialog is shown (exec); tests choose instead.
  std::function<void(QDialog&)> runPriceDialog = [](QDialog& d) { d.exec(); };
};
