#pragma once
#include "coreui/documents/sided/sourcelineeditor.h"

// The line editor of a stock-in: one purchase line's ordered cells above,
// what arrived below.
class TF_Cgrk_Sele : public SourceLineEditor {
  Q_OBJECT
 public:
  explicit TF_Cgrk_Sele(QWidget* parent = nullptr);
};
