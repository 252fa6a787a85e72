#pragma once
#include "coreui/lists/editdialog.h"
#include "finance/rules/expenses.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace grid {
class NumberEdit;
}

// The entry dialog of an expense (费用信息) or an income (收入信息):
// state::editMode "fy_add", or "fy_modi" for the pending entry editId. A
// save leaves the number in editMode and sets `ok`; 打印(F4) saves too and
// leaves the entry's id in printId.
class ExpenseDialog : public lists::EditDialog {
  Q_OBJECT
 public:
  ExpenseDialog(const QString& objectName, const finance::ExpenseSide& side, QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  void btnPrintClick();
  // The type list refilled, on its first item.
  void refillTypes();

  const finance::ExpenseSide& side;
  qint64 editId = 0;
  bool ok = false;
  qint64 printId = 0;
  QComboBox* comFy;
  QToolButton* btnType;
  grid::NumberEdit* tfyje;
  QComboBox* comUser;
  QComboBox* comYhzh;
  QLineEdit* tnote;
  QDateEdit* dateCg;
  QComboBox* comDept;
  QPushButton* btnPrint;

 private:
  finance::ExpenseInput input() const;
};

class TF_Fyjsr_Add : public ExpenseDialog {
  Q_OBJECT
 public:
  explicit TF_Fyjsr_Add(QWidget* parent = nullptr);
};
class TF_Fyjsr_Add1 : public ExpenseDialog {
  Q_OBJECT
 public:
  explicit TF_Fyjsr_Add1(QWidget* parent = nullptr);
};
