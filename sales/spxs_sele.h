#pragma once
#include "purchasing/cgjh_sele.h"

// The sales line editor: the receipt's colour x size editor with the
// sale's captions, priced for the customer, every sold cell held to the
// warehouse's stock of that cell while zero stock is forbidden, and the
// line kept at the warehouse's cost. Modes "spxs", "spxs_modish".
class TF_Spxs_Sele : public TF_Cgjh_Sele {
  Q_OBJECT
 public:
  explicit TF_Spxs_Sele(QWidget* parent = nullptr);

  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;
  bool checkGridNum();
  // The cost price the line is written at.
  double cost() const { return cost_; }

 private:
  double cost_ = 0;
};
