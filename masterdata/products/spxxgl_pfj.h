#pragma once
#include "platform/ui/basedialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class TF_Spxxgl;

// "批量定义批发价": one price level from another times a ratio, for the
// focused product's class or for every product.
class TF_Spxxgl_Pfj : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Pfj(QWidget* parent = nullptr);
  TF_Spxxgl* list = nullptr;
  void FormActivate() override;
  void btnSaveClick();
  void confirmKey() override { btnSaveClick(); }

  QComboBox* cbRange;   // "批发价定义范围："
  QComboBox* cbTarget;  // "批发价级别："
  QComboBox* cbBase;    // "批发价="
  QDoubleSpinBox* edtRatio;
  QLabel* lblHint;
  QLabel* lblClass;

 private:
  void updateHint();
  QString classCode_;
};
