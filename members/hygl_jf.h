/*
 * Declares the dialog around one signed points field, applied by save().
 */
#pragma once
#include "members/memberdialog.h"

class QLineEdit;
namespace grid {
class NumberEdit;
}

class TF_Hygl_Jf : public MemberDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Jf(QWidget* parent = nullptr);
  void save() override;
  grid::NumberEdit* edtJf;

 protected:
  void clearFields() override;
};
