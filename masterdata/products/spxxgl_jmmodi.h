#pragma once
#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class TF_Spxxgl;

// "简码修改": the short code of the list's focused product.
class TF_Spxxgl_JmModi : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_JmModi(QWidget* parent = nullptr);
  TF_Spxxgl* list = nullptr;
  void FormActivate() override;
  void btnSaveClick();
  void confirmKey() override { btnSaveClick(); }

  QLabel* lblName;
  QLineEdit* edtJm;

 private:
  int id_ = 0;
  QString code_;
};
