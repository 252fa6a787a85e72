#pragma once
#include "coreui/documents/sided/sourcepicker.h"

// The stock-in's picker of the supplier's open receipt lines, with "整单入库".
class TF_Cgrk_Add : public SourcePicker {
  Q_OBJECT
 public:
  explicit TF_Cgrk_Add(QWidget* parent = nullptr);
};
