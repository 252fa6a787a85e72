#pragma once
#include "platform/ui/basedialog.h"

class CodeCombo;
class QComboBox;
class QSpinBox;

// "查找": a supplier and a stock-level condition for the stock query's next run.
class TF_Kccx_Cx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kccx_Cx(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnOkClick() { accept(); }
  void confirmKey() override { btnOkClick(); }

  CodeCombo* comCk = nullptr;
  CodeCombo* tGhs = nullptr;  // not disabled suppliers, the first item none
  QComboBox* comKc = nullptr;
  QSpinBox* tkc = nullptr;
};
