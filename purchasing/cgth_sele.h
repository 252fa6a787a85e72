#pragma once
#include "coreui/documents/lines/lineeditor.h"

// The line editor of a purchase return: the receipt's colour x size editor
// with the return's captions, and, while returns at zero stock are not
// allowed, every returned cell held to the warehouse's stock of that cell.
// Modes "cgth", "cgth_modish", "cgth_add", "cgth_modi".
class TF_Cgth_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Cgth_Sele(QWidget* parent = nullptr);

  void FormActivate() { prepare(); }
  void btnOKClick() override;
  // The first cell returned beyond its stock is reported and made current;
  // false then.
  bool checkGridNum();
};
