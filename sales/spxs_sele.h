#pragma once
#include "coreui/documents/lines/lineeditor.h"

class QPushButton;

// A typed discount below the shop's lowest one: the message, and "1"
// (no discount) in its place; any other text comes back as it is.
QString heldToDiscountFloor(const QString& typed);

// The sales line editor: the colour x size editor with the sale's captions, priced for the customer, every sold cell held to the
// warehouse's stock of that cell while zero stock is forbidden, and the
// line kept at the warehouse's cost. Modes "spxs_add", "spxs_modi" (the
// picker's scratch lines), "spxs", "spxs_modish".
class TF_Spxs_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Spxs_Sele(QWidget* parent = nullptr);
  // The sale's editor for an editor built on it (the gift's, the return's).
  static Config saleEditor();

  // The document's customer: a new scratch line is priced for it.
  void setCustomer(const QString& customerSn) { customerSn_ = customerSn; }
  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;
  bool checkGridNum();
  // The price levels of the product into the price field.
  void btnSpsjClick();
  // The cost price the line is written at.
  double cost() const { return cost_; }

  QLineEdit* tcbj;
  QPushButton* btnSpsj;
  // How the price-level chooser is shown; tests choose a level instead.
  std::function<void(QDialog&)> runPriceChooser;

 protected:
  TF_Spxs_Sele(const Config& config, QWidget* parent);
  // Sold lines count as issued at once without the stock-out function, and
  // always on a pending sale saved as issued directly.
  bool issuedAtOnce() const;
  // The cost the OK writes: the cost field where the operator may set it,
  // else the warehouse's cost on the document date.
  double costForLine() const;
  const QString& customerSn() const { return customerSn_; }
  QWidget* costRow_ = nullptr;
  QLabel* costCaption_ = nullptr;

 private:
  double cost_ = 0;
  QString customerSn_;
};
