#pragma once
#include "coreui/lists/editdialog.h"
#include "finance/rules/ledgers.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
namespace grid {
class NumberEdit;
}

// The settlement of one sales or purchase document, given its side: the
// number comes in state::curGoodsSn; a save puts the amount text into
// state::formResult.
class SettleDialog : public lists::EditDialog {
  Q_OBJECT
 public:
  SettleDialog(const QString& objectName, bool customer, QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  const finance::LedgerSide& side() const { return side_; }

  QLabel* gldjh;
  QDateEdit* dateCg;
  QLabel* kh_name;
  QLabel* kh_ye;
  QLabel* tyfje;
  QLabel* tsfje;
  QLabel* thkje;
  grid::NumberEdit* tje;
  QComboBox* comYhzh;
  QComboBox* comUser;
  QLineEdit* tnote;
  QCheckBox* chkQk;

 private:
  void resetAmount();
  const finance::LedgerSide& side_;
  finance::SettleDoc doc_;
};

class TF_Yskgl_Sk : public SettleDialog {
  Q_OBJECT
 public:
  explicit TF_Yskgl_Sk(QWidget* parent = nullptr) : SettleDialog("TF_Yskgl_Sk", true, parent) {}
};
class TF_Yfkgl_Fk : public SettleDialog {
  Q_OBJECT
 public:
  explicit TF_Yfkgl_Fk(QWidget* parent = nullptr) : SettleDialog("TF_Yfkgl_Fk", false, parent) {}
};
