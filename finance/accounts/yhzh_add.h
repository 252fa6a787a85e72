#pragma once
#include "coreui/lists/editdialog.h"
#include "finance/rules/accounts.h"

class QDateEdit;
class QLabel;
class QLineEdit;
namespace grid {
class NumberEdit;
}

// "增加银行账户"; TF_Yhzh_Modi changes an account with the same fields.
class TF_Yhzh_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Yhzh_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* ttype;
  QLineEdit* tname;
  QLabel* lblZje;
  grid::NumberEdit* tzje;
  QLineEdit* tnote;
  QDateEdit* dateCg;

 protected:
  TF_Yhzh_Add(const QString& objectName, const QString& title, QWidget* parent);
  finance::AccountInput input() const;
};

// "修改银行账户": the amount shows only while the account has no business.
class TF_Yhzh_Modi : public TF_Yhzh_Add {
  Q_OBJECT
 public:
  explicit TF_Yhzh_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  qint64 editId = 0;
};
