#pragma once
#include "coreui/lists/editdialog.h"
#include "finance/rules/journal.h"
#include "platform/report/report.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace grid {
class NumberEdit;
}

// The deposit (进款) or withdrawal (出款) dialog: state::editMode "add", or
// "modi" for the pending row editId; a new number is left in editMode.
class MovementDialog : public lists::EditDialog {
  Q_OBJECT
 public:
  MovementDialog(const QString& objectName, finance::Movement kind, QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  // 打印(F4): the voucher from the fields, unsaved.
  report::Report voucher() const;

  finance::Movement kind;
  qint64 editId = 0;
  QComboBox* comYhzh;
  grid::NumberEdit* tfyje;
  QComboBox* comUser;
  QLineEdit* tnote;
  QDateEdit* dateCg;
  QPushButton* btnPrint;

 private:
  finance::MovementInput input() const;
};

class TF_Xjyh_Jk : public MovementDialog {
  Q_OBJECT
 public:
  explicit TF_Xjyh_Jk(QWidget* parent = nullptr) : MovementDialog("TF_Xjyh_Jk", finance::Movement::Deposit, parent) {}
};
class TF_Xjyh_Ck : public MovementDialog {
  Q_OBJECT
 public:
  explicit TF_Xjyh_Ck(QWidget* parent = nullptr)
      : MovementDialog("TF_Xjyh_Ck", finance::Movement::Withdrawal, parent) {}
};

// "转账": from one account to another, two pending rows under one number.
class TF_Xjyh_Zz : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Xjyh_Zz(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QComboBox* comYhzh;
  QComboBox* comYhzh1;
  grid::NumberEdit* tfyje;
  QComboBox* comUser;
  QLineEdit* tnote;
  QDateEdit* dateCg;
};

// The voucher of report/xjyhd.fr3 (or the one named) with its variables, from an amount and
// the texts around it.
struct VoucherTexts {
  QString title{}, operatorName{}, handler{}, kindText{}, account{}, note{}, date{}, number{};
  double amount = 0;
  QString templateFile = QStringLiteral("report/xjyhd.fr3");  // an expense's voucher has its own
};
report::Report journalVoucher(const VoucherTexts& v);
