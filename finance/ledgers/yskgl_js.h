#pragma once
#include "coreui/lists/editdialog.h"

class LedgerScreen;
class QLabel;

// "重新计算应收款" / "重新计算应付款": recalculates the running balances of
// the partner named on the management screen (all when none) from its
// period start; reports completion through state::editMode ("1").
class LedgerRecalcDialog : public lists::EditDialog {
  Q_OBJECT
 public:
  LedgerRecalcDialog(const QString& objectName, bool customer, QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  LedgerScreen* screen = nullptr;
  QLabel* ghsname;
  QLabel* ksrq;

 private:
  bool customer_;
};

class TF_Yskgl_Js : public LedgerRecalcDialog {
  Q_OBJECT
 public:
  explicit TF_Yskgl_Js(QWidget* parent = nullptr) : LedgerRecalcDialog("TF_Yskgl_Js", true, parent) {}
};
class TF_Yfkgl_Js : public LedgerRecalcDialog {
  Q_OBJECT
 public:
  explicit TF_Yfkgl_Js(QWidget* parent = nullptr) : LedgerRecalcDialog("TF_Yfkgl_Js", false, parent) {}
};
