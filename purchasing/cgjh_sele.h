#pragma once
#include "coreui/documents/lines/lineeditor.h"

// The line editor of a purchase receipt: modes "cgjh_new", "cgjh" (lines of
// the receipt being entered), "cgjh_modish" (of a pending one), "cgjh_add"
// and "cgjh_modi" (the picker's scratch lines).
class TF_Cgjh_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Cgjh_Sele(QWidget* parent = nullptr);
};
