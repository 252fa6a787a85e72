/*
 * Declares the dialog around one signed amount field, applied by save().
 */
#pragma once
#include "members/memberdialog.h"

class QLineEdit;
namespace grid {
class NumberEdit;
}

class TF_Hygl_Je : public MemberDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Je(QWidget* parent = nullptr);
  void save() override;
  grid::NumberEdit* edtJe;

 protected:
  void clearFields() override;
};
