#pragma once
#include "sales/spxs_sele.h"

// The gift line editor: the sales line editor with quantities and a note
// only. A gift sells at price 0 without discount and keeps the warehouse's
// cost of the document date; the quantity field may be typed, but every
// cell change puts the grid's total back into it.
class TF_Spxs_Sele2 : public TF_Spxs_Sele {
  Q_OBJECT
 public:
  explicit TF_Spxs_Sele2(QWidget* parent = nullptr);

  void prepare() override;
  void btnOKClick() override;
};
