/*
 * Declares the entry form for member levels, with a protected constructor and helpers through
 * which a derived dialog keeps the fields but has its own title, filling and saving.
 */
#pragma once
#include "coreui/lists/editdialog.h"
#include "members/rules/levels.h"

class QLineEdit;

// "增加会员等级"; TF_Hyfl_Modi changes a level with the same fields.
class TF_Hyfl_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Hyfl_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  QLineEdit* edtZk;
  QLineEdit* edtJfxx;
  QLineEdit* edtJfsx;

 protected:
  TF_Hyfl_Add(const QString& objectName, const QString& title, QWidget* parent);
  members::LevelInput input() const;
  static void refreshLevels();
};
