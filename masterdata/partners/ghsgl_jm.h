#pragma once
#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;

// "修改简码" of both partner lists: the opener hands in the name and code,
// a save sets curGoodsSn to "1" and the opener stores shortCode().
class TF_Ghsgl_Jm : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Jm(QWidget* parent = nullptr);
  void setPartner(const QString& name, const QString& shortCode);
  QString shortCode() const;
  void btnSaveClick();
  void confirmKey() override { btnSaveClick(); }

  QLabel* lblName;
  QLineEdit* edtJm;
};
