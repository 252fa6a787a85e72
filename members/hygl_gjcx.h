/*
 * Declares the search dialog whose controls are public members, filled by the constructor and
 * reset on each activation.
 */
#pragma once
#include "coreui/lists/editdialog.h"
#include "members/rules/memberlist.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
namespace grid {
class NumberEdit;
}

// "高级查询": criteria for one member search, each behind its tick box.
class TF_Hygl_Gjcx : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Gjcx(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  // Reads the controls at the moment of the call, so call it before FormActivate runs again and
  // unticks every box.
  members::AdvancedSearch criteria() const;

  QCheckBox* chkMethod;
  QComboBox* cbMethod;
  QCheckBox* chkPoints;
  QComboBox* cbPointsOp;
  grid::NumberEdit* edtPoints;
  QCheckBox* chkSpent;
  QComboBox* cbSpentOp;
  grid::NumberEdit* edtSpent;
  QCheckBox* chkStored;
  QComboBox* cbStoredOp;
  grid::NumberEdit* edtStored;
  QCheckBox* chkBirthday;
  // First and last day of the range, as in the two date pairs below.
  QDateEdit* dtSr1;
  QDateEdit* dtSr2;
  QCheckBox* chkJoined;
  QDateEdit* dtJr1;
  QDateEdit* dtJr2;
  QCheckBox* chkExpires;
  QDateEdit* dtDq1;
  QDateEdit* dtDq2;
  QCheckBox* chkIdNumber;
  QLineEdit* edtIdNumber;
  QCheckBox* chkAddress;
  QLineEdit* edtAddress;
};
