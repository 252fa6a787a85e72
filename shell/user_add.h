/*
 * Declares a dialog whose controls, loading step and save step a derived dialog can share.
 * FormActivate and save are overridable, input returns the fields as one EmployeeInput, and
 * refreshQuery needs no instance.
 */
#pragma once
#include "coreui/lists/editdialog.h"
#include "shell/rules/employees.h"

class CodeCombo;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// "增加员工"; TF_User_Modi changes an employee with the same controls.
class TF_User_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_User_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  QLineEdit* edtDuty;
  QComboBox* comTcfs;
  QDoubleSpinBox* edtTc;
  QSpinBox* edtZdlr;
  QLineEdit* edtTele;
  QLineEdit* edtAddress;
  QLineEdit* edtNote;
  QCheckBox* chkCg;
  QCheckBox* chkXs;
  QCheckBox* chkKc;
  QCheckBox* chkJy;
  CodeCombo* comCk;

 protected:
  // Lets a derived dialog build the form under its own object name and title.
  TF_User_Add(const QString& objectName, const QString& title, QWidget* parent);
  void fillWarehouses();
  employees::EmployeeInput input() const;
  // The shared employee query shows the change.
  static void refreshQuery();
};
