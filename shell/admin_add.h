/*
 * Declares the operator entry dialog, with public controls and protected pieces for a derived
 * dialog. The derived class passes its own object name and title to the protected constructor and
 * reuses fillRoles() and input().
 */
#pragma once
#include "coreui/lists/editdialog.h"
#include "shell/rules/operators.h"

class CodeCombo;
class QCheckBox;
class QLineEdit;
class QDoubleSpinBox;

// "增加操作员"; TF_Admin_Modi changes an operator with the same controls.
class TF_Admin_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Admin_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  CodeCombo* comRole;
  QLineEdit* edtPwd;
  QLineEdit* edtPwd2;
  QDoubleSpinBox* edtZreoje;
  QCheckBox* chkPos;

 protected:
  TF_Admin_Add(const QString& objectName, const QString& title, QWidget* parent);
  void fillRoles();
  operators::OperatorInput input() const;
};
