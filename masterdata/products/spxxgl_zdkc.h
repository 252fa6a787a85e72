#pragma once
#include "platform/ui/basedialog.h"

class QDoubleSpinBox;
class QLabel;
class TF_Spxxgl;

// "批量设置库存下限": one stock floor for the list's selected products.
class TF_Spxxgl_Zdkc : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Zdkc(QWidget* parent = nullptr);
  TF_Spxxgl* list = nullptr;
  void FormActivate() override;
  void btnOkClick();
  void confirmKey() override { btnOkClick(); }
  void closeKey() override;

  QDoubleSpinBox* edtZdkc;  // "库存下限："
  QLabel* lblCount;
};
