#pragma once
#include "coreui/lists/editdialog.h"
#include "finance/rules/registrations.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
namespace grid {
class NumberEdit;
}

// The entry dialog of a registration, receipt or payment, given its kind:
// state::editMode "add" (for the partner in curCustomerSn or curSupplierSn)
// or "modi" (the pending row editId). A save leaves the new number in
// editMode.
class RegistrationDialog : public lists::EditDialog {
  Q_OBJECT
 public:
  RegistrationDialog(const QString& objectName, const QString& prefix, QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  const finance::MoneyKind& kind() const { return kind_; }
  qint64 editId = 0;

  QLabel* gldjh;
  QDateEdit* dateCg;
  QLabel* kh_name;
  QLabel* kh_ye;
  grid::NumberEdit* tgsj;
  grid::NumberEdit* tmlje = nullptr;  // receipts and payments
  QComboBox* comYhzh = nullptr;       // receipts and payments
  QComboBox* comUser;
  QLineEdit* tnote;
  QCheckBox* chkDy;

 private:
  bool adding() const;
  QString& partnerSn() const;
  void showNumber();
  finance::RegistrationInput input() const;

  const finance::MoneyKind& kind_;
  QString partnerName_;
};

class TF_Yskdj_Sele : public RegistrationDialog {
  Q_OBJECT
 public:
  explicit TF_Yskdj_Sele(QWidget* parent = nullptr) : RegistrationDialog("TF_Yskdj_Sele", "YS", parent) {}
};
class TF_Yfkdj_Sele : public RegistrationDialog {
  Q_OBJECT
 public:
  explicit TF_Yfkdj_Sele(QWidget* parent = nullptr) : RegistrationDialog("TF_Yfkdj_Sele", "YF", parent) {}
};
class TF_Ysksk_Sele : public RegistrationDialog {
  Q_OBJECT
 public:
  explicit TF_Ysksk_Sele(QWidget* parent = nullptr) : RegistrationDialog("TF_Ysksk_Sele", "SK", parent) {}
};
class TF_Yfkfk_Sele : public RegistrationDialog {
  Q_OBJECT
 public:
  explicit TF_Yfkfk_Sele(QWidget* parent = nullptr) : RegistrationDialog("TF_Yfkfk_Sele", "FK", parent) {}
};
